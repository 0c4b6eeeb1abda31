// ActionSprite: the fighter base of the hero and the enemies — the combat
// statistics with their maximums, movement targets and the hit box, on top
// of the armature and body of Box2dSprite. Subclasses fill the statistics
// from their design records.
#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "logic/Box2dSprite.h"

class ActionSprite : public Box2dSprite {
 public:
  const char* getClassName() const override { return "ActionSprite"; }
  // Once per fighter: a second call asserts "had init?" and fails.
  bool init() override;

  int getBox2dSpriteType() const override { return 0; }

  virtual float getWalkSpeed() const { return walkSpeed_; }
  virtual void setWalkSpeed(float speed) { walkSpeed_ = speed; }
  virtual float getHitPoints() const { return hitPoints_; }
  virtual void setHitPoints(float hitPoints) { hitPoints_ = hitPoints; }
  virtual float getAttack() const { return attack_; }
  virtual void setAttack(float attack) { attack_ = attack; }
  virtual float getDefence() const { return defence_; }
  virtual void setDefence(float defence) { defence_ = defence; }
  virtual int getPowerValue() const { return powerValue_; }
  virtual void setPowerValue(int power) { powerValue_ = power; }
  virtual float getMaxWalkSpeed() const { return maxWalkSpeed_; }
  virtual void setMaxWalkSpeed(float speed) { maxWalkSpeed_ = speed; }
  virtual float getMaxHitPoints() const { return maxHitPoints_; }
  virtual void setMaxHitPoints(float hitPoints) { maxHitPoints_ = hitPoints; }
  virtual float getMaxAttack() const { return maxAttack_; }
  virtual void setMaxAttack(float attack) { maxAttack_ = attack; }
  virtual float getMaxDefence() const { return maxDefence_; }
  virtual void setMaxDefence(float defence) { maxDefence_ = defence; }
  virtual int getMaxPowerValue() const { return maxPowerValue_; }
  virtual void setMaxPowerValue(int power) { maxPowerValue_ = power; }
  virtual bool getIsFly() const { return isFly_; }
  // Points per second.
  virtual const engine::Vec2& getVelocity() const { return velocity_; }
  virtual void setVelocity(const engine::Vec2& velocity) { velocity_ = velocity; }
  // Where the fighter wants to be this frame.
  virtual const engine::Vec2& getDesiredPosition() const { return desiredPosition_; }
  virtual void setDesiredPosition(const engine::Vec2& position) { desiredPosition_ = position; }
  virtual const engine::Rect& getHitbox() const { return hitbox_; }
  virtual void setHitbox(const engine::Rect& hitbox) { hitbox_ = hitbox; }

  virtual bool isHero() const { return false; }

 protected:
  ActionSprite() = default;
  ~ActionSprite() override = default;

  float walkSpeed_ = 0.0f;
  float hitPoints_ = 0.0f;  // 0 means dead
  float attack_ = 0.0f;     // handed to the damage scripts
  float defence_ = 0.0f;    // taken off every hit
  int powerValue_ = 0;      // super-skill gauge (hero)
  float maxWalkSpeed_ = 0.0f;  // restored after slowing or freezing
  float maxHitPoints_ = 0.0f;
  float maxAttack_ = 0.0f;
  float maxDefence_ = 0.0f;
  int maxPowerValue_ = 0;   // gauge level at which the super skill opens
  bool isFly_ = true;       // enemies set it from their record; the hero keeps it
  engine::Vec2 velocity_;
  engine::Vec2 desiredPosition_;
  engine::Rect hitbox_;

 private:
  // Stands for the buff list the battle adds: made by the first init().
  bool initialised_ = false;
};
