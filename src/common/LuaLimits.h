// LuaLimits: the interpreter's bounds, so a faulty script function fails its
// own call instead of hanging the game or eating its memory: a memory cap
// kept by the interpreter's allocator and an instruction budget per call.
#pragma once

#include <cstddef>

#include <lua.hpp>

class LuaLimits {
 public:
  static constexpr std::size_t kDefaultMemoryCap = 64u << 20;
  static constexpr long kDefaultInstructionBudget = 20'000'000;

  explicit LuaLimits(std::size_t memoryCap = kDefaultMemoryCap, long instructionBudget = kDefaultInstructionBudget)
      : memoryCap_(memoryCap), budget_(instructionBudget) {}
  LuaLimits(const LuaLimits&) = delete;
  LuaLimits& operator=(const LuaLimits&) = delete;

  // A new interpreter whose every allocation goes through this object, which
  // must outlive it. Null when it cannot be made.
  lua_State* newState();
  // Starts a fresh instruction budget; call before each call into scripts.
  void startCall(lua_State* L);

  std::size_t bytesInUse() const { return used_; }

 private:
  static void* allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
  static void onCount(lua_State* L, lua_Debug* ar);

  std::size_t memoryCap_;
  long budget_;
  std::size_t used_ = 0;
  long left_ = 0;
};
