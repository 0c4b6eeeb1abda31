// Sprite: a node that shows one texture region (a whole picture, a sheet
// frame or any rectangle of a texture), tinted by its displayed colour and
// opacity. It is also the base the other textured nodes build on.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite : public Node {
 public:
  // An empty sprite: no texture, draws nothing until given one.
  static Sprite* create();
  // A picture by resource name through the texture cache, or "#name" for a
  // frame of the sprite-frame cache. Null (logged) when it cannot be found.
  static Sprite* create(const std::string& file);
  static Sprite* createWithSpriteFrameName(const std::string& name);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithTexture(Texture2D* texture);
  // `rect` in texture pixels from the top-left; larger than the texture repeats it.
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

  Sprite();
  ~Sprite() override;
  const char* getClassName() const override { return "Sprite"; }

  bool init() override;
  bool initWithFile(const std::string& file);
  bool initWithSpriteFrameName(const std::string& name);
  bool initWithSpriteFrame(SpriteFrame* frame);
  bool initWithTexture(Texture2D* texture);
  bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

  // ---- what is shown ----
  // A new texture shows its whole picture (null: nothing).
  virtual void setTexture(Texture2D* texture);
  // A picture by resource name, through the texture cache.
  void setTexture(const std::string& file);
  Texture2D* getTexture() const { return texture_.get(); }
  // The region of the texture shown, upright, in texture pixels from the
  // top-left; the content size becomes the rect's size. A rect larger than
  // the texture repeats (wraps) the texture across it.
  void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
  void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }

  // Shows the frame's texture region; the content size becomes its original size.
  virtual void setSpriteFrame(SpriteFrame* frame);
  // By name through the sprite-frame cache; logs and keeps the old frame when missing.
  void setSpriteFrame(const std::string& name);
  void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
  // The frame shown now (one describing the current region when the sprite
  // was given a texture or rect instead), or null for an empty sprite.
  SpriteFrame* getSpriteFrame() const;
  SpriteFrame* displayFrame() const { return getSpriteFrame(); }
  bool isFrameDisplayed(SpriteFrame* frame) const;

  // Mirrors the picture inside the content rectangle (children unaffected).
  void setFlipX(bool flip) { flipX_ = flip; }
  void setFlipY(bool flip) { flipY_ = flip; }
  bool isFlipX() const { return flipX_; }
  bool isFlipY() const { return flipY_; }
  void setFlippedX(bool flip) { setFlipX(flip); }
  void setFlippedY(bool flip) { setFlipY(flip); }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }

  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  // ---- drawing ----
  // One quad: the region placed inside the content rectangle (trimmed frames
  // sit at their offset), world transform, displayed colour and opacity.
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;
  // The quad draw() issues, for subclasses and tests.
  QuadCommand makeQuad(const AffineTransform& worldTransform) const;

 protected:
  RefPtr<Texture2D> texture_;
  Rect rect_;                 // upright size, texture pixels
  bool rectRotated_ = false;  // stored turned 90 degrees clockwise
  Vec2 frameOffset_;          // trimmed centre relative to the original centre, y up
  Size untrimmedSize_;
  bool flipX_ = false, flipY_ = false;
  BlendMode blend_ = BlendMode::Alpha;

 private:
  mutable RefPtr<SpriteFrame> frame_;  // the last frame set, or one made on request
};

}  // namespace engine
