// The player's profile: loading with the offline energy credit, saving, and
// the owned and equipped lists.
#include "logic/Player.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "common/CryptMgr.h"
#include "engine/app/StateDump.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "logic/ArmatureFiles.h"
#include "logic/Records.h"
#include "logic/UI/Game.h"

namespace {

constexpr const char* kTag = "Player";
constexpr const char* kUserDataKey = "userData";
constexpr const char* kConfigFile = "config.json";
constexpr const char* kSceneKey = "scene";
constexpr int kResetScene = 30045;
constexpr int kResetEnergy = 60;

// Lives for the process unless released, so no node dies at static destruction.
Player*& instanceSlot() {
  static Player* instance = nullptr;
  return instance;
}

// Readers that never reach the JSON library's type asserts: an absent key or
// a value of another kind reads as 0, "" or false.
const Json::Value& memberOf(const Json::Value& object, const char* key) {
  if (!object.isObject()) return Json::Value::nullSingleton();
  const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
  return found ? *found : Json::Value::nullSingleton();
}
int readInt(const Json::Value& object, const char* key) {
  const Json::Value& v = memberOf(object, key);
  return v.isInt() ? v.asInt() : 0;
}
long readLong(const Json::Value& object, const char* key) {
  const Json::Value& v = memberOf(object, key);
  return v.isInt64() ? static_cast<long>(v.asInt64()) : 0;
}
bool readBool(const Json::Value& object, const char* key) {
  const Json::Value& v = memberOf(object, key);
  return v.isBool() && v.asBool();
}
std::string readString(const Json::Value& object, const char* key) {
  const Json::Value& v = memberOf(object, key);
  return v.isString() ? v.asString() : std::string();
}
// The elements of the array at `key` that are objects (others are logged).
std::vector<const Json::Value*> readObjects(const Json::Value& object, const char* key) {
  std::vector<const Json::Value*> out;
  const Json::Value& v = memberOf(object, key);
  if (v.isNull()) return out;
  if (!v.isArray()) {
    WF_LOG_WARN(kTag, "profile: \"%s\" is not an array; ignored", key);
    return out;
  }
  for (const Json::Value& element : v) {
    if (element.isObject()) out.push_back(&element);
    else WF_LOG_WARN(kTag, "profile: an element of \"%s\" is not an object; ignored", key);
  }
  return out;
}

bool parseProfile(const std::string& text, Json::Value& root) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const Json::Exception& e) {  // nesting beyond the reader's limit
    errors = e.what();
  }
  if (!parsed) {
    std::replace(errors.begin(), errors.end(), '\n', ' ');
    WF_LOG_ERROR(kTag, "profile: not valid JSON (%s); the profile starts from its defaults", errors.c_str());
    return false;
  }
  if (!root.isObject()) {
    WF_LOG_ERROR(kTag, "profile: not a JSON object; the profile starts from its defaults");
    return false;
  }
  return true;
}

// The first object of `list` with serial number `sn`, or null.
template <class T>
T* findBySN(const engine::RefVector<T>& list, int sn) {
  for (T* object : list)
    if (object->getSN() == sn) return object;
  return nullptr;
}

Json::Value snEntry(int sn) {
  Json::Value entry(Json::objectValue);
  entry["SN"] = sn;
  return entry;
}
Json::Value snEntry(int sn, const char* key, int value) {
  Json::Value entry = snEntry(sn);
  entry[key] = value;
  return entry;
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
  delete std::exchange(instance, nullptr);
}

Player::Player() {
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

// ---- loading ----

void Player::init() {
  loading_ = true;
  clearLists();
  // The energy rules and the item catalogue live there; it also starts the energy timer.
  Game::getInstance();
  const std::string text = readStoredText();
  Json::Value root;
  if (!text.empty() && parseProfile(text, root)) readProfile(root);
  loading_ = false;
}

std::string Player::readStoredText() {
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  const std::string stored = settings->getStringForKey(kUserDataKey);
  if (!stored.empty()) {
    std::string decoded = CryptMgr::getInstance()->decode(stored);
    if (!decoded.empty()) return decoded;
    // Also the normal case until the first save: the packaged profile is stored plain.
    WF_LOG_INFO(kTag, "\"%s\" holds no encoded profile; reading %s", kUserDataKey, kConfigFile);
  }
  const std::optional<std::string> packaged = engine::FileUtils::getInstance()->getDataFromFile(kConfigFile);
  if (!packaged || packaged->empty()) {
    WF_LOG_ERROR(kTag, "%s: missing or empty; the profile starts from its defaults", kConfigFile);
    return "";
  }
  if (!settings->setStringForKey(kUserDataKey, *packaged))
    WF_LOG_ERROR(kTag, "\"%s\": the settings file could not be written", kUserDataKey);
  return *packaged;
}

void Player::readProfile(const Json::Value& root) {
  const Game* game = Game::getInstance();

  userName_ = readString(root, "UserName");
  maxWeaponCount_ = readInt(root, "MaxWeaponCount");
  maxItemCount_ = readInt(root, "MaxItemCount");
  maxEquipCount_ = readInt(root, "MaxEquipCount");
  loginDays_ = readInt(root, "LoginDays");
  allPlayTimeSpan_ = readInt(root, "AllPlayTimeSpan");
  playerEnergy_ = readInt(root, "PlayerEnergy");
  timeRecord_ = readLong(root, "TimeRecord");
  playerInformTime_ = readInt(root, "PlayerInformTime");
  money_ = readInt(root, "Money");
  playingSceneSN_ = readInt(root, "PlayingSceneSN");
  guideSN_ = readInt(root, "GuideSN");
  isFristPlay_ = readBool(root, "IsFristPlay");

  creditOfflineEnergy();

  for (const Json::Value* e : readObjects(root, "Heroes")) {
    const auto hero = engine::RefPtr<Hero>::adopt(buildRecord<Hero>(readInt(*e, "SN")));
    hero->init();
    hero->setLevel(readInt(*e, "Level"));
    heroes_.pushBack(hero.get());
  }
  for (const Json::Value* e : readObjects(root, "Weapons")) {
    const auto weapon = engine::RefPtr<Weapon>::adopt(buildRecord<Weapon>(readInt(*e, "SN")));
    weapon->init();
    const int level = readInt(*e, "Level");
    weapon->setLevel(level > 0 ? level : 1);
    weapons_.pushBack(weapon.get());
  }
  for (const Json::Value* e : readObjects(root, "Equipments")) {
    const auto equipment = engine::RefPtr<Equipment>::adopt(buildRecord<Equipment>(readInt(*e, "SN")));
    equipment->init();
    const int level = readInt(*e, "Level");
    equipment->setLevel(level > 0 ? level : 1);
    equipments_.pushBack(equipment.get());
  }
  for (int sn : game->allItem) {
    const auto item = engine::RefPtr<Item>::adopt(buildRecord<Item>(sn));
    items_.pushBack(item.get());
    item->init();
    item->setUseTime(0);
  }
  for (const Json::Value* e : readObjects(root, "Items")) {
    const int sn = readInt(*e, "SN");
    if (Item* item = findBySN(items_, sn)) item->setUseTime(readInt(*e, "UseTime"));
    else WF_LOG_WARN(kTag, "profile: item %d is not one of the game's items; ignored", sn);
  }
  for (const Json::Value* e : readObjects(root, "EquippedHero")) {
    const int sn = readInt(*e, "SN");
    if (Hero* hero = findBySN(heroes_, sn)) equippedHero_.reset(hero);
    else WF_LOG_WARN(kTag, "profile: equipped hero %d is not owned; ignored", sn);
  }
  readEquippedLists(root);
  for (const Json::Value* e : readObjects(root, "PassedRounds")) passedRounds_.push_back(readInt(*e, "SN"));
  const Json::Value& login = memberOf(root, "NDayLoginInfo");
  loginYear = readInt(login, "Year");
  loginMonth = readInt(login, "Month");
  loginDay = readInt(login, "Day");
  loginHour = readInt(login, "Hour");
  playDays = readInt(login, "PlayDays");
  isGet = readBool(login, "IsGet");
}

void Player::creditOfflineEnergy() {
  const Game* game = Game::getInstance();
  const std::int64_t now = engine::Clock::wallSeconds();
  const std::int64_t maxEnergy = game->heroUnLock.playerEnergyMAX;
  const std::int64_t speed = game->heroUnLock.playerEnergyIncSpeed;
  if (now > timeRecord_) {
    const std::int64_t elapsed = now - timeRecord_;
    // One point per whole minute away, whatever the running rate is.
    std::int64_t energy = elapsed < maxEnergy * speed ? playerEnergy_ + elapsed / 60 : maxEnergy;
    if (energy < 0 || energy > maxEnergy) energy = maxEnergy;
    playerEnergy_ = static_cast<int>(energy);
  } else if (now < timeRecord_) {
    // The clock was set back: no credit, and regeneration counts from now.
    timeRecord_ = static_cast<long>(now);
    playerEnergy_ = 0;
  }
  // The same second as the last step: nothing has passed, nothing changes.
}

void Player::readEquippedLists(const Json::Value& root) {
  const auto weapons = readObjects(root, "EquippedWeapons");
  const auto equipments = readObjects(root, "EquippedEquipments");
  const auto items = readObjects(root, "EquippedItems");
  if (weapons.empty() && equipments.empty() && items.empty()) return;
  if (!equippedHero_) {
    // Equipping goes through the hero's lists, so he must be there first.
    if (heroes_.empty()) {
      WF_LOG_ERROR(kTag, "profile: equipped things but no hero owned; nothing is equipped");
      return;
    }
    WF_LOG_WARN(kTag, "profile: equipped things but no equipped hero; hero %d equipped", heroes_.front()->getSN());
    equippedHero_.reset(heroes_.front());
  }
  for (const Json::Value* e : weapons) {
    const int sn = readInt(*e, "SN");
    if (Weapon* weapon = findBySN(weapons_, sn)) addEquippedWeapon(weapon);
    else WF_LOG_WARN(kTag, "profile: equipped weapon %d is not owned; ignored", sn);
  }
  for (const Json::Value* e : equipments) {
    const int sn = readInt(*e, "SN");
    if (Equipment* equipment = findBySN(equipments_, sn)) addEquippedEquipment(equipment);
    else WF_LOG_WARN(kTag, "profile: equipped equipment %d is not owned; ignored", sn);
  }
  for (const Json::Value* e : items) {
    const int sn = readInt(*e, "SN");
    if (Item* item = findBySN(items_, sn)) addEquippedItem(item);
    else WF_LOG_WARN(kTag, "profile: equipped item %d is not one of the game's items; ignored", sn);
  }
}

// ---- saving ----

Json::Value Player::toJson() const {
  Json::Value root(Json::objectValue);
  root["UserName"] = userName_;
  root["MaxWeaponCount"] = maxWeaponCount_;
  root["MaxItemCount"] = maxItemCount_;
  root["MaxEquipCount"] = maxEquipCount_;
  root["LoginDays"] = loginDays_;
  root["AllPlayTimeSpan"] = allPlayTimeSpan_;
  root["PlayerEnergy"] = playerEnergy_;
  root["TimeRecord"] = static_cast<Json::Int64>(timeRecord_);
  root["PlayerInformTime"] = playerInformTime_;
  root["Money"] = money_;
  root["PlayingSceneSN"] = playingSceneSN_;
  root["GuideSN"] = guideSN_;
  root["IsFristPlay"] = isFristPlay_;

  Json::Value& heroes = root["Heroes"] = Json::Value(Json::arrayValue);
  for (const Hero* hero : heroes_) heroes.append(snEntry(hero->getSN(), "Level", hero->getLevel()));
  Json::Value& weapons = root["Weapons"] = Json::Value(Json::arrayValue);
  for (const Weapon* weapon : weapons_) weapons.append(snEntry(weapon->getSN(), "Level", weapon->getLevel()));
  Json::Value& equipments = root["Equipments"] = Json::Value(Json::arrayValue);
  for (const Equipment* equipment : equipments_)
    equipments.append(snEntry(equipment->getSN(), "Level", equipment->getLevel()));
  Json::Value& items = root["Items"] = Json::Value(Json::arrayValue);
  for (const Item* item : items_) items.append(snEntry(item->getSN(), "UseTime", item->getUseTime()));

  if (equippedHero_) {
    Json::Value& hero = root["EquippedHero"] = Json::Value(Json::arrayValue);
    hero.append(snEntry(equippedHero_->getSN(), "Level", equippedHero_->getLevel()));
  }
  Json::Value& equippedWeapons = root["EquippedWeapons"] = Json::Value(Json::arrayValue);
  for (const Weapon* weapon : equippedWeapons_)
    equippedWeapons.append(snEntry(weapon->getSN(), "Level", weapon->getLevel()));
  Json::Value& equippedEquipments = root["EquippedEquipments"] = Json::Value(Json::arrayValue);
  for (const Equipment* equipment : equippedEquipments_) equippedEquipments.append(snEntry(equipment->getSN()));
  Json::Value& equippedItems = root["EquippedItems"] = Json::Value(Json::arrayValue);
  for (const Item* item : equippedItems_) equippedItems.append(snEntry(item->getSN()));
  Json::Value& passed = root["PassedRounds"] = Json::Value(Json::arrayValue);
  for (int sn : passedRounds_) passed.append(snEntry(sn));

  Json::Value& login = root["NDayLoginInfo"] = Json::Value(Json::objectValue);
  login["Year"] = loginYear;
  login["Month"] = loginMonth;
  login["Day"] = loginDay;
  login["Hour"] = loginHour;
  login["PlayDays"] = playDays;
  login["IsGet"] = isGet;
  return root;
}

void Player::save() {
  if (loading_) return;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "\t";
  const std::string text = Json::writeString(builder, toJson());
  const std::string encoded = CryptMgr::getInstance()->encode(text);
  if (encoded.empty()) {
    WF_LOG_ERROR(kTag, "\"%s\": the profile could not be encoded; not saved", kUserDataKey);
    return;
  }
  if (!engine::UserDefault::getInstance()->setStringForKey(kUserDataKey, encoded))
    WF_LOG_ERROR(kTag, "\"%s\": the settings file could not be written; the next save retries", kUserDataKey);
}

// ---- money, progress, owned lists ----

bool Player::moneyChange(int delta) {
  const std::int64_t sum = static_cast<std::int64_t>(money_) + delta;
  money_ = static_cast<int>(std::clamp<std::int64_t>(sum, 0, kMaxMoney));
  save();
  return true;
}

void Player::addPassedRound(int sn) {
  if (std::find(passedRounds_.begin(), passedRounds_.end(), sn) == passedRounds_.end()) passedRounds_.push_back(sn);
}

void Player::addWeapon(Weapon* weapon) {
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
  equippedHero_->getWeapons().pushBack(weapon);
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
  equippedItems_.pushBack(item);
  equippedHero_->getItems().pushBack(item);
  save();
}

void Player::deleteEquippedWeapon(Weapon* weapon) {
  if (!equippedWeapons_.contains(weapon)) {
    WF_ASSERT(false, "player not equip this weapon");
    return;
  }
  equippedWeapons_.erase(weapon);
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
  Hero* hero = buildRecord<Hero>(equippedHero_->getSN());
  hero->init();
  hero->setLevel(equippedHero_->getLevel());
  for (const Weapon* owned : equippedHero_->getWeapons()) {
    const auto weapon = engine::RefPtr<Weapon>::adopt(buildRecord<Weapon>(owned->getSN()));
    weapon->init();
    weapon->setLevel(owned->getLevel());
    hero->getWeapons().pushBack(weapon.get());
  }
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
    weapons_.pushBack(weapon.get());
    equippedWeapons_.pushBack(weapon.get());
    equippedHero_->getWeapons().pushBack(weapon.get());
  } else {
    WF_LOG_ERROR(kTag, "reset: no equipped hero, so no default weapon is given");
  }
  equipments_.clear();
  for (Item* item : items_) item->setUseTime(0);
  equippedEquipments_.clear();
  equippedItems_.clear();
  passedRounds_.clear();

  userName_.clear();
  allPlayTimeSpan_ = 0;
  playingSceneSN_ = 0;
  timeRecord_ = 0;
  money_ = 0;
  maxWeaponCount_ = maxItemCount_ = maxEquipCount_ = 1;
  loginDays_ = 1;
  playerEnergy_ = kResetEnergy;
  isFristPlay_ = true;
  engine::UserDefault::getInstance()->setIntegerForKey(kSceneKey, kResetScene);
  save();
}
