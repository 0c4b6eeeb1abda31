// The hero's statistics, level and armature.
#include "logic/Hero.h"

#include "engine/math/Size.h"

bool Hero::init() {
  if (!ActionSprite::init()) return false;
  walkSpeed_ = maxWalkSpeed_ = static_cast<float>(speed);
  setStats(static_cast<float>(initHP), static_cast<float>(initAttack), static_cast<float>(initDefence));
  maxPowerValue_ = initEnergy;
  hitbox_ = engine::Rect(getPosition() - engine::Vec2(50.0f, 50.0f), engine::Size(100.0f, 100.0f));
  return true;
}

void Hero::setLevel(int level) {
  level_ = level;
  if (level == 1) {
    // Back to the init values too, so a reset hero does not keep a higher level's statistics.
    setStats(static_cast<float>(initHP), static_cast<float>(initAttack), static_cast<float>(initDefence));
    return;
  }
  for (const HeroLevelUp& row : levelUp) {
    if (row.heroLevel != level) continue;
    setStats(static_cast<float>(row.hp), static_cast<float>(row.attack), static_cast<float>(row.defence));
    return;
  }
}

void Hero::setStats(float hitPoints, float attack, float defence) {
  hitPoints_ = maxHitPoints_ = hitPoints;
  attack_ = maxAttack_ = attack;
  defence_ = maxDefence_ = defence;
}

bool Hero::initArmature() {
  if (modelScale > 0.0f) setScale(modelScale);
  if (!initArmature(model.getName())) return false;
  armature_->getAnimation().setSpeedScale(0.5f);
  return true;
}
