// ScreenArea: the design-space rectangle that full-screen layers fill and
// the tile map culls against. The director provides it (it owns the window
// to design mapping); drawing code asks here, so it never reaches up to the
// app layer.
#pragma once

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class ScreenArea {
 public:
  virtual ~ScreenArea() = default;
  // The visible design area, from its origin.
  virtual Size getVisibleSize() const = 0;
  virtual Vec2 getVisibleOrigin() const = 0;
};

// The installed area: the director's once it exists. Before that, an empty
// area at the origin.
const ScreenArea& screenArea();
// Installs `area` (nullptr uninstalls) and returns the previous one.
const ScreenArea* setScreenArea(const ScreenArea* area);

}  // namespace engine
