// The "Enemy" and "Hero" classes of the Lua bridge.
#include "common/LuaBindingFighters.h"

#include "common/LuaBinding.h"
#include "logic/Enemy.h"
#include "logic/Hero.h"

namespace {

using lua_fighters::kEnemyClass;
using lua_fighters::kHeroClass;

// Checks `self` and that no argument follows; raises the binding's errors.
template <class T>
T* selfOnly(lua_State* L, const char* cls, const char* fn) {
  // T and cls must name the same class: the handle yields a void pointer that is cast straight to
  // T, so a mismatched pair would compile and misread the object.
  T* self = LuaBinding::checkSelf<T>(L, cls, fn);
  // Self sits at index 1, so a bare call has a top of 1; enemy:getSpeed(5) has a top of 2 and
  // raises the argument error.
  if (lua_gettop(L) != 1) LuaBinding::argumentError(L, fn);
  return self;
}

int enemyGetActualPosition(lua_State* L) {
  Enemy* self = selfOnly<Enemy>(L, kEnemyClass, "getActualPosition");
  // The script gets a copy, so changing the point does not move the enemy.
  LuaBinding::pushVec2(L, self->getActualPosition());
  return 1;
}

int enemyGetCastDistance(lua_State* L) {
  Enemy* self = selfOnly<Enemy>(L, kEnemyClass, "getCastDistance");
  lua_pushnumber(L, self->getCastDistance());
  return 1;
}

int enemyWalkWithDirection(lua_State* L) {
  Enemy* self = LuaBinding::checkSelf<Enemy>(L, kEnemyClass, "walkWithDirection");
  engine::Vec2 direction;
  // Self plus one argument makes 2. The count is tested first, and direction is used only once
  // toVec2 has filled it, from a Vec2 or a table such as {x = 1, y = 0}.
  if (lua_gettop(L) != 2 || !LuaBinding::toVec2(L, 2, &direction))
    return LuaBinding::argumentError(L, "walkWithDirection");
  lua_pushboolean(L, self->walkWithDirection(direction));
  return 1;
}

int enemyGetWalkSpeed(lua_State* L) {
  Enemy* self = selfOnly<Enemy>(L, kEnemyClass, "getWalkSpeed");
  lua_pushnumber(L, self->getWalkSpeed());
  return 1;
}

int enemySetWalkSpeed(lua_State* L) {
  Enemy* self = LuaBinding::checkSelf<Enemy>(L, kEnemyClass, "setWalkSpeed");
  float speed = 0.0f;
  // The string "3" is refused here, although Lua itself would convert it in arithmetic.
  if (lua_gettop(L) != 2 || !LuaBinding::toNumber(L, 2, &speed)) return LuaBinding::argumentError(L, "setWalkSpeed");
  self->setWalkSpeed(speed);
  return 0;
}

int enemyGetSpeed(lua_State* L) {
  Enemy* self = selfOnly<Enemy>(L, kEnemyClass, "getSpeed");
  // Reads the field directly, unlike getWalkSpeed, which goes through the accessor.
  lua_pushnumber(L, self->speed);
  return 1;
}

int enemyGetIsEscape(lua_State* L) {
  Enemy* self = selfOnly<Enemy>(L, kEnemyClass, "getIsEscape");
  lua_pushboolean(L, self->getIsEscape());
  return 1;
}

int enemySetIsEscape(lua_State* L) {
  Enemy* self = LuaBinding::checkSelf<Enemy>(L, kEnemyClass, "setIsEscape");
  bool escape = false;
  // Only true or false passes; nil and 0 raise the argument error instead of being converted by
  // Lua's truth rules.
  if (lua_gettop(L) != 2 || !LuaBinding::toBoolean(L, 2, &escape)) return LuaBinding::argumentError(L, "setIsEscape");
  self->setIsEscape(escape);
  return 0;
}

int heroGetActualPosition(lua_State* L) {
  Hero* self = selfOnly<Hero>(L, kHeroClass, "getActualPosition");
  LuaBinding::pushVec2(L, self->getActualPosition());
  return 1;
}

int heroGetWalkSpeed(lua_State* L) {
  Hero* self = selfOnly<Hero>(L, kHeroClass, "getWalkSpeed");
  lua_pushnumber(L, self->getWalkSpeed());
  return 1;
}

int heroGetIsStand(lua_State* L) {
  Hero* self = selfOnly<Hero>(L, kHeroClass, "getIsStand");
  lua_pushboolean(L, self->getIsStand());
  return 1;
}

// Scripts find a method by the name in this table, while its error text uses the literal inside
// the function, so a rename must change both.
constexpr LuaMethod kEnemyMethods[] = {
    {"getActualPosition", &enemyGetActualPosition},
    {"getCastDistance", &enemyGetCastDistance},
    {"walkWithDirection", &enemyWalkWithDirection},
    {"getWalkSpeed", &enemyGetWalkSpeed},
    {"setWalkSpeed", &enemySetWalkSpeed},
    {"getSpeed", &enemyGetSpeed},
    {"getIsEscape", &enemyGetIsEscape},
    {"setIsEscape", &enemySetIsEscape},
};

// Getters only: this table gives scripts no way to change a hero.
constexpr LuaMethod kHeroMethods[] = {
    {"getActualPosition", &heroGetActualPosition},
    {"getWalkSpeed", &heroGetWalkSpeed},
    {"getIsStand", &heroGetIsStand},
};

}  // namespace

// Runs inside openState's protected call, before init.lua, so a Lua error raised here is caught
// and logged by the LuaHelper constructor.
void lua_fighters::registerClasses(lua_State* L) {
  LuaBinding::registerClass(L, kEnemyClass, kEnemyMethods);
  LuaBinding::registerClass(L, kHeroClass, kHeroMethods);
}
