// The opening cut-scene: its pictures, the touches that advance them and the
// hand-over to the map screen.
#include "logic/CGLayer.h"

#include "common/SoundMgr.h"
#include "engine/action/FadeActions.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/app/Transition.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"

namespace {

constexpr const char* kTag = "CGLayer";
constexpr float kSceneFadeSeconds = 0.8f;

constexpr const char* kOpeningPictures[] = {"picture/cg/01.jpg", "picture/cg/02.jpg", "picture/cg/03.jpg"};
constexpr int kOpeningPictureCount = 3;

constexpr const char* kHintName = "tap_hint";
constexpr const char* kHintFont = "fonts/DejaVuSans-Bold.ttf";
constexpr float kHintSize = 20.0f;
constexpr int kHintZ = 10;

// The world map follows the cut-scene; a build without the map screen goes
// back to the title, where the cleared first-play flag leads on.
engine::Scene* createMapScene() {
  if (engine::screens::has("map"))
    if (engine::Scene* map = engine::screens::create("map", "")) return map;
  WF_LOG_WARN(kTag, "no map screen to open after the cut-scene; back to the title");
  return engine::screens::has("title") ? engine::screens::create("title", "") : nullptr;
}

}  // namespace

bool CGLayer::init() {
  if (!Layer::init()) return false;
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  // The back key skips the rest of the cut-scene.
  setBackKeyHandler([this] {
    if (pictureNumber_ > 0) end(type_);
  });
  return true;
}

void CGLayer::showPicture(const char* file) {
  if (picture_) {
    picture_->removeFromParentAndCleanup(true);
    picture_ = nullptr;
  }
  // A missing picture is logged by the texture cache; the touches still lead on.
  engine::Sprite* sprite = engine::Sprite::create(file);
  if (!sprite) return;
  sprite->setName(file);
  sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  addChild(sprite);
  picture_ = sprite;
  place(engine::Director::getInstance()->getWinSize());
  sprite->setOpacity(0);
  sprite->runAction(engine::FadeIn::create(kFadeInSeconds));
}

void CGLayer::run(CGType type) {
  type_ = type;
  showPicture(kOpeningPictures[0]);
  pictureNumber_ = 1;
  // A first-time player learns that a tap leads on (and Escape skips).
  if (!getChildByName(kHintName)) {
    if (engine::Label* hint = engine::Label::create("Tap to continue", kHintFont, kHintSize)) {
      hint->setName(kHintName);
      hint->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
      hint->setColor(engine::Color3B(255, 244, 214));
      hint->runAction(engine::RepeatForever::create(engine::Sequence::create(
          {engine::FadeTo::create(0.9f, 110), engine::FadeTo::create(0.9f, 255)})));
      addChild(hint, kHintZ);
      place(engine::Director::getInstance()->getWinSize());
    }
  }
}

void CGLayer::place(const engine::Size& win) {
  if (picture_) {
    const float height = picture_->getContentSize().height;
    if (height > 0) picture_->setScale(win.height / height);
    picture_->setPosition(win.width / 2, win.height / 2);
  }
  if (engine::Node* hint = getChildByName(kHintName)) hint->setPosition(win.width - 24.0f, 18.0f);
}

void CGLayer::onVisibleSizeChanged(const engine::Size& from, const engine::Size& to) {
  Layer::onVisibleSizeChanged(from, to);
  place(to);
}

bool CGLayer::onTouchBegan(engine::Touch* /*touch*/) {
  if (pictureNumber_ >= 1 && pictureNumber_ < kOpeningPictureCount) {
    showPicture(kOpeningPictures[pictureNumber_]);
    ++pictureNumber_;
  } else if (pictureNumber_ == kOpeningPictureCount) {
    end(type_);
  }
  return true;
}

void CGLayer::onTouchMoved(engine::Touch* /*touch*/) {}

void CGLayer::onTouchEnded(engine::Touch* /*touch*/) {}

void CGLayer::end(CGType /*type*/) {
  // Leaving the scene drops the scene's reference; this call still needs the layer.
  const engine::RefPtr<CGLayer> keepAlive(this);
  removeFromParentAndCleanup(true);
  removeChildByName(kHintName);
  picture_ = nullptr;
  pictureNumber_ = 0;
  SoundMgr::getInstance()->playEffect(Game::getInstance()->changUIAudio, false);
  if (engine::Scene* next = createMapScene())
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kSceneFadeSeconds, next));
  Player* player = Player::getInstance();
  player->setIsFristPlay(false);
  player->save();
}
