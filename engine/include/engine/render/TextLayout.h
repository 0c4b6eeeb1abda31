// TextLayout: lays a UTF-8 text out in lines (explicit breaks, and word wrap
// within a box width) and renders it, white on transparent, into one surface
// with the requested alignment. Labels tint the white with their colour.
#pragma once

#include <SDL_surface.h>

#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// The text split into the lines it is drawn in: at every '\n' and, when
// `maxWidth` (pixels) is above 0, before the word that would pass it; a word
// wider than the box breaks between characters. Never splits a UTF-8 sequence.
std::vector<std::string> wrapText(TTF_Font* font, const std::string& text, int maxWidth);

struct TextBlock {
  SurfacePtr surface;         // ARGB8888; null when there is nothing to show
  int width = 0, height = 0;  // the canvas in pixels (0 x 0 for empty text in no box)
  int lineCount = 0;
};

// Renders `text` into a canvas: a box of boxWidth x boxHeight pixels where
// those are above 0 (text outside it is cut off), else just large enough for
// the text in that direction. The lines are aligned inside the canvas.
TextBlock renderTextBlock(TTF_Font* font, const std::string& text, int boxWidth, int boxHeight,
                          TextHAlignment hAlignment, TextVAlignment vAlignment);

}  // namespace engine
