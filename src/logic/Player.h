// Player: the player's profile — money, energy, the heroes, weapons,
// equipment and items owned and equipped, stage progress, tutorial position
// and daily-login bookkeeping. It loads once from the settings store
// ("userData", encoded; the packaged "config.json" on a first launch) and
// writes itself back, encoded, after every change that must survive.
// Storage is PlayerStorage.cpp; the rules are Player.cpp.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "logic/Equipment.h"
#include "logic/Hero.h"
#include "logic/Item.h"
#include "logic/Weapon.h"

class Player final {
 public:
  // Money never leaves [0, kMaxMoney].
  static constexpr int kMaxMoney = 999'999'999;

  // The profile with its construction defaults, made on the first call (not loaded).
  static Player* getInstance();
  // Destroys the profile; asserts "must init" when there is none.
  static void release();

  // Loads the stored profile (see docs/profile.md). Called once at start-up.
  void init();
  // Writes the profile under "userData"; does nothing while loading.
  void save();
  // The profile in the save format (what save() encodes).
  Json::Value toJson() const;

  // Setters only store: callers save when they want the change kept.
  virtual const std::string& getUserName() const { return userName_; }
  virtual void setUserName(std::string name) { userName_ = std::move(name); }
  virtual engine::RefVector<Hero>& getHeroes() { return heroes_; }
  virtual engine::RefVector<Weapon>& getWeapons() { return weapons_; }
  virtual engine::RefVector<Equipment>& getEquipments() { return equipments_; }
  // One object for every item of the game's "AllItem", owned or not (uses 0).
  virtual engine::RefVector<Item>& getItems() { return items_; }
  virtual int getMaxWeaponCount() const { return maxWeaponCount_; }
  virtual void setMaxWeaponCount(int count) { maxWeaponCount_ = count; }
  virtual int getMaxItemCount() const { return maxItemCount_; }
  virtual void setMaxItemCount(int count) { maxItemCount_ = count; }
  virtual int getMaxEquipCount() const { return maxEquipCount_; }
  virtual void setMaxEquipCount(int count) { maxEquipCount_ = count; }
  virtual int getLoginDays() const { return loginDays_; }
  virtual void setLoginDays(int days) { loginDays_ = days; }
  virtual int getAllPlayTimeSpan() const { return allPlayTimeSpan_; }
  virtual void setAllPlayTimeSpan(int span) { allPlayTimeSpan_ = span; }
  virtual int getPlayerEnergy() const { return playerEnergy_; }
  virtual void setPlayerEnergy(int energy) { playerEnergy_ = energy; }
  // Seconds since the epoch of the last energy regeneration step.
  virtual long getTimeRecord() const { return timeRecord_; }
  virtual void setTimeRecord(long seconds) { timeRecord_ = seconds; }
  virtual int getPlayingSceneSN() const { return playingSceneSN_; }
  virtual void setPlayingSceneSN(int sn) { playingSceneSN_ = sn; }
  // Seconds until the energy is full, as the energy timer last computed it.
  virtual int getPlayerInformTime() const { return playerInformTime_; }
  virtual void setPlayerInformTime(int seconds) { playerInformTime_ = seconds; }
  virtual bool getIsFristPlay() const { return isFristPlay_; }
  virtual void setIsFristPlay(bool first) { isFristPlay_ = first; }
  // Not saved: whether the start advertisement was shown in this run.
  virtual bool getIsShowStartAd() const { return isShowStartAd_; }
  virtual void setIsShowStartAd(bool shown) { isShowStartAd_ = shown; }
  virtual int getGuideSN() const { return guideSN_; }
  virtual void setGuideSN(int sn) { guideSN_ = sn; }

  int getMoney() const { return money_; }
  // money + delta, limited to [0, kMaxMoney] without overflow; saves; true.
  bool moneyChange(int delta);

  // Stage progress: serial numbers of the stages won, each once, in order of first win.
  const std::vector<int>& getPassedRounds() const { return passedRounds_; }
  // Appends `sn` unless present. Does not save.
  void addPassedRound(int sn);

  // Append to the owned list unless an owned object has the same serial
  // number; save only when appended.
  void addWeapon(Weapon* weapon);
  void addEquipment(Equipment* equipment);

  // One of the owned heroes, or null.
  Hero* getEquippedHero() const { return equippedHero_.get(); }
  // Asserts "player not have this hero" and keeps the old one when not owned. Does not save.
  void setEquippedHero(Hero* hero);

  // The loadout. Each equipped object is also owned, and every change is
  // made to the equipped hero's own list too; each successful change saves.
  // An object that is not owned (or a weapon or equipment equipped already)
  // is refused with an assertion, so the lists stay consistent.
  const engine::RefVector<Weapon>& getEquippedWeapons() const { return equippedWeapons_; }
  const engine::RefVector<Equipment>& getEquippedEquipments() const { return equippedEquipments_; }
  // An item may be equipped more than once.
  const engine::RefVector<Item>& getEquippedItems() const { return equippedItems_; }
  void addEquippedWeapon(Weapon* weapon);
  void addEquippedEquipment(Equipment* equipment);
  void addEquippedItem(Item* item);
  void deleteEquippedWeapon(Weapon* weapon);
  void deleteEquippedEquipment(Equipment* equipment);
  // Removes the item's first occurrence.
  void deleteEquippedItem(Item* item);
  // Puts the equipped weapons (equipment) in the order the loadout shows them
  // (others keep their places after them) and saves if the order changed:
  // the battle fills its slots in this order.
  void orderEquippedWeapons(const std::vector<Weapon*>& order);
  void orderEquippedEquipments(const std::vector<Equipment*>& order);

  // A fresh battle copy of the equipped hero: same level, fresh weapons at
  // the equipped weapons' levels, the same item and equipment objects, its
  // armature set up. Owned by the caller (one reference); null, logged,
  // without an equipped hero.
  Hero* createNewEquippedHero() const;
  // The armature files of the equipped weapons, then of the equipped items,
  // each once, in order of first appearance.
  std::vector<std::string> getAllArmatureFilename() const;

  // The settings screen's profile reset: the equipped hero back to level 1
  // with only his default weapon, no equipment, no item uses, no progress,
  // starting values; "scene" = 30045; saves. Heroes, tutorial step and
  // daily-login fields stay.
  void reset();

  // Daily-login bookkeeping, written by the daily-reward dialog and saved
  // under "NDayLoginInfo": local date and hour of the last collection, the
  // series day last collected (1..7), and whether the stored day's reward
  // is still to be collected.
  int loginYear = 0;
  int loginMonth = 0;
  int loginDay = 0;
  int loginHour = 0;
  int playDays = 0;
  bool isGet = false;

  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

 private:
  Player();
  ~Player();

  // Storage (PlayerStorage.cpp).
  // The stored profile parsed: decoded "userData", else the packaged file
  // (stored plain under "userData"). A stored text that neither decodes and
  // parses nor is the plain packaged text is kept aside first. False when
  // there is nothing to read.
  bool readStoredProfile(Json::Value& root);
  static std::string readPackagedText();
  void keepDamagedText(const std::string& stored, const std::string& why);
  // Equips an owned hero, or gives the starting profile's hero, so a battle can start.
  void ensureHero();
  void readProfile(const Json::Value& root);
  void creditOfflineEnergy();
  void readEquippedLists(const Json::Value& root);

  // Rules (Player.cpp).
  void clearLists();
  bool canEquip(const char* what) const;

  // The first object of `list` with serial number `sn`, or null.
  template <class T>
  static T* findBySN(const engine::RefVector<T>& list, int sn) {
    for (T* object : list)
      if (object->getSN() == sn) return object;
    return nullptr;
  }

  std::string userName_;
  engine::RefVector<Hero> heroes_;
  engine::RefVector<Weapon> weapons_;
  engine::RefVector<Equipment> equipments_;
  engine::RefVector<Item> items_;
  int maxWeaponCount_ = 1;
  int maxItemCount_ = 1;
  int maxEquipCount_ = 1;
  int loginDays_ = 0;
  int allPlayTimeSpan_ = 0;
  int playerEnergy_ = 1;
  long timeRecord_ = 0;
  int playingSceneSN_ = 30002;
  int playerInformTime_ = 0;
  bool isFristPlay_ = false;
  bool isShowStartAd_ = false;
  int guideSN_ = 11;
  int money_ = 0;
  engine::RefPtr<Hero> equippedHero_;
  engine::RefVector<Weapon> equippedWeapons_;
  engine::RefVector<Equipment> equippedEquipments_;
  engine::RefVector<Item> equippedItems_;
  std::vector<int> passedRounds_;
  bool loading_ = true;
  // Stored entries the data has no record for, by save key, written back as they were.
  Json::Value kept_{Json::objectValue};
  // A damaged stored text could not be copied aside: saving would destroy it.
  bool saveRefused_ = false;
  // The player was told that progress cannot be saved.
  bool unsavedReported_ = false;
};
