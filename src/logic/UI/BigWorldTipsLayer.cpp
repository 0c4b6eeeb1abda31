// The stage dialog: its set-up checks, the energy check with its notice, the
// unlock and reward previews, and the way into the stage's loadout.
#include "logic/UI/BigWorldTipsLayer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/app/Transition.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "logic/BattleScene.h"
#include "logic/BattleScreens.h"
#include "logic/Player.h"
#include "logic/TeachLayer.h"
#include "logic/UI/BackKey.h"
#include "logic/UI/Game.h"
#include "logic/UI/configurationUILayer.h"
#include "template/TemplateEquipment.h"
#include "template/TemplateItem.h"
#include "template/TemplateMgr.h"
#include "template/TemplateScene.h"
#include "template/TemplateWeapon.h"

namespace {

constexpr const char* kTag = "BigWorldTipsLayer";
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);
constexpr const char* kTimerKey = "tipsAniCallBack";
// Where the stage entered last is kept in the user settings.
constexpr const char* kSceneKey = "scene";

using engine::ui::Widget;

void playClick() { SoundMgr::getInstance()->playEffect(Game::getInstance()->changUIAudio, false); }

// The stages whose start button shows a tutorial step in their loadout, with
// that step.
struct TeachHook {
  int sn;
  int step;
};
constexpr TeachHook kLoadoutTeachHooks[] = {{30035, 31}, {30040, 71}, {30041, 81}, {30044, 91}};

// An icon frame shown at its slot's height.
void showIcon(Widget* image, const std::string& frame, const Widget* grid) {
  auto* view = dynamic_cast<engine::ui::ImageView*>(image);
  if (!view) return;
  view->loadTexture(frame, engine::ui::TextureResType::PLIST);
  const float height = view->getTextureSize().height;
  if (height > 0.0f) view->setScale(grid->getContentSize().height / height);
}

template <class Owned>
bool owns(const engine::RefVector<Owned>& owned, int sn) {
  for (const Owned* object : owned) {
    if (object && object->getSN() == sn) return true;
  }
  return false;
}

// The first record of `all` (in order) that stage `stageSN` unlocks and the
// player does not own yet, or null.
template <class Record, class Owned>
std::unique_ptr<Record> firstUnlock(const TemplateMgr& mgr, const std::vector<int>& all, int stageSN,
                                    const engine::RefVector<Owned>& owned) {
  for (const int sn : all) {
    std::unique_ptr<Record> record(mgr.get<Record>(sn));
    if (!record || record->unlockRound != stageSN) continue;
    if (owns(owned, sn)) continue;
    return record;
  }
  return nullptr;
}

}  // namespace

BigWorldTipsLayer* BigWorldTipsLayer::create(int sn) {
  auto* dialog = new (std::nothrow) BigWorldTipsLayer();
  if (dialog && dialog->init(sn)) {
    dialog->autorelease();
    return dialog;
  }
  delete dialog;
  return nullptr;
}

bool BigWorldTipsLayer::init(int sn) {
  if (!UILayer::init()) return false;
  uiLayer_ = engine::ui::UILayer::create();
  addChild(uiLayer_.get());
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(0);
  setSwallowsTouches(true);
  setTouchEnabled(true);

  auto* root = dynamic_cast<engine::ui::Layout*>(engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile));
  if (!root) {
    WF_ASSERT(false, "invalid file BigWorldTips_1.json.json ");
    return false;
  }
  uiLayer_->addWidget(root);
  root->setSize(uiLayer_->getContentSize());

  const auto find = [this](const char* name) { return uiLayer_->getWidgetByName(name); };
  btnMove_ = find("move");
  btnClose_ = find("close");
  BackKey::bind(this, btnClose_);
  disable_ = find("disable");
  jinglibuzu_ = find("jinglibuzu");
  Widget* itemTips = find("itemTips");
  Widget* errorTips = find("errorTips");
  // The buttons and panels are the dialog itself: without one it cannot work.
  if (!btnMove_ || !btnClose_ || !itemTips || !errorTips) {
    WF_ASSERT(false, "invalid move close itemTips errorTips BigWorldTips ");
    return false;
  }
  if (!disable_) {
    WF_ASSERT(false, "invalid close disable.json ");
    return false;
  }
  if (!jinglibuzu_) {
    WF_ASSERT(false, "invalid jinglibuzou BigWorldTips_1.json ");
    return false;
  }
  btnMove_->setTag(sn);
  btnMove_->addTouchEventListener([this](engine::Ref* sender, int type) { btnOKCallBack(sender, type); });
  btnClose_->addTouchEventListener([this](engine::Ref* sender, int type) { btnNOCallBack(sender, type); });
  panel_ = find("panel_ani");
  mask_ = find("img_mask");

  const TemplateMgr* mgr = TemplateMgr::getInstance();
  const std::unique_ptr<TemplateScene> stage(mgr && !mgr->getRecord(sn).isNull() ? mgr->get<TemplateScene>(sn)
                                                                                 : nullptr);
  if (!stage) {
    WF_ASSERT(false, " nSceneSN error");
    return false;
  }

  // Enough energy is at least the cost; nothing is taken here.
  if (stage->costEnergy > Player::getInstance()->getPlayerEnergy()) {
    errorTips->setVisible(true);
    itemTips->setEnabled(false);
    engine::ui::ActionManagerEx::getInstance()->playActionByName(kActionFile, kErrorAction);
    scheduleOnce([this](float dt) { tipsAniCallBack(dt); }, kErrorSeconds, kTimerKey);
    disable_->setVisible(false);
    jinglibuzu_->setVisible(true);
  } else {
    if (auto* title = dynamic_cast<engine::ui::Text*>(find("tips"))) title->setText(stage->showName);
    else WF_LOG_WARN(kTag, "\"%s\" has no label \"tips\"", kLayoutFile);
    // What riding out will take, before the player commits to it.
    if (auto* cost = dynamic_cast<engine::ui::Text*>(find("lbl_cost")))
      cost->setText("Costs " + std::to_string(stage->costEnergy) + " energy of your " +
                    std::to_string(Player::getInstance()->getPlayerEnergy()));
    showAward(uiLayer_.get(), *stage);
  }
  return true;
}

void BigWorldTipsLayer::showAward(engine::ui::UILayer* uiLayer, const TemplateScene& stage) {
  // The widgets the previews fill, found in this order; the panels and the
  // unlock frames start hidden. A missing one ends the previews with what
  // was hidden so far.
  enum Required { Row, PanelUnlock, GridWeapon, WeaponIcon, GridEquip, EquipIcon, PanelItem, GridItem1, ItemIcon1,
                  GridItem2, ItemIcon2, kRequiredCount };
  static constexpr struct {
    const char* name;
    bool startsHidden;
  } kRequired[kRequiredCount] = {
      {"cenerLayer", false},  {"panelUnlock", true},  {"grid_weapon", true}, {"weapon", false},
      {"grid_equip", true},   {"equip", false},       {"panelItem", true},   {"grid_item_1", false},
      {"item1", false},       {"grid_item_2", false}, {"item2", false},
  };
  std::array<Widget*, kRequiredCount> found{};
  for (std::size_t i = 0; i < found.size(); ++i) {
    found[i] = uiLayer->getWidgetByName(kRequired[i].name);
    if (!found[i]) {
      WF_ASSERT(false, (std::string("invalid ") + kRequired[i].name + " BigWorldTips ").c_str());
      return;
    }
    if (kRequired[i].startsHidden) found[i]->setVisible(false);
  }
  Widget* const row = found[Row];
  Widget* const panelUnlock = found[PanelUnlock];
  Widget* const gridWeapon = found[GridWeapon];
  Widget* const weapon = found[WeaponIcon];
  Widget* const gridEquip = found[GridEquip];
  Widget* const equip = found[EquipIcon];
  Widget* const panelItem = found[PanelItem];

  const TemplateMgr* mgr = TemplateMgr::getInstance();
  if (!mgr) return;  // logged by the registry
  const Game* game = Game::getInstance();
  Player* player = Player::getInstance();

  // Only the first weapon and the first equipment the player lacks.
  if (auto unlocked = firstUnlock<TemplateWeapon>(*mgr, game->allWeapons, stage.sn, player->getWeapons())) {
    panelUnlock->setVisible(true);
    gridWeapon->setVisible(true);
    showIcon(weapon, unlocked->iconPath, gridWeapon);
  }
  if (auto unlocked = firstUnlock<TemplateEquipment>(*mgr, game->allEquips, stage.sn, player->getEquipments())) {
    panelUnlock->setVisible(true);
    gridEquip->setVisible(true);
    showIcon(equip, unlocked->iconPath, gridEquip);
  }

  // A single unlock stands in the middle of its panel, not beside an empty slot.
  if (gridWeapon->isVisible() != gridEquip->isVisible()) {
    Widget* only = gridWeapon->isVisible() ? gridWeapon : gridEquip;
    only->setPositionX(panelUnlock->getContentSize().width * 0.5f);
  }

  // Two reward slots; further entries are not shown.
  const struct {
    Widget* image;
    Widget* grid;
  } slots[] = {{found[ItemIcon1], found[GridItem1]}, {found[ItemIcon2], found[GridItem2]}};
  for (std::size_t i = 0; i < std::size(slots) && i < stage.gainItems.size(); ++i) {
    const int itemSN = stage.gainItems[i].item;
    if (itemSN > 0) {
      const std::unique_ptr<TemplateItem> item(mgr->get<TemplateItem>(itemSN));
      if (item) showIcon(slots[i].image, item->iconPath, slots[i].grid);
      slots[i].image->setVisible(true);
      slots[i].grid->setVisible(true);
      panelItem->setVisible(true);
    } else {
      slots[i].image->setVisible(false);
    }
  }

  // The row is as wide as its shown panels, so it stays centred; a hidden
  // panel takes no room in it.
  engine::Size size(0.0f, row->getContentSize().height);
  if (panelItem->isVisible()) size.width += panelItem->getContentSize().width;
  else panelItem->setSize(engine::Size(0.0f, 0.0f));
  if (panelUnlock->isVisible()) size.width += panelUnlock->getContentSize().width;
  else panelUnlock->setSize(engine::Size(0.0f, 0.0f));
  row->setSize(size);
}

void BigWorldTipsLayer::onEnter() {
  UILayer::onEnter();
  Game::playUIEnterAni(this, panel_, mask_);
}

void BigWorldTipsLayer::onExit() {
  unregisterFromTouchDispatcher();
  UILayer::onExit();
}

bool BigWorldTipsLayer::onTouchBegan(engine::Touch*) { return true; }

void BigWorldTipsLayer::tipsAniCallBack(float) {
  unregisterFromTouchDispatcher();
  removeFromParent();
}

void BigWorldTipsLayer::btnOKCallBack(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  stopAllActions();

  const int sn = btnMove_->getTag();
  engine::UserDefault::getInstance()->setIntegerForKey(kSceneKey, sn);
  Player* player = Player::getInstance();
  player->setPlayingSceneSN(sn);
  player->save();

  engine::Scene* scene = createLoadoutScene(sn);
  if (!scene) return;
  TeachLayer* teach = TeachLayer::getInstance();
  const int step = teach->getCurrTeachStep();
  const std::vector<int>& passed = player->getPassedRounds();
  for (const TeachHook& hook : kLoadoutTeachHooks) {
    // A player who rode past the step's own stage learns it at the next loadout.
    const bool skipped = std::find(passed.begin(), passed.end(), hook.sn) != passed.end();
    if ((hook.sn == sn || skipped) && hook.step == step) {
      teach->ExcuteStep();
      scene->addChild(teach);
      break;
    }
  }
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, scene));
}

engine::Scene* BigWorldTipsLayer::createLoadoutScene(int sn) {
  engine::Scene* scene = configurationUILayer::createScene(sn);
  if (!scene) WF_LOG_ERROR(kTag, "the loadout could not be built; stage %d stays chosen on the map", sn);
  return scene;
}

void BigWorldTipsLayer::btnNOCallBack(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  playClick();
  Game::playUIExitAni(this, panel_, mask_);
}
