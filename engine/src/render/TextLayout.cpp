// TextLayout: line breaking and the white-on-transparent text canvas.
#include "engine/render/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Breaks text into lines that fit a width and draws them in white on one transparent surface.
// wrapText splits at line feeds, wrapParagraph fills lines word by word, and breakLongWord cuts
// what is too wide by itself, the last two measuring with the font. renderTextBlock sizes the
// canvas from these lines, has SDL_ttf render each one and stamps it at its aligned place. Without
// a font there are no lines and no surface.
constexpr const char* kTag = "TextLayout";

// The byte after the UTF-8 sequence starting at `i`; a broken sequence counts
// as one byte, so the walk always moves on.
std::size_t nextCodePoint(const std::string& s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
  } else if (lead >= 0xE0) {
    // Bytes from 0xF8 up also arrive here; they start no valid sequence and count as one byte.
    length = lead < 0xF0 ? 3 : 1;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  for (std::size_t k = 1; k < length; ++k) {
    // Following bytes must have 10 as their top two bits. A wrong or missing one gives up the
    // whole sequence and steps past the lead byte only.
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i + 1;
  }
  return i + length;
}

int measure(TTF_Font* font, const std::string& text) {
  if (text.empty()) return 0;
  int w = 0, h = 0;
  // Text that cannot be measured counts as having no width, and renderTextBlock leaves such a line
  // undrawn.
  if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Breaks a word wider than the box between characters, at least one
// character a line; the last piece is left in `word` to go on with.
void breakLongWord(TTF_Font* font, std::string& word, int maxWidth, std::vector<std::string>& lines) {
  while (measure(font, word) > maxWidth) {
    // The first character is taken without measuring, so each round shortens the word and the loop
    // ends even if one character is wider than the box.
    std::size_t cut = nextCodePoint(word, 0);
    for (std::size_t next = cut; next < word.size(); next = nextCodePoint(word, next)) {
      const std::size_t after = nextCodePoint(word, next);
      if (measure(font, word.substr(0, after)) > maxWidth) break;
      cut = after;
    }
    // Nothing would be left over, as with a single wide character; it stays in `word` for the
    // caller.
    if (cut >= word.size()) break;
    lines.push_back(word.substr(0, cut));
    word.erase(0, cut);
  }
}

void wrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth, std::vector<std::string>& lines) {
  std::string line;
  bool lineHasWord = false;
  std::size_t start = 0;
  // Including the end itself gives an empty paragraph one round, and a trailing space one more
  // with an empty word, which keeps that space.
  while (start <= paragraph.size()) {
    std::size_t end = paragraph.find(' ', start);
    if (end == std::string::npos) end = paragraph.size();
    std::string word = paragraph.substr(start, end - start);
    const std::string candidate = lineHasWord ? line + " " + word : word;
    // A flag rather than line.empty(), because a leading space makes an empty first word: " a" has
    // to keep its space when "a" is joined on.
    if (!lineHasWord || measure(font, candidate) <= maxWidth) {
      line = candidate;
    } else {
      lines.push_back(line);
      line = word;
    }
    lineHasWord = true;
    // The last piece stays in `line`, so the next word can still join it.
    breakLongWord(font, line, maxWidth, lines);
    start = end + 1;
  }
  lines.push_back(line);
}

// Copies `src` into `dst` at (x, y), keeping the stronger alpha where lines
// touch; both are white, so colour needs no mixing.
void stamp(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
  SurfacePtr converted;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted.reset(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) return;
    src = converted.get();
  }
  // Clipped to both surfaces, since the text may be larger than its box. At x = -5 the copy starts
  // in column 0 and reads from source column 5.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(dst->w, x + src->w), y1 = std::min(dst->h, y + src->h);
  for (int row = y0; row < y1; ++row) {
    const auto* in =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) + (row - y) * src->pitch);
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + row * dst->pitch);
    for (int col = x0; col < x1; ++col) {
      const std::uint32_t a = in[col - x] >> 24;
      const std::uint32_t have = out[col] >> 24;
      if (a > have) out[col] = (a << 24) | 0x00FFFFFFu;
    }
  }
}

}  // namespace

// Empty text gives no lines, but blank lines inside it are kept: "a\n\nb" gives three, and a
// trailing line feed adds an empty last one.
std::vector<std::string> wrapText(TTF_Font* font, const std::string& text, int maxWidth) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    if (maxWidth > 0 && font) {
      wrapParagraph(font, paragraph, maxWidth, lines);
    } else {
      lines.push_back(paragraph);
    }
    start = end + 1;
  }
  return lines;
}

TextBlock renderTextBlock(TTF_Font* font, const std::string& text, int boxWidth, int boxHeight,
                          TextHAlignment hAlignment, TextVAlignment vAlignment) {
  TextBlock block;
  const std::vector<std::string> lines = font ? wrapText(font, text, boxWidth) : std::vector<std::string>();
  block.lineCount = static_cast<int>(lines.size());
  const int lineSkip = font ? TTF_FontLineSkip(font) : 0;
  // The last line counts with its full height, not the line skip: three lines with a skip of 20
  // and a height of 24 take 2 * 20 + 24 = 64.
  const int textHeight = lines.empty() ? 0 : lineSkip * (block.lineCount - 1) + TTF_FontHeight(font);
  std::vector<int> widths;
  int textWidth = 0;
  for (const std::string& line : lines) {
    widths.push_back(measure(font, line));
    textWidth = std::max(textWidth, widths.back());
  }
  // A box size above zero wins over the measured one, separately for width and height.
  block.width = boxWidth > 0 ? boxWidth : textWidth;
  block.height = boxHeight > 0 ? boxHeight : textHeight;
  // Size and line count are already set, so a block without visible text still reports them, with
  // no surface.
  if (block.width <= 0 || block.height <= 0 || textWidth <= 0) return block;

  SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, block.width, block.height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!canvas) {
    WF_LOG_ERROR(kTag, "cannot make a %d x %d text canvas: %s", block.width, block.height, SDL_GetError());
    return block;
  }
  SDL_FillRect(canvas.get(), nullptr, 0);
  int top = 0;
  // Text taller than its box gets a negative top, which stamp clips: 140 in a box of 100 starts at
  // -20 and loses 20 at each end.
  if (vAlignment == TextVAlignment::CENTER) top = (block.height - textHeight) / 2;
  if (vAlignment == TextVAlignment::BOTTOM) top = block.height - textHeight;
  const SDL_Color white{255, 255, 255, 255};
  if (SDL_MUSTLOCK(canvas.get())) SDL_LockSurface(canvas.get());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A blank line draws nothing but keeps its place, because the height below comes from the
    // index i.
    if (lines[i].empty() || widths[i] <= 0) continue;
    SurfacePtr ink(TTF_RenderUTF8_Blended(font, lines[i].c_str(), white));
    if (!ink) {
      WF_LOG_DEBUG(kTag, "a text line did not render: %s", TTF_GetError());
      continue;
    }
    int left = 0;
    if (hAlignment == TextHAlignment::CENTER) left = (block.width - ink->w) / 2;
    if (hAlignment == TextHAlignment::RIGHT) left = block.width - ink->w;
    if (SDL_MUSTLOCK(ink.get())) SDL_LockSurface(ink.get());
    stamp(ink.get(), canvas.get(), left, top + static_cast<int>(i) * lineSkip);
    if (SDL_MUSTLOCK(ink.get())) SDL_UnlockSurface(ink.get());
  }
  if (SDL_MUSTLOCK(canvas.get())) SDL_UnlockSurface(canvas.get());
  block.surface = std::move(canvas);
  return block;
}

}  // namespace engine
