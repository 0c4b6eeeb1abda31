// MoveBy and MoveTo: interval actions on a node's position.
#pragma once

#include "engine/action/Action.h"
#include "engine/math/Vec2.h"

namespace engine {

// Moves by `delta` relative to where the node is. Movements stack: if
// something else (another MoveBy, the game) moves the node meanwhile, both
// movements add up.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  bool init(float duration, const Vec2& delta);

  MoveBy* clone() const override;
  MoveBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Vec2 delta_;
  Vec2 start_;
  Vec2 previous_;
};

// Moves to an absolute position, ending exactly on it.
class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  bool init(float duration, const Vec2& position);

  MoveTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Vec2 end_;
  Vec2 start_;
};

}  // namespace engine
