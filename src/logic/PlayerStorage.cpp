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
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "logic/Player.h"
#include "logic/Records.h"
#include "logic/UI/Game.h"

namespace {

constexpr const char* kTag = "Player";
constexpr const char* kUserDataKey = "userData";
constexpr const char* kConfigFile = "config.json";
// Loadout slots of each kind the loadout screen has.
constexpr int kMaxSlots = 3;
// A time record past the year 3000 is no clock's.
constexpr long kMaxTimeRecord = 32'503'680'000L;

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

// The text as a JSON object; false with the reason otherwise.
bool parseProfile(const std::string& text, Json::Value& root, std::string& why) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &why);
  } catch (const Json::Exception& e) {  // nesting beyond the reader's limit
    why = e.what();
  }
  if (!parsed) {
    std::replace(why.begin(), why.end(), '\n', ' ');
    return false;
  }
  if (!root.isObject()) {
    why = "not a JSON object";
    return false;
  }
  return true;
}

// `value` limited to [lo, hi]; a value outside is logged with the key.
template <class T>
T clampLoaded(const char* key, T value, T lo, T hi) {
  if (value >= lo && value <= hi) return value;
  const T limited = std::clamp(value, lo, hi);
  WF_LOG_WARN(kTag, "profile: \"%s\" %lld is out of range %lld..%lld; %lld used", key,
              static_cast<long long>(value), static_cast<long long>(lo), static_cast<long long>(hi),
              static_cast<long long>(limited));
  return limited;
}

// Each {"SN", "Level"} entry of the array at `key`, built from its record,
// initialised and levelled; a stored level below `minLevel` becomes `minLevel`.
// An entry whose record the data no longer holds is kept as it was stored in
// `kept`, so the next save writes it back for a later data to find again.
template <class T>
void readLevelled(const Json::Value& root, const char* key, int minLevel, engine::RefVector<T>& into,
                  Json::Value& kept) {
  for (const Json::Value* e : readObjects(root, key)) {
    const int sn = readInt(*e, "SN");
    const auto object = engine::RefPtr<T>::adopt(buildRecord<T>(sn));
    if (object->getSN() != sn || sn == 0) {
      WF_LOG_WARN(kTag, "profile: \"%s\" entry %d has no record; kept as stored, left out of play", key, sn);
      kept[key].append(*e);
      continue;
    }
    object->init();
    object->setLevel(std::max(readInt(*e, "Level"), minLevel));
    into.pushBack(object.get());
  }
}

// Whether the entries kept under `key` name serial number `sn`.
bool keeps(const Json::Value& kept, const char* key, int sn) {
  for (const Json::Value& e : memberOf(kept, key))
    if (readInt(e, "SN") == sn) return true;
  return false;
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

// `list` with the entries kept under `key` behind it.
Json::Value withKept(Json::Value list, const Json::Value& kept, const char* key) {
  for (const Json::Value& e : memberOf(kept, key)) list.append(e);
  return list;
}

}  // namespace

// ---- loading ----

void Player::init() {
  loading_ = true;
  saveRefused_ = false;
  clearLists();
  kept_ = Json::Value(Json::objectValue);
  // The energy rules and the item catalogue live there; it also starts the energy timer.
  Game::getInstance();
  Json::Value root;
  if (readStoredProfile(root)) readProfile(root);
  ensureHero();
  loading_ = false;
}

bool Player::readStoredProfile(Json::Value& root) {
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  const std::string stored = settings->getStringForKey(kUserDataKey);
  std::string why;
  if (!stored.empty()) {
    const std::string decoded = CryptMgr::getInstance()->decode(stored);
    if (!decoded.empty() && parseProfile(decoded, root, why)) return true;
    Json::Value plain;
    std::string plainWhy;
    if (decoded.empty() && parseProfile(stored, plain, plainWhy)) {
      // The normal case until the first save: the packaged profile is stored plain.
      WF_LOG_INFO(kTag, "\"%s\" holds no encoded profile; reading %s", kUserDataKey, kConfigFile);
    } else {
      keepDamagedText(stored, decoded.empty() ? "it does not decode" : why);
    }
  }
  const std::string packaged = readPackagedText();
  if (packaged.empty()) return false;
  if (!saveRefused_ && !settings->setStringForKey(kUserDataKey, packaged))
    WF_LOG_ERROR(kTag, "\"%s\": the settings file could not be written", kUserDataKey);
  root = Json::Value();
  if (parseProfile(packaged, root, why)) return true;
  WF_LOG_ERROR(kTag, "%s: %s; the profile starts from its defaults", kConfigFile, why.c_str());
  return false;
}

std::string Player::readPackagedText() {
  const std::optional<std::string> packaged = engine::FileUtils::getInstance()->getDataFromFile(kConfigFile);
  if (!packaged || packaged->empty()) {
    WF_LOG_ERROR(kTag, "%s: missing or empty; the profile starts from its defaults", kConfigFile);
    return "";
  }
  return *packaged;
}

void Player::keepDamagedText(const std::string& stored, const std::string& why) {
  const std::string copy = engine::UserDefault::getInstance()->keepCopyAside(kUserDataKey, stored);
  if (copy.empty()) {
    // Without a copy the stored text is the only one: never write over it.
    saveRefused_ = true;
    WF_LOG_ERROR(kTag, "\"%s\" is damaged (%s) and no copy could be kept; progress will not be saved in this run",
                 kUserDataKey, why.c_str());
    return;
  }
  WF_LOG_WARN(kTag, "\"%s\" is damaged (%s); it is kept as \"%s\" and the game starts from the starting profile",
              kUserDataKey, why.c_str(), copy.c_str());
}

void Player::ensureHero() {
  if (!equippedHero_ && !heroes_.empty()) {
    WF_LOG_WARN(kTag, "profile: no equipped hero; hero %d equipped", heroes_.front()->getSN());
    equippedHero_.reset(heroes_.front());
  }
  if (equippedHero_) return;
  // A battle needs a hero: the starting profile's, with his default weapon.
  Json::Value start;
  std::string why;
  const std::string packaged = readPackagedText();
  int sn = 0, level = 1;
  if (!packaged.empty() && parseProfile(packaged, start, why)) {
    const auto equipped = readObjects(start, "EquippedHero");
    const auto owned = readObjects(start, "Heroes");
    const Json::Value* first = !equipped.empty() ? equipped.front() : !owned.empty() ? owned.front() : nullptr;
    if (first) {
      sn = readInt(*first, "SN");
      level = std::max(readInt(*first, "Level"), 1);
    }
  }
  if (sn == 0) {
    WF_LOG_ERROR(kTag, "profile: no hero, and %s names none to start with", kConfigFile);
    return;
  }
  const auto hero = engine::RefPtr<Hero>::adopt(buildRecord<Hero>(sn));
  hero->init();
  hero->setLevel(level);
  heroes_.pushBack(hero.get());
  equippedHero_.reset(hero.get());
  WF_LOG_WARN(kTag, "profile: no hero owned; the starting hero %d is given", sn);
  if (!equippedWeapons_.empty() || hero->deafultWeapon == 0) return;
  Weapon* weapon = findBySN(weapons_, hero->deafultWeapon);
  if (!weapon) {
    const auto made = engine::RefPtr<Weapon>::adopt(buildRecord<Weapon>(hero->deafultWeapon));
    made->init();
    made->setLevel(1);
    weapons_.pushBack(made.get());
    weapon = made.get();
  }
  addEquippedWeapon(weapon);
}

void Player::readProfile(const Json::Value& root) {
  const Game* game = Game::getInstance();

  userName_ = readString(root, "UserName");
  maxWeaponCount_ = clampLoaded("MaxWeaponCount", readInt(root, "MaxWeaponCount"), 1, kMaxSlots);
  maxItemCount_ = clampLoaded("MaxItemCount", readInt(root, "MaxItemCount"), 1, kMaxSlots);
  maxEquipCount_ = clampLoaded("MaxEquipCount", readInt(root, "MaxEquipCount"), 1, kMaxSlots);
  loginDays_ = readInt(root, "LoginDays");
  allPlayTimeSpan_ = readInt(root, "AllPlayTimeSpan");
  playerEnergy_ = readInt(root, "PlayerEnergy");
  timeRecord_ = clampLoaded("TimeRecord", readLong(root, "TimeRecord"), 0L, kMaxTimeRecord);
  playerInformTime_ = readInt(root, "PlayerInformTime");
  money_ = clampLoaded("Money", readInt(root, "Money"), 0, kMaxMoney);
  playingSceneSN_ = readInt(root, "PlayingSceneSN");
  guideSN_ = readInt(root, "GuideSN");
  isFristPlay_ = readBool(root, "IsFristPlay");

  creditOfflineEnergy();

  // A hero's stored level stands as it is; weapons and equipment start at 1.
  readLevelled(root, "Heroes", INT_MIN, heroes_, kept_);
  readLevelled(root, "Weapons", 1, weapons_, kept_);
  readLevelled(root, "Equipments", 1, equipments_, kept_);
  for (int sn : game->allItem) {
    const auto item = engine::RefPtr<Item>::adopt(buildRecord<Item>(sn));
    items_.pushBack(item.get());
    item->init();
    item->setUseTime(0);
  }
  for (const Json::Value* e : readObjects(root, "Items")) {
    const int sn = readInt(*e, "SN");
    if (Item* item = findBySN(items_, sn)) {
      item->setUseTime(clampLoaded("UseTime", readInt(*e, "UseTime"), 0, INT_MAX));
    } else {
      WF_LOG_WARN(kTag, "profile: item %d is not one of the game's items; kept as stored, left out of play", sn);
      kept_["Items"].append(*e);
    }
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
    else if (keeps(kept_, "Weapons", sn)) kept_["EquippedWeapons"].append(*e);
    else WF_LOG_WARN(kTag, "profile: equipped weapon %d is not owned; ignored", sn);
  }
  for (const Json::Value* e : equipments) {
    const int sn = readInt(*e, "SN");
    if (Equipment* equipment = findBySN(equipments_, sn)) addEquippedEquipment(equipment);
    else if (keeps(kept_, "Equipments", sn)) kept_["EquippedEquipments"].append(*e);
    else WF_LOG_WARN(kTag, "profile: equipped equipment %d is not owned; ignored", sn);
  }
  for (const Json::Value* e : items) {
    const int sn = readInt(*e, "SN");
    if (Item* item = findBySN(items_, sn)) addEquippedItem(item);
    else if (keeps(kept_, "Items", sn)) kept_["EquippedItems"].append(*e);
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

  root["Heroes"] = withKept(levelledList(heroes_), kept_, "Heroes");
  root["Weapons"] = withKept(levelledList(weapons_), kept_, "Weapons");
  root["Equipments"] = withKept(levelledList(equipments_), kept_, "Equipments");
  Json::Value items(Json::arrayValue);
  for (const Item* item : items_) items.append(snEntry(item->getSN(), "UseTime", item->getUseTime()));
  root["Items"] = withKept(std::move(items), kept_, "Items");

  if (equippedHero_) {
    Json::Value& hero = root["EquippedHero"] = Json::Value(Json::arrayValue);
    hero.append(snEntry(equippedHero_->getSN(), "Level", equippedHero_->getLevel()));
  }
  root["EquippedWeapons"] = withKept(levelledList(equippedWeapons_), kept_, "EquippedWeapons");
  root["EquippedEquipments"] = withKept(snList(equippedEquipments_), kept_, "EquippedEquipments");
  root["EquippedItems"] = withKept(snList(equippedItems_), kept_, "EquippedItems");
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
  if (saveRefused_) {
    WF_LOG_ERROR(kTag, "\"%s\": not saved, the damaged stored text has no copy yet", kUserDataKey);
    return;
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "\t";
  // Strings as their bytes: escaping re-decodes them as UTF-8 and garbles any
  // that are not (a kept entry from a damaged or foreign save).
  builder["emitUTF8"] = true;
  const std::string text = Json::writeString(builder, toJson());
  const std::string encoded = CryptMgr::getInstance()->encode(text);
  if (encoded.empty()) {
    WF_LOG_ERROR(kTag, "\"%s\": the profile could not be encoded; not saved", kUserDataKey);
    return;
  }
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  if (settings->setStringForKey(kUserDataKey, encoded)) {
    if (unsavedReported_) WF_LOG_INFO(kTag, "progress is saved again");
    unsavedReported_ = false;
    return;
  }
  WF_LOG_ERROR(kTag, "\"%s\": the settings file could not be written; the next save retries", kUserDataKey);
  if (unsavedReported_) return;
  // Once a run: the player should know before playing on.
  unsavedReported_ = true;
  engine::showMessageBox("Progress cannot be saved",
                         settings->whyUnsaved() + ". The game goes on, but what you do now may be lost.");
}
