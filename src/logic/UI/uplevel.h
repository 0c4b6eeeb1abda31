// uplevel: the upgrade screen. Four tabbed pages — heroes, equipment,
// weapons, items — each show their entries on a flat carousel the player
// spins by dragging sideways. Heroes, weapons and equipment rise a level at
// a time for money, items are bought a use at a time, locked weapons and
// equipment open the unlock dialog, and an information dialog pages through
// their levels. Every upgrade tap also refills the energy; a purchase the
// player cannot pay opens the money-missing notice. Back returns to the map
// where it was scrolled.
#pragma once

#include <map>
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
class Touch;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class Equipment;
class Hero;
class Item;
class Weapon;

// Where each carousel entry goes for a layout angle: pure geometry, kept
// apart so its rules can be checked on their own.
namespace carousel {

inline constexpr float kRadiusX = 400.0f;
inline constexpr float kRadiusY = 10.0f;
// Pages of more entries show only this many at a time, 45 degrees apart.
inline constexpr int kShownAtOnce = 8;

struct Pose {
  int index = 0;       // into the page's entry list
  float theta = 0.0f;  // radians on the ellipse; the front is -pi/2
};

// i mod n in 0 .. n - 1, for negative i too.
int wrap(int i, int n);
// The poses of a page of `n` entries laid out at `angle` (radians) after a
// drag of `lastDrag` points: every entry for n <= 8, else the eight shown.
std::vector<Pose> poses(int n, float angle, float lastDrag);
// The point on the ellipse for `theta`.
engine::Vec2 position(float theta);
// 1 at the front, 0 at the back.
float depth(float y);
// The angle (radians) that brings the entry at `front` to the front: 0
// there, negative when it is right of the middle.
float snapCorrection(const engine::Vec2& front);

}  // namespace carousel

class uplevel : public engine::Layer {
 public:
  static constexpr const char* kLayoutFile = "ui/uplevel/uplevel_1.ExportJson";
  static constexpr const char* kActionFile = "uplevel_1.ExportJson";
  static constexpr const char* kGlowFile = "ui/uplevel/shengji_guang.ExportJson";
  static constexpr const char* kGlowArmature = "shengji_guang";
  static constexpr const char* kHeroArmature = "zhujue";
  // Widgets.
  static constexpr int kBackTag = 46;
  static constexpr int kTabTags[4] = {12, 13, 14, 15};
  static constexpr int kWeaponPage = 21, kEquipPage = 22, kItemPage = 23, kHeroPage = 24;
  static constexpr int kEntryTemplate = 18, kHeroTemplate = 333325;
  static constexpr int kPanelTemplate = 924, kItemPanelTemplate = 26, kLockTemplate = 78;
  static constexpr int kLevelLabel = 3343;
  static constexpr int kWeaponUp = 9925, kWeaponInfo = 9947, kWeaponPrice = 9930;
  static constexpr int kEquipUp = 25, kEquipPrice = 30;
  static constexpr int kItemInfo = 39, kItemBuy = 40, kItemPrice = 41, kItemSell = 42;
  static constexpr int kLockDialogTag = 33233;
  static constexpr int kDialogZ = 100;
  static constexpr int kGlowZ = 10000;
  // A stack holds at most this many uses.
  static constexpr int kMaxItemUses = 9;
  // Snap: 20 steps of 0.01 s.
  static constexpr int kSnapSteps = 20;
  static constexpr float kSnapInterval = 0.01f;
  static constexpr float kFadeSeconds = 0.8f;

  WF_CREATE_FUNC(uplevel)
  const char* getClassName() const override { return "uplevel"; }
  // A new scene holding a new upgrade screen; `mapScrollPercent` (0..100, or
  // negative for none) is where the map was scrolled, given back on return.
  static engine::Scene* createScene(float mapScrollPercent = -1.0f);

  bool init() override;
  // Takes touches after its widget layer, so the carousel sees a drag that
  // starts on a card's buttons (without taking it from them).
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void keyBackClicked() override;

  // ---- the carousel ----
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;
  // Lays the page's entries out at `angle` (radians).
  void init_round(float angle, engine::ui::Widget* page);
  // A touch on a card's button is a click only when it did not move sideways.
  bool isClick() const { return !touchMoved_; }

  // ---- handlers (sender, touch-event code) ----
  void btn_map_Callback(engine::Ref* sender, int type);
  void button_add_moneyCallback(engine::Ref* sender, int type);
  void buttonSwitch(engine::Ref* sender, int type);
  void callback_onHeroUpLevel(engine::Ref* sender, int type);
  void callback_weapon_up(engine::Ref* sender, int type);
  void callback_equip_up(engine::Ref* sender, int type);
  void callback_onBuyItem(engine::Ref* sender, int type);
  void callback_weapon_info_up(engine::Ref* sender, int type);
  void icon_disable_callback(engine::Ref* sender, int type);
  void callback_lock_btn_yes(engine::Ref* sender, int type);
  void center_icon_callback(engine::Ref* sender, int type);

  // ---- refreshers ----
  void updateHeroUI(engine::ui::Widget* entry);
  void updateWeaponUI(engine::ui::Widget* entry);
  void updateEquipUI(engine::ui::Widget* entry);
  void updateItemUI(engine::ui::Widget* entry);
  void chang_money();
  void chang_jingli();
  void play_audio_effect();
  // Energy back to "PlayerEnergyMAX", saved.
  void add_player_enery();

  // ---- for the screen's own checks and for tests ----
  engine::ui::UILayer* getUILayer() const { return uiLayer_.get(); }
  engine::ui::Widget* getPage(int tag) const;
  // The page shown (its y below 20), or null while none is.
  engine::ui::Widget* currentPage() const;
  const std::vector<engine::ui::Widget*>& entriesOf(int pageTag) const;
  // The entry nearest the front of `page` (lowest y).
  engine::ui::Widget* frontOf(const engine::ui::Widget* page) const;
  bool isSnapping() const { return snapStep_ != 0; }
  float getMapScrollPercent() const { return mapScrollPercent_; }
  void setMapScrollPercent(float percent) { mapScrollPercent_ = percent; }

 private:
  // The user object of every entry: what it stands for, its panels, and
  // whether the player owns it.
  class EntryData;

  void initTabs();
  void initWeaponPage();
  void initEquipPage();
  void initItemPage();
  void initHeroPage();
  // A card from template 18 for `object` with its icon, cover, panel and bar.
  engine::ui::Widget* addCard(engine::ui::Widget* page, engine::Ref* object, const std::string& icon,
                              int panelTemplate, const char* barTemplate, bool owned);
  void addLock(engine::ui::Widget* entry);
  // A weapon's or an equipment's level-up (T is Weapon or Equipment).
  template <class T>
  void raiseLevel(engine::Ref* sender, int type, int teachStep);
  void rememberFront();
  void snapTick();
  void finishPageSwitch(engine::ui::Widget* page);
  void openMoneyNotEnough();
  // The dialog over the screen, or none.
  bool hasDialog() const;
  // A tutorial step whose control is not usable ends unseen; true if shown.
  bool runTeachStepIfUsable(engine::ui::Widget* target);
  engine::ui::Widget* frontButton(int pageTag, int buttonTag) const;
  // The entry a widget belongs to (walking up to the card), or null.
  static engine::ui::Widget* entryOf(engine::Node* widget);
  static EntryData* dataOf(engine::ui::Widget* entry);
  engine::ui::Widget* templateWidget(int tag) const;
  engine::ui::Widget* templateWidget(const char* name) const;

  engine::RefPtr<engine::ui::UILayer> uiLayer_;
  engine::ui::Widget* root_ = nullptr;  // held by uiLayer_
  engine::ui::Widget* frontEntry_ = nullptr;
  std::vector<engine::ui::Widget*> tabs_;
  std::map<int, std::vector<engine::ui::Widget*>> entries_;  // page tag -> entries, front first
  engine::Vec2 dragStartFront_;  // the front entry's position when the drag began
  engine::Vec2 touchStart_;
  float snapCorrection_ = 0.0f;
  float currentAngle_ = 0.0f;
  int snapStep_ = 0;
  bool dragging_ = false;
  bool switching_ = false;
  std::string shownPageName_;
  float lastDrag_ = 0.0f;
  int shownMoney_ = 0;
  int shownEnergy_ = 0;
  engine::ui::TextAtlas* moneyLabel_ = nullptr;
  engine::ui::TextAtlas* energyLabel_ = nullptr;
  bool touchMoved_ = false;
  engine::Armature* glow_ = nullptr;  // on the hero card, while below the top level
  float mapScrollPercent_ = -1.0f;
};
