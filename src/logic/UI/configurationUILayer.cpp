// The loadout: grids, slots, drags, locks and slot purchases, the hero's
// reactions, the description panel, the battle warnings and the start.
#include "logic/UI/configurationUILayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/app/Transition.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/base/Log.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "logic/BattleScene.h"
#include "logic/BattleScreens.h"
#include "logic/Player.h"
#include "logic/SharedArmatures.h"
#include "logic/TeachLayer.h"
#include "logic/UI/ArsenalTexts.h"
#include "logic/UI/Backdrop.h"
#include "logic/UI/BigMapUILayer.h"
#include "logic/UI/Game.h"
#include "logic/UI/ModalDialog.h"
#include "logic/UI/configurationUILayer_remind.h"
#include "logic/UI/money_not_enough.h"
#include "template/TemplateMgr.h"
#include "template/TemplateScene.h"
#include "template/TemplateSkill.h"

namespace {

// Runs the screen where the player picks guns, gear and items before a battle. Owned things become
// icons in three grids, each icon carrying its object as user object; a drag into or out of a slot
// moves widgets and then updates the Player's equipped lists, so the two must change together.
// Tags lead from an icon to its cell, grid and slot row. Locks on unpaid slots and the battle
// button share one reminder dialog, whose OK button acts on purpose_. Leaving for battle or map
// sets started_ and fades to the new scene.
constexpr const char* kTag = "configurationUILayer";
constexpr const char* kBadType = "\xE6\x97\xA0\xE6\x95\x88\xE7\x9A\x84\xE7\xB1\xBB\xE5\x9E\x8B";  // "invalid type"
constexpr int kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3;
constexpr int kDialogZ = 100;
constexpr int kIconZ = 10;
constexpr int kSlotIconZ = 100;
constexpr const char* kItemNum = "item_num";
constexpr const char* kMoneyDialogName = "money_not_enough";

using engine::ui::UIHelper;
using engine::ui::Widget;

void playClick() { ModalDialog::playClickSound(); }

// The tutorial's loadout steps.
bool isLoadoutStep(int step) { return step == 31 || step == 71 || step == 81 || step == 91; }

// The range holds every tag init_grid can give a gun: 10011 for the first icon, 19981 for the last
// one its limit allows.
bool isWeaponIcon(const Widget* icon) { return icon->getTag() > 10000 && icon->getTag() <= 19998; }
// Integer division strips the cell's share from the tag: 10011 becomes 10010 / 10000 = 1, then
// 10000, the grid's own tag. This works as long as a grid's icon tags stay within the 10000 above
// it.
int gridTagOf(const Widget* icon) { return (icon->getTag() - 1) / 10000 * 10000; }

engine::Vec2 worldOf(const engine::Node* node) {
  // A node's position is in its parent's space, so the parent does the conversion. Without a
  // parent the position already counts as world space.
  const engine::Node* parent = node->getParent();
  return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Icons fit their holder: a cell, a slot.
void fitIcon(Widget* icon, const Widget* holder) {
  const auto* image = dynamic_cast<const engine::ui::ImageView*>(icon);
  const float width = image ? image->getTextureSize().width : icon->getContentSize().width;
  const engine::Size& size = holder->getContentSize();
  // Scaled by the picture's width against the holder's shorter side: a picture 184 wide in a 92 by
  // 92 cell gets 0.5. A width of zero leaves the scale as it was, which avoids a division by zero.
  if (width > 0.0f) icon->setScale(std::min(size.width, size.height) / width);
}

}  // namespace

// ---- building ----

engine::Scene* configurationUILayer::createScene(int sn) {
  configurationUILayer* layer = create();
  if (!layer) return nullptr;
  // The stage number is set before the layer joins a scene; startStage later uses it to find the
  // stage's record and its energy cost.
  layer->setRoundSN(sn);
  engine::Scene* scene = engine::Scene::create();
  if (scene) scene->addChild(layer);
  return scene;
}

engine::Scene* configurationUILayer::createBattleScene(int sn) {
  // Built without charging: the loadout charges once the scene exists. The
  // registered "battle" entry is the one every road into a battle takes.
  if (engine::screens::has("battle")) return engine::screens::create("battle", std::to_string(sn));
  // The leading :: picks the free function, which the member of the same name would otherwise
  // hide.
  return ::createBattleScene(sn, false);
}

configurationUILayer::~configurationUILayer() {
  // The OK button's listener captures this layer. It is dropped here so that a button kept alive
  // by someone else cannot call into a destroyed object.
  if (remind_ && remind_->getOKButton()) remind_->getOKButton()->addTouchEventListener(nullptr);
}

bool configurationUILayer::init() {
  if (!Layer::init()) return false;
  uiLayer_ = engine::ui::UILayer::create();
  addChild(uiLayer_.get());
  root_ = engine::ui::GUIReader::widgetFromJsonFile(kLayoutFile);
  if (!root_) {
    WF_LOG_ERROR(kTag, "the loadout needs the layout \"%s\"", kLayoutFile);
    return false;
  }
  root_->setSize(getContentSize());
  uiLayer_->addWidget(root_);
  // All three grids and their full slot rows are checked once here. Later code leans on it: iconOf
  // and runTeachHooks, for instance, use getGrid's result without a null check.
  for (const int tag : {kWeaponGrid, kEquipGrid, kItemGrid})
    if (!getGrid(tag) || !getSlotRow(tag) || getSlotRow(tag)->getChildrenCount() != kSlotsPerRow) {
      WF_LOG_ERROR(kTag, "\"%s\": grid %d or its row of three slots is missing", kLayoutFile, tag);
      return false;
    }

  if (Widget* map = UIHelper::seekWidgetByTag(root_, kMapButton))
    map->addTouchEventListener([this](engine::Ref* s, int t) { btn_mapCallback(s, t); });
  if (Widget* battle = UIHelper::seekWidgetByTag(root_, kBattleButton))
    battle->addTouchEventListener([this](engine::Ref* s, int t) { btn_battleCallback(s, t); });

  // The grids are filled before add_lock runs, so equipped icons already sit in their slots when
  // the locks are laid on the rest.
  init_grid(kWeaponGrid);
  init_grid(kEquipGrid);
  init_item_grid();

  const engine::Size size = getContentSize();
  sharedArmatures::loadHero();  // not loaded at start-up
  if (engine::ArmatureDataManager::getInstance()->getArmatureData(kHeroArmature))
    if ((hero_ = engine::Armature::create(kHeroArmature))) {
      hero_->setScale(kHeroScale);
      hero_->setPosition(size.width * 0.5f, size.height * 0.5f - 25.0f);
      // Whatever movement plays, the opening "victory" or a cast from HeroAnimation, its first
      // event other than START switches the hero to "smok". START must be skipped, or each
      // movement would be replaced the moment it began.
      hero_->getAnimation().setMovementEventCallFunc(
          [this](engine::Armature*, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::START && hero_) hero_->getAnimation().play("smok");
          });
      addChild(hero_, 1);
      hero_->getAnimation().play("victory");
    }
  scheduleUpdate();
  add_lock();

  // Required, unlike the hero or the two buttons: the lock, battle and back-key code all use
  // remind_ without checking it.
  remind_ = configurationUILayer_remind::create();
  if (!remind_) return false;
  addChild(remind_, kDialogZ);
  remind_->getOKButton()->addTouchEventListener([this](engine::Ref* s, int t) { remindBtnOKCallback(s, t); });
  setKeypadEnabled(true);
  return true;
}

engine::ui::ScrollView* configurationUILayer::getGrid(int tag) const {
  return dynamic_cast<engine::ui::ScrollView*>(UIHelper::seekWidgetByTag(root_, tag));
}

// A slot row's tag lies 10000 above its grid's, so grid 10000 has its row at 20000.
Widget* configurationUILayer::getSlotRow(int gridTag) const { return UIHelper::seekWidgetByTag(root_, gridTag + 10000); }

Widget* configurationUILayer::slotAt(int gridTag, int index) const {
  Widget* row = getSlotRow(gridTag);
  if (!row || index < 0 || static_cast<std::size_t>(index) >= row->getChildrenCount()) return nullptr;
  // The index counts the row's children in the order they are held, and that order stands for left
  // to right wherever slots are numbered here. An index outside the row gives null, which callers
  // also use to end a loop.
  return dynamic_cast<Widget*>(row->getChildren().at(static_cast<std::size_t>(index)));
}

Widget* configurationUILayer::makeIcon(Widget* cell, engine::Ref* object, const std::string& frame) {
  engine::ui::ImageView* icon = engine::ui::ImageView::create(frame, engine::ui::TextureResType::PLIST);
  // This link from widget to owned object is what add_data, remove_data, the tips and the hero's
  // animation read back, so an icon without it would drag but change nothing.
  icon->setUserObject(object);
  icon->setName("icon");
  // The slot frame behind the icon.
  if (auto* di = dynamic_cast<engine::ui::ImageView*>(UIHelper::seekWidgetByName(root_, "di"))) {
    Widget* back = di->clone();
    back->setVisible(true);
    back->setPosition(icon->getContentSize().width / 2, icon->getContentSize().height / 2);
    const float w = di->getTextureSize().width;
    // The frame is scaled to the icon's unscaled width. As a child it then shrinks along with the
    // icon when fitIcon scales that to its cell or slot.
    if (w > 0.0f) back->setScale(icon->getContentSize().width / w);
    icon->addChild(back, -1);
  }
  fitIcon(icon, cell);
  icon->setPosition(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
  icon->setTouchEnabled(true);
  // One above the cell's tag: cell 10010 holds icon 10011. cellOf goes back by subtracting 1,
  // which is how an icon sitting in a slot still finds its home cell.
  icon->setTag(cell->getTag() + 1);
  cell->addChild(icon, kIconZ);
  return icon;
}

void configurationUILayer::init_grid(int gridTag) {
  engine::ui::ScrollView* grid = getGrid(gridTag);
  Widget* reference = UIHelper::seekWidgetByTag(root_, gridTag - 1000);
  // A widget tagged 1000 below the grid sets the cell size, and grid_position_refresh looks up the
  // same one. Both must use the same fallback of 92 by 92, or the cells would not match their
  // spacing.
  const engine::Size cellSize = reference ? reference->getContentSize() : engine::Size(92, 92);
  Player* player = Player::getInstance();
  std::vector<engine::Ref*> owned;
  std::vector<std::string> frames;
  if (gridTag == kWeaponGrid)
    for (Weapon* weapon : player->getWeapons()) owned.push_back(weapon), frames.push_back(weapon->iconPath);
  else
    for (Equipment* equipment : player->getEquipments())
      owned.push_back(equipment), frames.push_back(equipment->iconPath);
  // The limit keeps tags inside the grid's own 10000: the last index, 997, gives cell tag grid +
  // 9980 and icon tag grid + 9981. Anything owned beyond 998 gets no icon.
  for (std::size_t i = 0; i < owned.size() && i < 998; ++i) {
    engine::ui::Layout* cell = engine::ui::Layout::create();
    cell->setName("grid");
    cell->setSize(cellSize);
    cell->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    cell->setTag(gridTag + 10 + 10 * static_cast<int>(i));
    grid->addChild(cell);
    Widget* icon = makeIcon(cell, owned[i], frames[i]);
    icon->addTouchEventListener([this](engine::Ref* s, int t) { touchEvent(s, t); });
    // Equipped: into the slot of its place in the loadout.
    long index = -1;
    // The index in the equipped list doubles as the slot number; keepSlotOrder maintains that
    // order after each drop. A thing not equipped keeps -1 and its icon stays in the cell.
    if (auto* weapon = dynamic_cast<Weapon*>(owned[i])) index = player->getEquippedWeapons().getIndex(weapon);
    else if (auto* equipment = dynamic_cast<Equipment*>(owned[i]))
      index = player->getEquippedEquipments().getIndex(equipment);
    if (Widget* slot = index >= 0 ? slotAt(gridTag, static_cast<int>(index)) : nullptr) changeParent(icon, slot);
  }
  // Runs last, because changeParent hides the cells whose icons went into slots and the layout
  // counts visible cells.
  grid_position_refresh(grid);
}

void configurationUILayer::init_item_grid() {
  engine::ui::ScrollView* grid = getGrid(kItemGrid);
  Widget* reference = UIHelper::seekWidgetByTag(root_, kItemGrid - 1000);
  const engine::Size cellSize = reference ? reference->getContentSize() : engine::Size(92, 92);
  auto* numberTemplate = UIHelper::seekWidgetByName(root_, "LabelAtlas_item");
  Player* player = Player::getInstance();
  int i = 0;
  // Items work differently from guns and gear: the icon in the cell is a stack that stays there,
  // and each slot gets a copy of it. The same item can therefore fill several slots.
  for (Item* item : player->getItems()) {
    engine::ui::Layout* cell = engine::ui::Layout::create();
    cell->setName("grid");
    cell->setSize(cellSize);
    cell->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    cell->setTag(kItemGrid + 10 + 10 * i++);
    grid->addChild(cell);
    Widget* icon = makeIcon(cell, item, item->iconPath);
    // Kept so that returnItemToStack can find the stack again when a copy leaves its slot.
    itemIcons_.emplace_back(icon);
    if (numberTemplate) {
      Widget* number = numberTemplate->clone();
      number->setName(kItemNum);
      number->setVisible(true);
      const engine::Size& s = icon->getContentSize();
      // The halves add up to the icon's bottom right corner, 12 in and 16 up: on a 92 by 92 icon
      // the number sits at (80, 16).
      number->setPosition(s.width * 0.5f + s.width * 0.5f - 12.0f, s.height * 0.5f - s.height * 0.5f + 16.0f);
      icon->addChild(number, 10);
    }
    // Starts from the full number of uses; each equipped copy placed below then takes one off.
    // Five uses with two copies equipped leave a stack showing 3.
    setStackCount(icon, item->getUseTime());
    icon->addTouchEventListener([this](engine::Ref* s, int t) { item_icon_touchEvent(s, t); });
    const engine::RefVector<Item>& equipped = player->getEquippedItems();
    for (std::size_t slot = 0; slot < equipped.size(); ++slot) {
      if (equipped.at(slot) != item) continue;
      if (Widget* target = slotAt(kItemGrid, static_cast<int>(slot))) new_item_icon(icon, target);
    }
    is_visble_item_grid(stackCount(icon), icon);
  }
  grid_position_refresh(grid);
}

// ---- the item stacks ----

int configurationUILayer::stackCount(Widget* stackIcon) {
  Widget* number = stackIcon ? UIHelper::seekWidgetByName(stackIcon, kItemNum) : nullptr;
  // The count is kept in the number widget's tag, not parsed from its text. An icon without a
  // number widget reads as 0, which hides its cell.
  return number ? number->getTag() : 0;
}

void configurationUILayer::setStackCount(Widget* stackIcon, int count) {
  Widget* number = UIHelper::seekWidgetByName(stackIcon, kItemNum);
  if (!number) return;
  number->setTag(count);
  if (auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(number)) atlas->setStringValue(std::to_string(count));
}

void configurationUILayer::is_visble_item_grid(int count, Widget* stackIcon) {
  if (auto* cell = dynamic_cast<Widget*>(stackIcon->getParent())) {
    // An empty stack is hidden and disabled but not removed, since a copy returned from a slot can
    // bring it back. Callers that change the count during a drag refresh the grid afterwards to
    // close or open the gap.
    cell->setVisible(count > 0);
    cell->setEnabled(count > 0);
  }
}

void configurationUILayer::new_item_icon(Widget* stackIcon, Widget* slot) {
  // One use moves from the stack to the slot. Callers make sure the slot is empty and, in a drag,
  // that the stack holds at least one; the equipped list is theirs to update through add_data.
  const int count = stackCount(stackIcon) - 1;
  setStackCount(stackIcon, count);
  Widget* copy = stackIcon->clone();
  // User object, tag, touch and listener are all set by hand on the copy. It gets the slot
  // listener, not the stack's, because dragging it must move the copy itself instead of making
  // another.
  copy->setUserObject(stackIcon->getUserObject());
  copy->setTag(stackIcon->getTag());
  // A slot holds a single use, so the number would say nothing there.
  if (Widget* number = UIHelper::seekWidgetByName(copy, kItemNum)) number->setVisible(false);
  copy->setTouchEnabled(true);
  copy->addTouchEventListener([this](engine::Ref* s, int t) { item_icon_target_touchEvent(s, t); });
  fitIcon(copy, slot);
  copy->setPosition(slot->getContentSize().width / 2, slot->getContentSize().height / 2);
  slot->addChild(copy, kSlotIconZ);
  is_visble_item_grid(count, stackIcon);
}

void configurationUILayer::returnItemToStack(Widget* slotIcon) {
  const auto* item = dynamic_cast<Item*>(slotIcon->getUserObject());
  for (const engine::RefPtr<Widget>& stack : itemIcons_) {
    const auto* mine = dynamic_cast<Item*>(stack->getUserObject());
    // Matched by serial number, so the copy and the stack need not point to the same Item object.
    // This puts back the count alone; removing the copy and its entry in the equipped list is left
    // to the caller.
    if (!item || !mine || mine->getSN() != item->getSN()) continue;
    setStackCount(stack.get(), stackCount(stack.get()) + 1);
    is_visble_item_grid(stackCount(stack.get()), stack.get());
    return;
  }
}

// ---- moving icons ----

Widget* configurationUILayer::cellOf(Widget* icon) const {
  engine::ui::ScrollView* grid = gridOf(icon);
  return grid ? dynamic_cast<Widget*>(grid->getChildByTag(icon->getTag() - 1)) : nullptr;
}

engine::ui::ScrollView* configurationUILayer::gridOf(const Widget* icon) const { return getGrid(gridTagOf(icon)); }

Widget* configurationUILayer::iconOf(const engine::Ref* object) const {
  // Cells are searched before slots, so for an item the stack in the grid is found ahead of its
  // copies in the slots.
  for (const int tag : {kWeaponGrid, kEquipGrid, kItemGrid})
    for (engine::Node* cell : getGrid(tag)->getChildren())
      for (engine::Node* child : cell->getChildren())
        if (child->getUserObject() == object) return dynamic_cast<Widget*>(child);
  for (const int tag : {kWeaponGrid, kEquipGrid, kItemGrid})
    for (int i = 0; i < kSlotsPerRow; ++i)
      if (Widget* slot = slotAt(tag, i))
        for (engine::Node* child : slot->getChildren())
          if (child->getUserObject() == object) return dynamic_cast<Widget*>(child);
  // Held by neither a cell nor a slot. A gun in the middle of a drag hangs from the root and also
  // ends up here.
  return nullptr;
}

void configurationUILayer::changeParent(Widget* icon, Widget* parent) {
  // Removing the icon drops its parent's reference, which may be the last one. This keeps it alive
  // until the new parent holds it.
  const engine::RefPtr<Widget> keep(icon);
  // Stays null for items: their cells are shown or hidden by the stack's count, not by whether the
  // icon is at home.
  Widget* cell = isWeaponIcon(icon) || gridTagOf(icon) == kEquipGrid ? cellOf(icon) : nullptr;
  icon->removeFromParentAndCleanup(false);
  // Set back first because fitIcon leaves the scale alone when it finds no width, and the scale
  // from the old holder would otherwise stay.
  icon->setScale(1.0f);
  fitIcon(icon, parent);
  icon->setPosition(parent->getContentSize().width / 2, parent->getContentSize().height / 2);
  parent->addChild(icon, kIconZ);
  // A cell whose icon sits in a slot is hidden, and the grid closes the gap.
  if (cell) cell->setVisible(!cell->getChildren().empty());
}

void configurationUILayer::moveToRoot(Widget* icon, const engine::Vec2& world) {
  const engine::RefPtr<Widget> keep(icon);
  const float scale = icon->getScale();
  Widget* cell = cellOf(icon);
  icon->removeFromParentAndCleanup(false);
  icon->setScale(scale);
  // Under the root the icon draws above grids and slots and is no longer bound to the grid's
  // scrolling. The touch point is in world space, so it is converted to the root's.
  icon->setPosition(root_->convertToNodeSpace(world));
  root_->addChild(icon, kDialogZ);
  // Hides the emptied cell during the drag. An item's cell is left as it is, since a ghost copy
  // fills it meanwhile.
  if (cell && gridTagOf(icon) != kItemGrid) cell->setVisible(!cell->getChildren().empty());
}

Widget* configurationUILayer::hitTestPanel(Widget* row, Widget* icon) const {
  if (!row || !icon) return nullptr;
  // The icon's own position is tested, not the finger's. It must be read while the icon still
  // hangs where it was dropped, so callers do this before any changeParent.
  const engine::Vec2 at = worldOf(icon);
  for (engine::Node* node : row->getChildren()) {
    auto* slot = dynamic_cast<Widget*>(node);
    if (!slot || !slot->hitTest(at)) continue;
    const auto& children = slot->getChildren();
    if (children.empty()) return slot;
    // An occupied slot counts as a target, and the caller then swaps. A locked slot, or one with
    // more than one child, does not, and the drop is treated as a miss.
    if (children.size() == 1 && children.front()->getTag() != kLockTag) return slot;
  }
  return nullptr;
}

void configurationUILayer::add_data(Widget* icon) {
  Player* player = Player::getInstance();
  engine::Ref* object = icon->getUserObject();
  if (auto* weapon = dynamic_cast<Weapon*>(object)) {
    // Must be owned and not yet equipped, which makes the call harmless for a gun put back into
    // the slot it came from. Items are checked for ownership alone, because one item may be
    // equipped once per slot.
    if (player->getWeapons().contains(weapon) && !player->getEquippedWeapons().contains(weapon))
      player->addEquippedWeapon(weapon);
  } else if (auto* equipment = dynamic_cast<Equipment*>(object)) {
    if (player->getEquipments().contains(equipment) && !player->getEquippedEquipments().contains(equipment))
      player->addEquippedEquipment(equipment);
  } else if (auto* item = dynamic_cast<Item*>(object)) {
    if (player->getItems().contains(item)) player->addEquippedItem(item);
  }
}

void configurationUILayer::remove_data(Widget* icon) {
  Player* player = Player::getInstance();
  engine::Ref* object = icon->getUserObject();
  if (auto* weapon = dynamic_cast<Weapon*>(object)) {
    // The check lets the drag code call this for icons that were never equipped, such as one
    // dragged from its cell and dropped beside the slots.
    if (player->getEquippedWeapons().contains(weapon)) player->deleteEquippedWeapon(weapon);
  } else if (auto* equipment = dynamic_cast<Equipment*>(object)) {
    if (player->getEquippedEquipments().contains(equipment)) player->deleteEquippedEquipment(equipment);
  } else if (auto* item = dynamic_cast<Item*>(object)) {
    if (player->getEquippedItems().contains(item)) player->deleteEquippedItem(item);
  }
}

void configurationUILayer::keepSlotOrder(int gridTag) {
  std::vector<Weapon*> weapons;
  std::vector<Equipment*> equipments;
  // Rewrites the equipped order from the slots as they now stand; slotAt returns null past the
  // last one and ends the loop. Empty slots are skipped, so guns in the first and third slot get
  // indexes 0 and 1 and appear in the first two slots when the screen is built again. Locks carry
  // no gun or gear and drop out.
  for (int i = 0; Widget* slot = slotAt(gridTag, i); ++i)
    for (engine::Node* child : slot->getChildren()) {
      auto* icon = dynamic_cast<Widget*>(child);
      engine::Ref* object = icon ? icon->getUserObject() : nullptr;
      if (auto* weapon = dynamic_cast<Weapon*>(object)) weapons.push_back(weapon);
      else if (auto* equipment = dynamic_cast<Equipment*>(object)) equipments.push_back(equipment);
    }
  Player* player = Player::getInstance();
  if (!weapons.empty()) player->orderEquippedWeapons(weapons);
  if (!equipments.empty()) player->orderEquippedEquipments(equipments);
}

void configurationUILayer::beginForwarding(engine::ui::ScrollView* grid, const engine::Vec2& world) {
  // The icon has taken the touch, so the grid under it would not scroll by itself. The touch is
  // passed on by hand, provided it began over the grid; a drag starting in a slot is not
  // forwarded.
  forwarding_ = grid && grid->hitTest(world);
  if (forwarding_) grid->onTouchBegan(world);
}

void configurationUILayer::forwardMove(engine::ui::ScrollView* grid, const engine::Vec2& world) {
  if (!forwarding_ || !grid) return;
  if (grid->hitTest(world)) {
    grid->onTouchMoved(world);
  } else {
    // Out of the grid once: the rest of the drag is the icon's alone.
    forwarding_ = false;
    grid->onTouchCancelled(world);
  }
}

void configurationUILayer::endForwarding(engine::ui::ScrollView* grid, const engine::Vec2& world, bool cancelled) {
  if (!forwarding_ || !grid) return;
  // Cleared first, so the grid gets one closing call for each touch it was given. Ending outside
  // the grid counts as a cancel.
  forwarding_ = false;
  if (!cancelled && grid->hitTest(world)) grid->onTouchEnded(world);
  else grid->onTouchCancelled(world);
}

void configurationUILayer::endGunDragStep(const Widget* icon) {
  // A gun taken from the grid into a slot, empty or not: with a free second
  // slot the player rightly drops it there, and a step waiting for a swap
  // would hold the screen with its hole over an empty cell.
  TeachLayer* teach = TeachLayer::getInstance();
  if (isWeaponIcon(icon) && teach->getCurrTeachStep() == 31) teach->EndStep();
}

void configurationUILayer::touchEvent(engine::Ref* sender, int type) {
  auto* icon = dynamic_cast<Widget*>(sender);
  if (!icon) return;
  engine::ui::ScrollView* grid = gridOf(icon);
  switch (type) {
    case kBegan: {
      tipsGoInAni(icon);
      // Noted before moveToRoot changes the parent. The end of the drag needs it to tell a cell
      // from a slot, and to put the icon or its swap partner back.
      dragFrom_ = dynamic_cast<Widget*>(icon->getParent());
      moveToRoot(icon, icon->getTouchStartPos());
      beginForwarding(grid, icon->getTouchStartPos());
      return;
    }
    case kMoved:
      icon->setPosition(root_->convertToNodeSpace(icon->getTouchMovePos()));
      forwardMove(grid, icon->getTouchMovePos());
      return;
    case kEnded: {
      tipsGoOutAni();
      Widget* home = cellOf(icon);
      const bool fromCell = dragFrom_ == home;
      Widget* slot = hitTestPanel(getSlotRow(gridTagOf(icon)), icon);
      // Dropped on no usable slot: the icon goes home to its cell and leaves the loadout, so
      // pulling a gun out of its slot and letting go anywhere else unequips it.
      if (!slot) {
        if (home) changeParent(icon, home);
        remove_data(icon);
      } else if (slot->getChildren().empty()) {
        if (fromCell) endGunDragStep(icon);
        changeParent(icon, slot);
        add_data(icon);
        if (isWeaponIcon(icon)) HeroAnimation(icon);
      } else {
        auto* other = dynamic_cast<Widget*>(slot->getChildren().front());
        if (fromCell) {
          endGunDragStep(icon);
          // From the grid onto a taken slot: the old icon goes to its own cell and is unequipped
          // before the new one is added, so the list does not hold both at once.
          if (Widget* otherHome = other ? cellOf(other) : nullptr) changeParent(other, otherHome);
          if (other) remove_data(other);
          changeParent(icon, slot);
          add_data(icon);
        } else {
          // From one slot to another: the two icons trade places. Both stay equipped, so the lists
          // keep their members and keepSlotOrder below records the new order.
          if (other && dragFrom_) changeParent(other, dragFrom_);
          changeParent(icon, slot);
        }
        if (isWeaponIcon(icon)) HeroAnimation(icon);
      }
      dragFrom_ = nullptr;
      // Runs after all icons have landed, since it reads the order off the slots.
      keepSlotOrder(gridTagOf(icon));
      endForwarding(grid, icon->getTouchEndPos(), false);
      grid_position_refresh(grid);
      return;
    }
    case kCancelled:
      // Back where it was taken from; the loadout stays as it was.
      tipsGoOutAni();
      // The widget alone moves back. Neither add_data nor remove_data has run during the drag, so
      // there is nothing to undo in the lists.
      if (dragFrom_) changeParent(icon, dragFrom_);
      dragFrom_ = nullptr;
      endForwarding(grid, icon->getTouchEndPos(), true);
      grid_position_refresh(grid);
      return;
    default:
      WF_ASSERT(false, kBadType);
  }
}

void configurationUILayer::item_icon_touchEvent(engine::Ref* sender, int type) {
  auto* stack = dynamic_cast<Widget*>(sender);
  if (!stack) return;
  engine::ui::ScrollView* grid = getGrid(kItemGrid);
  switch (type) {
    case kBegan: {
      tipsGoInAni(stack);
      // The stack itself follows the finger (so the grid does not take the
      // touch over); a copy with its count keeps its place in the cell.
      auto* cell = dynamic_cast<Widget*>(stack->getParent());
      if (!cell) return;
      ghost_.reset(stack->clone());
      ghost_->setScale(stack->getScale());
      ghost_->setPosition(stack->getPosition());
      // The ghost takes no valid tag, so that looking up the stack by its tag cannot find the
      // ghost in its place.
      ghost_->setTag(engine::Node::INVALID_TAG);
      cell->addChild(ghost_.get(), kIconZ);
      dragFrom_ = cell;
      moveToRoot(stack, stack->getTouchStartPos());
      // Hidden after the ghost was cloned, so the ghost in the cell goes on showing the count
      // while the dragged icon does not.
      if (Widget* number = UIHelper::seekWidgetByName(stack, kItemNum)) number->setVisible(false);
      beginForwarding(grid, stack->getTouchStartPos());
      return;
    }
    case kMoved:
      stack->setPosition(root_->convertToNodeSpace(stack->getTouchMovePos()));
      forwardMove(grid, stack->getTouchMovePos());
      return;
    case kEnded:
    case kCancelled: {
      tipsGoOutAni();
      // Found before the stack is sent home, since the test uses the stack's current position. A
      // cancelled touch has no slot and just restores the cell.
      Widget* slot = type == kEnded ? hitTestPanel(getSlotRow(kItemGrid), stack) : nullptr;
      if (ghost_) ghost_->removeFromParent();
      ghost_.reset();
      if (dragFrom_) changeParent(stack, dragFrom_);
      dragFrom_ = nullptr;
      if (Widget* number = UIHelper::seekWidgetByName(stack, kItemNum)) number->setVisible(true);
      if (slot && stackCount(stack) > 0) {
        if (slot->getChildren().empty()) {
          new_item_icon(stack, slot);
          add_data(stack);
        } else if (auto* other = dynamic_cast<Widget*>(slot->getChildren().front())) {
          // The old copy is still needed by remove_data after it has left the slot, which may have
          // held the last reference.
          const engine::RefPtr<Widget> keep(other);
          // The old use goes back before the new one is taken. Dropping an item on a copy of
          // itself from a stack of 2 goes to 3 and back to 2, with one copy in the slot as before.
          returnItemToStack(other);
          other->removeFromParent();
          new_item_icon(stack, slot);
          add_data(stack);
          remove_data(other);
        }
      }
      endForwarding(grid, stack->getTouchEndPos(), type == kCancelled);
      grid_position_refresh(grid);
      return;
    }
    default:
      WF_ASSERT(false, kBadType);
  }
}

void configurationUILayer::item_icon_target_touchEvent(engine::Ref* sender, int type) {
  auto* icon = dynamic_cast<Widget*>(sender);
  if (!icon) return;
  switch (type) {
    case kBegan:
      tipsGoInAni(icon);
      dragFrom_ = dynamic_cast<Widget*>(icon->getParent());
      // No forwarding here, unlike the stack's drag: the copy is lifted from a slot, so there is
      // no grid scroll to feed.
      moveToRoot(icon, icon->getTouchStartPos());
      return;
    case kMoved:
      icon->setPosition(root_->convertToNodeSpace(icon->getTouchMovePos()));
      return;
    case kEnded: {
      tipsGoOutAni();
      Widget* slot = hitTestPanel(getSlotRow(kItemGrid), icon);
      if (slot && slot->getChildren().empty()) {
        changeParent(icon, slot);
      } else if (slot) {
        // Two copies trade slots. Both items remain equipped, so the equipped list needs neither
        // an addition nor a removal.
        if (auto* other = dynamic_cast<Widget*>(slot->getChildren().front()); other && dragFrom_)
          changeParent(other, dragFrom_);
        changeParent(icon, slot);
      } else {
        // Dropped outside the slots: the use returns to its stack and the copy is destroyed. The
        // reference keeps it alive for remove_data, which reads its user object after the removal.
        const engine::RefPtr<Widget> keep(icon);
        returnItemToStack(icon);
        icon->removeFromParent();
        remove_data(icon);
      }
      dragFrom_ = nullptr;
      grid_position_refresh(getGrid(kItemGrid));
      return;
    }
    case kCancelled:
      // Back into the slot it came from.
      tipsGoOutAni();
      if (dragFrom_) changeParent(icon, dragFrom_);
      dragFrom_ = nullptr;
      return;
    default:
      WF_ASSERT(false, kBadType);
  }
}

// ---- grid layout and scroll bars ----

void configurationUILayer::grid_position_refresh(engine::ui::ScrollView* grid) {
  if (!grid) return;
  std::vector<Widget*> cells;
  // Hidden cells are left out, which closes the gaps left by equipped guns and gear and by empty
  // stacks.
  for (engine::Node* node : grid->getChildren())
    if (auto* cell = dynamic_cast<Widget*>(node); cell && cell->isVisible()) cells.push_back(cell);
  const float W = grid->getInnerContainerSize().width;
  Widget* reference = UIHelper::seekWidgetByTag(root_, grid->getTag() - 1000);
  const engine::Size cell = reference ? reference->getContentSize() : engine::Size(92, 92);
  // At least one column, even if the grid is narrower than a cell; the divisions and the remainder
  // below need a value above zero.
  const int columns = std::max(1, static_cast<int>(W / cell.width));
  // Rounds up: 5 cells in 4 columns give (5 + 3) / 4 = 2 rows.
  const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
  grid->setInnerContainerSize(engine::Size(W, static_cast<float>(rows) * cell.height));
  // Read back instead of reusing the product, so the rows hang from whatever height the grid
  // settled on.
  const float H = grid->getInnerContainerSize().height;
  // The spare width is split evenly between the columns and both edges. With a width of 400 and
  // cells of 92 there are 4 columns and a gap of (400 - 368) / 5 = 6.4, which puts the first
  // cell's centre at 6.4 + 46 = 52.4.
  const float gap = (W - cell.width * static_cast<float>(columns)) / static_cast<float>(columns + 1);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int b = static_cast<int>(i) + 1;
    // Column and row count from 1. With 4 columns, cell 5 gives column 1, row 2; cell 4 gives
    // remainder 0 and is corrected to column 4, row 1.
    int g = b % columns, r = b / columns + 1;
    if (g == 0) g = columns, r = b / columns;
    cells[i]->setPosition(gap * static_cast<float>(g) + cell.width * (static_cast<float>(g) - 0.5f),
                          H - (static_cast<float>(r) - 0.5f) * cell.height);
  }
}

void configurationUILayer::updateScrollBar(engine::ui::ScrollView* grid, Widget* track) {
  if (!grid || !track || track->getChildren().empty()) return;
  auto* thumb = dynamic_cast<Widget*>(track->getChildren().front());
  if (!thumb) return;
  const float trackH = track->getContentSize().height;
  const float thumbH = thumb->getContentSize().height;
  // Anchored at its top edge, so the thumb's y is the track height less the distance scrolled. It
  // is first set to the top, where it stays if everything fits the view.
  thumb->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
  thumb->setPosition(track->getContentSize().width / 2, trackH);
  const float inner = grid->getInnerContainerSize().height;
  const float view = grid->getContentSize().height;
  if (inner <= view) return;
  // The container starts at its most negative y and rises to 0 at the bottom. With 600 of content
  // in a view of 400, y = -200 gives offset 0 and y = 0 gives 200.
  const float offset = inner - view - std::fabs(grid->getInnerContainer()->getPositionY());
  // Maps the offset onto the thumb's free travel: in a track of 300 with a thumb of 60, an offset
  // of 150 out of 200 gives 180, so the thumb's top sits at 120. The clamp holds it in the track
  // when the content is pulled past an end.
  const float p = std::clamp(offset * (trackH - thumbH) / (inner - view), 0.0f, trackH - thumbH);
  thumb->setPosition(track->getContentSize().width / 2, trackH - p);
}

void configurationUILayer::update(float) {
  const struct {
    int grid, track;
  } bars[] = {{kWeaponGrid, 112}, {kEquipGrid, 111}, {kItemGrid, 110}};
  // Worked out anew each frame from the container's position, so scrolling, bouncing and changes
  // of content need no events of their own.
  for (const auto& bar : bars) updateScrollBar(getGrid(bar.grid), UIHelper::seekWidgetByTag(root_, bar.track));
}

// ---- the hero and the description ----

void configurationUILayer::HeroAnimation(Widget* weaponIcon) {
  auto* weapon = weaponIcon ? dynamic_cast<Weapon*>(weaponIcon->getUserObject()) : nullptr;
  if (!weapon || !hero_) return;
  // Levels count from 1 and rows from 0: level 1 reads row 0. A level without a row gives null;
  // the hero still takes the gun's model but plays no cast.
  const UWeaponLevelUp* row = weapon->getLevel() >= 1 && static_cast<std::size_t>(weapon->getLevel()) <= weapon->weaponLevelUp.size()
                                  ? &weapon->weaponLevelUp[static_cast<std::size_t>(weapon->getLevel() - 1)]
                                  : nullptr;
  const TemplateMgr* mgr = TemplateMgr::getInstance();
  if (weapon->modelIndex >= 0)
    if (engine::Bone* bone = hero_->getBone("weapon")) bone->changeDisplayWithIndex(weapon->modelIndex, true);
  // The record is checked before the template is built from it, and the movement is checked before
  // it is played, so incomplete data leaves the hero in his current movement.
  if (!row || !mgr || mgr->getRecord(row->skill).isNull()) return;
  const std::unique_ptr<TemplateSkill> skill(mgr->get<TemplateSkill>(row->skill));
  if (skill && hero_->getAnimation().hasMovement(skill->castAction)) hero_->getAnimation().play(skill->castAction);
}

void configurationUILayer::tipsGoInAni(Widget* icon) {
  std::string text;
  engine::Ref* object = icon->getUserObject();
  if (auto* weapon = dynamic_cast<Weapon*>(object)) text = arsenal_texts::weaponLevelText(*weapon, weapon->getLevel());
  else if (auto* item = dynamic_cast<Item*>(object)) text = arsenal_texts::itemText(*item);
  else if (auto* equipment = dynamic_cast<Equipment*>(object))
    text = arsenal_texts::equipmentLevelText(*equipment, equipment->getLevel());
  if (auto* label = dynamic_cast<engine::ui::Text*>(UIHelper::seekWidgetByName(root_, "cfg_tips_text"))) label->setText(text);
  engine::ui::ActionManagerEx::getInstance()->playActionByName(kActionFile, "tips_goin");
  // The panel counts as in when the timer fires, not when the slide begins. A new touch also
  // clears any pending exit, so the panel stays for the icon now held.
  tipsIn_ = false;
  scheduleOnce([this](float dt) { tipsGoInAniCallBack(dt); }, kTipsSeconds, "cfg.tips");
  tipsOutPending_ = false;
}

void configurationUILayer::tipsGoInAniCallBack(float) {
  tipsIn_ = true;
  // A touch released before the slide was done has left its request here, and it is carried out
  // now.
  if (tipsOutPending_) tipsGoOutAni();
}

void configurationUILayer::tipsGoOutAni() {
  // Leaves at once if the panel is fully in; otherwise the request is stored for
  // tipsGoInAniCallBack. A quick tap therefore shows the whole slide in before the slide out.
  if (tipsIn_) {
    engine::ui::ActionManagerEx::getInstance()->playActionByName(kActionFile, "tips_goout");
    tipsIn_ = false;
    tipsOutPending_ = false;
  } else {
    // Never out before it is fully in.
    tipsOutPending_ = true;
    if (!isScheduled("cfg.tips")) scheduleOnce([this](float dt) { tipsGoInAniCallBack(dt); }, kTipsSeconds, "cfg.tips");
  }
}

// ---- locks and slot purchases ----

namespace {

struct SlotPrice {
  int price = 0;
  int countAfter = 0;  // 0: nothing to buy at this count
};

// Finds the next purchase from the current count. Guns go from any count below 3 straight to 3 for
// one price; gear and items go one at a time, so 1 leads to 2 and 2 to 3, each at its own price.
// Any other count gives the empty offer.
SlotPrice slotPrice(int purpose, int count, const Hero& hero) {
  switch (purpose) {
    case configurationUILayer::kBuyWeaponSlot:
      return count < 3 ? SlotPrice{hero.addWeapon3Money, 3} : SlotPrice{};
    case configurationUILayer::kBuyEquipSlot:
      return count == 1 ? SlotPrice{hero.addEquip2Money, 2} : count == 2 ? SlotPrice{hero.addEquip3Money, 3} : SlotPrice{};
    case configurationUILayer::kBuyItemSlot:
      return count == 1 ? SlotPrice{hero.addItem2Money, 2} : count == 2 ? SlotPrice{hero.addItem3Money, 3} : SlotPrice{};
    default:
      return {};
  }
}

int slotCount(int purpose) {
  const Player* player = Player::getInstance();
  return purpose == configurationUILayer::kBuyWeaponSlot ? player->getMaxWeaponCount()
         : purpose == configurationUILayer::kBuyEquipSlot ? player->getMaxEquipCount()
                                                          : player->getMaxItemCount();
}

}  // namespace

void configurationUILayer::add_lock() {
  Player* player = Player::getInstance();
  const Hero* hero = player->getEquippedHero();
  if (!hero) return;
  // The hero's own slot numbers are a minimum. Counts the player has already bought above them are
  // kept.
  if (player->getMaxWeaponCount() < hero->weaponNum) player->setMaxWeaponCount(hero->weaponNum);
  if (player->getMaxItemCount() < hero->itemNum) player->setMaxItemCount(hero->itemNum);
  if (player->getMaxEquipCount() < hero->equipNum) player->setMaxEquipCount(hero->equipNum);
  auto* source = dynamic_cast<engine::ui::ImageView*>(UIHelper::seekWidgetByTag(root_, kLockTemplate));
  const struct {
    int grid, count, purpose;
  } rows[] = {{kWeaponGrid, player->getMaxWeaponCount(), kBuyWeaponSlot},
              {kItemGrid, player->getMaxItemCount(), kBuyItemSlot},
              {kEquipGrid, player->getMaxEquipCount(), kBuyEquipSlot}};
  for (const auto& row : rows) {
    // Works from the last slot down to the first unpaid one: with a count of 1 the slots at
    // indexes 2 and 1 are locked, and with 3 none is. The i >= 0 test stops the loop should the
    // count be negative.
    for (int i = kSlotsPerRow - 1; i >= row.count && i >= 0; --i) {
      Widget* slot = slotAt(row.grid, i);
      if (!slot || !source) continue;
      engine::ui::ImageView* lock = engine::ui::ImageView::create(source->getTextureName(), source->getTextureType());
      const float h = source->getTextureSize().height, w = source->getTextureSize().width;
      // Gun slots fit the lock by height, the others by width.
      if (row.grid == kWeaponGrid && h > 0) lock->setScale(slot->getContentSize().height / h);
      else if (w > 0) lock->setScale(slot->getContentSize().width / w);
      lock->setTag(kLockTag);
      lock->setName("lock");
      lock->setPosition(slot->getContentSize().width / 2, slot->getContentSize().height / 2);
      lock->setTouchEnabled(true);
      // Copied into a local so that the listener holds its own value; row belongs to the loop and
      // is gone by the time the lock is tapped.
      const int purpose = row.purpose;
      lock->addTouchEventListener([this, purpose](engine::Ref* s, int t) {
        if (purpose == kBuyWeaponSlot) lock_weapon_callback(s, t);
        else if (purpose == kBuyEquipSlot) lock_equip_callback(s, t);
        else lock_item_callback(s, t);
      });
      // The lock is an ordinary child of the slot. Its tag is what makes hitTestPanel refuse the
      // slot, and what buySlot uses to remove it.
      slot->addChild(lock, kSlotIconZ);
    }
  }
  // The counts may just have been raised to the hero's minimum, so they are stored.
  player->save();
}

void configurationUILayer::lock_weapon_callback(engine::Ref* sender, int type) {
  lockCallback(sender, type, kBuyWeaponSlot, 71);
}
void configurationUILayer::lock_equip_callback(engine::Ref* sender, int type) {
  lockCallback(sender, type, kBuyEquipSlot, 81);
}
void configurationUILayer::lock_item_callback(engine::Ref* sender, int type) {
  lockCallback(sender, type, kBuyItemSlot, 91);
}

void configurationUILayer::lockCallback(engine::Ref* sender, int type, int purpose, int step) {
  if (type != kEnded) return;
  playClick();
  TeachLayer* teach = TeachLayer::getInstance();
  // Each kind of lock has its own tutorial step, and the tap itself completes it, whether or not
  // the player goes on to buy.
  if (teach->getCurrTeachStep() == step) teach->EndStep();
  const Hero* hero = Player::getInstance()->getEquippedHero();
  if (!hero) return;
  const int count = slotCount(purpose);
  const SlotPrice offer = slotPrice(purpose, count, *hero);
  lockTapped_.reset(dynamic_cast<Widget*>(sender));
  remind_->getOKButton()->setUserObject(sender);
  // Tells the shared OK button what to do: remindBtnOKCallback passes this on to buySlot.
  purpose_ = purpose;
  // Both tables are indexed by the purpose, so the purposes for guns, gear and items must stay 0,
  // 1 and 2 in that order.
  static const char* const kTitles[] = {"", "equip_text", "item_text"};
  static const char* const kTexts[] = {"Open more gun slots?", "Open another gear slot?", "Open another item slot?"};
  // Without a price for this count the offer shows the count, as it always has.
  remind_->showOffer(kTitles[purpose], offer.countAfter ? offer.price : count, kTexts[purpose]);
}

bool configurationUILayer::buySlot(int purpose) {
  Player* player = Player::getInstance();
  const Hero* hero = player->getEquippedHero();
  if (!hero) return false;
  // Count and price are looked up again when OK is pressed, not carried over from the offer, so
  // the purchase goes by the player's state at that moment.
  const SlotPrice offer = slotPrice(purpose, slotCount(purpose), *hero);
  if (!offer.countAfter) return false;
  // The slot costs more than the price: with exactly the price it is refused.
  if (player->getMoney() <= offer.price) {
    // The reminder is left open underneath, so the offer is still there once the money dialog is
    // closed.
    openMoneyNotEnough();
    return false;
  }
  // The count first: paying saves both at once.
  if (purpose == kBuyWeaponSlot) player->setMaxWeaponCount(offer.countAfter);
  else if (purpose == kBuyEquipSlot) player->setMaxEquipCount(offer.countAfter);
  else player->setMaxItemCount(offer.countAfter);
  player->moneyChange(-offer.price);
  // Every slot now paid for opens, not only the lock that was tapped.
  const int grid = purpose == kBuyWeaponSlot ? kWeaponGrid : purpose == kBuyEquipSlot ? kEquipGrid : kItemGrid;
  // A gun purchase from 1 slot to 3, for example, clears the locks at indexes 1 and 2 together.
  for (int i = 0; i < offer.countAfter; ++i)
    if (Widget* slot = slotAt(grid, i)) slot->removeChildByTag(kLockTag);
  lockTapped_.reset();
  leave_lock_tips();
  return true;
}

void configurationUILayer::leave_lock_tips() {
  // The tapped lock was stored on the button by lockCallback; it is cleared so the button does not
  // go on referring to a lock that is no longer in its slot.
  remind_->getOKButton()->setUserObject(nullptr);
  remind_->hide();
}

void configurationUILayer::openMoneyNotEnough() {
  // Found by name, so repeated presses of OK do not stack a second dialog. It opens one level
  // above the reminder.
  if (getChildByName(kMoneyDialogName)) return;
  if (money_not_enough* dialog = money_not_enough::create()) {
    dialog->setName(kMoneyDialogName);
    addChild(dialog, kDialogZ + 1);
  }
}

// ---- the battle and the way back ----

void configurationUILayer::btn_battleCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kEnded || started_) return;
  playClick();
  Player* player = Player::getInstance();
  // Set before any of the warnings, so that OK on one of them starts the battle and is not taken
  // for a slot purchase.
  purpose_ = kBattleWarning;
  if (player->getEquippedWeapons().empty()) {
    remind_->showWarning("qingbeidaiwuqi", false, "Take at least one gun along.");
    return;
  }
  // Asked just when the player owns gear to take. The same goes for items below, where a stack
  // with no uses left does not count as something to take.
  if (!player->getEquipments().empty() && player->getEquippedEquipments().empty()) {
    remind_->showWarning("buxiedaizhuangbei", true, "Ride out without your gear?");
    return;
  }
  bool anyItem = false;
  for (const Item* item : player->getItems()) anyItem = anyItem || item->getUseTime() > 0;
  if (anyItem && player->getEquippedItems().empty()) {
    remind_->showWarning("buxiedaidaoju", true, "Ride out without any items?");
    return;
  }
  startStage();
}

void configurationUILayer::remindBtnOKCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kEnded) return;
  playClick();
  if (purpose_ == kBattleWarning) {
    remind_->hide();
    // Goes straight to the start without returning to the checks, so accepting the gear question
    // skips the one about items.
    startStage();
    return;
  }
  buySlot(purpose_);
}

void configurationUILayer::setButtonsEnabled(bool enabled) {
  for (const int tag : {kMapButton, kBattleButton})
    if (Widget* button = UIHelper::seekWidgetByTag(root_, tag)) button->setTouchEnabled(enabled);
}

void configurationUILayer::startStage() {
  if (started_) return;
  Player* player = Player::getInstance();
  const TemplateMgr* mgr = TemplateMgr::getInstance();
  // Everything that can fail, from the record to the energy and the battle scene, comes before
  // started_ is set. A failure thus leaves the energy uncharged and the buttons working.
  if (!mgr || mgr->getRecord(roundSN_).isNull()) {
    WF_LOG_ERROR(kTag, "stage %d has no record; no battle", roundSN_);
    return;
  }
  const std::unique_ptr<TemplateScene> stage(mgr->get<TemplateScene>(roundSN_));
  // Exactly enough energy will do: a stage costing 5 starts with 5 and leaves 0.
  if (!stage || player->getPlayerEnergy() < stage->costEnergy) {
    WF_LOG_WARN(kTag, "stage %d needs %d energy; the player has %d", roundSN_, stage ? stage->costEnergy : 0,
                player->getPlayerEnergy());
    return;
  }
  engine::Scene* battle = createBattleScene(roundSN_);
  if (!battle) return;
  // Once: both buttons sleep through the fade, and the energy is charged here only.
  started_ = true;
  setButtonsEnabled(false);
  player->setPlayerEnergy(player->getPlayerEnergy() - stage->costEnergy);
  player->save();
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, battle));
}

void configurationUILayer::btn_mapCallback(engine::Ref* sender, int type) {
  Game::BtnTouchBegin(sender, type);
  if (type != kEnded || started_) return;
  playClick();
  backToMap();
}

void configurationUILayer::backToMap() {
  // Saved before the map is built, so the chosen loadout is stored even if that fails and the
  // screen stays.
  Player::getInstance()->save();
  engine::Scene* map = BigMapUILayer::createScene();
  if (!map) {
    WF_LOG_ERROR(kTag, "the map could not be built; the loadout stays");
    return;
  }
  // Shared with startStage: once either way out is taken, the buttons and the back key ignore
  // further input during the fade.
  started_ = true;
  setButtonsEnabled(false);
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, map));
}

void configurationUILayer::keyBackClicked() {
  if (started_) return;
  // The back key closes the topmost thing first. An open reminder is hidden, an open money dialog
  // keeps the loadout from leaving beneath it, and with neither the player returns to the map.
  if (remind_->isVisible()) {
    remind_->hide();
    return;
  }
  if (getChildByName(kMoneyDialogName)) return;
  backToMap();
}

// ---- entering and leaving ----

void configurationUILayer::onEnter() {
  Layer::onEnter();
  remind_->hide();
  if (Widget* panel = UIHelper::seekWidgetByName(root_, "Panel_2949")) {
    const float width = getContentSize().width;
    // Centres the panel by its scaled width, taking its position as the left edge: a panel 800
    // wide at scale 1.5 on a screen of 1280 starts at 640 - 600 = 40.
    panel->setPosition(width * 0.5f - panel->getContentSize().width * 0.5f * panel->getScaleX(), 0.0f);
  }
  coverWithBackdrop(UIHelper::seekWidgetByName(root_, "img_bg"), getContentSize());
  runTeachHooks();
}

void configurationUILayer::runTeachHooks() {
  // A step whose control is not here (a slot bought already, nothing to
  // drag) ends unseen, so the tutorial never asks for the impossible.
  TeachLayer* teach = TeachLayer::getInstance();
  const int step = teach->getCurrTeachStep();
  // A tutorial layer without a parent is not on show, so its step is left untouched.
  if (!teach->getParent() || !isLoadoutStep(step)) return;
  bool usable = true;
  if (step == 31) {
    usable = false;
    // One gun still lying in a visible cell is enough for the drag step; if all of them are in
    // slots, there is nothing to drag.
    for (engine::Node* cell : getGrid(kWeaponGrid)->getChildren())
      usable = usable || (cell->isVisible() && !cell->getChildren().empty());
  } else {
    // The slot each step's hole shows: the hero rides with two guns from the start.
    const int grid = step == 71 ? kWeaponGrid : step == 81 ? kEquipGrid : kItemGrid;
    // Indexes count from 0: the gun step points at the third slot, the gear and item steps at the
    // second. The step makes sense as long as that slot still has its lock.
    Widget* slot = slotAt(grid, step == 71 ? 2 : 1);
    usable = slot && slot->getChildByTag(kLockTag);
  }
  if (!usable) teach->EndStep();
}

void configurationUILayer::onExit() {
  // The callback captures this layer, so it is removed before the hero can report another movement
  // to a screen that has left.
  if (hero_) hero_->getAnimation().setMovementEventCallFunc(nullptr);
  unscheduleUpdate();
  Layer::onExit();
}
