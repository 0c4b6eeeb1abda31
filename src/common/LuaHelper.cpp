// The interpreter's set-up, protected calls into scripts and the conversion of
// their results to JSON.
#include "common/LuaHelper.h"

#include <climits>
#include <cmath>

#include "common/LuaBindingFighters.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr const char* kTag = "LuaHelper";
constexpr const char* kInitScript = "init.lua";
constexpr const char* kErrorHandler = "__G__TRACKBACK__";

std::unique_ptr<LuaHelper>& instanceSlot() {
  static std::unique_ptr<LuaHelper> instance;
  return instance;
}

// game.test(): does nothing; scripts use it to see that the game is there.
int gameTest(lua_State*) { return 0; }

// game.getScene(x): returns x unchanged.
int gameGetScene(lua_State* L) {
  lua_settop(L, 1);
  return 1;
}

// Runs in protected mode, so running out of memory while opening is an error, not an abort.
int openState(lua_State* L) {
  // The scripts are data: no files, no processes, no modules.
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  lua_pop(L, 4);
  lua_pushnil(L);
  lua_setglobal(L, "dofile");
  lua_pushnil(L);
  lua_setglobal(L, "loadfile");

  static constexpr luaL_Reg kGame[] = {{"test", &gameTest}, {"getScene", &gameGetScene}, {nullptr, nullptr}};
  luaL_newlib(L, kGame);
  lua_setglobal(L, "game");
  LuaBinding::registerVec2(L);
  lua_fighters::registerClasses(L);
  // The error handler's name, interned once for every later call (see callGlobal).
  lua_pushstring(L, kErrorHandler);
  lua_pushinteger(L, luaL_ref(L, LUA_REGISTRYINDEX));
  return 1;
}

int onPanic(lua_State* L) {
  const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(no message)";
  WF_LOG_ERROR(kTag, "unprotected Lua error, the interpreter stops: %s", message);
  return 0;
}

// Pushes the global `name` without consulting metamethods a script may have put on _G.
int pushRawGlobal(lua_State* L, const char* name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushstring(L, name);
  const int type = lua_rawget(L, -2);
  lua_remove(L, -2);
  return type;
}

// Pushes the script's error handler and returns its stack index, or pushes nothing and returns 0.
int pushErrorHandler(lua_State* L) {
  if (pushRawGlobal(L, kErrorHandler) == LUA_TFUNCTION) return lua_gettop(L);
  lua_pop(L, 1);
  return 0;
}

// A printable form of any value that never runs script code (no __tostring),
// so it is safe outside protected mode. Values without a text form give their type.
std::string plainText(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TSTRING: {
      size_t len = 0;
      const char* s = lua_tolstring(L, index, &len);
      return std::string(s, len);
    }
    case LUA_TNUMBER: {
      // On a copy: lua_tolstring turns the value itself into a string, which
      // would break a table walk whose key it is.
      lua_pushvalue(L, index);
      std::string text = lua_tostring(L, -1);
      lua_pop(L, 1);
      return text;
    }
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) ? "true" : "false";
    default:
      return lua_typename(L, lua_type(L, index));
  }
}

// Number members of result tables become ints truncated towards zero; values
// beyond int are clamped, so a reader's asInt() never meets a value it rejects.
int truncateToInt(lua_State* L, int index) {
  if (lua_isinteger(L, index)) {
    const lua_Integer v = lua_tointeger(L, index);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
  }
  const lua_Number n = lua_tonumber(L, index);
  if (std::isnan(n)) return 0;
  if (n >= static_cast<lua_Number>(INT_MAX)) return INT_MAX;
  if (n <= static_cast<lua_Number>(INT_MIN)) return INT_MIN;
  return static_cast<int>(n);
}

Json::Value tableToJson(lua_State* L, int index) {
  index = lua_absindex(L, index);
  Json::Value object(Json::objectValue);
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    const std::string key = plainText(L, -2);
    switch (lua_type(L, -1)) {
      case LUA_TSTRING:
        object[key] = plainText(L, -1);
        break;
      case LUA_TNUMBER:
        object[key] = truncateToInt(L, -1);
        break;
      default:
        object["unknow"] = plainText(L, -1);
        break;
    }
    lua_pop(L, 1);
  }
  return object;
}

}  // namespace

LuaHelper* LuaHelper::getInstance() {
  if (!instanceSlot()) instanceSlot().reset(new LuaHelper());
  return instanceSlot().get();
}

void LuaHelper::release() {
  if (!instanceSlot()) {
    WF_ASSERT(false, "must getInstance() first");
    return;
  }
  instanceSlot().reset();
}

void LuaHelper::forgetUsertype(void* object) {
  if (instanceSlot() && instanceSlot()->state_) LuaBinding::forgetObject(instanceSlot()->state_.get(), object);
}

LuaHelper::LuaHelper() : state_(limits_.newState()) {
  lua_State* L = state_.get();
  if (!L) {
    WF_LOG_ERROR(kTag, "cannot create the Lua interpreter; script rules are unavailable");
    return;
  }
  lua_atpanic(L, &onPanic);
  lua_pushcfunction(L, &openState);
  if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
    WF_LOG_ERROR(kTag, "cannot open the Lua libraries: %s", plainText(L, -1).c_str());
  } else {
    handlerNameRef_ = static_cast<int>(lua_tointeger(L, -1));
  }
  lua_settop(L, 0);
}

bool LuaHelper::init() {
  engine::FileUtils::getInstance()->addSearchPath("lua");
  const auto text = engine::FileUtils::getInstance()->getDataFromFile(kInitScript);
  if (!text) {
    WF_LOG_ERROR(kTag, "\"%s\" could not be read; the functions it defines are missing", kInitScript);
    return true;
  }
  runScript(*text, kInitScript);
  return true;
}

bool LuaHelper::pushInt(int value) {
  lua_State* L = state_.get();
  if (!L || !lua_checkstack(L, 1)) return false;
  lua_pushinteger(L, value);
  return true;
}

bool LuaHelper::pushBoolean(bool value) {
  lua_State* L = state_.get();
  if (!L || !lua_checkstack(L, 1)) return false;
  lua_pushboolean(L, value ? 1 : 0);
  return true;
}

bool LuaHelper::pushString(const char* value) {
  lua_State* L = state_.get();
  if (!L || !lua_checkstack(L, 1)) return false;
  lua_pushstring(L, value);  // a null text arrives as nil
  return true;
}

bool LuaHelper::pushUsertype(void* object, const char* typeName) {
  lua_State* L = state_.get();
  if (!L || !lua_checkstack(L, 3)) return false;
  if (LuaBinding::pushObject(L, object, typeName)) return true;
  WF_LOG_ERROR(kTag, "pushUsertype: class \"%s\" is not bound; nil pushed", typeName ? typeName : "(null)");
  return false;
}

int LuaHelper::callGlobal(const char* name, int numArgs) {
  lua_State* L = state_.get();
  if (!L) return -1;
  const int top = lua_gettop(L);
  if (numArgs < 0 || numArgs > top) {
    WF_LOG_ERROR(kTag, "\"%s\": called with %d arguments but %d are on the stack", name ? name : "(null)",
                 numArgs, top);
    numArgs = numArgs < 0 ? 0 : top;
  }
  const int base = top - numArgs;
  if (!name || !lua_checkstack(L, 4)) {
    lua_settop(L, base);
    return -1;
  }

  // Both looked up raw in one visit to the globals, so metamethods a script
  // may have put on _G play no part; the handler's name comes interned.
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_rawgeti(L, LUA_REGISTRYINDEX, handlerNameRef_);
  lua_rawget(L, -2);
  lua_pushstring(L, name);
  if (lua_rawget(L, -3) != LUA_TFUNCTION) {
    WF_LOG_ERROR(kTag, "global function \"%s\" is not defined", name);
    lua_settop(L, base);
    return -1;
  }
  // [args, globals, handler, function] -> [handler, function, args, globals]
  lua_rotate(L, base + 1, 2);
  lua_pop(L, 1);
  const int handler = lua_type(L, base + 1) == LUA_TFUNCTION ? base + 1 : 0;

  limits_.startCall(L);
  if (lua_pcall(L, numArgs, 1, handler) != LUA_OK) {
    WF_LOG_ERROR(kTag, "error in \"%s\": %s", name, plainText(L, -1).c_str());
    lua_settop(L, base);
    return -1;
  }
  return base;
}

Json::Value LuaHelper::executeGlobalFunction(const char* name, int numArgs) {
  Json::Value result;
  const int base = callGlobal(name, numArgs);
  if (base < 0) return result;
  lua_State* L = state_.get();
  switch (lua_type(L, -1)) {
    case LUA_TBOOLEAN:
      result["val"] = lua_toboolean(L, -1) ? 1 : 0;
      break;
    case LUA_TNUMBER:
      result["val"] = static_cast<double>(lua_tonumber(L, -1));
      break;
    case LUA_TSTRING:
      result["val"] = plainText(L, -1);
      break;
    case LUA_TTABLE:
      result["val"] = tableToJson(L, -1);
      break;
    default:
      WF_ASSERT(false, "lua return invalid type");
      break;
  }
  lua_settop(L, base);
  return result;
}

std::optional<double> LuaHelper::executeGlobalNumber(const char* name, int numArgs) {
  std::optional<double> result;
  const int base = callGlobal(name, numArgs);
  if (base < 0) return result;
  lua_State* L = state_.get();
  switch (lua_type(L, -1)) {
    case LUA_TBOOLEAN:
      result = lua_toboolean(L, -1) ? 1.0 : 0.0;
      break;
    case LUA_TNUMBER:
      result = static_cast<double>(lua_tonumber(L, -1));
      break;
    case LUA_TSTRING:
    case LUA_TTABLE:
      break;  // a value, just not a number: the caller's default applies
    default:
      WF_ASSERT(false, "lua return invalid type");
      break;
  }
  lua_settop(L, base);
  return result;
}

bool LuaHelper::runScript(const std::string& text, const std::string& chunkName) {
  lua_State* L = state_.get();
  if (!L) return false;
  const int base = lua_gettop(L);
  if (!lua_checkstack(L, 3)) return false;
  const int handler = pushErrorHandler(L);
  // "@name" makes error positions read "init.lua:12:"; "t" refuses bytecode,
  // which the interpreter does not verify.
  const std::string source = "@" + chunkName;
  if (luaL_loadbufferx(L, text.data(), text.size(), source.c_str(), "t") != LUA_OK) {
    WF_LOG_ERROR(kTag, "cannot load \"%s\": %s", chunkName.c_str(), plainText(L, -1).c_str());
    lua_settop(L, base);
    return false;
  }
  limits_.startCall(L);
  if (lua_pcall(L, 0, 0, handler) != LUA_OK) {
    WF_LOG_ERROR(kTag, "error running \"%s\": %s", chunkName.c_str(), plainText(L, -1).c_str());
    lua_settop(L, base);
    return false;
  }
  lua_settop(L, base);
  return true;
}

void LuaHelper::registerClass(const char* className, std::span<const LuaMethod> methods) {
  if (lua_State* L = state_.get()) LuaBinding::registerClass(L, className, methods);
}
