// DrawContext: what a draw pass hands to every node it visits. The renderer
// implements the drawing primitives; the base class draws nothing and only
// counts visits, so the node tree stays testable without a window.
// Every position handed to a primitive is in design space (960 x 640 high,
// y up); the renderer maps design space onto its target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class Texture2D;

// The blend functions the game uses.
enum class BlendMode : std::uint8_t {
  Alpha,               // src * srcAlpha + dst * (1 - srcAlpha): ordinary pictures
  Additive,            // src * srcAlpha + dst: glows, sparks, fire
  PremultipliedAlpha,  // src + dst * (1 - srcAlpha): the blade trail
  Opaque,              // src replaces dst
};

// One textured (or, without a texture, solid) rectangle.
struct QuadCommand {
  const Texture2D* texture = nullptr;  // null: a solid rectangle of `color`
  // Texture region in texture pixels, origin top-left of the image. May be
  // larger than the texture: the texture then repeats (wraps) across it.
  Rect source;
  // The region is stored turned 90 degrees clockwise in the texture (sheets).
  bool sourceRotated = false;
  bool flipX = false, flipY = false;
  // Maps the quad's local rectangle (0,0)-(size) to design space.
  AffineTransform transform;
  Size size;
  Color4B color = Color4B::WHITE;  // tint; `a` is the displayed opacity
  BlendMode blend = BlendMode::Alpha;
};

struct Vertex {
  Vec2 position;   // design space
  Vec2 texCoord;   // 0..1 across the texture (ignored without a texture)
  Color4B color = Color4B::WHITE;
};

class DrawContext {
 public:
  virtual ~DrawContext() = 0;

  // Called by Node::visit once for every visible node, before its draw().
  void countVisit() { ++visitedNodes_; }
  std::size_t getVisitedNodeCount() const { return visitedNodes_; }
  void resetVisitedNodeCount() { visitedNodes_ = 0; }
  // Called by text nodes once for every text they draw.
  void countTextDraw() { ++textDraws_; }
  std::size_t getTextDrawCount() const { return textDraws_; }

  // --- Drawing primitives (the renderer overrides them) ---
  virtual void drawQuad(const QuadCommand& /*quad*/) {}
  // Indexed triangles (three indices each); texture may be null for solid fills.
  virtual void drawTriangles(const Texture2D* /*texture*/, const Vertex* /*vertices*/, std::size_t /*vertexCount*/,
                             const int* /*indices*/, std::size_t /*indexCount*/, BlendMode /*blend*/) {}

  // Rectangular clipping in design space, nested clips intersect.
  virtual void pushScissor(const Rect& /*designRect*/) {}
  virtual void popScissor() {}

  // Offscreen layers for stencil clipping: everything drawn between
  // beginLayer() and the matching end goes into a screen-sized layer.
  // endLayerAsMask() keeps the layer as a mask; endLayerMasked() composites
  // the layer onto what lies below, keeping only the pixels where the mask's
  // alpha is above `alphaThreshold` (or, inverted, where it is not).
  virtual void beginLayer() {}
  virtual int endLayerAsMask() { return -1; }
  virtual void endLayerMasked(int /*mask*/, bool /*inverted*/, float /*alphaThreshold*/) {}

 protected:
  // A pass that only looks at the commands puts the counts back after it.
  void restoreCounts(std::size_t visited, std::size_t textDraws) {
    visitedNodes_ = visited;
    textDraws_ = textDraws;
  }
  void resetTextDrawCount() { textDraws_ = 0; }

 private:
  std::size_t visitedNodes_ = 0;
  std::size_t textDraws_ = 0;
};

inline DrawContext::~DrawContext() = default;

}  // namespace engine
