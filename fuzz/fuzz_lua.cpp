// libFuzzer: any Lua chunk through the game's sandboxed loader fails or runs
// within its memory cap and instruction budget; the interpreter stays usable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/LuaHelper.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setSink([](engine::LogLevel, const std::string&, const std::string&) {}), true);
  (void)quiet;
  LuaHelper* lua = LuaHelper::getInstance();
  (void)lua->runScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.lua");
  // Whatever the chunk defined or broke, a call by name still returns cleanly.
  lua->pushInt(3);
  (void)lua->executeGlobalFunction("f", 1);
  // A fresh interpreter now and then, so one input's globals do not steer all later ones.
  static int runs = 0;
  if (++runs % 64 == 0) LuaHelper::release();
  return 0;
}
