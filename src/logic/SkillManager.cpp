// Stepping the battle's skills.
#include "logic/SkillManager.h"

#include "logic/BattleLayer.h"
#include "logic/Projectile.h"

SkillManager* SkillManager::create() {
  auto* manager = new SkillManager();
  manager->autorelease();
  return manager;
}

void SkillManager::addSkill(Skill* skill) {
  if (!skill) return;
  skills_.pushBack(skill);
  // The skill is made ready before it joins the list's next pass, so its ready time is already
  // running when update first steps it.
  skill->ready();
  if (battleLayer_ && !skill->getParent()) battleLayer_->addChild(skill, 5);
}

void SkillManager::update(float dt) {
  // A copy is walked because hits may add or remove skills. One added during this pass waits for
  // the next frame.
  const engine::RefVector<Skill> listed = skills_;
  engine::RefVector<Skill> spent;
  for (Skill* skill : listed) {
    skill->update(dt);
    const engine::RefVector<Box2dSprite> targets = skill->FindTarget();
    for (Box2dSprite* target : targets) skill->hit(target);
    if (!skill->isValid()) spent.pushBack(skill);
  }
  for (Skill* skill : spent) {
    skill->end();
    takeOff(skill);
  }
}

void SkillManager::takeOff(Skill* skill) {
  // Removing the node and erasing the list entry each drop a reference; this one keeps the skill
  // alive to the last line.
  const engine::RefPtr<Skill> keep(skill);
  // Its projectiles leave the battle with it.
  for (Projectile* p : engine::RefVector<Projectile>(skill->getProjectiles())) p->removeFromParent();
  skill->getProjectiles().clear();
  skill->unscheduleAllCallbacks();
  skill->removeFromParent();
  skills_.erase(skill);
}

void SkillManager::removeAllSkills() {
  // Walks a copy, since takeOff erases from skills_.
  for (Skill* skill : engine::RefVector<Skill>(skills_)) {
    skill->end();
    takeOff(skill);
  }
}
