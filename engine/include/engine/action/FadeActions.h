// FadeTo, FadeIn and FadeOut: interval actions on a node's opacity.
#pragma once

#include <cstdint>

#include "engine/action/Action.h"

namespace engine {

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, std::uint8_t opacity);
  bool init(float duration, std::uint8_t opacity);

  FadeTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  std::uint8_t end_ = 255;
  std::uint8_t start_ = 255;
};

// To full opacity; its reverse is a FadeOut of the same duration.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  bool init(float duration) { return FadeTo::init(duration, 255); }

  FadeIn* clone() const override;
  FadeTo* reverse() const override;
};

// To opacity 0; its reverse is a FadeIn of the same duration.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  bool init(float duration) { return FadeTo::init(duration, 0); }

  FadeOut* clone() const override;
  FadeTo* reverse() const override;
};

}  // namespace engine
