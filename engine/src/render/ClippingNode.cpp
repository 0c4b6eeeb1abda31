// ClippingNode: the stencil drawn into a mask layer, the children into a
// second layer composed through it.
#include "engine/render/ClippingNode.h"

#include <cmath>

#include "engine/base/CreateFunc.h"
#include "engine/math/MathUtil.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return createAutoreleased<ClippingNode>(stencil); }

bool ClippingNode::init(Node* stencil) {
  setStencil(stencil);
  return true;
}

void ClippingNode::setStencil(Node* stencil) {
  if (stencil == stencil_.get()) return;
  // Keep the new one alive first: it may be held only by the old one's tree.
  RefPtr<Node> incoming(stencil);
  if (stencil_ && stencil_->isRunning()) {
    stencil_->onExitTransitionDidStart();
    stencil_->onExit();
  }
  stencil_ = incoming;
  if (stencil_ && isRunning() && !stencil_->isRunning()) {
    stencil_->onEnter();
    stencil_->onEnterTransitionDidFinish();
  }
}

void ClippingNode::setAlphaThreshold(float threshold) {
  alphaThreshold_ = std::isfinite(threshold) ? clampf(threshold, 0.0f, 1.0f) : 1.0f;
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (stencil_ && stencil_->isRunning()) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
  if (stencil_ && stencil_->isRunning()) stencil_->onExitTransitionDidStart();
  Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  if (stencil_ && stencil_->isRunning()) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::cleanup() {
  if (stencil_) stencil_->cleanup();
  Node::cleanup();
}

void ClippingNode::visit(DrawContext& context, const AffineTransform& parentToWorld) {
  if (!isVisible()) return;
  if (!stencil_) {
    Node::visit(context, parentToWorld);
    return;
  }
  const AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
  context.beginLayer();
  stencil_->visit(context, world);
  const int mask = context.endLayerAsMask();
  context.beginLayer();
  Node::visit(context, parentToWorld);
  // The layers compare "alpha above the threshold"; a threshold of 1 means
  // any drawn pixel, which is alpha above 0.
  context.endLayerMasked(mask, inverted_, alphaThreshold_ >= 1.0f ? 0.0f : alphaThreshold_);
}

}  // namespace engine
