// ActionSprite: the fighter base of the hero and the enemies — the combat
// statistics with their maximums, the active buffs, the hit box and the
// movement targets, on top of the armature and body of Box2dSprite. It takes
// damage (defence, equipment defence, double damage, the floating number),
// predicts deadly hits through the damage script, tumbles its body at a
// physics death, and runs the speed and freeze effects buffs use. Death
// handling and the cast position belong to the subclasses.
#pragma once

#include "engine/base/RefVector.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "logic/Box2dSprite.h"

class aroundBox;
class BUFF;
class Projectile;
class Skill;

class ActionSprite : public Box2dSprite {
 public:
  static constexpr int kAttackedActionTag = 1000;

  const char* getClassName() const override { return "ActionSprite"; }
  // Once per fighter: makes the buff list; a second call asserts "had init?"
  // and fails. The per-frame update runs while the fighter is on the scene.
  bool init() override;
  void onEnter() override;

  int getBox2dSpriteType() const override { return 0; }
  // A dynamic, fixed-rotation box of the record's "phyAroundBox" (1 m when
  // unset) at the actual position; it floats until a physics death.
  void createBody() override;
  // Alive, the sprite drives the body; dead, the sprite follows it.
  void updatePostion(const b2Vec2& bodyPosition) override;

  // The fighter has died (called once, when hit points reach 0).
  virtual void knockout(Skill* skill) = 0;
  // Where this fighter's skills start, on the battle layer.
  virtual engine::Vec2 getCastPosition() = 0;
  // The record's physics box, or null.
  virtual const aroundBox* getAroundBox() const { return nullptr; }
  // 1 = physics death (the body tumbles); else the body goes and an animation plays.
  virtual int getDeadType() const { return 1; }
  virtual bool isHero() const { return false; }
  // What the fighter's equipment takes off every hit (the hero's sum).
  virtual float getEquipmentDefenceValue() const { return 0.0f; }

  virtual float getWalkSpeed() const { return walkSpeed_; }
  // Rescales the current velocity with the speed, so slowing, freezing or
  // halting a fighter that walks changes how fast it goes at once.
  virtual void setWalkSpeed(float speed);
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
  virtual void setVelocity(const engine::Vec2& velocity);
  // Where the fighter wants to be this frame.
  virtual const engine::Vec2& getDesiredPosition() const { return desiredPosition_; }
  virtual void setDesiredPosition(const engine::Vec2& position) { desiredPosition_ = position; }
  virtual const engine::Rect& getHitbox() const { return hitbox_; }
  virtual void setHitbox(const engine::Rect& hitbox) { hitbox_ = hitbox; }

  // ---- position ----
  // The position on the battle layer: own position plus every ancestor's up
  // to the battle layer (scales and rotations of ancestors not applied).
  engine::Vec2 getActualPosition() const;
  // Moves the node and the hit box, and the body when there is one.
  void setPosition(const engine::Vec2& position);
  void setPosition(float x, float y) { setPosition(engine::Vec2(x, y)); }

  // ---- combat ----
  // One hit: damage less defence and equipment defence, maybe doubled by the
  // skill's "DoubleDamageProbability"; a floating number shows it; at 0 hit
  // points knockout() runs once. A dead fighter ignores it.
  void hurtWithDamage(float damage, const Skill* skill);
  // Whether the damage script of the skill's buff would kill this fighter.
  bool isWillDead(const Skill* skill) const;
  bool isCanCollision(const Projectile* projectile) const;
  // The tumbles of a physics death (only with a body and dead type 1).
  void onHitByProjecttile(const Projectile* projectile);
  void onHitByRange(const Skill* skill);
  void onHitBySupperSkill();
  void runAttackedAction();
  // The number of the latest hit, on the battle layer (null before any).
  engine::Node* getLastDamageLabel() const { return lastDamageLabel_.get(); }

  // ---- buffs ----
  // This fighter carries `buff` from its next update on; one with the same
  // serial number is ended and replaced.
  virtual void addBuff(BUFF* buff);
  // Empties the list without ending the buffs.
  void removeBuffs();
  const engine::RefVector<BUFF>& getBuffs() const { return buffs_; }
  void frozen();
  void unfrozen();
  void reduceSpeed(float amount);
  void resumeSpeed();

  // Starts, ticks and expires the buffs.
  void update(float dt) override;
  void onExit() override;

 protected:
  ActionSprite();
  ~ActionSprite() override;

  // The animation speed buffs slow from and restore to.
  float baseAnimationSpeed_ = 1.0f;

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
  engine::RefVector<BUFF> buffs_;
  double lastUpdateTime_ = 0.0;

 private:
  static void cppAddParentPosition(const engine::Node* node, engine::Vec2& sum);
  void showDamageLabel(float damage, bool critical);
  // Velocity per point of walk speed: the walking direction kept through a freeze.
  engine::Vec2 heading_;
  bool initialised_ = false;
  engine::RefPtr<engine::Node> lastDamageLabel_;
};
