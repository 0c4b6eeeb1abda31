// The armature name carried by an armature path.
#include "template/ArmatureFile.h"

std::string ArmatureFile::getName() const {
  const auto slash = find('/');
  return slash == npos ? std::string(*this) : substr(slash + 1);
}
