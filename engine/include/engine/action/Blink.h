// Blink: toggles a node's visibility `blinks` times over the duration, then
// restores the visibility it had when the action started.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, unsigned blinks);
  bool init(float duration, unsigned blinks);

  Blink* clone() const override;
  Blink* reverse() const override { return clone(); }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  unsigned blinks_ = 1;
  bool originalVisible_ = true;
};

}  // namespace engine
