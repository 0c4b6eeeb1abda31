// The item's uses and armature files.
#include "logic/Item.h"

#include "logic/ArmatureFiles.h"

bool Item::init() {
  useTime_ = maxUseTime;
  return engine::Node::init();
}

std::vector<std::string> Item::getAllArmatureFilename() const { return skillArmatureFiles(itemSkill); }
