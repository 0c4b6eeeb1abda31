// configurationUILayer: the loadout between the stage dialog and the battle.
// It shows the hero, three grids of what the player owns (weapons,
// equipment, items) and three rows of three slots. Icons are dragged from a
// grid into a slot (equip), back out (unequip) or between slots (swap); an
// item is a stack that several slots may draw from. Slots beyond the
// player's count carry locks that offer the slot for money. The battle
// button warns about an empty loadout, charges the stage's energy once and
// starts the battle; the map button goes back. Every change is saved at once.
#pragma once

#include <string>
#include <vector>

#include "engine/base/CreateFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/render/Layer.h"
#include "engine/ui/UILayer.h"

namespace engine {
class Armature;
class Scene;
namespace ui {
class ScrollView;
class Widget;
}  // namespace ui
}  // namespace engine

class configurationUILayer_remind;
class Weapon;

class configurationUILayer : public engine::Layer {
 public:
  static constexpr const char* kLayoutFile = "ui/cfg_ui/cfg_ui.ExportJson";
  static constexpr const char* kActionFile = "cfg_ui.ExportJson";
  static constexpr const char* kHeroArmature = "zhujue";
  static constexpr int kMapButton = 301, kBattleButton = 302;
  static constexpr int kWeaponGrid = 10000, kEquipGrid = 30000, kItemGrid = 50000;
  static constexpr int kLockTemplate = 33352;
  static constexpr int kLockTag = 9333;
  static constexpr int kSlotsPerRow = 3;
  static constexpr float kHeroScale = 0.45f;
  static constexpr float kFadeSeconds = 0.8f;
  static constexpr float kTipsSeconds = 0.4f;
  // What the remind dialog is up for.
  enum Purpose { kBuyWeaponSlot = 0, kBuyEquipSlot = 1, kBuyItemSlot = 2, kBattleWarning = 3 };

  WF_CREATE_FUNC(configurationUILayer)
  const char* getClassName() const override { return "configurationUILayer"; }
  // A new scene holding the loadout for stage `sn`.
  static engine::Scene* createScene(int sn);

  bool init() override;
  ~configurationUILayer() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void keyBackClicked() override;

  void setRoundSN(int sn) { roundSN_ = sn; }
  int getRoundSN() const { return roundSN_; }

  // ---- touches (sender, touch-event code) ----
  void btn_mapCallback(engine::Ref* sender, int type);
  void btn_battleCallback(engine::Ref* sender, int type);
  void touchEvent(engine::Ref* sender, int type);
  void item_icon_touchEvent(engine::Ref* sender, int type);
  void item_icon_target_touchEvent(engine::Ref* sender, int type);
  void lock_weapon_callback(engine::Ref* sender, int type);
  void lock_equip_callback(engine::Ref* sender, int type);
  void lock_item_callback(engine::Ref* sender, int type);
  void remindBtnOKCallback(engine::Ref* sender, int type);

  // ---- helpers ----
  // The first slot of `row` under `icon` that is empty or holds one icon
  // (never a locked one), or null.
  engine::ui::Widget* hitTestPanel(engine::ui::Widget* row, engine::ui::Widget* icon) const;
  void changeParent(engine::ui::Widget* icon, engine::ui::Widget* parent);
  void add_data(engine::ui::Widget* icon);
  void remove_data(engine::ui::Widget* icon);
  // The equipped order follows the slots on screen, so the battle and the
  // next visit show the guns where the player put them.
  void keepSlotOrder(int gridTag);
  void grid_position_refresh(engine::ui::ScrollView* grid);
  void updateScrollBar(engine::ui::ScrollView* grid, engine::ui::Widget* track);
  void HeroAnimation(engine::ui::Widget* weaponIcon);
  // The tutorial's gun-dragging step ends with a gun dropped from the grid into a slot.
  void endGunDragStep(const engine::ui::Widget* icon);
  void tipsGoInAni(engine::ui::Widget* icon);
  void tipsGoOutAni();
  void tipsGoInAniCallBack(float dt);
  void add_lock();
  void leave_lock_tips();
  // Buys the slot the remind dialog offers; false when refused.
  bool buySlot(int purpose);
  // Charges the stage's energy and starts its battle, once.
  void startStage();

  // ---- for the screen's own checks and for tests ----
  engine::ui::UILayer* getUILayer() const { return uiLayer_.get(); }
  engine::ui::Widget* getRoot() const { return root_; }
  engine::ui::ScrollView* getGrid(int tag) const;
  engine::ui::Widget* getSlotRow(int gridTag) const;
  configurationUILayer_remind* getRemind() const { return remind_; }
  engine::Armature* getHero() const { return hero_; }
  int getPurpose() const { return purpose_; }
  bool hasStarted() const { return started_; }
  // The grid icon of the owned object, or null.
  engine::ui::Widget* iconOf(const engine::Ref* object) const;
  // The stack count shown on an item's grid icon.
  static int stackCount(engine::ui::Widget* stackIcon);

  // The battle of stage `sn`, its energy not charged yet: a new scene, or
  // null (logged) when the stage cannot be built.
  static engine::Scene* createBattleScene(int sn);

 private:
  void init_grid(int gridTag);
  void init_item_grid();
  engine::ui::Widget* makeIcon(engine::ui::Widget* cell, engine::Ref* object, const std::string& frame);
  engine::ui::Widget* cellOf(engine::ui::Widget* icon) const;
  engine::ui::ScrollView* gridOf(const engine::ui::Widget* icon) const;
  engine::ui::Widget* slotAt(int gridTag, int index) const;
  void new_item_icon(engine::ui::Widget* stackIcon, engine::ui::Widget* slot);
  void returnItemToStack(engine::ui::Widget* slotIcon);
  void setStackCount(engine::ui::Widget* stackIcon, int count);
  void is_visble_item_grid(int count, engine::ui::Widget* stackIcon);
  void moveToRoot(engine::ui::Widget* icon, const engine::Vec2& world);
  void beginForwarding(engine::ui::ScrollView* grid, const engine::Vec2& world);
  void forwardMove(engine::ui::ScrollView* grid, const engine::Vec2& world);
  void endForwarding(engine::ui::ScrollView* grid, const engine::Vec2& world, bool cancelled);
  void lockCallback(engine::Ref* sender, int type, int purpose, int step);
  void runTeachHooks();
  void setButtonsEnabled(bool enabled);
  void openMoneyNotEnough();
  void backToMap();

  engine::RefPtr<engine::ui::UILayer> uiLayer_;
  engine::ui::Widget* root_ = nullptr;        // held by uiLayer_
  engine::ui::Widget* dragFrom_ = nullptr;    // the parent the dragged icon came from
  engine::Armature* hero_ = nullptr;          // a child
  int roundSN_ = 0;
  bool tipsIn_ = false;       // the description panel has finished sliding in
  bool tipsOutPending_ = false;
  bool forwarding_ = false;   // the drag still scrolls its grid
  engine::RefPtr<engine::ui::Widget> ghost_;  // the item stack's drag ghost
  std::vector<engine::RefPtr<engine::ui::Widget>> itemIcons_;
  configurationUILayer_remind* remind_ = nullptr;  // a child
  int purpose_ = kBattleWarning;
  engine::RefPtr<engine::ui::Widget> lockTapped_;  // the lock the offer is for
  bool started_ = false;  // the battle or the map is on its way
};
