// libFuzzer: the input-script reader refuses with a short message or gives
// events in frame order, never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = engine::InputScript::parse(text, "fuzz.txt", error);
  if (!script) {
    if (error.size() > 200) __builtin_trap();
    return 0;
  }
  for (std::size_t i = 1; i < script->events.size(); ++i)
    if (script->events[i - 1].frame > script->events[i].frame) __builtin_trap();
  return 0;
}
