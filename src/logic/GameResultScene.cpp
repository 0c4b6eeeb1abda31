// The result scene: the panel, the unlocks of a won stage, the spoils, the
// timed panel sounds and the way back to the map.
#include "logic/GameResultScene.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/AdsMgr.h"
#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/Widget.h"
#include "logic/Equipment.h"
#include "logic/Item.h"
#include "logic/Player.h"
#include "logic/Weapon.h"
#include "logic/UI/BigMapUILayer.h"
#include "logic/UI/Game.h"
#include "template/TemplateItem.h"
#include "template/TemplateMgr.h"

namespace {

constexpr const char* kTag = "GameResultScene";
using engine::ui::Widget;

// Does nothing when the widget is null or not an ImageView, because the cast gives null for both.
// With PLIST the name is taken as a frame of a loaded sprite sheet, not as a file path.
void showIcon(Widget* widget, const std::string& frame) {
  if (auto* image = dynamic_cast<engine::ui::ImageView*>(widget))
    image->loadTexture(frame, engine::ui::TextureResType::PLIST);
}

void setNumber(Widget* widget, int value) {
  if (auto* label = dynamic_cast<engine::ui::TextAtlas*>(widget)) label->setStringValue(std::to_string(value));
}

// Compares serial numbers, not pointers: the candidate firstUnlock() tests is a newly built
// object, so its address would never match an owned one.
template <class Owned>
bool owns(const engine::RefVector<Owned>& owned, int sn) {
  for (const Owned* object : owned) {
    if (object && object->getSN() == sn) return true;
  }
  return false;
}

// The first of `all` (in order) whose "UnlockRound" is `stageSN` and that the
// player does not own yet, built from the registry; null when none.
template <class T>
engine::RefPtr<T> firstUnlock(const std::vector<int>& all, int stageSN, const engine::RefVector<T>& owned) {
  const TemplateMgr* mgr = TemplateMgr::getInstance();
  if (!mgr) return nullptr;
  for (const int sn : all) {
    // Each candidate is built only to be inspected. Adopting takes over the creation reference, so
    // a rejected one is released when its turn in the loop ends, and the one returned carries its
    // reference out to the caller.
    auto object = engine::RefPtr<T>::adopt(mgr->get<T>(sn));
    if (!object || object->unlockRound != stageSN) continue;
    if (owns(owned, object->getSN())) continue;
    return object;
  }
  return nullptr;
}

}  // namespace

// Built in two steps, since a constructor cannot report a missing widget: when init() fails the
// half-built scene is deleted here. On success the scene is autoreleased, so the caller must hand
// it on before the pool drains.
GameResultScene* GameResultScene::create(const SGameResultInfo& info) {
  auto* scene = new (std::nothrow) GameResultScene();
  if (scene && scene->init(info)) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

engine::Scene* GameResultScene::createOrMap(const SGameResultInfo& info) {
  if (GameResultScene* scene = create(info)) return scene;
  WF_LOG_ERROR(kTag, "the result panel could not be built; going to the world map");
  return BigMapUILayer::createScene();
}

bool GameResultScene::init(const SGameResultInfo& info) {
  if (!Scene::init()) return false;
  result_ = info;

  uiLayer_ = engine::ui::UILayer::create();
  uiLayer_->scheduleUpdate();
  addChild(uiLayer_.get());
  uiLayer_->setTouchEnabled(true);
  Widget* root = engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile);
  if (!root) {
    WF_ASSERT(false, "gameresult_1.ExportJson not found");
    return false;
  }
  uiLayer_->addWidget(root);
  root->setSize(uiLayer_->getContentSize());

  engine::ui::ActionObject* action =
      engine::ui::ActionManagerEx::getInstance()->playActionByName(kActionFile, kAction);
  // All sound delays are counted in animation units so that they follow the panel's entrance: with
  // a unit of 0.1 s the two calls below sound after 0.5 s and 0.9 s. Without the action the unit
  // is 0 and every sound gets no delay.
  const float u = action ? action->getUnitTime() : 0.0f;
  playEffect(5 * u, 0);
  playEffect(9 * u, 0);

  // Every widget the panel needs, in this order; a missing one fails.
  struct Required {
    int tag;
    const char* message;
  };
  static constexpr Required kRequired[] = {
      {kTagKill, "TGRST_UI_labelKillVal not find UI Json not found??"},
      {kTagCoin, "TGRST_UI_labelCoinVal not find UI Json not found??"},
      {kTagVictoryBg, "TGRST_UI_victoryBg not find UI Json not found??"},
      {kTagFailBg, "TGRST_UI_failBg not find UI Json not found??"},
      {kTagVictory, "TGRST_UI_victory not find UI Json not found??"},
      {kTagFail, "TGRST_UI_fail not find UI Json not found??"},
      {kTagUnlock, "TGRST_UI_unlock not find UI Json not found??"},
      {kTagUnlockWeapon, "TGRST_UI_unlockWeapon not find UI Json not found??"},
      {kTagUnlockEquip, "punlockEquip not find UI Json not found??"},
      {kTagUnlockBlock, "punlockEquip not find UI Json not found??"},
      {kTagSpoils, "pSpoils not find UI Json not found??"},
  };
  // Checked up front so that the code below can use these tags without null tests. The spoils
  // block and the two spoil icons are not in the table, which is why they are tested where they
  // are used. The loop also runs before anything is granted, so a panel that fails here leaves the
  // player's profile untouched.
  for (const Required& required : kRequired) {
    if (!uiLayer_->getWidgetByTag(required.tag)) {
      WF_ASSERT(false, required.message);
      return false;
    }
  }
  const auto tag = [this](int t) { return uiLayer_->getWidgetByTag(t); };

  setNumber(tag(kTagKill), info.killCount);
  setNumber(tag(kTagCoin), info.money);
  tag(kTagVictoryBg)->setVisible(info.isVictory);
  tag(kTagVictory)->setVisible(info.isVictory);
  tag(kTagFailBg)->setVisible(!info.isVictory);
  tag(kTagFail)->setVisible(!info.isVictory);
  // Hidden first, then shown one by one as something is granted. The visibility of kTagUnlock is
  // read again at the end to choose between its sound and its collapse.
  tag(kTagUnlock)->setVisible(false);
  tag(kTagUnlockWeapon)->setVisible(false);
  tag(kTagUnlockEquip)->setVisible(false);

  const Game* game = Game::getInstance();
  Player* player = Player::getInstance();
  if (info.isVictory) {
    player->addPassedRound(info.sceneSN);
    // At most one weapon is granted per victory. If two weapons name this stage, the first in
    // allWeapons order comes now and the other on a later win, once the first is owned; after that
    // nothing is found and the widgets stay hidden.
    if (auto weapon = firstUnlock<Weapon>(game->allWeapons, info.sceneSN, player->getWeapons())) {
      player->addWeapon(weapon.get());
      tag(kTagUnlockWeapon)->setVisible(true);
      tag(kTagUnlock)->setVisible(true);
      showIcon(tag(kTagUnlockWeapon), weapon->iconPath);
      playEffect(23 * u, 1);
    }
    // Independent of the weapon above: a stage may unlock both, either or neither, and either one
    // is enough to show the common unlock section.
    if (auto equipment = firstUnlock<Equipment>(game->allEquips, info.sceneSN, player->getEquipments())) {
      player->addEquipment(equipment.get());
      tag(kTagUnlockEquip)->setVisible(true);
      tag(kTagUnlock)->setVisible(true);
      showIcon(tag(kTagUnlockEquip), equipment->iconPath);
      playEffect(23 * u, 1);
    }
  }

  tag(kTagSpoils)->setVisible(false);
  const int gained[2] = {info.gainedItem1, info.gainedItem2};
  const TemplateMgr* mgr = TemplateMgr::getInstance();
  for (int i = 1; i <= 2; ++i) {
    // The icon tags follow the base tag: i = 1 gives 18 for gainedItem1 and i = 2 gives 19 for
    // gainedItem2. This loop only displays the items; it adds nothing to the player.
    Widget* icon = tag(kTagSpoilIcon + i);
    const int sn = gained[i - 1];
    if (icon) icon->setVisible(sn != 0);
    if (sn == 0) continue;
    if (mgr && icon) {
      // The record object is built for this lookup and owned here. Only its icon path is needed,
      // so it is freed at the end of the block.
      const std::unique_ptr<TemplateItem> item(mgr->get<TemplateItem>(sn));
      if (item) showIcon(icon, item->iconPath);
    }
    tag(kTagSpoils)->setVisible(true);
    playEffect(21 * u, 1);
  }

  // Each section either plays its entrance sound or has its block shrunk to nothing.
  if (tag(kTagUnlock)->isVisible()) playEffect(16 * u, 0);
  else tag(kTagUnlockBlock)->setSize(engine::Size(0.0f, 0.0f));
  if (tag(kTagSpoils)->isVisible()) playEffect(12 * u, 0);
  else if (Widget* block = tag(kTagSpoilsBlock)) block->setSize(engine::Size(0.0f, 0.0f));
  return true;
}

void GameResultScene::playEffect(float delay, int index) {
  const std::vector<std::string>& names = Game::getInstance()->aniUIAudio;
  // The check covers indexes 0 and 1 only, so callers must pass one of these. A shorter list means
  // silence, not an error.
  if (names.size() < 2) return;
  SoundMgr::getInstance()->playEffect(names[static_cast<std::size_t>(index)], delay, false);
}

void GameResultScene::onEnter() {
  Scene::onEnter();
  // Claims every touch but lets it through, so the panel's own widgets
  // still hear it.
  touchRegistration_.registerTargeted(engine::Director::getInstance()->getTouchDispatcher(), this, 0, false);
  AdsMgr::getInstance()->showInterstitialAd();
  scheduleUpdate();
  uiLayer_->scheduleUpdate();
  AdsMgr::getInstance()->javaShowMyAdOnGift();
}

void GameResultScene::onExit() {
  touchRegistration_.reset();
  unscheduleUpdate();
  uiLayer_->unscheduleUpdate();
  Scene::onExit();
}

// Counts only while the update is scheduled, so the tap delay starts when the scene is entered,
// not when it is built.
void GameResultScene::update(float dt) { elapsed_ += dt; }

// A targeted delegate gets the end of a touch only if it claimed its beginning, so returning false
// here would leave onTouchEnded() uncalled.
bool GameResultScene::onTouchBegan(engine::Touch*) { return true; }

void GameResultScene::onTouchEnded(engine::Touch*) {
  // The time is tested when the finger lifts, and exactly 5.0 seconds is still too early. leaving_
  // keeps a second finger lifted in the same moment from starting another scene change.
  if (leaving_ || elapsed_ <= kTapDelay) return;
  leaving_ = true;
  unscheduleUpdate();
  uiLayer_->unscheduleUpdate();
  changeScene(0.0f);
}

void GameResultScene::changeScene(float) {
  // Touches are cut off before the map is built, so none reaches this scene during the switch.
  // onExit() resets the registration again when the scene is replaced.
  touchRegistration_.reset();
  // BATTLE LAYER CALL SITE: BattleLayer::setCurrentBattleLayer(nullptr) once
  // the battle layer lands; the battle layer's destructor clears it as well.
  engine::Scene* map = BigMapUILayer::createScene();
  if (!map) {
    WF_LOG_ERROR(kTag, "the world map could not be built; the result stays");
    leaving_ = false;
    return;
  }
  engine::Director::getInstance()->replaceScene(map);
}
