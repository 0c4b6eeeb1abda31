// The title screen: its widgets, the scene changes behind "play", the author
// badge and the advertising calls on entry.
#include "logic/UI/startUILayer.h"

#include <cmath>
#include <cstdint>

#include "common/AdsMgr.h"
#include "common/SoundMgr.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Repeat.h"
#include "engine/action/ScaleActions.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/app/Transition.h"
#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UILayer.h"
#include "logic/CGLayer.h"
#include "logic/Player.h"
#include "logic/UI/DesktopAnswers.h"
#include "logic/UI/Game.h"
#include "logic/UI/NDayLoginUILayer.h"
#include "logic/UI/NoticeDialog.h"
#include "logic/UI/settingLayer.h"

namespace {

constexpr const char* kTag = "startUILayer";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);
// The drifting dust: above the background picture (z -10), below the widgets.
constexpr int kDustZ = -5;
// Dialogs opened over the title draw above its widgets.
constexpr int kDialogZ = 10;

void playClick() { SoundMgr::getInstance()->playEffect(Game::getInstance()->changUIAudio, false); }

}  // namespace

engine::Scene* startUILayer::createScene() {
  startUILayer* layer = create();
  if (!layer) return nullptr;
  engine::Scene* scene = engine::Scene::create();
  if (scene) scene->addChild(layer);
  return scene;
}

bool startUILayer::init() {
  if (!Layer::init()) return false;
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(0);
  setSwallowsTouches(false);
  setTouchEnabled(true);

  root_ = engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile);
  if (!root_) {
    WF_LOG_ERROR(kTag, "the title screen needs \"%s\"", kLayoutFile);
    return false;
  }
  root_->setSize(getContentSize());
  uiLayer_ = engine::ui::UILayer::create();
  uiLayer_->addWidget(root_);
  addChild(uiLayer_.get());

  using Handler = void (startUILayer::*)(engine::Ref*, int);
  const auto wire = [this](engine::ui::Widget* widget, const char* what, Handler handler) {
    if (!widget) {
      WF_LOG_WARN(kTag, "\"%s\" has no %s", kLayoutFile, what);
      return;
    }
    widget->addTouchEventListener([this, handler](engine::Ref* sender, int type) { (this->*handler)(sender, type); });
  };
  using engine::ui::UIHelper;
  wire(UIHelper::seekWidgetByTag(root_, kPlayTag), "play button (tag 59)", &startUILayer::btn_mapCallback);
  wire(UIHelper::seekWidgetByTag(root_, kSettingTag), "settings button (tag 7)", &startUILayer::btn_settingCallback);
  infoButton_ = UIHelper::seekWidgetByTag(root_, kInfoTag);
  wire(infoButton_, "information button (tag 6)", &startUILayer::btn_infoCallback);
  createAuthorButton();
  wire(UIHelper::seekWidgetByName(root_, "btnMoreGame"), "\"btnMoreGame\"", &startUILayer::btnMoreGameCallback);
  wire(UIHelper::seekWidgetByName(root_, "btnScore"), "\"btnScore\"", &startUILayer::btnScoreCallback);

  // The daily reward decides by itself whether it is due: null means not today.
  if (NDayLoginUILayer* daily = NDayLoginUILayer::create()) addChild(daily, kDialogZ);

  SoundMgr::getInstance()->playBgMusice(Game::getInstance()->uiBGMusic, true);
  bringToLife();
  // On the title the back key asks whether to leave the game.
  setBackKeyHandler([this] { askToQuit(); });
  return true;
}

void startUILayer::bringToLife() {
  if (!root_) return;
  // The logo's flames flicker: a slow breath of size with quick dips of light.
  if (engine::Node* logo = engine::ui::UIHelper::seekWidgetByName(root_, "img_logo")) {
    const float s = logo->getScaleX();
    logo->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(1.3f, s * 1.02f), engine::ScaleTo::create(1.3f, s)})));
    logo->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::FadeTo::create(0.35f, 225), engine::FadeTo::create(0.2f, 255), engine::DelayTime::create(0.9f),
         engine::FadeTo::create(0.15f, 235), engine::FadeTo::create(0.25f, 255), engine::DelayTime::create(1.4f)})));
  }
  // Dust drifts over the plain from the right, each mote at its own height
  // and pace (spread by the golden ratio, so no two keep step).
  const engine::Size visible = getContentSize();
  constexpr int kMotes = 14;
  constexpr float kGolden = 0.618034f;
  for (int i = 0; i < kMotes; ++i) {
    const float f = static_cast<float>(i) * kGolden - std::floor(static_cast<float>(i) * kGolden);
    const float size = 2.0f + 3.0f * f;
    engine::LayerColor* mote =
        engine::LayerColor::create(engine::Color4B(236, 206, 160, static_cast<std::uint8_t>(90 + 100 * f)), size, size);
    if (!mote) continue;
    const float y = 40.0f + 200.0f * f;
    const float seconds = 9.0f + 8.0f * (1.0f - f);
    const float startX = visible.width * (static_cast<float>(i) / kMotes);
    mote->setName("dust");
    mote->setPosition(startX, y);
    // First the rest of the way from its start, then whole crossings.
    const float first = seconds * (startX + 20.0f) / (visible.width + 40.0f);
    mote->runAction(engine::Sequence::create(
        {engine::MoveBy::create(first, engine::Vec2(-(startX + 20.0f), 12.0f * f)),
         engine::CallFunc::create([mote, visible, y, seconds, f] {
           mote->setPosition(visible.width + 20.0f, y);
           mote->runAction(engine::RepeatForever::create(engine::Sequence::create(
               {engine::MoveBy::create(seconds, engine::Vec2(-(visible.width + 40.0f), 12.0f * f)),
                engine::Place::create(engine::Vec2(visible.width + 20.0f, y))})));
         })}));
    root_->addChild(mote, kDustZ);
  }
}

void startUILayer::askToQuit() {
  NoticeDialog::show(this, "Leave the trail?", "Your progress is saved. Ride again soon!",
                     {"Quit", [] { engine::Director::getInstance()->end(); }}, NoticeDialog::Choice{"Stay", {}});
}

void startUILayer::createAuthorButton() {
  auto* info = dynamic_cast<engine::ui::Button*>(infoButton_);
  if (!info || !info->getParent()) return;  // the missing button 6 was logged
  auto* badge = static_cast<engine::ui::Button*>(info->clone());
  // The clone would carry button 6's symbol too; the badge is its own picture.
  badge->removeAllChildren();
  badge->setTitleText("");
  badge->setSize(engine::Size(kAuthorSize, kAuthorSize));
  badge->loadTextures(kAuthorNormal, kAuthorPressed, "", engine::ui::TextureResType::PLIST);
  badge->setName(kAuthorName);
  badge->setTag(kAuthorTag);
  badge->setPosition(info->getPosition());
  badge->setTouchEnabled(false);
  badge->setVisible(false);  // hidden until button 6 reveals it
  badge->addTouchEventListener([this](engine::Ref* sender, int type) { btn_qkzpeCallback(sender, type); });
  info->getParent()->addChild(badge, -1);
  author_ = badge;
}

bool startUILayer::isAuthorShown() const { return author_ && author_->getUserObject() != nullptr; }

void startUILayer::onEnter() {
  Layer::onEnter();
  Player* player = Player::getInstance();
  AdsMgr* ads = AdsMgr::getInstance();
  if (!player->getIsShowStartAd() && ads->javaShowMyAdOnStart()) player->setIsShowStartAd(true);
  ads->javaShowBannerAd();
}

void startUILayer::onExit() {
  Layer::onExit();  // unregisters the touch handler
  if (uiLayer_) {
    uiLayer_->removeFromParent();
    uiLayer_ = nullptr;
    root_ = nullptr;
    infoButton_ = nullptr;
    author_ = nullptr;
  }
}

bool startUILayer::onTouchBegan(engine::Touch*) { return false; }

void startUILayer::btn_mapCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  if (Player::getInstance()->getIsFristPlay()) playOpeningCutScene();
  else goToMap();
}

void startUILayer::playOpeningCutScene() {
  CGLayer* cutScene = CGLayer::create();
  engine::Scene* scene = cutScene ? engine::Scene::create() : nullptr;
  if (!scene) {
    WF_LOG_ERROR(kTag, "the opening cut-scene could not be built; going to the map");
    goToMap();
    return;
  }
  scene->addChild(cutScene);
  cutScene->run(CGLayer::ECGT_Opening);
  replaceWithFade(scene);
}

void startUILayer::goToMap() {
  // MAP CALL SITE: becomes a scene holding BigMapUILayer::create() once the
  // map screen lands; until then the registered "map" screen, if any.
  if (!engine::screens::has("map")) {
    WF_LOG_WARN(kTag, "no map screen yet; the title stays");
    return;
  }
  if (engine::Scene* scene = engine::screens::create("map", "")) replaceWithFade(scene);
}

void startUILayer::replaceWithFade(engine::Scene* scene) {
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, scene));
}

void startUILayer::btn_settingCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  if (settingLayer* dialog = settingLayer::create()) addChild(dialog, kDialogZ);
}

void startUILayer::btn_infoCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  if (!author_ || !infoButton_) return;
  const engine::Vec2 at = infoButton_->getPosition();
  if (isAuthorShown()) {
    // Back behind button 6, then out of sight: the larger badge would show
    // round it as a ring.
    author_->runAction(engine::Sequence::create({engine::MoveTo::create(kAuthorSlideSeconds, at), engine::Hide::create()}));
    author_->setUserObject(nullptr);
    author_->setTouchEnabled(false);
  } else {
    author_->setPosition(at);
    author_->setVisible(true);
    author_->runAction(engine::MoveTo::create(kAuthorSlideSeconds, at + engine::Vec2(0.0f, kAuthorRise)));
    // Any object will do: its presence is the shown flag.
    author_->setUserObject(engine::Node::create());
    author_->setTouchEnabled(true);
  }
}

void startUILayer::btn_qkzpeCallback(engine::Ref*, int type) {
  if (type != kTouchEnded) return;
  // The about text is an in-game dialog: a system message box may never
  // appear under a plain X server.
  DesktopAnswers::show(DesktopAnswers::Topic::About);
}

void startUILayer::btnMoreGameCallback(engine::Ref*, int type) {
  if (type != kTouchEnded) return;
  playClick();
  AdsMgr::getInstance()->javaLinkToMoreGame();
}

void startUILayer::btnScoreCallback(engine::Ref*, int type) {
  if (type != kTouchEnded) return;
  playClick();
  AdsMgr::getInstance()->javaLinkToScore();
}
