// TemplateSkill: a skill's design record (base of Skill) with its charge,
// overheat, projectile and area settings, which every skill carries.
#pragma once

#include <string>

#include "template/TemplateBase.h"

// Charge settings ("Charge").
class UCharge : public TemplateBase {
 public:
  int speedGrowUp = 0;        // "SpeedGrowUp": projectile speed gained per second of charge
  int attackGrowUp = 0;       // "AttackGrowUp"
  int maxTimespan = 0;        // "MaxTimespan": charge time that counts as full, ms
  ArmatureFile effect;        // "Effect": charge effect
  float effectScale = 0.0f;   // "EffectScale"

  bool ReadJsonImpl(const Json::Value& json) override;
};

// Overheat settings ("OverHeat").
class UOverHeat : public TemplateBase {
 public:
  int maxOverHeatValue = 0;       // "MaxOverHeatValue": heat that forces a cool-down
  float heatUpVelocity = 0.0f;    // "HeatUpVelocity": heat per second while firing
  float coolDownVelocity = 0.0f;  // "CoolDownVelocity": heat lost per second otherwise

  bool ReadJsonImpl(const Json::Value& json) override;
};

// The projectile a skill launches ("ChildObject"); every projectile copies it.
class UChildObject : public TemplateBase {
 public:
  ArmatureFile model;           // "Model"
  float modelScale = 0.0f;      // "ModelScale"
  int orbitType = 0;            // "OrbitType": 2 ballistic, 1 straight with turned hit effects
  int speed = 0;                // "Speed"
  int deflection = 0;           // "Deflection": spread between projectiles of one cast
  int distance = 0;             // "Distance": flight distance
  int length = 0;               // "Length": body length
  int width = 0;                // "Width": body width
  int count = 1;                // "Count": projectiles per cast
  int punctureProbability = 0;  // "PunctureProbability"
  int isBoom = 2;               // "IsBoom": 1 = explodes
  int boomRadius = 0;           // "BoomRadius"
  int canHit = 2;               // "CanHit": 1 = other skills can hit it
  int attack = 0;               // "Attack"
  int hitPoint = 0;             // "HitPoint"

  bool ReadJsonImpl(const Json::Value& json) override;
};

// The area a skill strikes ("Range").
class URange : public TemplateBase {
 public:
  int rangeType = 0;          // "RangeType": 2 sector, 3 beam
  int radius = 0;             // "Radius"
  int angle = 0;              // "Angle": opening angle
  int width = 0;              // "Width"
  int height = 0;             // "Height"
  int timeSpan = 0;           // "TimeSpan": ms the area stays active
  ArmatureFile effect;        // "Effect": shown for the area (a particle file when its path says so)
  float effectScale = 0.0f;   // "EffectScale"

  bool ReadJsonImpl(const Json::Value& json) override;
};

class TemplateSkill : public TemplateBase {
 public:
  int sn = 0;
  std::string showName;                 // "ShowName"
  std::string hurtEffectText;           // "hurt_effect_text": shown on loadout and upgrade screens
  std::string tips;                     // "Tips"
  int level = 0;                        // "Level": handed to the damage script
  float doubleDamageProbability = 0.0f; // "DoubleDamageProbability", percent
  int focusTargetType = 0;              // "FocusTargetType": 1 self, 2 projectile, 3 area, 4 direct hit
  std::string castAction;               // "CastAction": cast movement name
  int readyTime = 0;                    // "ReadyTime", ms
  int isCastShake = 2;                  // "IsCastShake": 1 = shake on cast
  ArmatureFile hitLightEffect;          // "HitLightEffect"
  float hitLightEffectScale = 0.0f;     // "HitLightEffectScale": 0 or less = no hit effect
  std::string castAudioEffect;          // "CastAudioEffect"
  std::string hitAudioEffect;           // "HitAudioEffect"
  int isHitShake = 2;                   // "IsHitShake": 1 = shake on hit
  int distance = 0;                     // "Distance"
  int coolDown = 0;                     // "CoolDown", ms
  int buff = 0;                         // "BUFF": buff serial number a hit applies
  int isCharge = 2;                     // "IsCharge": 1 = charged by holding the aim
  int isOverHeatProtect = 2;            // "IsOverHeatProtect": 1 = the weapon overheats
  UCharge charge;                       // "Charge"
  UOverHeat overHeat;                   // "OverHeat"
  UChildObject childObject;             // "ChildObject"
  URange range;                         // "Range"

  bool ReadJsonImpl(const Json::Value& json) override;

 protected:
  int getSNImpl() const override { return sn; }
};
