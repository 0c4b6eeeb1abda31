// TemplateScene: a stage's design record (base of BattleScene): pictures,
// music, length, cost, enemies, reinforcements and rewards.
#pragma once

#include <string>
#include <vector>

#include "template/TemplateBase.h"

// One possible item reward for winning ("GainItems").
class UGainItem : public TemplateBase {
 public:
  int item = 0;         // "Item": item serial number
  int probability = 0;  // "Probability", percent

  bool ReadJsonImpl(const Json::Value& json) override;
};

class TemplateScene : public TemplateBase {
 public:
  int sn = 0;
  std::string showName;             // "ShowName"
  std::string mapFile;              // "MapFile": path prefix of the stage pictures
  std::string bgm;                  // "BGM"
  int timespan = 0;                 // "timespan": stage length, ms
  int costEnergy = 0;               // "costEnergy"
  int preRound = 0;                 // "PreRound": preceding stage
  int endEnemy = 0;                 // "EndEnemy": enemy whose death wins the stage
  int enemyList = 0;                // "EnemyList": enemy-list serial number
  std::vector<UGainItem> gainItems;  // "GainItems", in file order
  std::string sceneFinishScript;    // "sceneFinishScript": Lua function called on a win
  int enemyCount = 0;               // "enemyCount": enemies per reinforcement wave
  int enemyCreatePeroid = 0;        // "enemyCreatePeroid" (the data key's spelling): mean wave period
  int enemyCreatePeroidRange = 0;   // "enemyCreatePeroidRange": deviation either way
  int buffEnemyProbability = 0;     // "buffEnemyProbability", percent

  bool ReadJsonImpl(const Json::Value& json) override;

 protected:
  int getSNImpl() const override { return sn; }
};
