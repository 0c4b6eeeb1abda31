/*
 * Lists the shared armatures by folder and name, and registers the hero's by full path:
 * "moxing/zhujue" in the list is "armature/moxing/zhujue.ExportJson" in loadHero().
 */
#include "logic/SharedArmatures.h"

#include "engine/armature/ArmatureDataManager.h"

namespace sharedArmatures {

const std::vector<std::string>& names() {
  static const std::vector<std::string> kNames = {"moxing/mache", "moxing/zhujue", "moxing/chilun",
                                                  "dankai",       "guangqiu",      "maoqi",
                                                  "gongji_g",     "fangyu_g",      "jiaxue_g"};
  return kNames;
}

void loadHero() { engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/moxing/zhujue.ExportJson"); }

}  // namespace sharedArmatures
