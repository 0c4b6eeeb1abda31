// Reading an equipment record.
#include "template/TemplateEquipment.h"

// Fills an equipment piece and its level table from JSON.
bool ULevelUp::ReadJsonImpl(const Json::Value& json) {
  read(json, "level", level);
  read(json, "buff", buff);
  read(json, "money", money);
  read(json, "effect_explain", effectExplain);
  return true;
}

bool TemplateEquipment::ReadJsonImpl(const Json::Value& json) {
  read(json, "sn", sn);
  read(json, "ShowName", showName);
  read(json, "IconPath", iconPath);
  read(json, "Slots", slots);
  read(json, "EquipmentUnlockPrice", equipmentUnlockPrice);
  read(json, "UnlockRound", unlockRound);
  // Rows stay in file order, unsorted by "level"; an element that is not an object still adds a
  // row of defaults.
  readRecords(json, "EquipmentLevel", equipmentLevel);
  return true;
}
