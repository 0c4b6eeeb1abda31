// The weapon's level, its level skill and its armature files.
#include "logic/Weapon.h"

#include "logic/ArmatureFiles.h"
#include "logic/Records.h"

bool Weapon::init() { return engine::Node::init(); }

const UWeaponLevelUp* Weapon::getLevelUp() const {
  for (const UWeaponLevelUp& row : weaponLevelUp)
    if (row.level == level_) return &row;
  return nullptr;
}

const TemplateSkill* Weapon::getSkill() {
  if (levelSkill_) return levelSkill_.get();
  if (const UWeaponLevelUp* row = getLevelUp()) levelSkill_.reset(buildRecord<TemplateSkill>(row->skill));
  return levelSkill_.get();
}

int Weapon::getSkillIsCharge() {
  const TemplateSkill* skill = getSkill();
  return skill ? skill->isCharge : 0;
}

std::vector<std::string> Weapon::getAllArmatureFilename() const {
  std::vector<std::string> files;
  appendArmatureFiles(files, getArmatureFiles());
  if (const UWeaponLevelUp* row = getLevelUp()) appendArmatureFiles(files, skillArmatureFiles(row->skill));
  return files;
}
