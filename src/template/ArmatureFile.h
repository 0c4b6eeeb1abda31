// ArmatureFile: the string type of armature paths in design records. It is a
// plain string (the path as the data writes it, e.g. "enemy/dust_raider"),
// plus the armature's own name, which is how the animation runtime knows it.
#pragma once

#include <string>
#include <utility>

class ArmatureFile : public std::string {
 public:
  using std::string::string;
  using std::string::operator=;
  ArmatureFile() = default;
  // Implicit on purpose: any path string is an armature file.
  ArmatureFile(std::string path) : std::string(std::move(path)) {}

  // The text after the first "/", or the whole text when there is none:
  // "moxing/zhujue" -> "zhujue", "a/b/c" -> "b/c", "spark" -> "spark".
  std::string getName() const;
};
