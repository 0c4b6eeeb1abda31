// LuaBinding: how native classes appear in Lua. Each class is a metatable
// named after it whose methods come from a table of (name, C function); native
// objects travel as handles that can be cut when the object dies, and points
// travel as garbage-collected copies.
#pragma once

#include <lua.hpp>

#include <span>

#include "engine/math/Vec2.h"

// One method of a bound class, as scripts call it: obj:name(...).
struct LuaMethod {
  const char* name;
  lua_CFunction function;
};

class LuaBinding {
 public:
  // The class name under which points are bound ("Vec2.new(x, y)", p:getX(), p:getY()).
  static constexpr const char* kVec2Class = "Vec2";

  // Creates the class on first use, then adds or replaces the given methods,
  // so a class can be extended by a later call. The method table is also the
  // global of the class's name (scripts may call static methods through it).
  static void registerClass(lua_State* L, const char* className, std::span<const LuaMethod> methods);
  static bool isClassRegistered(lua_State* L, const char* className);

  // Pushes a non-owning handle to `object` of class `className`: nil for a
  // null object; nil and false for a class never registered. One object has one
  // handle, so handles compare equal; pushing it as another class retypes it.
  static bool pushObject(lua_State* L, void* object, const char* className);
  // Cuts every Lua handle to `object`; call it when the object dies so a script
  // that kept the handle gets "invalid 'self'" instead of a dangling pointer.
  static void forgetObject(lua_State* L, void* object);
  // The object behind the value at `index` when it is a live handle of
  // `className`, else null. Never raises.
  static void* toObject(lua_State* L, int index, const char* className);

  // The `self` of a method of `className` called as `function`, or a Lua error
  // "invalid 'self' in function '<function>'". Errors leave through longjmp:
  // call the checks before creating anything with a destructor.
  template <class T>
  static T* checkSelf(lua_State* L, const char* className, const char* function) {
    void* self = toObject(L, 1, className);
    if (!self) selfError(L, function);
    return static_cast<T*>(self);
  }
  // Raise "invalid 'self' in function '<function>'" / "#ferror in function '<function>'.".
  static int selfError(lua_State* L, const char* function);
  static int argumentError(lua_State* L, const char* function);

  // Argument readers for bindings: true only for exactly the expected kind
  // (a numeric string is not a number, nil is not a boolean).
  static bool toNumber(lua_State* L, int index, float* out);
  static bool toBoolean(lua_State* L, int index, bool* out);
  // A Vec2 value, or a table with number members x and y.
  static bool toVec2(lua_State* L, int index, engine::Vec2* out);
  static void pushVec2(lua_State* L, const engine::Vec2& point);

  // Registers the point class; LuaHelper does it when the interpreter starts.
  static void registerVec2(lua_State* L);
};
