// Label: text rendered once per change, drawn as one tinted quad.
#include "engine/render/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/CreateFunc.h"
#include "engine/render/FontRegistry.h"
#include "engine/scene/DrawContext.h"

namespace engine {
namespace {

// Far beyond any screen; keeps the float-to-pixel conversions defined.
constexpr float kMaxPixels = 8192.0f;

// Rounds to the nearest whole pixel, so 12.5 points at scale 2 give 25. The cap is applied before
// lround, which keeps a huge font size within the range of the conversion.
int toPixels(float points, float scale) {
  if (!(points > 0.0f)) return 0;  // also NaN
  return static_cast<int>(std::lround(std::min(points * scale, kMaxPixels)));
}

// Zero stands for a side that is not fixed, so NaN, infinite and negative lengths all make that
// side fit the text.
float sanitizeLength(float value) { return std::isfinite(value) && value > 0.0f ? std::min(value, kMaxPixels) : 0.0f; }

}  // namespace

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
  return create(text, fontName, fontSize, Size::ZERO);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
  return createAutoreleased<Label>(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Label::~Label() = default;

// The fields are set directly rather than through the setters, so the text is rendered once, after
// the last of them is in place. It returns true even when no text could be rendered; such a label
// draws nothing.
bool Label::init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
  text_ = text;
  fontName_ = fontName;
  fontSize_ = fontSize;
  dimensions_ = Size(sanitizeLength(dimensions.width), sanitizeLength(dimensions.height));
  hAlignment_ = hAlignment;
  vAlignment_ = vAlignment;
  refresh();
  return true;
}

std::string Label::getDescription() const {
  std::string text = text_.size() > 24 ? text_.substr(0, 24) + "..." : text_;
  return Node::getDescription() + " text=\"" + text + "\"";
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  refresh();
}

void Label::setFontName(const std::string& fontName) {
  if (fontName == fontName_) return;
  fontName_ = fontName;
  refresh();
}

void Label::setFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  refresh();
}

void Label::setDimensions(const Size& dimensions) {
  const Size clean(sanitizeLength(dimensions.width), sanitizeLength(dimensions.height));
  // Comparing the cleaned size means that a change from 0 to -5, which are both a fitted side,
  // costs no new rendering.
  if (clean == dimensions_) return;
  dimensions_ = clean;
  refresh();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
  if (alignment == hAlignment_) return;
  hAlignment_ = alignment;
  refresh();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
  if (alignment == vAlignment_) return;
  vAlignment_ = alignment;
  refresh();
}

// Renders the text into a canvas in memory and leaves the upload to draw. The line count and
// content size are therefore right as soon as a setter returns, and several changes between two
// frames cost one upload.
void Label::refresh() {
  FontRegistry* fonts = FontRegistry::getInstance();
  renderScale_ = fonts->getRenderScale();
  texture_.reset();
  pendingCanvas_.reset();
  textureSize_ = Size::ZERO;
  lineCount_ = 0;

  const int pixelSize = toPixels(fontSize_, renderScale_);
  // Empty text or a size that rounds to 0 pixels asks for no font; the block then stays as
  // constructed, without a surface.
  TTF_Font* font = text_.empty() || pixelSize <= 0 ? nullptr : fonts->getFont(fontName_, pixelSize);
  TextBlock block;
  if (font) {
    block = renderTextBlock(font, text_, toPixels(dimensions_.width, renderScale_),
                            toPixels(dimensions_.height, renderScale_), hAlignment_, vAlignment_);
  }
  lineCount_ = block.lineCount;
  // A fixed box keeps its exact size; a fitted one is the canvas in points.
  const float width = dimensions_.width > 0.0f ? dimensions_.width : static_cast<float>(block.width) / renderScale_;
  // Dividing by the render scale turns canvas pixels back into points: a canvas 60 pixels high at
  // scale 2 makes the label 30 points high.
  const float height = dimensions_.height > 0.0f ? dimensions_.height : static_cast<float>(block.height) / renderScale_;
  setContentSize(Size(width, height));
  if (block.surface) {
    textureSize_ = Size(static_cast<float>(block.width), static_cast<float>(block.height));
    pendingCanvas_ = std::move(block.surface);
  }
}

void Label::draw(DrawContext& context, const AffineTransform& worldTransform) {
  // A texture whose renderer went away, or a changed text scale, renders again.
  if ((texture_ && !texture_->getNative()) ||
      ((texture_ || pendingCanvas_) && renderScale_ != FontRegistry::getInstance()->getRenderScale())) {
    // This has to come before the upload below, as it drops the old texture and leaves the new
    // canvas pending, so the fresh text still appears in this frame.
    refresh();
  }
  if (pendingCanvas_) {
    char key[64];
    // At most 32 bytes of the text are taken, so the longest key is 40 characters and its
    // terminator, well within the 64 bytes.
    std::snprintf(key, sizeof key, "label \"%.32s\"", text_.c_str());
    texture_ = Texture2D::createWithSurface(pendingCanvas_.get(), key);
    pendingCanvas_.reset();  // one try: a failed upload is logged, not repeated every frame
  }
  if (!texture_) return;
  QuadCommand quad;
  quad.texture = texture_.get();
  // The source rectangle is in texture pixels while the quad's size is in points, which is why
  // textureSize_ is kept apart from the content size.
  quad.source = Rect(0.0f, 0.0f, textureSize_.width, textureSize_.height);
  quad.transform = worldTransform;
  quad.size = getContentSize();
  quad.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
  context.countTextDraw();
  context.drawQuad(quad);
}

}  // namespace engine
