// ScreenArea: where layers find the visible design area.
#include "engine/render/ScreenArea.h"

#include <utility>

namespace engine {

namespace {

// Holds one program-wide pointer to the installed area and answers with a zero-sized area while
// that pointer is null, so screenArea() can return a reference in both cases.
class EmptyArea final : public ScreenArea {
 public:
  Size getVisibleSize() const override { return Size::ZERO; }
  Vec2 getVisibleOrigin() const override { return Vec2::ZERO; }
};

const ScreenArea* installedArea = nullptr;

}  // namespace

const ScreenArea& screenArea() {
  static const EmptyArea empty;
  return installedArea ? *installedArea : empty;
}

// Returns the area installed before, so the caller can put it back. The pointer is not owned: the
// area must outlive its time here.
const ScreenArea* setScreenArea(const ScreenArea* area) { return std::exchange(installedArea, area); }

}  // namespace engine
