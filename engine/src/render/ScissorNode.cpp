// ScissorNode: children drawn inside a scissor rectangle.
#include "engine/render/ScissorNode.h"

#include "engine/base/CreateFunc.h"

namespace engine {

// Clips a node's drawing to its own content rectangle, carried into the parent's world space. With
// clipping off, a visit goes straight to Node; otherwise visitClipped pushes the scissor, draws
// and pops it again.
ScissorNode* ScissorNode::create() { return createAutoreleased<ScissorNode>(); }

void ScissorNode::visit(DrawContext& context, const AffineTransform& parentToWorld) {
  if (!isVisible()) return;
  if (!clippingEnabled_) {
    Node::visit(context, parentToWorld);
    return;
  }
  visitClipped(*this, context, parentToWorld);
}

void visitClipped(Node& node, DrawContext& context, const AffineTransform& parentToWorld) {
  const AffineTransform world = node.getNodeToParentTransform().concat(parentToWorld);
  context.pushScissor(world.applyToRect(Rect(Vec2::ZERO, node.getContentSize())));
  // The qualified call skips the override: a virtual call would come back into ScissorNode::visit
  // and recurse without end.
  node.Node::visit(context, parentToWorld);
  context.popScissor();
}

}  // namespace engine
