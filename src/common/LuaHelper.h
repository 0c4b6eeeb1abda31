// LuaHelper: the game's Lua interpreter. Runs "init.lua", binds native classes
// for scripts, and calls the global functions the design data names with typed
// arguments, handing back their single result as JSON.
#pragma once

#include <json/value.h>

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/LuaBinding.h"
#include "common/LuaLimits.h"

class LuaHelper {
 public:
  // The bridge, created on first call with its interpreter ready (base, table,
  // string and math libraries, the "game" table, the point class); init() then
  // runs the game's script.
  static LuaHelper* getInstance();
  // Closes the interpreter and destroys the bridge.
  static void release();
  // Cuts the script handles to a native object that is going away; does nothing
  // when there is no bridge. Bound classes call it from their destructors.
  static void forgetUsertype(void* object);

  // Adds "lua" to the resource search paths and runs "init.lua" found there.
  // A missing or failing script is logged and leaves its functions undefined,
  // so their calls return null; start-up carries on, hence always true.
  bool init();

  // One argument for the next executeGlobalFunction. False (and nothing pushed)
  // only when the Lua stack cannot grow.
  bool pushInt(int value);
  bool pushBoolean(bool value);
  bool pushString(const char* value);
  // A handle to `object` as class `typeName` (nil for a null object). A class
  // that was never registered pushes nil, logs and returns false.
  bool pushUsertype(void* object, const char* typeName);

  // Calls the global function `name` with the `numArgs` values pushed just
  // before and returns null or {"val": result}. The stack is back to where it was
  // before the arguments were pushed, whatever happens; failures are logged with
  // the function's name.
  Json::Value executeGlobalFunction(const char* name, int numArgs);
  // The same call for a rule that answers a number (a damage script): the
  // number, a boolean as 1 or 0, nothing for any other result or a failure.
  // Builds no JSON value; the stack and the failure logs are as above.
  std::optional<double> executeGlobalNumber(const char* name, int numArgs);

  // Runs script text as the chunk `chunkName` (how init.lua runs; tests feed
  // scripts through it). Precompiled chunks are refused. False on a load or run
  // error, which is logged with the chunk's name.
  bool runScript(const std::string& text, const std::string& chunkName);

  // Binds a native class: adding one is a table of (method name, C function).
  void registerClass(const char* className, std::span<const LuaMethod> methods);

  // The interpreter (null only if it could not be created).
  lua_State* getLuaState() const { return state_.get(); }

 private:
  friend struct std::default_delete<LuaHelper>;
  LuaHelper();
  ~LuaHelper() = default;

  // Calls `name` as executeGlobalFunction describes and leaves its one result
  // on top of the stack, returning the stack height to restore afterwards; on
  // a failure logs, restores the stack itself and returns -1.
  int callGlobal(const char* name, int numArgs);

  struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
  };
  // Declared first: the interpreter allocates through it until it is closed.
  LuaLimits limits_;
  std::unique_ptr<lua_State, StateCloser> state_;
  // A registry reference to the error handler's name, interned once, so each
  // call finds the handler with one raw table read and no string hashing.
  int handlerNameRef_ = LUA_NOREF;
};
