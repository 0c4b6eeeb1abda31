// The capped allocator and the counting hook of the interpreter.
#include "common/LuaLimits.h"

#include <cstdlib>

namespace {

// Instructions between two looks at the budget: cheap, and fine enough.
constexpr int kCountStep = 10'000;

}  // namespace

lua_State* LuaLimits::newState() { return lua_newstate(&LuaLimits::allocate, this); }

void LuaLimits::startCall(lua_State* L) {
  left_ = budget_;
  lua_sethook(L, &LuaLimits::onCount, LUA_MASKCOUNT, kCountStep);
}

void* LuaLimits::allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
  auto* limits = static_cast<LuaLimits*>(self);
  // Without a block, oldSize tells the kind of object, not a size.
  const std::size_t had = block ? oldSize : 0;
  if (newSize == 0) {
    std::free(block);
    limits->used_ -= had;
    return nullptr;
  }
  // Shrinking must never fail; growing beyond the cap does, as Lua expects.
  if (newSize > had && newSize - had > limits->memoryCap_ - limits->used_) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (!grown) return nullptr;
  limits->used_ = limits->used_ - had + newSize;
  return grown;
}

void LuaLimits::onCount(lua_State* L, lua_Debug*) {
  void* self = nullptr;
  lua_getallocf(L, &self);
  auto* limits = static_cast<LuaLimits*>(self);
  limits->left_ -= kCountStep;
  if (limits->left_ < 0) luaL_error(L, "the script ran past its budget of %d instructions", static_cast<int>(limits->budget_));
}
