// Reading a buff's record.
#include "template/TemplateBuff.h"

// Fills a buff and its list of effects from JSON, each key that is absent or mistyped leaving its
// field's default.
bool BuffEffect::ReadJsonImpl(const Json::Value& json) {
  read(json, "BuffEffectType", buffEffectType);
  read(json, "ValueType", valueType);
  read(json, "value", value);
  read(json, "LuaScript", luaScript);
  read(json, "IntervalTime", intervalTime);
  read(json, "Probability", probability);
  return true;
}

bool TemplateBuff::ReadJsonImpl(const Json::Value& json) {
  read(json, "sn", sn);
  read(json, "ShowName", showName);
  read(json, "ContinueLightEffect", continueLightEffect);
  read(json, "IsForever", isForever);
  read(json, "Continuetime", continuetime);
  // Appends, so a second read into the same object would double the effects.
  readRecords(json, "BuffEffect", buffEffect);
  return true;
}
