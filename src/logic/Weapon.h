// Weapon: one of the hero's weapons — its design record, its upgrade level
// and the skill that level casts. It is a node so that the battle can add it
// to the battle layer, step it every frame and turn it towards the aim.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "template/TemplateSkill.h"
#include "template/TemplateWeapon.h"

class Weapon : public TemplateWeapon, public engine::Node {
 public:
  Weapon() = default;
  ~Weapon() override = default;
  const char* getClassName() const override { return "Weapon"; }

  // Always succeeds.
  bool init() override;

  // 1 for a new weapon; selects the "WeaponLevelUp" row.
  virtual int getLevel() const { return level_; }
  virtual void setLevel(int level) { level_ = level; }

  // The first "WeaponLevelUp" row of the current level, or null.
  const UWeaponLevelUp* getLevelUp() const;
  // The skill of the weapon's level, built on the first call that finds a
  // row and kept for the weapon's life (a later level change does not
  // replace it); null while no row matches. Read for its record values only.
  const TemplateSkill* getSkill();
  // The level skill's "IsCharge" (1 = charged by holding the aim), 0 without one.
  int getSkillIsCharge();

  // The record's armature files, then those of the current level's skill,
  // each once, in order of first appearance.
  std::vector<std::string> getAllArmatureFilename() const;

 private:
  int level_ = 1;
  std::unique_ptr<TemplateSkill> levelSkill_;
};
