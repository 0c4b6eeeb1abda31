// Reading a weapon's record.
#include "template/TemplateWeapon.h"

// Copies a weapon's record and its level rows into fields, returning true unconditionally. A row
// names its skill by serial number, so reading a weapon does not load the skills it casts.
bool UWeaponLevelUp::ReadJsonImpl(const Json::Value& json) {
  read(json, "Level", level);
  read(json, "Skill", skill);
  read(json, "Money", money);
  return true;
}

bool TemplateWeapon::ReadJsonImpl(const Json::Value& json) {
  read(json, "sn", sn);
  read(json, "ShowName", showName);
  read(json, "ModelIndex", modelIndex);
  read(json, "CastEffect", castEffect);
  read(json, "CastEffectScale", castEffectScale);
  read(json, "IconPath", iconPath);
  read(json, "UnlockRound", unlockRound);
  read(json, "IsAutoFire", isAutoFire);
  read(json, "WeaponHand", weaponHand);
  read(json, "WeaponUnlockPrice", weaponUnlockPrice);
  readRecords(json, "WeaponLevelUp", weaponLevelUp);
  return true;
}
