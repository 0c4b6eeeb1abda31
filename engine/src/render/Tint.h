// Tint: how a node's displayed colour and opacity scale the colours it
// draws — each channel times the tint over 255, rounded — for quads and for
// vertex lists placed in world space.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/scene/DrawContext.h"

namespace engine {

inline std::uint8_t modulate(std::uint8_t value, std::uint8_t by) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(value) * by + 127) / 255);
}

// `color` under the tint, its alpha under the opacity.
inline Color4B tinted(const Color4B& color, const Color3B& tint, std::uint8_t opacity) {
  return Color4B(modulate(color.r, tint.r), modulate(color.g, tint.g), modulate(color.b, tint.b),
                 modulate(color.a, opacity));
}

// `local` placed by `worldTransform` and tinted into `out` (resized to match).
// With `premultiplied` the colour is scaled by the opacity too, as textures
// with premultiplied alpha want.
void placeTinted(const std::vector<Vertex>& local, const AffineTransform& worldTransform, const Color3B& tint,
                 std::uint8_t opacity, bool premultiplied, std::vector<Vertex>& out);

}  // namespace engine
