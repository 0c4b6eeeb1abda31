// TemplateWeapon: a weapon's design record (base of Weapon) with its level
// table, which names the skill the weapon casts at each level.
#pragma once

#include <string>
#include <vector>

#include "template/TemplateBase.h"

// One row of a weapon's level table ("WeaponLevelUp").
class UWeaponLevelUp : public TemplateBase {
 public:
  int level = 0;  // "Level"
  int skill = 0;  // "Skill": skill serial number cast at that level
  int money = 0;  // "Money": price of the upgrade that reaches this row

  bool ReadJsonImpl(const Json::Value& json) override;
};

class TemplateWeapon : public TemplateBase {
 public:
  int sn = 0;
  std::string showName;           // "ShowName"
  int modelIndex = 0;             // "ModelIndex": display on the hero's weapon bone; negative = unchanged
  ArmatureFile castEffect;        // "CastEffect": muzzle effect
  float castEffectScale = 1.0f;   // "CastEffectScale"
  std::string iconPath;           // "IconPath": sprite-frame name
  int unlockRound = 0;            // "UnlockRound": stage whose win unlocks it
  int isAutoFire = 2;             // "IsAutoFire": 1 = cast movement loops
  int weaponHand = 0;             // "WeaponHand": selects cast bone and aiming pose
  int weaponUnlockPrice = 0;      // "WeaponUnlockPrice"
  std::vector<UWeaponLevelUp> weaponLevelUp;  // "WeaponLevelUp", in file order

  bool ReadJsonImpl(const Json::Value& json) override;

 protected:
  int getSNImpl() const override { return sn; }
};
