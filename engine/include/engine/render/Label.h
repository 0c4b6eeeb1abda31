// Label: a system-font text node (damage numbers, tutorial tips, widget
// labels). The text is rendered white through SDL_ttf and tinted by the
// node's colour, so a colour change costs nothing; text, font, size and box
// changes render it again. Optionally wraps and aligns within fixed dimensions.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Size.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class Label : public Node {
 public:
  static Label* create();
  static Label* create(const std::string& text, const std::string& fontName, float fontSize);
  // Within `dimensions` (a width of 0: no wrapping; a height of 0: as tall as
  // the text), aligned as given.
  static Label* create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                       TextVAlignment vAlignment = TextVAlignment::TOP);
  static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize);
  }

  Label();
  ~Label() override;
  bool init() override { return init("", "", 12.0f, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP); }
  bool init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
            TextHAlignment hAlignment, TextVAlignment vAlignment);
  const char* getClassName() const override { return "Label"; }
  std::string getDescription() const override;

  // UTF-8.
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  // A family name ("Helvetica", "" for the default) or a font file; see FontRegistry.
  void setFontName(const std::string& fontName);
  const std::string& getFontName() const { return fontName_; }
  void setSystemFontName(const std::string& fontName) { setFontName(fontName); }
  // Design points; sizes at or below 0 show nothing.
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  void setSystemFontSize(float size) { setFontSize(size); }
  // The fixed box (Size::ZERO: fit the text).
  void setDimensions(const Size& dimensions);
  void setDimensions(float width, float height) { setDimensions(Size(width, height)); }
  const Size& getDimensions() const { return dimensions_; }
  void setHorizontalAlignment(TextHAlignment alignment);
  void setVerticalAlignment(TextVAlignment alignment);
  TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
  TextVAlignment getVerticalAlignment() const { return vAlignment_; }

  // Lines the text was laid out in (0 for empty text or a missing font).
  int getLineCount() const { return lineCount_; }

  // Content size follows the text; a label's box is set with setDimensions.
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

 private:
  // Lays the text out again and renders the canvas waiting for upload.
  void refresh();

  std::string text_;
  std::string fontName_;
  float fontSize_ = 12.0f;
  Size dimensions_;
  TextHAlignment hAlignment_ = TextHAlignment::LEFT;
  TextVAlignment vAlignment_ = TextVAlignment::TOP;
  int lineCount_ = 0;
  float renderScale_ = 1.0f;  // canvas pixels per point when rendered

  SurfacePtr pendingCanvas_;  // rendered, not yet uploaded (needs a renderer)
  RefPtr<Texture2D> texture_;
  Size textureSize_;  // the canvas in pixels
};

}  // namespace engine
