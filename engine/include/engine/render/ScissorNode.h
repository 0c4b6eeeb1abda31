// ScissorNode: a node that clips its children (and whatever it draws itself)
// to its own content rectangle on screen. Clipping layouts of the widget tree
// sit on it. The clip is a screen-aligned rectangle, so a rotated node clips
// to the axis-aligned box around its turned rectangle.
#pragma once

#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace engine {

class ScissorNode : public Node {
 public:
  static ScissorNode* create();
  const char* getClassName() const override { return "ScissorNode"; }

  // On by default; off, the node draws like a plain node.
  void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
  bool isClippingEnabled() const { return clippingEnabled_; }

  // The rectangle the children are clipped to, in design space.
  Rect getClippingRect() const { return getNodeToWorldTransform().applyToRect(Rect(Vec2::ZERO, getContentSize())); }

  void visit(DrawContext& context, const AffineTransform& parentToWorld) override;

 private:
  bool clippingEnabled_ = true;
};

// Visits `node` as a plain node would, with its children and its own drawing
// clipped to its content rectangle on screen: what a scissor node and a
// clipping widget do.
void visitClipped(Node& node, DrawContext& context, const AffineTransform& parentToWorld);

}  // namespace engine
