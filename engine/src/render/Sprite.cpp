// Sprite: construction from pictures, frames and textures, and the one quad
// it draws.
#include "engine/render/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Builds sprites from files, frames or textures and turns their state into one quad per draw. The
// factories share a helper that autoreleases a sprite whose init succeeds and deletes one whose
// init fails. The init methods and the setters end in setTextureRect, which replaces region,
// rotation, untrimmed size and content size together, so these stay in step with each other.
// makeQuad later reads that state and adds the displayed colour and opacity.
template <class InitFn>
Sprite* makeSprite(InitFn init) {
  auto* sprite = new Sprite();
  if (init(*sprite)) {
    sprite->autorelease();
    return sprite;
  }
  delete sprite;
  return nullptr;
}

}  // namespace

Sprite* Sprite::create() {
  return makeSprite([](Sprite& s) { return s.init(); });
}
Sprite* Sprite::create(const std::string& file) {
  return makeSprite([&](Sprite& s) { return s.initWithFile(file); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  return makeSprite([&](Sprite& s) { return s.initWithSpriteFrameName(name); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return makeSprite([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return makeSprite([&](Sprite& s) { return s.initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
  return makeSprite([&](Sprite& s) { return s.initWithTexture(texture, rect); });
}

Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }
Sprite::~Sprite() = default;

// The overload with a rectangle accepts a null texture, so this sprite starts with no size and
// draws nothing until it gets a picture.
bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO); }

bool Sprite::initWithFile(const std::string& file) {
  if (file.empty()) {
    WF_LOG_ERROR("render", "Sprite: empty picture name");
    return false;
  }
  // "#hero.png" asks the frame cache for "hero.png" instead of loading a file.
  if (file[0] == '#') return initWithSpriteFrameName(file.substr(1));
  Texture2D* texture = TextureCache::getInstance()->addImage(file);
  return texture && initWithTexture(texture);
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  return frame && initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    WF_LOG_ERROR("render", "Sprite: no sprite frame");
    return false;
  }
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
  // The size is read from the texture below, so null has to be refused here, unlike in the
  // overload that is given its rectangle.
  if (!texture) {
    WF_LOG_ERROR("render", "Sprite: no texture");
    return false;
  }
  return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  texture_.reset(texture);
  setTextureRect(rect, rotated, rect.size);
  return true;
}

void Sprite::setTexture(Texture2D* texture) {
  // Setting the texture already in use changes nothing, so a sprite showing only part of it keeps
  // its region and frame.
  if (texture == texture_.get()) return;
  texture_.reset(texture);
  frame_.reset();
  setTextureRect(texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO);
}

void Sprite::setTexture(const std::string& file) {
  // A picture that cannot be loaded leaves the sprite showing what it had.
  if (Texture2D* texture = TextureCache::getInstance()->addImage(file)) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  rect_ = rect;
  rectRotated_ = rotated;
  untrimmedSize_ = untrimmedSize;
  // The region no longer comes from a frame, so the old trim offset and frame must go; otherwise
  // getSpriteFrame would hand out a stale one.
  frameOffset_ = Vec2::ZERO;
  frame_.reset();
  setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    WF_LOG_ERROR("render", "Sprite: no sprite frame");
    return;
  }
  RefPtr<SpriteFrame> keep(frame);  // the frame may only be held by our old state
  texture_.reset(frame->getTexture());
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
  // Must follow setTextureRect, which zeroes the offset and drops the frame.
  frameOffset_ = frame->getOffset();
  frame_ = keep;
}

void Sprite::setSpriteFrame(const std::string& name) {
  if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) setSpriteFrame(frame);
}

// A sprite set up from a plain texture has no frame, so one is built from its current state on the
// first request and kept for later calls. Null when there is no texture.
SpriteFrame* Sprite::getSpriteFrame() const {
  if (!frame_ && texture_) {
    frame_.reset(SpriteFrame::create(texture_.get(), rect_, rectRotated_, frameOffset_, untrimmedSize_));
  }
  return frame_.get();
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  // Compares values, not pointers: another frame object with the same texture, rectangle, rotation
  // and offset counts as displayed.
  return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
         frame->isRotated() == rectRotated_ && frame->getOffset() == frameOffset_;
}

QuadCommand Sprite::makeQuad(const AffineTransform& worldTransform) const {
  // The region sits centred in the untrimmed rectangle, moved by the trim
  // offset; a mirrored sprite mirrors the offset too. A content size set
  // apart from the frame moves the anchor, not the picture's size.
  const Size region = rect_.size;
  // For an untrimmed width of 100, a region 60 wide and an offset of 5, x is 20 + 5 = 25; mirrored
  // it is 20 - 5 = 15.
  const float x = (untrimmedSize_.width - region.width) * 0.5f + (flipX_ ? -frameOffset_.x : frameOffset_.x);
  const float y = (untrimmedSize_.height - region.height) * 0.5f + (flipY_ ? -frameOffset_.y : frameOffset_.y);
  QuadCommand quad;
  quad.texture = texture_.get();
  quad.source = rect_;
  quad.sourceRotated = rectRotated_;
  quad.flipX = flipX_;
  quad.flipY = flipY_;
  // Untrimmed pictures (most) sit at the origin: no product to take.
  quad.transform = x == 0.0f && y == 0.0f ? worldTransform : AffineTransform::translation(x, y).concat(worldTransform);
  // Width and height as seen upright, also for a rotated region; only sourceRotated tells that the
  // texels lie turned.
  quad.size = region;
  quad.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
  quad.blend = blend_;
  return quad;
}

void Sprite::draw(DrawContext& context, const AffineTransform& worldTransform) {
  if (!texture_ || rect_.size.width <= 0.0f || rect_.size.height <= 0.0f) return;
  context.drawQuad(makeQuad(worldTransform));
}

}  // namespace engine
