// BUFF: a timed bundle of effects on one fighter — slowing, freezing, attack
// or defence changes, healing at once or over time, power and maxima, and
// damage computed by a Lua script. The fighter carrying it starts it, ticks
// it every frame and ends it (ActionSprite's update); ending undoes the
// reversible effects.
#pragma once

#include "engine/armature/Armature.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "template/TemplateBuff.h"

class ActionSprite;
class Skill;

// Effect types ("BuffEffectType").
enum _BuffEffectType {
  BET_Slow = 1,
  BET_Freeze = 2,
  BET_Attack = 3,
  BET_Defence = 4,
  BET_Heal = 5,
  BET_Power = 6,
  BET_HealOverTime = 7,
  BET_MaxHitPoints = 8,
  BET_MaxPower = 9,
  BET_ScriptDamage = 10,
  BET_AirDamage = 11,
  BET_LandDamage = 12,
};

// Pictures of effect types 0..9, by type, for the upgrade screens.
extern const char* const g_strBuffIcon[10];

class BUFF : public engine::Node, public TemplateBuff {
 public:
  static constexpr int kLightEffectTag = 12345;
  static constexpr int kCreated = 0;
  static constexpr int kActive = 1;
  static constexpr int kEnded = 2;

  BUFF() = default;
  ~BUFF() override;
  const char* getClassName() const override { return "BUFF"; }

  // State created; loads the light effect when the record names one whose
  // file exists. Always succeeds.
  bool init() override;

  // Starts the buff: each effect, when its probability roll passes.
  void validate();
  // Advances time and the periodic heals (only while active).
  void update(float dt) override;
  // Ends the buff: light effect off, reversible effects undone.
  void invalidate();

  int getBuffState() const { return buffState_; }
  ActionSprite* getCaster() const { return caster_.get(); }
  void setCaster(ActionSprite* caster);
  ActionSprite* getTarget() const { return target_; }
  void setTarget(ActionSprite* target) { target_ = target; }
  float getTimeSpan() const { return timeSpan_; }
  bool getIsStart() const { return isStart_; }
  bool getIsStarted() const { return isStarted_; }
  Skill* getSkill() const { return skill_.get(); }
  void setSkill(Skill* skill);
  engine::Armature* getLightEffect() const { return lightEffect_.get(); }

  // The amount of one effect on `target`: "value", or "value" percent of
  // `maximum` ("ValueType" 2), else 0.
  static float amountOf(const BuffEffect& effect, float maximum);
  // The raw damage of a script effect cast by `caster` with `skill` on a
  // target that flies or not: the eight-argument call of the damage script.
  static float scriptDamage(const BuffEffect& effect, const ActionSprite* caster, const Skill* skill,
                            bool targetFlies);

 private:
  void apply(BuffEffect& effect);
  void undo(const BuffEffect& effect);
  void heal(const BuffEffect& effect);

  int buffState_ = kCreated;
  engine::RefPtr<ActionSprite> caster_;
  ActionSprite* target_ = nullptr;
  float timeSpan_ = 0.0f;
  bool isStart_ = false;
  bool isStarted_ = false;
  engine::RefPtr<Skill> skill_;
  engine::RefPtr<engine::Armature> lightEffect_;
};
