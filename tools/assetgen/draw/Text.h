// Text: the one typeface pictures may carry — DejaVu Sans Bold through
// cairo's toy text API — for the few pictures that must hold letters or
// digits (the logo, the digit char maps). Everything else is text-free.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

// Selects DejaVu Sans Bold at `size` pixels with fixed rendering options
// (grey antialiasing, no hinting), so glyphs never depend on the host setup.
void setHouseFont(cairo_t* cr, double size);

// Horizontal extent of `text` in the current font: ink left edge and width.
struct InkExtent {
  double left = 0;
  double width = 0;
  double top = 0;     // from the baseline, negative above it
  double height = 0;
};
InkExtent inkExtent(cairo_t* cr, const std::string& text);

// Appends the outline of `text` to the path, its ink centred on cx and its
// baseline at `baseline`.
void centredTextPath(cairo_t* cr, const std::string& text, double cx, double baseline);

}  // namespace assetgen
