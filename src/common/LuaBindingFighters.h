// The fighters as scripts see them: the "Enemy" and "Hero" classes and their
// methods (position, walking, speeds, escape, standing). Handles are cut when
// a fighter is destroyed, so a script holding one gets "invalid 'self'".
#pragma once

#include <lua.hpp>

namespace lua_fighters {

constexpr const char* kEnemyClass = "Enemy";
constexpr const char* kHeroClass = "Hero";

void registerClasses(lua_State* L);

}  // namespace lua_fighters
