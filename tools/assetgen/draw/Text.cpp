/*
 * Measures and outlines text with whatever font the context currently holds, so setHouseFont has
 * to run before inkExtent or centredTextPath.
 */
#include "assetgen/draw/Text.h"

namespace assetgen {

void setHouseFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  // The context keeps its own copy of the options, so this one can go.
  cairo_font_options_destroy(options);
}

InkExtent inkExtent(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return {e.x_bearing, e.width, e.y_bearing, e.height};
}

void centredTextPath(cairo_t* cr, const std::string& text, double cx, double baseline) {
  const InkExtent ink = inkExtent(cr, text);
  // Removes the left bearing so that the ink is centred, not the advance. With left 2, width 20
  // and cx 50 the pen starts at 38 and the ink spans 40 to 60.
  cairo_move_to(cr, cx - ink.left - ink.width / 2, baseline);
  cairo_text_path(cr, text.c_str());
}

}  // namespace assetgen
