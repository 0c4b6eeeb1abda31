// BattleUILayer: the controls and counters over the battle — stage progress,
// money, the combo, the weapon column with cool-down and overheat, the item
// row, the super-skill, QTE and pause buttons — and the aiming: a touch on
// open ground (or the held mouse) moves the aiming marker and is reported to
// the battle layer through BattleUILayerDelegate. In a window the keys work
// these controls too (1-3 weapons, Q/W/E items, Space super skill, Escape
// pause), and a window that loses focus pauses the battle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Layer.h"

namespace engine {
struct Size;
class ProgressTimer;
class Ref;
class Sprite;
class Touch;
namespace ui {
class ActionObject;
class ImageView;
class TextAtlas;
class UILayer;
class Widget;
}  // namespace ui
}  // namespace engine

class Aiming;
class BattleLayer;
class BattleScene;
class BattleUILayerDelegate;
class ComboDisplay;
class Hero;
class PauseUILayer;

class BattleUILayer : public engine::Layer {
 public:
  static constexpr const char* kLayoutFile = "ui/battle_ui/battle_ui.ExportJson";
  static constexpr const char* kActionFile = "battle_ui.ExportJson";
  static constexpr const char* kAction = "Animation0";
  static constexpr const char* kComboArmatureFile = "ui/battle_ui/combo111.ExportJson";
  static constexpr int kTagCoolDown = 910;
  static constexpr int kTagQteCoolDown = 920;
  static constexpr int kTagOverheat = 930;
  // The super-skill button opens at half power (the skill starts at full).
  static constexpr int kSuperSkillOpensAt = 50;
  // The tutorial step that asks for a weapon switch in the first battle.
  static constexpr int kWeaponTeachStep = 41;
  static constexpr int kNoTouch = -1;
  static constexpr float kBoardMargin = 20.0f;

  // Null when the layout, a widget it needs or the marker is missing (logged).
  static BattleUILayer* create();
  const char* getClassName() const override { return "BattleUILayer"; }
  bool init() override;
  ~BattleUILayer() override;

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  virtual BattleScene* getBattleScene() const { return battleScene_; }
  virtual void setBattleScene(BattleScene* scene) { battleScene_ = scene; }
  virtual BattleUILayerDelegate* getBattleUILayerDelegate() const { return delegate_; }
  virtual void setBattleUILayerDelegate(BattleUILayerDelegate* delegate) { delegate_ = delegate; }
  virtual bool getIsAim() const { return isAim_; }
  virtual Aiming* getAiming() const { return aiming_; }

  // The charge ring's percentage (0..100), every frame from the battle.
  void setChargePercent(float percent);
  // The money label: the money collected in this battle.
  void updateMoney(int money);

  // ---- widget callbacks (act on "ended") ----
  virtual void superSkillCallback(engine::Ref* sender, int type);
  virtual void pauseCallback(engine::Ref* sender, int type);
  virtual void qteCallback(engine::Ref* sender, int type);
  void weaponTouchEvent(engine::Ref* sender, int type);
  void itemTouchEvent(engine::Ref* sender, int type);

  // ---- what the keys and the window call ----
  // Opens the pause panel, unless the battle cannot pause now (the super
  // skill runs, the battle is ending, a panel is already open). True when
  // a panel was opened.
  bool openPause();
  // Takes the pause panel away and lets the battle go on (the view moving
  // to the hero at the battle's end calls it).
  void closePause();
  PauseUILayer* getPauseLayer() const;
  // Weapon slot `index` (0-based) as a tap on its icon would; false when
  // there is no such slot.
  bool selectWeapon(int index);
  // Item slot `index` as a tap on its icon would; false when it is empty.
  bool useItemSlot(int index);
  // The super-skill button as a tap would, when it is open.
  bool pressSuperSkill();

  // ---- the aiming touch ----
  void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
  // A cancelled aiming touch ends the aim as a lift does.
  void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
  int getTrackedTouch() const { return trackedTouch_; }

  // Per-frame parts, public for the tests.
  void updateCombo();
  engine::ui::UILayer* getInnerLayer() const { return uiLayer_.get(); }
  ComboDisplay* getComboDisplay() const { return combo_.get(); }
  engine::ui::Widget* getWeaponIcon(int index) const;
  engine::ui::Widget* getItemIcon(int index) const;

 private:
  BattleUILayer();
  bool initWeaponColumn(Hero* hero);
  bool initItemRow(Hero* hero);
  void fitBoard(const char* name, const engine::Size& grow, bool empty);
  void updateProgress();
  void updateWeaponSlots(Hero* hero);
  void updateSuperSkillButton(Hero* hero);
  void endAim();
  bool onKey(const std::string& key);
  // The battle can be paused: not during the super skill, not once it ends.
  bool canPause() const;
  static BattleLayer* battle();

  BattleScene* battleScene_ = nullptr;
  BattleUILayerDelegate* delegate_ = nullptr;
  bool isAim_ = false;
  Aiming* aiming_ = nullptr;  // a child
  int trackedTouch_ = kNoTouch;

  engine::RefPtr<engine::ui::UILayer> uiLayer_;
  engine::ui::Widget* hero_ = nullptr;         // "hero"
  engine::ui::Widget* progressBar_ = nullptr;  // "progess_bar"
  engine::ui::Widget* superSkill_ = nullptr;   // "superskill"
  engine::ui::TextAtlas* money_ = nullptr;     // "lab"
  std::vector<engine::RefPtr<engine::ui::Widget>> highlights_;  // "hight_light" of each weapon slot
  std::vector<engine::ui::Widget*> weaponIcons_;
  std::vector<engine::ui::Widget*> itemIcons_;
  bool progressStopped_ = false;
  bool wasInSuperSkill_ = false;
  engine::ProgressTimer* superSkillMask_ = nullptr;
  engine::Sprite* superSkillGlow_ = nullptr;
  std::unique_ptr<ComboDisplay> combo_;
  engine::RefPtr<PauseUILayer> pauseLayer_;  // the last panel opened
};
