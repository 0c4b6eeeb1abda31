// TemplateEnemylist: a stage's enemy-list record (base of Enemylist): the
// random crowd to draw from and the enemies placed at fixed times.
#pragma once

#include <string>
#include <vector>

#include "template/TemplateBase.h"

// One enemy placed at a fixed time ("EnemyKind").
class TEnemyKind : public TemplateBase {
 public:
  int arm = 0;         // "Arm": enemy serial number
  int isQte = 2;       // "IsQte": kept, unused in battle
  int birthTime = 0;   // "BirthTime": play time of its birth, ms
  int birthPlace = 0;  // "BirthPlace": kept, unused in battle

  bool ReadJsonImpl(const Json::Value& json) override;
};

class TemplateEnemylist : public TemplateBase {
 public:
  int sn = 0;
  std::string showName;             // "ShowName"
  int randomEnemyNumber = 0;        // "RandomEnemyNumber": random enemies per minute
  std::vector<int> randomEnemy;     // "RandomEnemy": enemy serial numbers drawn from
  std::vector<TEnemyKind> enemyKind;  // "EnemyKind", in file order

  bool ReadJsonImpl(const Json::Value& json) override;

 protected:
  int getSNImpl() const override { return sn; }
};
