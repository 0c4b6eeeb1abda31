// InputScript: a scripted timeline of touches and keys for headless runs, one
// event a line:
//   <frame> down|move|up|cancel <touch id> <x> <y>    (design coordinates)
//   <frame> key <NAME>                                 (back, f11, ...)
// Blank lines and lines starting with '#' are ignored. Frames count from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct InputEvent {
  enum class Kind { Down, Move, Up, Cancel, Key };
  std::uint64_t frame = 0;
  Kind kind = Kind::Down;
  int touchId = 0;
  float x = 0, y = 0;
  std::string key;
};

struct InputScript {
  std::vector<InputEvent> events;  // in frame order, file order within a frame

  // Parses a script; on failure returns nothing and sets `error` to
  // "<source>:<line>: <what>".
  static std::optional<InputScript> parse(const std::string& text, const std::string& source, std::string& error);
};

}  // namespace engine
