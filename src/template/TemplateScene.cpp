// Reading a stage's record.
#include "template/TemplateScene.h"

// Copies a stage's record and its reward rows into fields, returning true unconditionally. The
// rewards are held by value, while the enemy list and the preceding stage are kept as serial
// numbers only, so reading a stage does not load those records.
bool UGainItem::ReadJsonImpl(const Json::Value& json) {
  read(json, "Item", item);
  read(json, "Probability", probability);
  return true;
}

bool TemplateScene::ReadJsonImpl(const Json::Value& json) {
  read(json, "sn", sn);
  read(json, "ShowName", showName);
  read(json, "MapFile", mapFile);
  read(json, "BGM", bgm);
  read(json, "timespan", timespan);
  read(json, "costEnergy", costEnergy);
  read(json, "PreRound", preRound);
  read(json, "EndEnemy", endEnemy);
  read(json, "EnemyList", enemyList);
  readRecords(json, "GainItems", gainItems);
  read(json, "sceneFinishScript", sceneFinishScript);
  read(json, "enemyCount", enemyCount);
  read(json, "enemyCreatePeroid", enemyCreatePeroid);
  read(json, "enemyCreatePeroidRange", enemyCreatePeroidRange);
  read(json, "buffEnemyProbability", buffEnemyProbability);
  return true;
}
