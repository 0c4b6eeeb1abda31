// TemplateEnemy: an enemy's design record (base of Enemy) with its QTE stages
// and its drop table.
#pragma once

#include <string>
#include <vector>

#include "template/AroundBox.h"
#include "template/TemplateBase.h"

// One QTE stage ("QTE"); kept, nothing in battle acts on it.
class EnemyQTE : public TemplateBase {
 public:
  int hp = 0;        // "HP"
  int timespan = 0;  // "Timespan"

  bool ReadJsonImpl(const Json::Value& json) override;
};

// One possible drop ("DropGroup").
class SDropGroupItem : public TemplateBase {
 public:
  int dropType = 0;   // "dropType": 0 item, 1 equipment, 3 money
  float rate = 0.0f;  // "rate": 0..1; 1 or more always drops
  int num = 0;        // "num": serial number dropped, or the amount

  bool ReadJsonImpl(const Json::Value& json) override;
};

class TemplateEnemy : public TemplateBase {
 public:
  int sn = 0;
  std::string showName;             // "ShowName"
  ArmatureFile model;               // "Model"
  float modelScale = 0.0f;          // "ModelScale"
  std::string createShout;          // "CreateShout": sound on entering the battle
  int createShoutProbability = 0;   // "CreateShoutProbability", percent
  std::string deadShout;            // "DeadShout": sound on being knocked out
  int deadShoutProbability = 0;     // "DeadShoutProbability", percent
  int initHP = 0;                   // "initHP"
  int initAttack = 0;               // "initAttack"
  int initDefence = 0;              // "initDefence"
  int speed = 0;                    // "Speed": walk speed
  int isFly = 1;                    // "IsFly": 1 flying, 2 on the ground band
  int canQte = 1;                   // "CanQte": kept, unused in battle
  int ai = 0;                       // "AI"
  std::string aiScript = "EnemyAI_Init";  // "AIScript": behaviour name for the AI factory
  std::vector<EnemyQTE> qte;        // "QTE", in file order
  int commonKill = 0;               // "CommonKill": attack skill serial number, 0 = none
  std::vector<SDropGroupItem> dropGroup;  // "DropGroup", in file order
  aroundBox phyAroundBox;           // "phyAroundBox"
  int deadType = 0;                 // "deadType": death presentation

  bool ReadJsonImpl(const Json::Value& json) override;

 protected:
  int getSNImpl() const override { return sn; }
};
