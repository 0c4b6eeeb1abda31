// Enemy: one opponent of a stage — its design record, its action state, the
// attack skill it casts and whether it is on screen (active) and already hit
// by the running area skill. This holds what combat needs: statistics from
// the record, standing and walking, the active flag, death with its body
// handling and the fade to "removed".
//
// The battle's own code adds the rest on top of these seams: the AI
// (created from "AIScript" and asked each frame in update()), casting
// (cast(), attack()), the death extras (carried buff, shout, drops and coins
// in onKnockedOut()), and birth and removal by the battle layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "logic/ActionSprite.h"
#include "logic/ActionState.h"
#include "template/TemplateEnemy.h"

class BUFF;
class EnemyAI;
class Skill;

class Enemy : public ActionSprite, public TemplateEnemy {
 public:
  static constexpr float kNeverBorn = 2147483648.0f;

  Enemy();
  ~Enemy() override;
  const char* getClassName() const override { return "Enemy"; }

  // Armature from "Model", the base, statistics from the record, the attack
  // skill ("CommonKill"). A second call asserts "had init" and fails. The
  // armature may be missing (logged): the enemy still fights.
  bool init() override;
  // The "Model" armature scaled by "ModelScale" when positive, its movement
  // events routed to animationEvent. False, logged, when not loaded.
  using Box2dSprite::initArmature;
  bool initArmature();
  // The record's armature files, then those of its attack skill.
  std::vector<std::string> getAllArmatureFilename() const;

  engine::Vec2 getCastPosition() override { return getActualPosition(); }
  const aroundBox* getAroundBox() const override { return &phyAroundBox; }
  int getDeadType() const override { return deadType; }

  // ---- movement ----
  // Stands: "stand" (or the first movement), no velocity, state idle.
  void idle();
  // Walks along `direction` (not normalised) at the walk speed, facing it;
  // false while attacking in place, dying or removed.
  bool walkWithDirection(const engine::Vec2& direction);
  // The attack skill's "Distance".
  int getCastDistance() const;

  // ---- attacking (EnemyActions.cpp) ----
  // Plays the attack movement once; fliers keep moving (attack-move),
  // ground enemies stand until it completes.
  void attack(const std::string& movement);
  // A new attack skill aimed at the carriage when the cool-down is over and
  // the carriage within "Distance"; null otherwise. Autoreleased.
  Skill* cast();
  EnemyAI* getAI() const { return ai_.get(); }

  // ---- death ----
  // Once, at 0 hit points: body kept to tumble (dead type 1, "dead_physics")
  // or destroyed ("dead"), state dead, then onKnockedOut() for the extras.
  void knockout(Skill* skill) override;
  // The death animation has faded out: body gone, state removed.
  void onDeaded();
  void animationEvent(engine::Armature* armature, engine::MovementEventType type, const std::string& name);

  // How a money drop is split into coins: `perCoin` each, at most
  // `maxCoins`, the last one carrying the rest.
  static std::vector<int> coinShares(int amount, int perCoin, int maxCoins);

  // Moves along the velocity while walking; recomputes the active flag;
  // asks the AI and casts when it says so.
  void update(float dt) override;

  bool getIsActive() const { return isActive_; }
  void setIsActive(bool active) { isActive_ = active; }
  bool getIsRangeHited() const { return isRangeHited_; }
  void setIsRangeHited(bool hit) { isRangeHited_ = hit; }
  float getCreateTime() const { return createTime_; }
  void setCreateTime(float ms) { createTime_ = ms; }
  bool getIsEscape() const { return isEscape_; }
  void setIsEscape(bool escape) { isEscape_ = escape; }
  int getActionState() const { return actionState_; }
  void setActionState(_ActionState state) { actionState_ = state; }
  double getLastCastTime() const { return lastCastTime_; }
  void setLastCastTime(double ms) { lastCastTime_ = ms; }
  Skill* getAttackSkill() const { return attackSkill_.get(); }
  BUFF* getBuffItem() const { return buffItem_.get(); }
  void setBuffItem(BUFF* buff);

 protected:  // Death extras after the state is dead: carried buff, shout, drops. The
  // battle's code fills it.
  virtual void onKnockedOut(Skill* skill);

  bool isActive_ = false;
  bool isRangeHited_ = false;
  float createTime_ = 0.0f;
  bool isEscape_ = false;
  int actionState_ = EAS_None;
  double lastCastTime_ = 0.0;
  engine::RefPtr<Skill> attackSkill_;
  engine::RefPtr<BUFF> buffItem_;
  std::unique_ptr<EnemyAI> ai_;

 private:
  // The death extras, in order.
  void sendBuffToHero();
  void drop();
  void flyCoins(int amount);
};
