// Plain geometry values of the parsed definitions. Kept separate from the
// engine's math types so the readers stay free of the scene code; the live
// objects convert when they are built.
#pragma once

namespace engine {

struct DefPoint {
  float x = 0;
  float y = 0;
  bool operator==(const DefPoint&) const = default;
};

struct DefSize {
  float width = 0;
  float height = 0;
  bool operator==(const DefSize&) const = default;
};

struct DefRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool operator==(const DefRect&) const = default;
};

}  // namespace engine
