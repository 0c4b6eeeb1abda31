// ViewFit: where a design space lands in a target of some pixel size — the one
// rule the renderer, the director and the window share. A target at least as
// wide as the design's aspect keeps the design height and shows more width
// (fixed height); a narrower one fits the whole design and leaves bars above
// and below.
#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

struct ViewFit {
  float scale = 1.0f;  // target pixels per design point
  float barHeight = 0.0f;  // target pixels of each bar above and below the design
  Size visible;        // design points shown, from the design origin

  // The visible rectangle in design coordinates.
  Rect visibleRect() const { return Rect(Vec2::ZERO, visible); }
};

// An empty target or design maps one to one.
inline ViewFit fitView(const Size& target, const Size& design) {
  ViewFit fit;
  if (!(target.width > 0 && target.height > 0 && design.width > 0 && design.height > 0)) {
    fit.visible = design.width > 0 && design.height > 0 ? design : target;
    return fit;
  }
  if (target.width * design.height >= target.height * design.width) {
    fit.scale = target.height / design.height;
    fit.visible = Size(target.width / fit.scale, design.height);
  } else {
    fit.scale = target.width / design.width;
    fit.visible = design;
    fit.barHeight = (target.height - design.height * fit.scale) * 0.5f;
  }
  return fit;
}

}  // namespace engine
