// TintTo: an interval action on a node's colour.
#pragma once

#include <cstdint>

#include "engine/action/Action.h"
#include "engine/math/Color.h"

namespace engine {

// Blends a node's colour over an interval, keeping one start and one end colour per instance, so
// nodes tinting at once each need their own.
class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, const Color3B& color);
  // Channels run 0 to 255; a larger int wraps on conversion, so 256 arrives as 0.
  static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
  }
  bool init(float duration, const Color3B& color);

  TintTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Color3B end_;
  Color3B start_;
};

}  // namespace engine
