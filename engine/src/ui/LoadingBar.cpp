// LoadingBar: a horizontal bar progress timer over the picture.
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CreateFunc.h"
#include "engine/render/Sprite.h"
#include "engine/ui/WidgetPicture.h"

namespace engine::ui {

// Wraps the sprite of a loaded picture in a ProgressTimer and stretches that timer to the widget's
// size. Percent and direction are stored in the widget itself, so they can be set before a texture
// is loaded; loadTexture hands them to the timer it builds. Cloning takes the same path through
// loadTexture.
LoadingBar* LoadingBar::create() { return createAutoreleased<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& name, float percent) {
  LoadingBar* bar = create();
  if (!bar) return nullptr;
  bar->loadTexture(name);
  bar->setPercent(percent);
  return bar;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
  textureName_ = name;
  textureType_ = type;
  WidgetPicture picture;
  picture.load(name, type);
  pictureSize_ = picture.getOriginalSize();
  auto* sprite = dynamic_cast<Sprite*>(picture.getNode());
  Node* old = bar_.get();
  // Holds the old timer past the reassignment of bar_, so replaceInnerRenderer still gets a live
  // pointer.
  RefPtr<Node> keep(old);
  bar_ = sprite ? ProgressTimer::create(sprite) : nullptr;
  if (bar_) {
    bar_->setType(ProgressTimer::Type::BAR);
    bar_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    bar_->setPercentage(percent_);
    applyDirection();
  }
  replaceInnerRenderer(old, bar_.get());
  if (!hasCustomSize() && bar_) setAdaptedSize(pictureSize_);
  else onSizeChanged();
}

void LoadingBar::setPercent(float percent) {
  // NaN would pass through std::clamp unchanged, so it becomes 0 first; 130 becomes 100.
  percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
  if (bar_) bar_->setPercentage(percent_);
}

void LoadingBar::setDirection(Direction direction) {
  direction_ = direction;
  applyDirection();
}

void LoadingBar::applyDirection() {
  if (!bar_) return;
  bar_->setMidpoint(direction_ == Direction::LEFT ? Vec2(0.0f, 0.5f) : Vec2(1.0f, 0.5f));
  bar_->setBarChangeRate(Vec2(1.0f, 0.0f));
}

void LoadingBar::onSizeChanged() {
  if (!bar_) return;
  const Size& size = getContentSize();
  bar_->setPosition(size.width * 0.5f, size.height * 0.5f);
  if (pictureSize_.width > 0 && pictureSize_.height > 0) {
    // A 200 by 20 picture in a 300 by 20 widget gets a scale of 1.5 by 1.
    bar_->setScale(size.width / pictureSize_.width, size.height / pictureSize_.height);
  }
}

Widget* LoadingBar::createCloneInstance() const { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(const Widget& source) {
  const auto& other = static_cast<const LoadingBar&>(source);
  // Percent and direction must be in place before loadTexture, which applies both to the new
  // timer.
  percent_ = other.percent_;
  direction_ = other.direction_;
  loadTexture(other.textureName_, other.textureType_);
}

}  // namespace engine::ui
