// The player's profile in storage: reading the stored text, parsing it into
// the profile with the offline energy credit, and writing it back encoded.
#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/CryptMgr.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "logic/Player.h"
#include "logic/Records.h"
#include "logic/UI/Game.h"

namespace {

constexpr const char* kTag = "Player";
constexpr const char* kUserDataKey = "userData";
constexpr const char* kConfigFile = "config.json";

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

// Each {"SN", "Level"} entry of the array at `key`, built from its record,
// initialised and levelled; a stored level below `minLevel` becomes `minLevel`.
template <class T>
void readLevelled(const Json::Value& root, const char* key, int minLevel, engine::RefVector<T>& into) {
  for (const Json::Value* e : readObjects(root, key)) {
    const auto object = engine::RefPtr<T>::adopt(buildRecord<T>(readInt(*e, "SN")));
    object->init();
    object->setLevel(std::max(readInt(*e, "Level"), minLevel));
    into.pushBack(object.get());
  }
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

// The {"SN", "Level"} array of a levelled list.
template <class T>
Json::Value levelledList(const engine::RefVector<T>& list) {
  Json::Value out(Json::arrayValue);
  for (const T* object : list) out.append(snEntry(object->getSN(), "Level", object->getLevel()));
  return out;
}

// The {"SN"} array of a list.
template <class T>
Json::Value snList(const engine::RefVector<T>& list) {
  Json::Value out(Json::arrayValue);
  for (const T* object : list) out.append(snEntry(object->getSN()));
  return out;
}

}  // namespace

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

  // A hero's stored level stands as it is; weapons and equipment start at 1.
  readLevelled(root, "Heroes", INT_MIN, heroes_);
  readLevelled(root, "Weapons", 1, weapons_);
  readLevelled(root, "Equipments", 1, equipments_);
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

  root["Heroes"] = levelledList(heroes_);
  root["Weapons"] = levelledList(weapons_);
  root["Equipments"] = levelledList(equipments_);
  Json::Value& items = root["Items"] = Json::Value(Json::arrayValue);
  for (const Item* item : items_) items.append(snEntry(item->getSN(), "UseTime", item->getUseTime()));

  if (equippedHero_) {
    Json::Value& hero = root["EquippedHero"] = Json::Value(Json::arrayValue);
    hero.append(snEntry(equippedHero_->getSN(), "Level", equippedHero_->getLevel()));
  }
  root["EquippedWeapons"] = levelledList(equippedWeapons_);
  root["EquippedEquipments"] = snList(equippedEquipments_);
  root["EquippedItems"] = snList(equippedItems_);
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
