// ScreenRegistry: the screens --start can open by name. Each screen registers
// a factory as it lands (title, map, battle:SN, gallery, ...).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

namespace screens {

// The factory gets the text after "NAME:" (or "") and returns a scene, or
// null when the argument is no good.
using Factory = std::function<Scene*(const std::string& argument)>;

void add(const std::string& name, Factory factory);
bool has(const std::string& name);
// Null (and a log line) for an unknown name or a refused argument.
Scene* create(const std::string& name, const std::string& argument);
std::vector<std::string> names();

}  // namespace screens
}  // namespace engine
