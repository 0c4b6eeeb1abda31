// The item's uses and armature files.
#include "logic/Item.h"

#include "logic/ArmatureFiles.h"
#include "logic/BattleLayer.h"
#include "logic/Hero.h"
#include "logic/Records.h"
#include "logic/Skill.h"

bool Item::init() {
  useTime_ = maxUseTime;
  return engine::Node::init();
}

Skill* Item::Use() {
  if (useTime_ < 1) return nullptr;
  Skill* skill = buildRecord<Skill>(itemSkill);
  skill->init();
  // Outside a battle there is no layer: the skill comes back with no owner set here, and the use
  // is still spent.
  if (BattleLayer* layer = BattleLayer::getCurrentBattleLayer()) skill->setOwner(layer->getHero());
  useTime_ -= 1;
  // Gives up the creating reference, so a caller that keeps the skill must retain it.
  skill->autorelease();
  return skill;
}

std::vector<std::string> Item::getAllArmatureFilename() const { return skillArmatureFiles(itemSkill); }
