// SkillManager: the battle's live skills. It readies each skill it is given,
// steps every listed skill once a frame (update, find targets, hit them,
// check validity) and ends and removes the spent ones.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "logic/Skill.h"

class BattleLayer;

class SkillManager : public engine::Ref {
 public:
  static SkillManager* create();

  BattleLayer* getCurrBattleLayer() const { return battleLayer_; }
  void setCurrBattleLayer(BattleLayer* layer) { battleLayer_ = layer; }

  // Lists the skill, readies it and puts its node on the battle layer (z 5).
  void addSkill(Skill* skill);
  // One frame over the skills listed when it begins.
  void update(float dt);
  // Ends and takes off every skill (the battle is over).
  void removeAllSkills();

  const engine::RefVector<Skill>& getSkills() const { return skills_; }

 private:
  SkillManager() = default;
  ~SkillManager() override = default;
  void takeOff(Skill* skill);

  engine::RefVector<Skill> skills_;
  BattleLayer* battleLayer_ = nullptr;
};
