// Tint: vertex lists placed and tinted.
#include "render/Tint.h"

namespace engine {

// Writes each local vertex to the same index of `out`, placed and tinted, so indices made for
// `local` stay valid.
void placeTinted(const std::vector<Vertex>& local, const AffineTransform& worldTransform, const Color3B& tint,
                 std::uint8_t opacity, bool premultiplied, std::vector<Vertex>& out) {
  out.resize(local.size());
  for (std::size_t i = 0; i < local.size(); ++i) {
    const Vertex& v = local[i];
    Vertex& w = out[i];
    w.position = worldTransform.applyToPoint(v.position);
    w.texCoord = v.texCoord;
    w.color = tinted(v.color, tint, opacity);
    // White at opacity 128 becomes 128 in all four channels; otherwise only alpha drops.
    if (premultiplied) {
      w.color.r = modulate(w.color.r, opacity);
      w.color.g = modulate(w.color.g, opacity);
      w.color.b = modulate(w.color.b, opacity);
    }
  }
}

}  // namespace engine
