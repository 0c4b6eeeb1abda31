// Scene: the root of a tree the director runs. It fills the visible design
// area and places its origin at the bottom-left corner.
#pragma once

#include "engine/base/CreateFunc.h"
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  WF_CREATE_FUNC(Scene)
  bool init() override;
  const char* getClassName() const override { return "Scene"; }
  // Transitions are scenes too; the director treats them specially.
  virtual bool isTransition() const { return false; }
};

}  // namespace engine
