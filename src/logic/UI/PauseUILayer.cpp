// The pause panel: its widgets, the freeze of the battle behind it, the sound
// switch and the ways out.
#include "logic/UI/PauseUILayer.h"

#include <new>

#include "common/AdsMgr.h"
#include "common/SoundMgr.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/Transition.h"
#include "engine/base/Log.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UILayer.h"
#include "logic/UI/BigMapUILayer.h"
#include "logic/UI/Game.h"

namespace {

constexpr const char* kTag = "PauseUILayer";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);
constexpr float kFadeSeconds = 0.8f;

void playClick() { SoundMgr::getInstance()->playEffect(Game::getInstance()->changUIAudio, false); }

}  // namespace

PauseUILayer* PauseUILayer::create() {
  auto* layer = new (std::nothrow) PauseUILayer();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool PauseUILayer::init() {
  if (!Layer::init()) return false;
  setLocalZOrder(kZOrder);
  uiLayer_ = engine::ui::UILayer::create();
  uiLayer_->scheduleUpdate();
  addChild(uiLayer_.get());
  uiLayer_->setTouchEnabled(true);

  auto* root = engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile);
  if (!root) {
    WF_ASSERT(false, "panel_pause.ExportJson not found");
    return false;
  }
  uiLayer_->addWidget(root);
  root->setSize(uiLayer_->getContentSize());
  root->setLocalZOrder(kPanelZOrder);
  // The full-screen panel takes every touch, so nothing behind it reacts.
  root->setTouchEnabled(true);

  const auto find = [this](const char* name) { return uiLayer_->getWidgetByName(name); };
  engine::ui::Widget* play = find("play");
  engine::ui::Widget* quit = find("TextButton_509");
  engine::ui::Widget* on = find("btn_ok");
  engine::ui::Widget* off = find("btn_no");
  knob_ = find("img_ok");
  panel_ = find("panel_ani");
  mask_ = find("img_mask");
  // Without its buttons the panel could never be left again.
  if (!play || !quit || !on || !off || !knob_ || !panel_ || !mask_) {
    WF_ASSERT(false, "panel_pause.ExportJson lacks play, TextButton_509, btn_ok, btn_no, img_ok, panel_ani or img_mask");
    return false;
  }
  play->setTouchEnabled(true);
  play->addTouchEventListener([this](engine::Ref* sender, int type) { rePlayCallback(sender, type); });
  quit->setTouchEnabled(true);
  quit->addTouchEventListener([this](engine::Ref* sender, int type) { reEndCallback(sender, type); });
  on->setTouchEnabled(true);
  on->addTouchEventListener([this](engine::Ref* sender, int type) { soundOnCallback(sender, type); });
  off->setTouchEnabled(true);
  off->addTouchEventListener([this](engine::Ref* sender, int type) { soundOffCallback(sender, type); });

  muisicONOFF(SoundMgr::getInstance()->getBackgroundMusicVolume() >= 0.5f);
  return true;
}

void PauseUILayer::onEnter() {
  Layer::onEnter();
  // The battle stops at the tap, not when the slide has landed: nothing can
  // start (the super skill's intro, the hero's death, the victory) under an
  // opening panel.
  freezeScene();
  // The panel slides in real time even during the victory's slow motion;
  // the world's pace comes back with the world.
  engine::Scheduler& scheduler = engine::Director::getInstance()->getScheduler();
  savedTimeScale_ = scheduler.getTimeScale();
  scheduler.setTimeScale(1.0f);

  const engine::Vec2 home = panel_->getPosition();
  panel_->setPosition(home + engine::Vec2(0.0f, kPanelLift));
  panel_->runAction(engine::EaseElasticOut::create(engine::MoveTo::create(0.5f, home)));
  mask_->setOpacity(0);
  mask_->runAction(engine::Sequence::create({engine::FadeTo::create(0.2f, 20), engine::FadeTo::create(0.2f, 150),
                                             engine::DelayTime::create(0.1f),
                                             engine::CallFunc::create([this] { aniCallBack(); })}));
  AdsMgr::getInstance()->javaShowMyAdOnGift();
  engine::defaultKeyDispatcher().addListener(this, [this](const std::string& key) { return onKey(key); });
}

bool PauseUILayer::onKey(const std::string& key) {
  if (key == "back") rePlayCallback(nullptr, kTouchEnded);
  return true;
}

void PauseUILayer::onExit() {
  engine::defaultKeyDispatcher().removeListener(this);
  thawScene();
  Layer::onExit();
}

void PauseUILayer::freezeScene() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene) return;
  // Depth first over the scene, skipping this panel's own subtree.
  std::vector<engine::Node*> stack{scene};
  while (!stack.empty()) {
    engine::Node* node = stack.back();
    stack.pop_back();
    if (node == this) continue;
    if (!node->isPaused()) {
      node->pause();
      frozen_.emplace_back(node);
    }
    for (engine::Node* child : node->getChildren()) stack.push_back(child);
  }
}

void PauseUILayer::thawScene() {
  for (const auto& node : frozen_) {
    // A node that has left the stage meanwhile (the scene is being
    // replaced) stays paused.
    if (node->isRunning()) node->resume();
  }
  frozen_.clear();
}

void PauseUILayer::aniCallBack() { engine::Director::getInstance()->pause(); }

void PauseUILayer::resumeBattle() {
  engine::Director::getInstance()->resume();
  engine::Director::getInstance()->getScheduler().setTimeScale(savedTimeScale_);
  thawScene();
  removeFromParent();
}

void PauseUILayer::rePlayCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  resumeBattle();
}

void PauseUILayer::reEndCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  stopAllActions();
  auto* director = engine::Director::getInstance();
  director->resume();
  // Quitting during the victory's slow motion must not leave the world slow.
  director->getScheduler().setTimeScale(1.0f);
  engine::Scene* map = BigMapUILayer::createScene();
  if (!map) {
    WF_LOG_ERROR(kTag, "the world map could not be built; the battle goes on");
    resumeBattle();
    return;
  }
  director->replaceScene(engine::TransitionFade::create(kFadeSeconds, map));
}

void PauseUILayer::soundOnCallback(engine::Ref*, int type) {
  if (type != kTouchEnded) return;
  playClick();
  muisicONOFF(true);
}

void PauseUILayer::soundOffCallback(engine::Ref*, int type) {
  if (type != kTouchEnded) return;
  // Played before the volumes drop, so it is still heard.
  playClick();
  muisicONOFF(false);
}

void PauseUILayer::muisicONOFF(bool on) {
  SoundMgr* sound = SoundMgr::getInstance();
  sound->setBackgroundMusicVolume(on ? 1.0f : 0.0f);
  sound->setEffectsVolume(on ? 1.0f : 0.0f);
  if (knob_) knob_->setPosition(engine::Vec2(on ? kKnobOnX : kKnobOffX, kKnobY));
}
