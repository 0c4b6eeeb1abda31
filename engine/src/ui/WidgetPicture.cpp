// WidgetPicture: frames from files or sheets, sprite or nine-slice nodes.
#include "engine/ui/WidgetPicture.h"

#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine::ui {
namespace {

// Holds one picture as a sprite frame and the node that shows it. load finds the frame, from the
// frame cache for PLIST or from a texture otherwise, and rebuildNode makes a Sprite or a
// nine-slice node of it. A rebuilt node has only its anchor set, so place has to run again after
// load, copyFrom or a setScale9 that changes something.
SpriteFrame* frameFor(const std::string& name, TextureResType type) {
  if (type == TextureResType::PLIST) return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  Texture2D* texture = TextureCache::getInstance()->addImage(name);
  return texture ? SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize())) : nullptr;
}

}  // namespace

bool WidgetPicture::load(const std::string& name, TextureResType type) {
  name_ = name;
  type_ = type;
  frame_ = name.empty() ? nullptr : frameFor(name, type);
  rebuildNode();
  // An empty name counts as success; false means a named picture gave no frame.
  return name.empty() || frame_ != nullptr;
}

void WidgetPicture::clear() { load("", TextureResType::LOCAL); }

void WidgetPicture::setScale9(bool enabled, const Rect& capInsets) {
  const bool rebuild = enabled != scale9_ || !(capInsets == capInsets_);
  scale9_ = enabled;
  capInsets_ = capInsets;
  if (rebuild) rebuildNode();
}

Size WidgetPicture::getOriginalSize() const { return frame_ ? frame_->getOriginalSize() : Size::ZERO; }

void WidgetPicture::rebuildNode() {
  node_ = nullptr;
  if (!frame_) return;
  if (scale9_) {
    node_ = Scale9Sprite::createWithSpriteFrame(frame_.get(), capInsets_);
  } else {
    node_ = Sprite::createWithSpriteFrame(frame_.get());
  }
  if (node_) node_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

void WidgetPicture::place(const Size& area, bool fill) {
  if (!node_) return;
  node_->setPosition(area.width * 0.5f, area.height * 0.5f);
  const Size own = getOriginalSize();
  if (scale9_) {
    // A nine-slice node is resized, so its scale stays 1; a plain sprite is stretched by scale
    // below: 100 x 100 in an area of 200 x 50 gives 2 and 0.5.
    node_->setContentSize(fill ? area : own);
    node_->setScale(1.0f);
    return;
  }
  if (fill && own.width > 0 && own.height > 0) {
    node_->setScale(area.width / own.width, area.height / own.height);
  } else {
    node_->setScale(1.0f);
  }
}

void WidgetPicture::copyFrom(const WidgetPicture& other) {
  name_ = other.name_;
  type_ = other.type_;
  scale9_ = other.scale9_;
  capInsets_ = other.capInsets_;
  // The frame is shared, but rebuildNode makes a node of its own for this picture.
  frame_ = other.frame_;
  rebuildNode();
}

}  // namespace engine::ui
