// Reading an enemy's record.
#include "template/TemplateEnemy.h"

// Fills an enemy with its QTE stages, drops and physics box from JSON, nested records reading
// themselves through the same typed readers.
bool EnemyQTE::ReadJsonImpl(const Json::Value& json) {
  read(json, "HP", hp);
  read(json, "Timespan", timespan);
  return true;
}

bool SDropGroupItem::ReadJsonImpl(const Json::Value& json) {
  read(json, "dropType", dropType);
  // A float field takes reals or strings: 0.5 is read, but a bare 1 is ignored and leaves 0.
  read(json, "rate", rate);
  read(json, "num", num);
  return true;
}

bool TemplateEnemy::ReadJsonImpl(const Json::Value& json) {
  read(json, "sn", sn);
  read(json, "ShowName", showName);
  // An ArmatureFile field, so the path also joins this record's armature list.
  read(json, "Model", model);
  read(json, "ModelScale", modelScale);
  read(json, "CreateShout", createShout);
  read(json, "CreateShoutProbability", createShoutProbability);
  read(json, "DeadShout", deadShout);
  read(json, "DeadShoutProbability", deadShoutProbability);
  read(json, "initHP", initHP);
  read(json, "initAttack", initAttack);
  read(json, "initDefence", initDefence);
  read(json, "Speed", speed);
  read(json, "IsFly", isFly);
  read(json, "CanQte", canQte);
  read(json, "AI", ai);
  // An absent key keeps "EnemyAI_Init"; an empty string replaces it.
  read(json, "AIScript", aiScript);
  readRecords(json, "QTE", qte);
  read(json, "CommonKill", commonKill);
  readRecords(json, "DropGroup", dropGroup);
  readRecord(json, "phyAroundBox", phyAroundBox);
  read(json, "deadType", deadType);
  return true;
}
