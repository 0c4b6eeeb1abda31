// Reading a skill's record and its nested settings.
#include "template/TemplateSkill.h"

// Copies a skill's JSON record into typed fields, with one reader for the skill and one for each
// of its four nested settings. The nested objects are plain members, so they exist in every skill
// and TemplateSkill's reader fills them last. The readers return true unconditionally, so
// TemplateMgr::get keeps the skill.
bool UCharge::ReadJsonImpl(const Json::Value& json) {
  read(json, "SpeedGrowUp", speedGrowUp);
  read(json, "AttackGrowUp", attackGrowUp);
  read(json, "MaxTimespan", maxTimespan);
  read(json, "Effect", effect);
  read(json, "EffectScale", effectScale);
  return true;
}

bool UOverHeat::ReadJsonImpl(const Json::Value& json) {
  read(json, "MaxOverHeatValue", maxOverHeatValue);
  read(json, "HeatUpVelocity", heatUpVelocity);
  read(json, "CoolDownVelocity", coolDownVelocity);
  return true;
}

// isBoom and canHit start at 2, and 1 is the value that switches them on, so a flag left at its
// default means no.
bool UChildObject::ReadJsonImpl(const Json::Value& json) {
  read(json, "Model", model);
  read(json, "ModelScale", modelScale);
  read(json, "OrbitType", orbitType);
  read(json, "Speed", speed);
  read(json, "Deflection", deflection);
  read(json, "Distance", distance);
  read(json, "Length", length);
  read(json, "Width", width);
  read(json, "Count", count);
  read(json, "PunctureProbability", punctureProbability);
  read(json, "IsBoom", isBoom);
  read(json, "BoomRadius", boomRadius);
  read(json, "CanHit", canHit);
  read(json, "Attack", attack);
  read(json, "HitPoint", hitPoint);
  return true;
}

bool URange::ReadJsonImpl(const Json::Value& json) {
  read(json, "RangeType", rangeType);
  read(json, "Radius", radius);
  read(json, "Angle", angle);
  read(json, "Width", width);
  read(json, "Height", height);
  read(json, "TimeSpan", timeSpan);
  read(json, "Effect", effect);
  read(json, "EffectScale", effectScale);
  return true;
}

// Keys must match the data exactly, including the odd ones out, "hurt_effect_text" and "BUFF".
bool TemplateSkill::ReadJsonImpl(const Json::Value& json) {
  read(json, "sn", sn);
  read(json, "ShowName", showName);
  read(json, "hurt_effect_text", hurtEffectText);
  read(json, "Tips", tips);
  read(json, "Level", level);
  read(json, "DoubleDamageProbability", doubleDamageProbability);
  read(json, "FocusTargetType", focusTargetType);
  read(json, "CastAction", castAction);
  read(json, "ReadyTime", readyTime);
  read(json, "IsCastShake", isCastShake);
  read(json, "HitLightEffect", hitLightEffect);
  read(json, "HitLightEffectScale", hitLightEffectScale);
  read(json, "CastAudioEffect", castAudioEffect);
  read(json, "HitAudioEffect", hitAudioEffect);
  read(json, "IsHitShake", isHitShake);
  read(json, "Distance", distance);
  read(json, "CoolDown", coolDown);
  read(json, "BUFF", buff);
  read(json, "IsCharge", isCharge);
  read(json, "IsOverHeatProtect", isOverHeatProtect);
  // Read whatever isCharge and isOverHeatProtect say, so filled charge or overheat settings do not
  // mean the feature is on; the flags decide that.
  readRecord(json, "Charge", charge);
  readRecord(json, "OverHeat", overHeat);
  readRecord(json, "ChildObject", childObject);
  readRecord(json, "Range", range);
  return true;
}
