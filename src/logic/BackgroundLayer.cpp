/*
 * Builds a picture band from two sprites laid side by side, moves it with the battle and keeps it
 * filled to the right. create() hands a layer out only after init() has placed both sprites and
 * scheduled the frame update. Each frame update() either goes through follow(), which sets the
 * layer's own x from the battle's scroll, or straight to loop(), which moves the sprite left
 * behind to the front. Sprite positions are in the layer's unscaled space, so loop() multiplies
 * them by the layer's scale before comparing them with the window.
 */
#include "logic/BackgroundLayer.h"

#include <new>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "logic/BattleLayer.h"

namespace {
constexpr const char* kTag = "BackgroundLayer";
}  // namespace

BackgroundLayer* BackgroundLayer::create(const std::string& first) { return create(first, ""); }

// The returned layer is autoreleased, so the caller has to add it to a parent or retain it. A
// failed init() gives null.
BackgroundLayer* BackgroundLayer::create(const std::string& first, const std::string& second) {
  BackgroundLayer* layer = new (std::nothrow) BackgroundLayer();
  if (layer && layer->init(first, second)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

engine::Sprite* BackgroundLayer::makeSprite(const std::string& file) {
  // An empty name goes straight to the blank sprite without a log entry.
  if (!file.empty()) {
    if (engine::FileUtils::getInstance()->isFileExist(file)) {
      if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
    }
    WF_LOG_ERROR(kTag, "%s: stage picture missing or unreadable; the band stays blank", file.c_str());
  }
  return engine::Sprite::create();
}

bool BackgroundLayer::init(const std::string& first, const std::string& second) {
  if (!engine::Layer::init()) return false;
  // Scaled from the lower-left corner, so the battle scene's positions and
  // heights place the band where they say.
  setAnchorPoint(engine::Vec2(0, 0));
  // Kept as the sign that there is a picture to repeat: loop() does nothing while it is empty.
  pictureName_ = first;
  background_ = makeSprite(first);
  second_ = makeSprite(second.empty() ? first : second);
  if (!background_ || !second_) return false;
  background_->setAnchorPoint(engine::Vec2(0, 0));
  background_->setPosition(0, 0);
  addChild(background_.get());
  second_->setAnchorPoint(engine::Vec2(0, 0));
  // One point of overlap hides the seam.
  second_->setPosition(background_->getPositionX() + background_->getBoundingBox().size.width - 1, 0);
  addChild(second_.get());
  scheduleUpdate();
  return true;
}

void BackgroundLayer::update(float /*dt*/) {
  const float windowWidth = engine::Director::getInstance()->getWinSize().width;
  if (BattleLayer* battle = BattleLayer::getCurrentBattleLayer()) follow(battle->getPositionX(), windowWidth);
  else loop(windowWidth);
}

void BackgroundLayer::follow(float battleLayerX, float windowWidth) {
  // A factor of 0, the default, leaves the layer where it was placed. With 0.5 and the battle at
  // -400, the band stands at -200.
  if (moveSpeedScale_ > 0) setPositionX(moveSpeedScale_ * battleLayerX);
  loop(windowWidth);
}

void BackgroundLayer::loop(float windowWidth) {
  if (!isAutoLoop_ || pictureName_.empty()) return;
  // The window's right border, measured from the layer's origin. Window 960 and layer at -1040
  // give 2000; two pictures 1000 wide at scale 1 end at 1000 and 1999, so the first one jumps from
  // 0 to 1998.
  const float right = windowWidth - getPositionX();
  const float scale = getScale();
  const float firstEnd = background_->getPositionX() + background_->getBoundingBox().size.width;
  const float secondEnd = second_->getPositionX() + second_->getBoundingBox().size.width;
  if (right >= firstEnd * scale && right >= secondEnd * scale) {
    // The sprite further left is the one to move. Sprites are only ever moved to the right, so the
    // band refills for a scroll to the left.
    if (background_->getPositionX() >= second_->getPositionX())
      second_->setPositionX(background_->getPositionX() + background_->getBoundingBox().size.width - 1);
    else
      background_->setPositionX(second_->getPositionX() + second_->getBoundingBox().size.width - 1);
  }
}

void BackgroundLayer::onExit() {
  unscheduleUpdate();
  engine::Layer::onExit();
}
