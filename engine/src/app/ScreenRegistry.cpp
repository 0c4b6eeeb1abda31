// Named screens for --start.
#include "engine/app/ScreenRegistry.h"

#include <map>

#include "engine/base/Log.h"

namespace engine::screens {
namespace {
// Maps screen names to the factories that build them, in one table shared by the whole process.
// The table is built on first use, so add() also works from static initialisers that run before
// main.
std::map<std::string, Factory>& table() {
  static std::map<std::string, Factory> t;
  return t;
}
}  // namespace

// Adding a name again replaces its factory.
void add(const std::string& name, Factory factory) { table()[name] = std::move(factory); }
bool has(const std::string& name) { return table().count(name) > 0; }

// Returns null both for an unknown name and for a factory that returns null; the log tells the two
// apart.
Scene* create(const std::string& name, const std::string& argument) {
  auto it = table().find(name);
  if (it == table().end()) {
    WF_LOG_ERROR("screens", "no screen named \"%s\"", name.c_str());
    return nullptr;
  }
  Scene* scene = it->second(argument);
  if (!scene) WF_LOG_ERROR("screens", "screen \"%s\" refused the argument \"%s\"", name.c_str(), argument.c_str());
  return scene;
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const auto& [name, f] : table()) out.push_back(name);
  return out;
}

}  // namespace engine::screens
