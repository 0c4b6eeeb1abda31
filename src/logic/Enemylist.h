// Enemylist: a stage's enemy population. At battle start it creates a random
// crowd spread over the stage's minutes plus the fixed enemies of the record,
// each with a birth time; later the battle asks it for reinforcement waves.
// Unborn enemies wait off screen at (-500, -500).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "template/TemplateEnemylist.h"

class BattleLayer;
class Enemy;

class Enemylist : public engine::Ref, public TemplateEnemylist {
 public:
  Enemylist() = default;

  BattleLayer* getBattleLayer() const { return battleLayer_; }
  // Before init(): the buff chance of the random crowd is the battle scene's.
  void setBattleLayer(BattleLayer* layer) { battleLayer_ = layer; }
  // Without a battle layer the chance is this value (0 unless set).
  void setBuffEnemyProbability(int percent) { buffProbability_ = percent; }

  engine::RefVector<Enemy>& getEnemys() { return enemys_; }

  // Builds the initial population for a stage of `timespan` milliseconds.
  bool init(int timespan);
  // A reinforcement wave: `count` enemies of the fixed kinds (less
  // `excludedSN`), born one every 500 ms from `playTime`.
  void addEnemys(float playTime, int count, int excludedSN);
  // The armature files of every enemy the list may create, each once.
  std::vector<std::string> getAllArmatureFilename() const;
  // Nothing to do; kept as the battle's exit hook.
  void onExit() {}

  // The files an enemy of record `enemySN` needs: its own, then its attack
  // skill's.
  static std::vector<std::string> enemyArmatureFiles(int enemySN);

 private:
  // A new initialised enemy off screen with its birth time, or null (logged).
  static Enemy* createEnemy(int enemySN, float birthTime);
  void giveBuff(Enemy* enemy) const;

  BattleLayer* battleLayer_ = nullptr;
  int buffProbability_ = 0;
  engine::RefVector<Enemy> enemys_;
};
