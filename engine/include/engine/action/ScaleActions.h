// ScaleTo and ScaleBy: interval actions on a node's scale.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool init(float duration, float scaleX, float scaleY);

  ScaleTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float endX_ = 1.0f, endY_ = 1.0f;
  float startX_ = 1.0f, startY_ = 1.0f;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
  static ScaleBy* create(float duration, float factorX, float factorY);
  bool init(float duration, float factorX, float factorY);

  ScaleBy* clone() const override;
  // Divides back; a factor of 0 has no reverse.
  ScaleBy* reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  float factorX_ = 1.0f, factorY_ = 1.0f;
};

}  // namespace engine
