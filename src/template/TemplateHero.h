// TemplateHero: the hero's design record (base of Hero) with its level table.
#pragma once

#include <string>
#include <vector>

#include "template/AroundBox.h"
#include "template/TemplateBase.h"

// One row of the hero's level table ("LevelUp").
class HeroLevelUp : public TemplateBase {
 public:
  int heroLevel = 0;  // "HeroLevel": the level this row describes
  int hp = 0;         // "Hp": hit points (and maximum) at that level
  int attack = 0;     // "Attack"
  int defence = 0;    // "Defence"
  int power = 0;      // "Power": shown on the upgrade screen
  int money = 0;      // "Money": price of the upgrade that reaches this row

  bool ReadJsonImpl(const Json::Value& json) override;
};

class TemplateHero : public TemplateBase {
 public:
  int sn = 0;
  std::string showName;      // "ShowName"
  ArmatureFile model;        // "Model"
  float modelScale = 0.0f;   // "ModelScale"
  aroundBox phyAroundBox;    // "phyAroundBox"
  int initHP = 0;            // "initHP": level-1 hit points (also the maximum)
  int initEnergy = 0;        // "initEnergy": maximum power (super-skill gauge)
  int initAttack = 0;        // "initAttack"
  int initDefence = 0;       // "initDefence"
  int deafultWeapon = 0;     // "DeafultWeapon" (the data key's spelling): weapon given on a profile reset
  int deafultQteWeapon = 0;  // "DeafultQteWeapon" (the data key's spelling): kept, unused in battle
  int weaponNum = 0;         // "WeaponNum": weapon slots open from the start
  int addWeapon2Money = 0;   // "AddWeapon2Money"
  int addWeapon3Money = 0;   // "AddWeapon3Money"
  int itemNum = 0;           // "ItemNum": item slots open from the start
  int addItem2Money = 0;     // "AddItem2Money"
  int addItem3Money = 0;     // "AddItem3Money"
  int equipNum = 0;          // "EquipNum": equipment slots open from the start
  int addEquip2Money = 0;    // "AddEquip2Money"
  int addEquip3Money = 0;    // "AddEquip3Money"
  int speed = 0;             // "Speed": walk speed (also the maximum)
  int bigSkill = 0;          // "BigSkill": skill serial number
  std::vector<HeroLevelUp> levelUp;  // "LevelUp", in file order

  bool ReadJsonImpl(const Json::Value& json) override;

 protected:
  int getSNImpl() const override { return sn; }
};
