// Projectile: one bullet, shell or bolt of a projectile skill — its own copy
// of the skill's projectile record, an armature and a physics body that flies
// it straight or along a ballistic arc. The skill launches it, applies its
// hits and removes it; the projectile keeps picture, hit box and body in step.
#pragma once

#include <unordered_set>

#include "engine/base/RefVector.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "logic/Box2dSprite.h"
#include "template/TemplateSkill.h"

class Skill;

class Projectile : public Box2dSprite, public UChildObject {
 public:
  static constexpr int kFlying = 1;
  static constexpr int kEnded = 2;

  static Projectile* create();
  const char* getClassName() const override { return "Projectile"; }

  // Empty hit-target list, hit box (0, 0, 20, 20), state flying.
  bool init() override;
  // Copies the record (all but "Deflection" and "Count", which the skill
  // reads from its own) and shows its "Model" armature.
  void load(const UChildObject& child);

  // The launch angle; velocity = "Speed" along it, with the speed of the moment.
  void setRadians(float radians);
  float getRadians() const { return radians_; }

  // Node move that remembers the previous position and keeps the hit box
  // centred on the new one.
  void setPosition(const engine::Vec2& position);

  // A dynamic box of "Length" x "Width" half-extents launched at "Speed"
  // along the angle; falls only when the skill leaves its gravity on.
  void createBody() override;
  // Follows the body and turns to its flight direction.
  void updatePostion(const b2Vec2& bodyPosition) override;
  int getBox2dSpriteType() const override { return 1; }

  // Ended projectiles are taken off by their skill's next validity check.
  void end() { state_ = kEnded; }

  const engine::Vec2& getVelocity() const { return velocity_; }
  const engine::Vec2& getLastPosition() const { return lastPosition_; }
  void setLastPosition(const engine::Vec2& position) { lastPosition_ = position; }
  const engine::Vec2& getDesiredPosition() const { return desiredPosition_; }
  void setDesiredPosition(const engine::Vec2& position) { desiredPosition_ = position; }
  const engine::Rect& getHitbox() const { return hitbox_; }
  void setHitbox(const engine::Rect& hitbox) { hitbox_ = hitbox; }
  int getProjectileState() const { return state_; }
  // Fighters and projectiles it has hit, in order; held so none is hit twice.
  const engine::RefVector<Box2dSprite>& getHitTargets() const { return hitTargets_; }
  bool hasHit(Box2dSprite* target) const { return hitSet_.count(target) > 0; }
  void addHitTarget(Box2dSprite* target);
  bool getIsFindTarget() const { return isFindTarget_; }
  void setIsFindTarget(bool found) { isFindTarget_ = found; }
  // The skill that fired it (it outlives its projectiles).
  Skill* getSkill() const { return skill_; }
  void setSkill(Skill* skill) { skill_ = skill; }

 protected:
  Projectile() = default;
  ~Projectile() override;

 private:
  engine::Vec2 velocity_;
  engine::Vec2 lastPosition_;
  engine::Vec2 desiredPosition_;
  engine::Rect hitbox_;
  int state_ = 0;
  engine::RefVector<Box2dSprite> hitTargets_;
  // The same targets for the membership test a volley makes per target and shot.
  std::unordered_set<Box2dSprite*> hitSet_;
  bool isFindTarget_ = false;
  float radians_ = 0.0f;
  Skill* skill_ = nullptr;
};
