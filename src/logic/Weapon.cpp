// The weapon's level skill, readying and casting, charge, cool-down and overheat.
#include "logic/Weapon.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "logic/ArmatureFiles.h"
#include "logic/Records.h"
#include "logic/Skill.h"

// Runs a weapon's firing cycle: a skill is readied from the current level's row, gathers charge
// frame by frame, and is handed out by the cast, which starts the cool-down that blocks the next
// readying. Charge and cool-down are kept in milliseconds, while the frame step arrives in
// seconds. Heat runs beside this cycle and takes its limits and speeds from the cached level
// skill, not from the readied one.
Weapon::Weapon() = default;
Weapon::~Weapon() = default;

bool Weapon::init() { return engine::Node::init(); }

void Weapon::onEnter() {
  engine::Node::onEnter();
  if (!isUpdateScheduled()) scheduleUpdate();
}

void Weapon::onExit() {
  unscheduleUpdate();
  // A skill readied before leaving is gone afterwards, so CreateReadySkill has to run again before
  // the next Cast.
  readySkill_.reset();
  engine::Node::onExit();
}

const UWeaponLevelUp* Weapon::getLevelUp() const {
  for (const UWeaponLevelUp& row : weaponLevelUp)
    if (row.level == level_) return &row;
  return nullptr;
}

const TemplateSkill* Weapon::getSkill() {
  if (levelSkill_) return levelSkill_.get();
  // Without a matching row the cache stays empty, so a later call tries again.
  if (const UWeaponLevelUp* row = getLevelUp()) levelSkill_.reset(buildRecord<TemplateSkill>(row->skill));
  return levelSkill_.get();
}

int Weapon::getSkillIsCharge() {
  const TemplateSkill* skill = getSkill();
  return skill ? skill->isCharge : 0;
}

bool Weapon::CreateReadySkill() {
  // The exact comparison with zero works because update sets an overshot cool-down to 0 instead of
  // leaving it negative.
  if (readySkill_ || coolDownLeft_ != 0.0f) return false;
  const UWeaponLevelUp* row = getLevelUp();
  if (!row) return false;
  chargeTime_ = 0.0f;
  // Every shot is its own object; the cached level skill is never cast.
  readySkill_ = engine::RefPtr<Skill>::adopt(buildRecord<Skill>(row->skill));
  readySkill_->init();
  return true;
}

Skill* Weapon::Cast(float radians) {
  if (!readySkill_) {
    engine::log::assertFailed("Cast without a ready skill", "Weapon", "Cast", 40);
    return nullptr;
  }
  Skill* skill = readySkill_.get();
  skill->setRadians(radians);
  // Fractions of a millisecond are cut off: 1250.7 becomes 1250.
  skill->setChargeTimespan(chargeTime_ > 0.0f ? static_cast<int>(chargeTime_) : 0);
  coolDownLeft_ = static_cast<float>(skill->coolDown);
  // The weapon lets it go; the caller (the skill manager) takes it.
  skill->retain();
  // The extra reference taken just before keeps the skill alive through this reset; autorelease
  // then gives that reference up later.
  readySkill_.reset();
  skill->autorelease();
  skill->setWeapon(this);
  chargeTime_ = 0.0f;
  return skill;
}

float Weapon::getChargePercent() const {
  if (!readySkill_) return 0.0f;
  const int max = readySkill_->charge.maxTimespan;
  // A skill with no maximum counts as full after any charge at all, which also avoids dividing by
  // zero.
  if (max == 0) return chargeTime_ > 0.0f ? 100.0f : 0.0f;
  // With a maximum of 2000, 500 ms gives 25 and 3000 ms is capped at 100.
  return std::min(chargeTime_ / static_cast<float>(max) * 100.0f, 100.0f);
}

void Weapon::stopCharge() {
  chargeTime_ = 0.0f;
  // Dropping the skill this way starts no cool-down, unlike Cast.
  readySkill_.reset();
}

float Weapon::getOverheatPercent() {
  const TemplateSkill* skill = getSkill();
  if (!skill || skill->isOverHeatProtect != 1) return 0.0f;
  const int max = skill->overHeat.maxOverHeatValue;
  if (max <= 0) {
    if (!reportedNoOverheat_)
      WF_LOG_WARN("Weapon", "weapon %d: skill %d overheats without \"OverHeat\" maximum; heat shown as 0 %%", sn,
                  skill->sn);
    reportedNoOverheat_ = true;
    return 0.0f;
  }
  return std::min(static_cast<float>(overheatValue_) / static_cast<float>(max) * 100.0f, 100.0f);
}

void Weapon::update(float dt) {
  if (readySkill_ && readySkill_->isCharge == 1) chargeTime_ += dt * 1000.0f;
  if (coolDownLeft_ > 0.0f) {
    coolDownLeft_ -= dt * 1000.0f;
    if (coolDownLeft_ < 0.0f) coolDownLeft_ = 0.0f;
  }
  const TemplateSkill* skill = getSkill();
  if (skill && skill->isOverHeatProtect == 1) {
    const int max = skill->overHeat.maxOverHeatValue;
    const float up = dt * skill->overHeat.heatUpVelocity;
    const float down = dt * skill->overHeat.coolDownVelocity;
    const auto v = static_cast<float>(overheatValue_);
    // Integer heat: a step below 1 unit moves nothing.
    if (isInAttackState_) overheatValue_ = static_cast<float>(max) > v + up ? static_cast<int>(v + up) : max;
    else overheatValue_ = v - down > 0.0f ? static_cast<int>(v - down) : 0;
    // The flag latches: it is set at the maximum and cleared only at zero. With a maximum of 100,
    // heat falling through 60 leaves it set.
    if (overheatValue_ == max) isInForceCooldown_ = true;
    if (overheatValue_ == 0) isInForceCooldown_ = false;
  }
  // Computed after the timer has moved, so a cool-down begun by Cast shows in this flag from the
  // next update on.
  isInCD_ = coolDownLeft_ > 0.0f;
}

std::vector<std::string> Weapon::getAllArmatureFilename() const {
  std::vector<std::string> files;
  appendArmatureFiles(files, getArmatureFiles());
  // Reads the current row instead of the cached skill, so the list follows a level change.
  if (const UWeaponLevelUp* row = getLevelUp()) appendArmatureFiles(files, skillArmatureFiles(row->skill));
  return files;
}
