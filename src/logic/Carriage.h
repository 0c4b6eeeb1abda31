// Carriage: the horse-drawn carriage the hero rides. It walks right while the
// stage scrolls, stands when the end enemy is on screen, and carries the
// hero's physics body with it.
#pragma once

#include "engine/armature/Armature.h"
#include "engine/math/Vec2.h"
#include "logic/ActionState.h"

class Hero;

class Carriage : public engine::Armature {
 public:
  static Carriage* create();
  const char* getClassName() const override { return "Carriage"; }

  using engine::Armature::init;
  bool init() override;

  virtual _ActionState getActionState() const { return actionState_; }
  virtual void setActionState(_ActionState state) { actionState_ = state; }
  virtual float getWalkSpeed() const { return walkSpeed_; }
  virtual void setWalkSpeed(float speed) { walkSpeed_ = speed; }
  virtual const engine::Vec2& getVelocity() const { return velocity_; }
  virtual void setVelocity(const engine::Vec2& velocity) { velocity_ = velocity; }
  virtual const engine::Vec2& getDesiredPosition() const { return desiredPosition_; }
  virtual void setDesiredPosition(const engine::Vec2& position) { desiredPosition_ = position; }

  // Moves the node and the battle hero's body with it: the hero's body
  // follows the carriage, not the hero's own node.
  void setPosition(const engine::Vec2& position);

  // Seats the hero on the carriage.
  void loadHero(Hero* hero);
  void idle();
  void walkWithDirection(const engine::Vec2& direction);
  void knockout();

  void update(float dt) override;

 private:
  Carriage() = default;
  void playLooping(const char* movement);

  _ActionState actionState_ = EAS_None;
  float walkSpeed_ = 0.0f;
  engine::Vec2 velocity_;
  engine::Vec2 desiredPosition_;
};
