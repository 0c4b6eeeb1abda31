// ClippingNode: draws its children only where its stencil node drew (or,
// inverted, everywhere except there). The tutorial's dimming with a hole
// around the control to press is one. The clipping is done by the draw
// context's offscreen layers: stencil into a mask, children through it.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
 public:
  // Without a stencil the children are drawn unclipped.
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  const char* getClassName() const override { return "ClippingNode"; }

  bool init() override { return true; }
  bool init(Node* stencil);

  // The stencil is retained and placed in this node's space; it is never a
  // child, but it enters and exits with this node so its actions run. Null
  // removes the clipping.
  void setStencil(Node* stencil);
  Node* getStencil() const { return stencil_.get(); }

  // Inverted: the children show outside the stencil instead of inside.
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }

  // Stencil pixels with alpha above the threshold (0-1) count as inside;
  // 1, the default, counts every pixel the stencil drew at all.
  void setAlphaThreshold(float threshold);
  float getAlphaThreshold() const { return alphaThreshold_; }

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void cleanup() override;

  void visit(DrawContext& context, const AffineTransform& parentToWorld) override;

 private:
  RefPtr<Node> stencil_;
  bool inverted_ = false;
  float alphaThreshold_ = 1.0f;
};

}  // namespace engine
