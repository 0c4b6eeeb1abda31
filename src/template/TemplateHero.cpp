// Reading the hero's record.
#include "template/TemplateHero.h"

// Fills a hero's fields, level table included, from JSON members looked up by name. Both readers
// return true unconditionally, so TemplateMgr::get does not discard a hero over a lacking member.
bool HeroLevelUp::ReadJsonImpl(const Json::Value& json) {
  read(json, "HeroLevel", heroLevel);
  read(json, "Hp", hp);
  read(json, "Attack", attack);
  read(json, "Defence", defence);
  read(json, "Power", power);
  read(json, "Money", money);
  return true;
}

// sn comes from the record itself, not from the number asked for, and getSNImpl reports this
// value.
bool TemplateHero::ReadJsonImpl(const Json::Value& json) {
  read(json, "sn", sn);
  read(json, "ShowName", showName);
  read(json, "Model", model);
  read(json, "ModelScale", modelScale);
  readRecord(json, "phyAroundBox", phyAroundBox);
  read(json, "initHP", initHP);
  read(json, "initEnergy", initEnergy);
  read(json, "initAttack", initAttack);
  read(json, "initDefence", initDefence);
  read(json, "DeafultWeapon", deafultWeapon);
  read(json, "DeafultQteWeapon", deafultQteWeapon);
  read(json, "WeaponNum", weaponNum);
  read(json, "AddWeapon2Money", addWeapon2Money);
  read(json, "AddWeapon3Money", addWeapon3Money);
  read(json, "ItemNum", itemNum);
  read(json, "AddItem2Money", addItem2Money);
  read(json, "AddItem3Money", addItem3Money);
  read(json, "EquipNum", equipNum);
  read(json, "AddEquip2Money", addEquip2Money);
  read(json, "AddEquip3Money", addEquip3Money);
  read(json, "Speed", speed);
  read(json, "BigSkill", bigSkill);
  // Nothing sorts or checks the rows afterwards, so a row's index matches its heroLevel only as
  // far as the data lists them that way.
  readRecords(json, "LevelUp", levelUp);
  return true;
}
