// Class metatables, object handles and point values in the Lua registry.
#include "common/LuaBinding.h"

#include <algorithm>
#include <cfloat>
#include <new>

namespace {

// Registry keys. Classes live in their own table, so a class name can never
// collide with the interpreter's own registry entries ("_LOADED" ...).
constexpr const char* kClassesKey = "wf.classes";
constexpr const char* kHandlesKey = "wf.handles";
constexpr const char* kVec2Key = "wf.Vec2";

// What a native object is in Lua: a full userdata holding its address, cut to
// null by forgetObject.
struct Handle {
  void* object;
};

// Pushes registry[key] as a table, creating it (with an optional weak mode) on first use.
void pushRegistryTable(lua_State* L, const char* key, const char* weakMode) {
  if (lua_getfield(L, LUA_REGISTRYINDEX, key) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_newtable(L);
  if (weakMode) {
    lua_newtable(L);
    lua_pushstring(L, weakMode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
  }
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, key);
}

// Pushes the metatable of `className` and returns true, or pushes nothing.
bool pushClassMetatable(lua_State* L, const char* className) {
  if (!className) return false;
  if (lua_getfield(L, LUA_REGISTRYINDEX, kClassesKey) != LUA_TTABLE) {
    lua_pop(L, 1);
    return false;
  }
  if (lua_getfield(L, -1, className) != LUA_TTABLE) {
    lua_pop(L, 2);
    return false;
  }
  lua_remove(L, -2);
  return true;
}

// True when the value at `index` is a full userdata whose metatable is the
// table on top of the stack (which stays there).
bool hasMetatableOnTop(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
  const bool same = lua_rawequal(L, -1, -2);
  lua_pop(L, 1);
  return same;
}

engine::Vec2* toVec2Value(lua_State* L, int index) {
  index = lua_absindex(L, index);
  if (lua_getfield(L, LUA_REGISTRYINDEX, kVec2Key) != LUA_TTABLE) {
    lua_pop(L, 1);
    return nullptr;
  }
  const bool isVec2 = hasMetatableOnTop(L, index);
  lua_pop(L, 1);
  return isVec2 ? static_cast<engine::Vec2*>(lua_touserdata(L, index)) : nullptr;
}

float clampToFloat(lua_Number n) { return static_cast<float>(std::clamp<lua_Number>(n, -FLT_MAX, FLT_MAX)); }

int vec2New(lua_State* L) {
  float x = 0.0f;
  float y = 0.0f;
  if (lua_gettop(L) != 2 || !LuaBinding::toNumber(L, 1, &x) || !LuaBinding::toNumber(L, 2, &y))
    return LuaBinding::argumentError(L, "new");
  LuaBinding::pushVec2(L, engine::Vec2(x, y));
  return 1;
}

int vec2GetX(lua_State* L) {
  const engine::Vec2* self = toVec2Value(L, 1);
  if (!self) return LuaBinding::selfError(L, "getX");
  lua_pushnumber(L, self->x);
  return 1;
}

int vec2GetY(lua_State* L) {
  const engine::Vec2* self = toVec2Value(L, 1);
  if (!self) return LuaBinding::selfError(L, "getY");
  lua_pushnumber(L, self->y);
  return 1;
}

int vec2ToString(lua_State* L) {
  const engine::Vec2* self = toVec2Value(L, 1);
  if (!self) return LuaBinding::selfError(L, "__tostring");
  lua_pushfstring(L, "Vec2(%f, %f)", static_cast<lua_Number>(self->x), static_cast<lua_Number>(self->y));
  return 1;
}

}  // namespace

void LuaBinding::registerClass(lua_State* L, const char* className, std::span<const LuaMethod> methods) {
  if (!className || !*className) return;
  pushRegistryTable(L, kClassesKey, nullptr);  // classes
  if (lua_getfield(L, -1, className) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);  // classes mt
    lua_pushstring(L, className);
    lua_setfield(L, -2, "__name");
    lua_newtable(L);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, className);
  }
  lua_getfield(L, -1, "__index");  // classes mt methods
  for (const LuaMethod& m : methods) {
    if (!m.name || !m.function) continue;
    lua_pushcfunction(L, m.function);
    lua_setfield(L, -2, m.name);
  }
  lua_pushvalue(L, -1);
  lua_setglobal(L, className);
  lua_pop(L, 3);
}

bool LuaBinding::isClassRegistered(lua_State* L, const char* className) {
  if (!pushClassMetatable(L, className)) return false;
  lua_pop(L, 1);
  return true;
}

bool LuaBinding::pushObject(lua_State* L, void* object, const char* className) {
  if (!pushClassMetatable(L, className)) {
    lua_pushnil(L);
    return false;
  }
  if (!object) {
    lua_pop(L, 1);
    lua_pushnil(L);
    return true;
  }
  pushRegistryTable(L, kHandlesKey, "v");  // mt handles
  lua_pushlightuserdata(L, object);
  if (lua_rawget(L, -2) != LUA_TUSERDATA) {  // mt handles handle?
    lua_pop(L, 1);
    auto* handle = static_cast<Handle*>(lua_newuserdatauv(L, sizeof(Handle), 0));
    handle->object = object;
    lua_pushlightuserdata(L, object);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
  }
  lua_pushvalue(L, -3);
  lua_setmetatable(L, -2);  // mt handles handle
  lua_replace(L, -3);
  lua_pop(L, 1);
  return true;
}

void LuaBinding::forgetObject(lua_State* L, void* object) {
  if (!object) return;
  pushRegistryTable(L, kHandlesKey, "v");
  lua_pushlightuserdata(L, object);
  if (lua_rawget(L, -2) == LUA_TUSERDATA) static_cast<Handle*>(lua_touserdata(L, -1))->object = nullptr;
  lua_pop(L, 1);
  lua_pushlightuserdata(L, object);
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void* LuaBinding::toObject(lua_State* L, int index, const char* className) {
  index = lua_absindex(L, index);
  if (lua_type(L, index) != LUA_TUSERDATA || !pushClassMetatable(L, className)) return nullptr;
  const bool isClass = hasMetatableOnTop(L, index);
  lua_pop(L, 1);
  return isClass ? static_cast<Handle*>(lua_touserdata(L, index))->object : nullptr;
}

// The messages are raised bare, without luaL_error's "chunk:line:" prefix:
// scripts and logs see exactly the binding's wording.
int LuaBinding::selfError(lua_State* L, const char* function) {
  lua_pushfstring(L, "invalid 'self' in function '%s'", function);
  return lua_error(L);
}

int LuaBinding::argumentError(lua_State* L, const char* function) {
  lua_pushfstring(L, "#ferror in function '%s'.", function);
  return lua_error(L);
}

bool LuaBinding::toNumber(lua_State* L, int index, float* out) {
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  *out = clampToFloat(lua_tonumber(L, index));
  return true;
}

bool LuaBinding::toBoolean(lua_State* L, int index, bool* out) {
  if (lua_type(L, index) != LUA_TBOOLEAN) return false;
  *out = lua_toboolean(L, index) != 0;
  return true;
}

bool LuaBinding::toVec2(lua_State* L, int index, engine::Vec2* out) {
  index = lua_absindex(L, index);
  if (const engine::Vec2* value = toVec2Value(L, index)) {
    *out = *value;
    return true;
  }
  if (lua_type(L, index) != LUA_TTABLE) return false;
  // Raw reads: a point given as a table is plain data, its metamethods are not consulted.
  lua_pushstring(L, "x");
  lua_rawget(L, index);
  lua_pushstring(L, "y");
  lua_rawget(L, index);
  const bool ok = lua_type(L, -2) == LUA_TNUMBER && lua_type(L, -1) == LUA_TNUMBER;
  if (ok) *out = engine::Vec2(clampToFloat(lua_tonumber(L, -2)), clampToFloat(lua_tonumber(L, -1)));
  lua_pop(L, 2);
  return ok;
}

void LuaBinding::pushVec2(lua_State* L, const engine::Vec2& point) {
  void* memory = lua_newuserdatauv(L, sizeof(engine::Vec2), 0);
  new (memory) engine::Vec2(point);  // trivially destructible: the collector frees it without a __gc
  if (lua_getfield(L, LUA_REGISTRYINDEX, kVec2Key) == LUA_TTABLE)
    lua_setmetatable(L, -2);
  else
    lua_pop(L, 1);
}

void LuaBinding::registerVec2(lua_State* L) {
  static constexpr LuaMethod kMethods[] = {
      {"new", &vec2New},
      {"getX", &vec2GetX},
      {"getY", &vec2GetY},
  };
  pushRegistryTable(L, kVec2Key, nullptr);  // mt
  lua_pushstring(L, kVec2Class);
  lua_setfield(L, -2, "__name");
  lua_pushcfunction(L, &vec2ToString);
  lua_setfield(L, -2, "__tostring");
  lua_newtable(L);
  for (const LuaMethod& m : kMethods) {
    lua_pushcfunction(L, m.function);
    lua_setfield(L, -2, m.name);
  }
  lua_pushvalue(L, -1);
  lua_setglobal(L, kVec2Class);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}
