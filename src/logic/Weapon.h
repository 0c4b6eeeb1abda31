// Weapon: one of the hero's weapons — its design record, its upgrade level
// and the skill that level casts. It is a node so that the battle can add it
// to the battle layer, step it every frame and turn it towards the aim. It
// readies a fresh skill for each shot, accumulates charge while a charge
// skill is held, hands the skill over when the hero fires, and keeps the
// cool-down and overheat bookkeeping that decides when the next shot may come.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "template/TemplateSkill.h"
#include "template/TemplateWeapon.h"

class Skill;

class Weapon : public TemplateWeapon, public engine::Node {
 public:
  Weapon();
  ~Weapon() override;
  const char* getClassName() const override { return "Weapon"; }

  // Always succeeds. The frame step runs while the weapon is on the battle layer.
  bool init() override;
  void onEnter() override;
  // Stops the step and lets a ready skill go.
  void onExit() override;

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

  // ---- firing ----
  // A fresh skill of the current level's row, held until Cast. Refused while
  // one is held, while cooling down, or without a row.
  bool CreateReadySkill();
  // Hands the ready skill over, autoreleased (the skill manager holds it),
  // with the angle and the charge held; starts the cool-down. Null, with an
  // assertion, without one.
  Skill* Cast(float radians);
  Skill* getReadySkill() const { return readySkill_.get(); }
  // Charge progress 0..100 of the ready skill.
  float getChargePercent() const;
  // Milliseconds the ready charge skill has been held.
  float getChargeTime() const { return chargeTime_; }
  void stopCharge();
  void resetTimespan() { chargeTime_ = 0.0f; }
  void resetCoolDownTimespan() { coolDownLeft_ = 0.0f; }
  float getCoolDownLeft() const { return coolDownLeft_; }
  bool isInCD() const { return isInCD_; }

  virtual float getShootRadian() const { return shootRadian_; }
  virtual void setShootRadian(float radians) { shootRadian_ = radians; }
  virtual bool getIsInAttackState() const { return isInAttackState_; }
  virtual void setIsInAttackState(bool on) { isInAttackState_ = on; }
  virtual bool getIsInForceCooldown() const { return isInForceCooldown_; }
  virtual void setIsInForceCooldown(bool on) { isInForceCooldown_ = on; }
  virtual int getOverheatValue() const { return overheatValue_; }
  virtual void setOverheatValue(int value) { overheatValue_ = value; }
  // Heat 0..100 of the level skill's "MaxOverHeatValue"; 0 (logged once)
  // for a skill that overheats without an overheat maximum.
  float getOverheatPercent();

  // Charge, cool-down and overheat, every frame.
  void update(float dt) override;

  // The record's armature files, then those of the current level's skill,
  // each once, in order of first appearance.
  std::vector<std::string> getAllArmatureFilename() const;

 private:
  engine::RefPtr<Skill> readySkill_;
  int level_ = 1;
  float shootRadian_ = 0.0f;
  bool isInAttackState_ = false;
  bool isInForceCooldown_ = false;
  int overheatValue_ = 0;
  float chargeTime_ = 0.0f;
  float coolDownLeft_ = 0.0f;
  std::unique_ptr<TemplateSkill> levelSkill_;
  bool isInCD_ = false;
  bool reportedNoOverheat_ = false;
};
