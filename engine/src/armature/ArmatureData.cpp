// Look-ups in the armature description records.
#include "engine/armature/ArmatureData.h"

namespace engine {

// Gives the index of the first bone with this name, or -1 if there is none; the file reader
// refuses unknown bones on that negative result.
int ArmatureData::findBone(const std::string& boneName) const {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == boneName) return static_cast<int>(i);
  }
  return -1;
}

int AnimationData::findMovement(const std::string& movementName) const {
  for (std::size_t i = 0; i < movements.size(); ++i) {
    if (movements[i].name == movementName) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
