// TemplateEquipment: an equipment piece's design record (base of Equipment)
// with its level table, which names the buff each level gives.
#pragma once

#include <string>
#include <vector>

#include "template/TemplateBase.h"

// One row of an equipment's level table ("EquipmentLevel").
class ULevelUp : public TemplateBase {
 public:
  int level = 0;              // "level"
  int buff = 0;               // "buff": buff serial number given at that level
  int money = 0;              // "money": price of the upgrade that reaches this row
  std::string effectExplain;  // "effect_explain": shown on the upgrade screen

  bool ReadJsonImpl(const Json::Value& json) override;
};

class TemplateEquipment : public TemplateBase {
 public:
  int sn = 0;
  std::string showName;           // "ShowName"
  std::string iconPath;           // "IconPath": sprite-frame name
  int slots = 0;                  // "Slots"
  int equipmentUnlockPrice = 0;   // "EquipmentUnlockPrice"
  int unlockRound = 0;            // "UnlockRound": stage whose win unlocks it
  std::vector<ULevelUp> equipmentLevel;  // "EquipmentLevel", in file order

  bool ReadJsonImpl(const Json::Value& json) override;

 protected:
  int getSNImpl() const override { return sn; }
};
