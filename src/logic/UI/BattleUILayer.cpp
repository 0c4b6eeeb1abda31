// The battle UI: building the counters and slots from the layout and the
// hero, their per-frame state, the buttons, the keys and the aiming touch.
#include "logic/UI/BattleUILayer.h"

#include <new>
#include <string>

#include "common/SoundMgr.h"
#include "engine/action/Actions.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UILayer.h"
#include "logic/Aiming.h"
#include "logic/BattleLayer.h"
#include "logic/ChargeProgress.h"
#include "logic/Hero.h"
#include "logic/Item.h"
#include "logic/Skill.h"
#include "logic/SkillManager.h"
#include "logic/TeachLayer.h"
#include "logic/Weapon.h"
#include "logic/UI/BattleUILayerDelegate.h"
#include "logic/UI/ComboDisplay.h"
#include "logic/UI/Game.h"
#include "logic/UI/PauseUILayer.h"
#include "logic/UI/WeaponCDAnimation.h"

namespace {

// Builds the battle's controls once from a layout file and the hero's weapons and items, then
// refreshes them every frame from the current battle. Taps and keys share the same handlers, which
// act on the hero directly or go through the delegate. A touch on the battlefield drives the
// aiming marker: one finger is tracked from press to lift, and the delegate hears shown, changed
// and hidden in that order. Weapon icons, highlights and the hero's weapons share one index order,
// which the frame update and the keys rely on. Pausing ends the aim first and is refused during
// the super skill.
constexpr const char* kTag = "BattleUILayer";
// Widget listeners receive the event type as a plain int. The key handlers pass this same value to
// act as a finished tap.
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);

using engine::ui::Widget;

void play(const std::string& sound) {
  if (!sound.empty()) SoundMgr::getInstance()->playEffect(sound, false);
}

// The slot's picture at the height of `box`, centred in it.
engine::ui::ImageView* iconIn(Widget* box, const std::string& frame) {
  engine::ui::ImageView* icon = engine::ui::ImageView::create(frame, engine::ui::TextureResType::PLIST);
  const engine::Size size = box->getContentSize();
  const float height = icon->getTextureSize().height;
  // The scale is even, so only the height is sure to fit: a 160 high picture in an 80 high box
  // gets 0.5, and its width is halved too. A texture without height keeps its scale, which avoids
  // a division by zero.
  if (height > 0.0f) icon->setScale(size.height / height);
  icon->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
  icon->setTouchEnabled(true);
  box->addChild(icon);
  return icon;
}

}  // namespace

BattleUILayer::BattleUILayer() = default;
BattleUILayer::~BattleUILayer() {
  // uiLayer_ is held by a smart pointer as well as by the child list, so it is still valid here
  // and can be detached before the members and the base class go.
  if (uiLayer_) uiLayer_->removeFromParent();
}

BattleUILayer* BattleUILayer::create() {
  auto* layer = new (std::nothrow) BattleUILayer();
  // init() can fail halfway, after children were added; the half-built layer is then deleted here
  // and the caller gets null.
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

// The battle is looked up on each call and not kept, so every user has to allow for null.
BattleLayer* BattleUILayer::battle() { return BattleLayer::getCurrentBattleLayer(); }

bool BattleUILayer::init() {
  if (!Layer::init()) return false;
  uiLayer_ = engine::ui::UILayer::create();
  uiLayer_->scheduleUpdate();
  addChild(uiLayer_.get());

  engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kComboArmatureFile);
  Widget* root = engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile);
  if (!root) {
    WF_ASSERT(false, "battle_ui.ExportJson not found");
    return false;
  }
  // The tree must hang in uiLayer_ before the searches by name below, which start from there.
  uiLayer_->addWidget(root);
  root->setSize(uiLayer_->getContentSize());

  const auto find = [this](const char* name) { return uiLayer_->getWidgetByName(name); };
  progressBar_ = find("progess_bar");
  hero_ = find("hero");
  Widget* pause = find("pause");
  superSkill_ = find("superskill");
  Widget* comboAnchor = find("img_combo");
  Widget* qte = find("QTE");
  money_ = dynamic_cast<engine::ui::TextAtlas*>(find("lab"));
  // Everything dereferenced later without a test is checked here, including the slot templates and
  // boards that initWeaponColumn() and initItemRow() look up again. A layout lacking one of them
  // fails init() instead of crashing in a later frame.
  if (!progressBar_ || !hero_ || !pause || !superSkill_ || !comboAnchor || !qte || !money_ || !find("grid_panel") ||
      !find("bg_weapon") || !find("item_panel") || !find("bg_item")) {
    WF_ASSERT(false, "battle_ui.ExportJson lacks a widget the battle needs");
    return false;
  }

  pause->addTouchEventListener([this](engine::Ref* sender, int type) { pauseCallback(sender, type); });
  pause->setTouchEnabled(true);
  superSkill_->addTouchEventListener([this](engine::Ref* sender, int type) { superSkillCallback(sender, type); });
  // Closed until updateSuperSkillButton() finds enough power. The touch flag also serves as the
  // "ready" state that pressSuperSkill() reads.
  superSkill_->setTouchEnabled(false);
  combo_ = std::make_unique<ComboDisplay>(comboAnchor);

  // The mask drains as the power fills: dark over what is not yet charged.
  superSkillMask_ =
      engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("icon/superskillbutton1.png"));
  superSkillMask_->setOpacity(170);
  superSkillMask_->setType(engine::ProgressTimer::Type::BAR);
  // With the midpoint at the top and change along y only, the dark part keeps its upper edge and
  // shrinks upwards as its percentage falls from 100.
  superSkillMask_->setMidpoint(engine::Vec2(0.0f, 1.0f));
  superSkillMask_->setBarChangeRate(engine::Vec2(0.0f, 1.0f));
  superSkillMask_->setPercentage(100.0f);
  const engine::Size buttonSize = superSkill_->getContentSize();
  const engine::Vec2 buttonCentre(buttonSize.width * 0.5f, buttonSize.height * 0.5f);
  superSkillMask_->setPosition(buttonCentre);
  superSkill_->addRenderer(superSkillMask_, 0);
  engine::ui::ActionManagerEx::getInstance()->playActionByName(kActionFile, kAction);

  superSkillGlow_ = engine::Sprite::createWithSpriteFrameName("icon/superskillbutton2.png");
  // The glow is optional: without its frame the button still works, and updateSuperSkillButton()
  // tests the pointer again. The endless fade runs even while the glow is hidden; only visibility
  // is switched later.
  if (superSkillGlow_) {
    superSkillGlow_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f))));
    superSkillGlow_->setVisible(false);
    superSkillGlow_->setPosition(buttonCentre);
    superSkill_->addRenderer(superSkillGlow_, 0);
  }

  qte->addTouchEventListener([this](engine::Ref* sender, int type) { qteCallback(sender, type); });
  qte->setTouchEnabled(true);
  if (WeaponCDAnimation* gears = WeaponCDAnimation::create()) {
    gears->getAnimation().playWithIndex(0);
    gears->setTag(kTagQteCoolDown);
    gears->setVisible(false);
    qte->addRenderer(gears, 0);
  }

  money_->setStringValue("0");

  BattleLayer* layer = battle();
  Hero* hero = layer ? layer->getHero() : nullptr;
  // Without a battle or a hero no slots are built. The icon and highlight lists then stay empty,
  // and the getters and key handlers answer null or false.
  if (hero) {
    if (!initWeaponColumn(hero) || !initItemRow(hero)) return false;
  }

  // A missing marker fails init(), since the touch handlers use aiming_ without a test.
  aiming_ = Aiming::create();
  if (!aiming_) {
    WF_ASSERT(false, "the aiming marker's frames are missing");
    return false;
  }
  aiming_->setVisible(false);
  addChild(aiming_);

  // Touches arrive as lists in this mode, which is why the aiming code below overrides the
  // onTouches... handlers and follows one finger by its id.
  setTouchMode(engine::TouchMode::AllAtOnce);
  setTouchEnabled(true);
  scheduleUpdate();
  return true;
}

bool BattleUILayer::initWeaponColumn(Hero* hero) {
  Widget* templ = uiLayer_->getWidgetByName("grid_panel");
  Widget* board = uiLayer_->getWidgetByName("bg_weapon");
  const auto& weapons = hero->getWeapons();
  const engine::Size slot = templ->getContentSize();
  auto* column = engine::ui::Layout::create();
  column->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  column->setLayoutType(engine::ui::Layout::Type::VERTICAL);
  // The column is as tall as its slots together: three weapons with a 100 high template make 300.
  // fitBoard() later reads this height to size the plank.
  column->setSize(engine::Size(slot.width, static_cast<float>(weapons.size()) * slot.height));
  column->setPosition(engine::Vec2(20.0f, 0.0f));
  board->addChild(column);
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    Weapon* weapon = weapons.at(i);
    // Each weapon gets its own clone of the template. Its parts are then sought inside that clone,
    // because all clones carry the same widget names.
    auto* panel = dynamic_cast<engine::ui::Layout*>(templ->clone());
    if (!panel) return false;
    panel->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::NONE);
    column->addChild(panel);
    Widget* grid = engine::ui::UIHelper::seekWidgetByName(panel, "grid");
    Widget* light = grid ? engine::ui::UIHelper::seekWidgetByName(grid, "hight_light") : nullptr;
    if (!grid || !light) {
      WF_ASSERT(false, "grid_panel lacks grid or hight_light");
      return false;
    }
    grid->setPosition(grid->getPosition() + engine::Vec2(20.0f, 0.0f));
    engine::ui::ImageView* icon = iconIn(grid, weapon->iconPath);
    // The tag is the weapon's index in the hero's list; weaponTouchEvent() hands it straight to
    // changeCurrentWeapon().
    icon->setTag(static_cast<int>(i));
    icon->addTouchEventListener([this](engine::Ref* sender, int type) { weaponTouchEvent(sender, type); });
    weaponIcons_.push_back(icon);

    const engine::Size gridSize = grid->getContentSize();
    const engine::Vec2 centre(gridSize.width * 0.5f, gridSize.height * 0.5f);
    // The gears start hidden and are found again each frame through their tag on the grid. If they
    // could not be created, updateWeaponSlots() skips this slot, its heat bar included.
    if (WeaponCDAnimation* gears = WeaponCDAnimation::create()) {
      gears->getAnimation().playWithIndex(0);
      gears->setTag(kTagCoolDown);
      gears->setVisible(false);
      gears->setPosition(centre);
      grid->addRenderer(gears, 1);
    }
    const TemplateSkill* skill = weapon->getSkill();
    // Only weapons whose skill has overheat protection get a heat bar; for the others the lookup
    // by tag yields null, which is passed on to followSlot().
    if (skill && skill->isOverHeatProtect == 1) {
      engine::ProgressTimer* heat =
          engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("icon/overheat.png"));
      const float barHeight = heat->getBoundingBox().size.height;
      if (barHeight > 0.0f) heat->setScale(gridSize.height / barHeight);
      heat->setTag(kTagOverheat);
      heat->setOpacity(120);
      heat->setType(engine::ProgressTimer::Type::BAR);
      // The midpoint at the bottom makes the bar grow upwards from empty, the reverse of the super
      // skill's mask.
      heat->setMidpoint(engine::Vec2(0.0f, 0.0f));
      heat->setBarChangeRate(engine::Vec2(0.0f, 1.0f));
      heat->setPercentage(0.0f);
      heat->setPosition(centre);
      grid->addRenderer(heat, 1);
    }
    // The highlight shows only on the weapon the hero holds when the UI is built; later switches
    // go through weaponTouchEvent().
    light->setVisible(i == static_cast<std::size_t>(hero->getCurrentWeaponIndex()));
    highlights_.emplace_back(light);
  }
  // The width of 0 tells fitBoard() to leave the plank's width as the layout has it.
  fitBoard("img_weapon_board", engine::Size(0.0f, column->getContentSize().height), weapons.empty());
  return true;
}

void BattleUILayer::fitBoard(const char* name, const engine::Size& grow, bool empty) {
  // The plank behind the slots is as long as the slots carried.
  Widget* board = uiLayer_->getWidgetByName(name);
  // The plank is mere decoration, so a layout without it is accepted. It is hidden when no slots
  // are carried.
  if (!board) return;
  board->setVisible(!empty);
  const engine::Size size = board->getContentSize();
  // A grow value of 0 keeps that side. With grow (0, 300) the width stays and the height becomes
  // 300 + kBoardMargin.
  board->setSize(engine::Size(grow.width > 0.0f ? grow.width + kBoardMargin : size.width,
                              grow.height > 0.0f ? grow.height + kBoardMargin : size.height));
}

bool BattleUILayer::initItemRow(Hero* hero) {
  Widget* templ = uiLayer_->getWidgetByName("item_panel");
  Widget* board = uiLayer_->getWidgetByName("bg_item");
  const auto& items = hero->getItems();
  const engine::Size slot = templ->getContentSize();
  auto* row = engine::ui::Layout::create();
  row->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  row->setLayoutType(engine::ui::Layout::Type::HORIZONTAL);
  // The row is as wide as its slots together: two items with a 90 wide template make 180, which
  // fitBoard() then uses for the plank's width.
  row->setSize(engine::Size(static_cast<float>(items.size()) * slot.width, slot.height));
  board->addChild(row);
  for (std::size_t i = 0; i < items.size(); ++i) {
    Item* item = items.at(i);
    auto* panel = dynamic_cast<engine::ui::Layout*>(templ->clone());
    if (!panel) return false;
    panel->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::NONE);
    row->addChild(panel);
    auto* box = dynamic_cast<engine::ui::Layout*>(engine::ui::UIHelper::seekWidgetByName(panel, "panel_item"));
    if (!box) {
      WF_ASSERT(false, "item_panel lacks panel_item");
      return false;
    }
    box->setPosition(engine::Vec2(0.0f, 60.0f));
    box->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::NONE);
    engine::ui::ImageView* icon = iconIn(box, item->iconPath);
    // The icon carries the item itself, where a weapon icon carries an index. A null user object
    // later marks the slot as spent.
    icon->setUserObject(item);
    icon->addTouchEventListener([this](engine::Ref* sender, int type) { itemTouchEvent(sender, type); });
    itemIcons_.push_back(icon);
  }
  fitBoard("img_item_board", engine::Size(row->getContentSize().width, 0.0f), items.empty());
  return true;
}

void BattleUILayer::onEnter() {
  Layer::onEnter();
  // The listener captures this layer, so it has to be removed in onExit(). Tying it to enter and
  // exit means keys arrive only while the layer is running.
  engine::defaultKeyDispatcher().addListener(this, [this](const std::string& key) { return onKey(key); });
}

void BattleUILayer::onExit() {
  engine::defaultKeyDispatcher().removeListener(this);
  Layer::onExit();
}

void BattleUILayer::setChargePercent(float percent) {
  // A call before init() has made the marker, or on a marker without a charge ring, does nothing.
  if (aiming_ && aiming_->getChargeProgress()) aiming_->getChargeProgress()->setPercentage(percent);
}

void BattleUILayer::updateMoney(int money) { money_->setStringValue(std::to_string(money)); }

Widget* BattleUILayer::getWeaponIcon(int index) const {
  // The sign is tested before the cast, because -1 turned into size_t would become a huge number.
  // Any index outside the list gives null.
  return index >= 0 && static_cast<std::size_t>(index) < weaponIcons_.size()
             ? weaponIcons_[static_cast<std::size_t>(index)]
             : nullptr;
}

Widget* BattleUILayer::getItemIcon(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < itemIcons_.size() ? itemIcons_[static_cast<std::size_t>(index)]
                                                                           : nullptr;
}

// ---- the frame ----

void BattleUILayer::update(float) {
  updateCombo();
  updateProgress();
  BattleLayer* layer = battle();
  // The super skill leaves the hero idle; a finger still held on the
  // battlefield takes up the aim again instead of holding a dead trigger.
  const bool superSkill = layer && layer->getIsInSuperSkillState();
  // This holds only in the frame where the super skill has just ended with a finger still down.
  // The delegate gets the same pair of calls as for a fresh press, in the same order.
  if (wasInSuperSkill_ && !superSkill && isAim_ && delegate_) {
    delegate_->onAimingShown(this, aiming_);
    delegate_->onAimingChanged(this, aiming_);
  }
  // Stored after the test above, which needs the previous frame's value. It is also stored before
  // the return for a missing hero, so the state is followed without one.
  wasInSuperSkill_ = superSkill;
  Hero* hero = layer ? layer->getHero() : nullptr;
  if (!hero) return;
  updateWeaponSlots(hero);
  updateSuperSkillButton(hero);
}

void BattleUILayer::updateCombo() {
  BattleLayer* layer = battle();
  if (combo_) combo_->update(layer ? layer->getComboCount() : 0);
}

void BattleUILayer::updateProgress() {
  BattleLayer* layer = battle();
  // A scene without a duration is left alone, which also keeps the division below from having a
  // zero divisor.
  if (!layer || layer->getSceneTimespan() <= 0.0f) return;
  const float p = layer->getPlayTimespan() / layer->getSceneTimespan();
  if (p <= 1.0f) {
    // The share of time played is shifted to run from -0.5 to 0.5 around the bar's middle. On a
    // 400 wide bar, p = 0.25 puts the hero at -100 and p = 1 at 200.
    hero_->setPosition(engine::Vec2((p - 0.5f) * progressBar_->getContentSize().width, 0.0f));
  } else if (!progressStopped_) {
    // The flag makes the stop happen once, in the first frame past the scene's time. The hero
    // picture stays at its last position.
    progressStopped_ = true;
    if (engine::ui::ActionObject* action =
            engine::ui::ActionManagerEx::getInstance()->getActionByName(kActionFile, kAction))
      action->stop();
  }
}

void BattleUILayer::updateWeaponSlots(Hero* hero) {
  const auto& weapons = hero->getWeapons();
  for (std::size_t i = 0; i < weapons.size() && i < highlights_.size(); ++i) {
    Weapon* weapon = weapons.at(i);
    // Highlight, gears and heat bar hang on the same grid, so the highlight's parent leads to the
    // other two.
    Widget* grid = dynamic_cast<Widget*>(highlights_[i]->getParent());
    auto* gears = grid ? dynamic_cast<WeaponCDAnimation*>(grid->getChildByTag(kTagCoolDown)) : nullptr;
    if (!gears) continue;
    auto* heat = dynamic_cast<engine::ProgressTimer*>(grid->getChildByTag(kTagOverheat));
    const TemplateSkill* skill = weapon->getSkill();
    WeaponCDAnimation::SlotState state;
    state.inCD = weapon->isInCD();
    state.inForceCD = weapon->getIsInForceCooldown();
    // A weapon without a skill counts as having no cool-down time and no overheat protection.
    state.coolDown = skill ? skill->coolDown : 0;
    state.overheatProtect = skill && skill->isOverHeatProtect == 1;
    state.overheatPercent = weapon->getOverheatPercent();
    // followSlot() is given the slot's state first; the gears' visibility is then taken from
    // getIsShown(), so the order of these two lines matters.
    WeaponCDAnimation::followSlot(*gears, heat, state);
    gears->setVisible(gears->getIsShown());
  }
}

void BattleUILayer::updateSuperSkillButton(Hero* hero) {
  const int power = hero->getPowerValue();
  const int max = hero->getMaxPowerValue();
  // A power of 30 out of 120 fills 0.25 and leaves the mask at 75. A maximum of 0 or less counts
  // as empty and leaves the mask full.
  const float filled = max > 0 ? static_cast<float>(power) / static_cast<float>(max) : 0.0f;
  superSkillMask_->setPercentage(100.0f - filled * 100.0f);
  // The button opens at a fixed amount of power, not at the hero's maximum, so it can be ready
  // while part of the mask is still dark.
  const bool open = power >= kSuperSkillOpensAt;
  superSkill_->setTouchEnabled(open);
  if (superSkillGlow_) superSkillGlow_->setVisible(open);
}

// ---- buttons ----

bool BattleUILayer::canPause() const {
  // Three things refuse a pause: a running super skill, this layer being hidden or not taking
  // touches, and a panel that is already open.
  BattleLayer* layer = battle();
  if (layer && layer->getIsInSuperSkillState()) return false;
  // Hidden with its touches off once the view has moved to the hero.
  if (!isVisible() || !isTouchEnabled()) return false;
  return !getPauseLayer();
}

PauseUILayer* BattleUILayer::getPauseLayer() const {
  // A panel that has been taken off this layer counts as closed, even while pauseLayer_ still
  // holds it. A new pause is therefore possible without closePause() being called first.
  return pauseLayer_ && pauseLayer_->getParent() == this ? pauseLayer_.get() : nullptr;
}

bool BattleUILayer::openPause() {
  if (!canPause()) return false;
  PauseUILayer* panel = PauseUILayer::create();
  if (!panel) return false;  // logged by the panel
  // The aim ends with the pause, so no held shot fires at a stale angle after it.
  endAim();
  pauseLayer_ = panel;
  addChild(panel);
  return true;
}

void BattleUILayer::closePause() {
  // The reference is dropped last, so the panel stays alive throughout resumeBattle(). Without an
  // open panel only a leftover reference is cleared.
  if (PauseUILayer* panel = getPauseLayer()) panel->resumeBattle();
  pauseLayer_.reset();
}

void BattleUILayer::pauseCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  // Tested before the sound as well as inside openPause(), so that a refused tap stays silent.
  if (!canPause()) return;
  play(Game::getInstance()->changUIAudio);
  openPause();
}

void BattleUILayer::superSkillCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kTouchEnded) return;
  play(Game::getInstance()->superSkillBtnAudio);
  // The layer only reports the tap; starting the super skill is left to the delegate, and without
  // one just the sound is played.
  if (delegate_) delegate_->onSuperSkillButtionClicked(this);
}

void BattleUILayer::qteCallback(engine::Ref* sender, int type) { Game::BtnTouchBegin(sender, type); }

void BattleUILayer::weaponTouchEvent(engine::Ref* sender, int type) {
  if (type != kTouchEnded) return;
  auto* icon = dynamic_cast<Widget*>(sender);
  BattleLayer* layer = battle();
  Hero* hero = layer ? layer->getHero() : nullptr;
  if (!icon || !hero) return;
  play(Game::getInstance()->changeWeaponAudio);
  hero->changeCurrentWeapon(icon->getTag());
  // All highlights go out before one is lit, so at most one slot is marked. The right one is the
  // highlight sharing its parent grid with the tapped icon.
  for (const auto& light : highlights_) light->setVisible(false);
  for (const auto& light : highlights_)
    if (light->getParent() == icon->getParent()) light->setVisible(true);
  TeachLayer* teach = TeachLayer::getInstance();
  // When the tutorial is waiting for a weapon switch, the switch itself completes the step.
  // EndStep() moves the tutorial on and takes its overlay away before the fight resumes.
  if (teach->getCurrTeachStep() == kWeaponTeachStep) {
    teach->EndStep();
    layer->resumeFight();
  }
}

void BattleUILayer::itemTouchEvent(engine::Ref* sender, int type) {
  if (type != kTouchEnded) return;
  auto* icon = dynamic_cast<Widget*>(sender);
  BattleLayer* layer = battle();
  Hero* hero = layer ? layer->getHero() : nullptr;
  if (!icon || !hero) return;
  play(Game::getInstance()->changeItemAudio);
  // A spent slot has no item any more and stops here, before the hero is asked to use anything.
  auto* item = dynamic_cast<Item*>(icon->getUserObject());
  if (!item) return;
  Skill* skill = hero->useItem(item);
  // The hero may decline by returning no skill. The slot then keeps its item and can be tapped
  // again.
  if (!skill) return;
  // Spent: the slot empties and no longer reacts.
  icon->setVisible(false);
  // Clearing the item matters to the keys too: useItemSlot() refuses a slot that is hidden or has
  // no item.
  icon->setUserObject(nullptr);
  icon->addTouchEventListener(nullptr);
  icon->setTouchEnabled(false);
  if (SkillManager* skills = layer->getSkillManager()) skills->addSkill(skill);
}

// ---- keys ----

bool BattleUILayer::selectWeapon(int index) {
  Widget* icon = getWeaponIcon(index);
  // Keys go through the same handler as a tap, so sound, highlight and tutorial progress behave
  // alike. A slot that does not exist returns false and leaves the key unused.
  if (!icon || !icon->isVisible()) return false;
  weaponTouchEvent(icon, kTouchEnded);
  return true;
}

bool BattleUILayer::useItemSlot(int index) {
  Widget* icon = getItemIcon(index);
  if (!icon || !icon->isVisible() || !icon->getUserObject()) return false;
  itemTouchEvent(icon, kTouchEnded);
  return true;
}

bool BattleUILayer::pressSuperSkill() {
  // The button's touch flag stands for "enough power", so the key obeys the same threshold as a
  // tap.
  if (!superSkill_->isTouchEnabled()) return false;
  superSkillCallback(superSkill_, kTouchEnded);
  return true;
}

bool BattleUILayer::onKey(const std::string& key) {
  if (!isVisible() || !isTouchEnabled()) return false;  // the battle is ending
  // While a tutorial step is shown only what it asks for (a weapon switch) works.
  const bool teaching = TeachLayer::getInstance()->getParent() != nullptr;
  if (key == "back" || key == "focus_lost") {
    // The step holds the battle already; a pause panel under its dimming
    // could not be touched, nor could the gun it points at.
    if (!teaching && canPause()) {
      play(Game::getInstance()->changUIAudio);
      openPause();
    }
    // These keys are reported as taken even when no pause opens, for instance while a tutorial
    // step is shown.
    return true;
  }
  // Subtracting '1' turns the key into an index: "1" gives 0 and "3" gives 2. This comes before
  // the teaching test because the tutorial may be asking for a weapon switch.
  if (key == "1" || key == "2" || key == "3") return selectWeapon(key[0] - '1');
  if (teaching) return false;
  if (key == "q") return useItemSlot(0);
  if (key == "w") return useItemSlot(1);
  if (key == "e") return useItemSlot(2);
  if (key == "space") return pressSuperSkill();
  return false;
}

// ---- the aiming touch ----

void BattleUILayer::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
  // While one finger aims, further presses are ignored until endAim() frees trackedTouch_.
  if (touches.empty() || trackedTouch_ != kNoTouch) return;
  engine::Touch* touch = touches.front();
  trackedTouch_ = touch->getId();
  // The marker is placed and its charge reset before the delegate is told, since the delegate
  // receives the marker itself.
  aiming_->setPosition(touch->getLocation());
  aiming_->setVisible(true);
  setChargePercent(0.0f);
  if (delegate_) {
    delegate_->onAimingShown(this, aiming_);
    delegate_->onAimingChanged(this, aiming_);
  }
  isAim_ = true;
}

void BattleUILayer::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
  // Only the first touch of the list is compared with the tracked one, so a list led by another
  // finger leaves the aim unchanged.
  if (touches.empty() || touches.front()->getId() != trackedTouch_) return;
  aiming_->setPosition(touches.front()->getLocation());
  if (delegate_) delegate_->onAimingChanged(this, aiming_);
  isAim_ = true;
}

void BattleUILayer::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || touches.front()->getId() != trackedTouch_) return;
  endAim();
}

void BattleUILayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches) {
  // A system gesture or a window losing the pointer: the aim ends as a lift
  // would, so the hero does not go on firing at a stale angle.
  if (touches.empty() || touches.front()->getId() != trackedTouch_) return;
  endAim();
}

void BattleUILayer::endAim() {
  // Makes a second call harmless: openPause() calls this whether or not a finger is down, and the
  // lift that may follow finds nothing tracked.
  if (trackedTouch_ == kNoTouch) return;
  aiming_->setVisible(false);
  isAim_ = false;
  trackedTouch_ = kNoTouch;
  // The delegate is told last, when the aim state is already cleared, so a call back into endAim()
  // from there returns at once.
  if (delegate_) delegate_->onAimingHiden(this, aiming_);
}
