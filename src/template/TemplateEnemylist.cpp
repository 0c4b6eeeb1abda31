// Reading an enemy-list record.
#include "template/TemplateEnemylist.h"

// Fills a stage's enemy list and its timed enemies from JSON.
bool TEnemyKind::ReadJsonImpl(const Json::Value& json) {
  read(json, "Arm", arm);
  read(json, "IsQte", isQte);
  read(json, "BirthTime", birthTime);
  read(json, "BirthPlace", birthPlace);
  return true;
}

bool TemplateEnemylist::ReadJsonImpl(const Json::Value& json) {
  read(json, "sn", sn);
  read(json, "ShowName", showName);
  read(json, "RandomEnemyNumber", randomEnemyNumber);
  // Unreadable elements become 0 and keep their place: [7, null, 9] gives 7, 0, 9.
  read(json, "RandomEnemy", randomEnemy);
  readRecords(json, "EnemyKind", enemyKind);
  return true;
}
