// Instant actions on a node: Show, Hide, ToggleVisibility, Place and RemoveSelf.
#pragma once

#include "engine/action/Action.h"
#include "engine/math/Vec2.h"

namespace engine {

class Show : public ActionInstant {
 public:
  static Show* create();
  Show* clone() const override;
  ActionInstant* reverse() const override;  // Hide
  void update(float t) override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  Hide* clone() const override;
  ActionInstant* reverse() const override;  // Show
  void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  ToggleVisibility* clone() const override;
  void update(float t) override;
};

// Puts the node at a position.
class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& position);
  bool init(const Vec2& position);
  Place* clone() const override;
  void update(float t) override;

 private:
  Vec2 position_;
};

// Removes the node from its parent (with cleanup by default, which also
// stops this action's enclosing sequence).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  bool init(bool cleanup);
  RemoveSelf* clone() const override;
  void update(float t) override;

 private:
  bool cleanup_ = true;
};

}  // namespace engine
