// Layer: a full-screen node that screens and overlays are built on. Its
// origin, not its anchor, sits at its position, and it covers the visible
// design area.
#pragma once

#include "engine/base/CreateFunc.h"
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
 public:
  WF_CREATE_FUNC(Layer)
  Layer();
  const char* getClassName() const override { return "Layer"; }
  // Content size = the director's visible design size.
  bool init() override;
};

}  // namespace engine
