// The player's profile rules: money, progress, the owned and equipped lists,
// the battle copy of the hero and the settings screen's reset. Loading and
// saving are in PlayerStorage.cpp.
#include "logic/Player.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/app/StateDump.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "logic/ArmatureFiles.h"
#include "logic/Records.h"

namespace {

constexpr const char* kTag = "Player";
constexpr const char* kSceneKey = "scene";
constexpr int kResetScene = 30045;
constexpr int kResetEnergy = 60;

// Lives for the process unless released, so no node dies at static destruction.
Player*& instanceSlot() {
  static Player* instance = nullptr;
  return instance;
}

}  // namespace

Player* Player::getInstance() {
  Player*& instance = instanceSlot();
  if (!instance) instance = new Player();
  return instance;
}

void Player::release() {
  Player*& instance = instanceSlot();
  if (!instance) {
    WF_ASSERT(false, "must init");
    return;
  }
  // The slot is emptied before the destructor runs, so a later getInstance() makes a new profile
  // that has to be loaded again.
  delete std::exchange(instance, nullptr);
}

Player::Player() {
  // The callback captures this, so the section must not outlive the profile; the destructor
  // removes it before it clears the lists.
  engine::state_dump::registerSection("player", [this] { return toJson(); });
}

Player::~Player() {
  engine::state_dump::unregisterSection("player");
  // The hero's lists share the equipped objects; drop the hero first so
  // the owned lists release last.
  clearLists();
}

void Player::clearLists() {
  equippedHero_.reset();
  equippedWeapons_.clear();
  equippedEquipments_.clear();
  equippedItems_.clear();
  heroes_.clear();
  weapons_.clear();
  equipments_.clear();
  items_.clear();
}

// ---- money, progress, owned lists ----

bool Player::moneyChange(int delta) {
  // The sum needs 64 bits: 999,999,999 + 2,000,000,000 does not fit an int, but here it is clamped
  // to kMaxMoney. In the other direction, 50 with a delta of -80 becomes 0 and still returns true,
  // so a caller that must refuse a purchase has to compare with getMoney() first.
  const std::int64_t sum = static_cast<std::int64_t>(money_) + delta;
  money_ = static_cast<int>(std::clamp<std::int64_t>(sum, 0, kMaxMoney));
  save();
  return true;
}

void Player::addPassedRound(int sn) {
  if (std::find(passedRounds_.begin(), passedRounds_.end(), sn) == passedRounds_.end()) passedRounds_.push_back(sn);
}

void Player::addWeapon(Weapon* weapon) {
  // Ownership is judged by serial number, not by pointer: a second object with a number already
  // owned is ignored, and the first keeps its level.
  if (!weapon || findBySN(weapons_, weapon->getSN())) return;
  weapons_.pushBack(weapon);
  save();
}

void Player::addEquipment(Equipment* equipment) {
  if (!equipment || findBySN(equipments_, equipment->getSN())) return;
  equipments_.pushBack(equipment);
  save();
}

// ---- the loadout ----

void Player::setEquippedHero(Hero* hero) {
  if (!heroes_.contains(hero)) {
    WF_ASSERT(false, "player not have this hero");
    return;
  }
  equippedHero_.reset(hero);
}

bool Player::canEquip(const char* what) const {
  // The add methods ask this before they touch a list, so a refusal leaves the profile's list and
  // the hero's list equally unchanged.
  if (equippedHero_) return true;
  WF_LOG_ERROR(kTag, "no equipped hero to carry the %s; not equipped", what);
  return false;
}

void Player::addEquippedWeapon(Weapon* weapon) {
  if (!weapons_.contains(weapon)) {
    WF_ASSERT(false, "player not have this weapon");
    return;
  }
  if (equippedWeapons_.contains(weapon)) {
    WF_ASSERT(false, "player equipped this weapon");
    return;
  }
  if (!canEquip("weapon")) return;
  equippedWeapons_.pushBack(weapon);
  // Both lists hold the same object. The hero's list is what createNewEquippedHero() copies, while
  // toJson() and getAllArmatureFilename() read the profile's, so the two must change together.
  equippedHero_->getWeapons().pushBack(weapon);
  // Loading equips through this method too; save() does nothing then, so a half-read profile is
  // not written.
  save();
}

void Player::addEquippedEquipment(Equipment* equipment) {
  if (!equipments_.contains(equipment)) {
    WF_ASSERT(false, "player not have this equipment");
    return;
  }
  if (equippedEquipments_.contains(equipment)) {
    WF_ASSERT(false, "player equipped this equipment");
    return;
  }
  if (!canEquip("equipment")) return;
  equippedEquipments_.pushBack(equipment);
  equippedHero_->getEquipments().pushBack(equipment);
  save();
}

void Player::addEquippedItem(Item* item) {
  if (!items_.contains(item)) {
    WF_ASSERT(false, "player not have this item");
    return;
  }
  if (!canEquip("item")) return;
  // There is no test for an item equipped already. Repeated entries are the same object and so
  // share one count of uses.
  equippedItems_.pushBack(item);
  equippedHero_->getItems().pushBack(item);
  save();
}

namespace {

// The listed members of `list` first, in the listed order, then the rest in
// theirs; false when that is the order already.
template <class T>
bool reorder(engine::RefVector<T>& list, const std::vector<T*>& order) {
  // Expects each object at most once in the list. With A, B, C and the order C, X, A, the unknown
  // X is skipped and the result is C, A, B. A list with repeats, as the equipped items may be,
  // would come out shorter and break the comparison by index below.
  engine::RefVector<T> sorted;
  for (T* object : order)
    if (list.contains(object) && !sorted.contains(object)) sorted.pushBack(object);
  for (T* object : list)
    if (!sorted.contains(object)) sorted.pushBack(object);
  bool same = true;
  for (std::size_t i = 0; i < list.size() && same; ++i) same = list.at(i) == sorted.at(i);
  if (same) return false;
  list = sorted;
  return true;
}

}  // namespace

void Player::orderEquippedWeapons(const std::vector<Weapon*>& order) {
  // An unchanged order returns before the save, so calling this after every look at the loadout
  // costs no write.
  if (!reorder(equippedWeapons_, order)) return;
  if (equippedHero_) reorder(equippedHero_->getWeapons(), order);
  save();
}

void Player::orderEquippedEquipments(const std::vector<Equipment*>& order) {
  if (!reorder(equippedEquipments_, order)) return;
  if (equippedHero_) reorder(equippedHero_->getEquipments(), order);
  save();
}

void Player::deleteEquippedWeapon(Weapon* weapon) {
  if (!equippedWeapons_.contains(weapon)) {
    WF_ASSERT(false, "player not equip this weapon");
    return;
  }
  equippedWeapons_.erase(weapon);
  // The object is still alive after the first erase because the owned list holds it too.
  if (equippedHero_) equippedHero_->getWeapons().erase(weapon);
  save();
}

void Player::deleteEquippedEquipment(Equipment* equipment) {
  if (!equippedEquipments_.contains(equipment)) {
    WF_ASSERT(false, "player not equip this equipment");
    return;
  }
  equippedEquipments_.erase(equipment);
  if (equippedHero_) equippedHero_->getEquipments().erase(equipment);
  save();
}

void Player::deleteEquippedItem(Item* item) {
  if (!equippedItems_.contains(item)) {
    WF_ASSERT(false, "player not equip this item");
    return;
  }
  equippedItems_.erase(item);
  if (equippedHero_) equippedHero_->getItems().erase(item);
  save();
}

// ---- battle copy, loading list, reset ----

Hero* Player::createNewEquippedHero() const {
  if (!equippedHero_) {
    WF_LOG_ERROR(kTag, "no equipped hero to take into battle");
    return nullptr;
  }
  // The new hero carries the creating reference, which is passed on to the caller by the return.
  Hero* hero = buildRecord<Hero>(equippedHero_->getSN());
  hero->init();
  hero->setLevel(equippedHero_->getLevel());
  for (const Weapon* owned : equippedHero_->getWeapons()) {
    // The pointer takes over the creating reference and drops it at the end of the pass, leaving
    // the weapon held by the battle hero's list. Being a separate object, it can change in battle
    // without touching the owned weapon.
    const auto weapon = engine::RefPtr<Weapon>::adopt(buildRecord<Weapon>(owned->getSN()));
    weapon->init();
    weapon->setLevel(owned->getLevel());
    hero->getWeapons().pushBack(weapon.get());
  }
  // Items are shared, not rebuilt: a use in battle lowers the count on the owned object, which is
  // the one toJson() writes. They must not be initialised again here, since Item::init() would
  // refill the uses.
  hero->getItems().pushBack(equippedHero_->getItems());
  hero->getEquipments().pushBack(equippedHero_->getEquipments());
  hero->initArmature();
  return hero;
}

std::vector<std::string> Player::getAllArmatureFilename() const {
  std::vector<std::string> files;
  for (const Weapon* weapon : equippedWeapons_) appendArmatureFiles(files, weapon->getAllArmatureFilename());
  for (const Item* item : equippedItems_) appendArmatureFiles(files, item->getAllArmatureFilename());
  return files;
}

void Player::reset() {
  // Only the equipped hero is put back to level 1; other owned heroes keep their levels.
  if (equippedHero_) {
    equippedHero_->setLevel(1);
    equippedHero_->getWeapons().clear();
    equippedHero_->getItems().clear();
    equippedHero_->getEquipments().clear();
  }
  weapons_.clear();
  equippedWeapons_.clear();
  if (equippedHero_) {
    // Built only: the battle's own copies are the ones that get initialised.
    const auto weapon = engine::RefPtr<Weapon>::adopt(buildRecord<Weapon>(equippedHero_->deafultWeapon));
    // The lists are filled directly because addWeapon() and addEquippedWeapon() each save, which
    // would write a profile that is only half reset.
    weapons_.pushBack(weapon.get());
    equippedWeapons_.pushBack(weapon.get());
    equippedHero_->getWeapons().pushBack(weapon.get());
  } else {
    WF_LOG_ERROR(kTag, "reset: no equipped hero, so no default weapon is given");
  }
  equipments_.clear();
  // The item objects stay, since the list holds one for each of the game's items and the equip and
  // load code looks them up there. Only their uses go.
  for (Item* item : items_) item->setUseTime(0);
  equippedEquipments_.clear();
  equippedItems_.clear();
  passedRounds_.clear();
  // What was kept for records the data lacks goes the same way; heroes stay.
  for (const char* key : {"Weapons", "Equipments", "Items", "EquippedWeapons", "EquippedEquipments", "EquippedItems"})
    kept_.removeMember(key);

  userName_.clear();
  allPlayTimeSpan_ = 0;
  playingSceneSN_ = 0;
  timeRecord_ = 0;
  money_ = 0;
  // One slot of each kind is also the lowest count that loading accepts.
  maxWeaponCount_ = maxItemCount_ = maxEquipCount_ = 1;
  loginDays_ = 1;
  playerEnergy_ = kResetEnergy;
  isFristPlay_ = true;
  // The scene number has its own key in the settings store and is not part of toJson(), so save()
  // would not write it.
  engine::UserDefault::getInstance()->setIntegerForKey(kSceneKey, kResetScene);
  // Saving comes last, so the stored profile goes from the old state to the fully reset one in a
  // single write.
  save();
}
