// TemplateBuff: a buff's design record (base of BUFF): how long it lasts and
// the effects it applies.
#pragma once

#include <string>
#include <vector>

#include "template/TemplateBase.h"

// One effect of a buff ("BuffEffect").
class BuffEffect : public TemplateBase {
 public:
  int buffEffectType = 0;  // "BuffEffectType": effect code (10 = damage computed by LuaScript)
  int valueType = 0;       // "ValueType": 1 amount, 2 percent of the target's maximum
  int value = 0;           // "value"
  std::string luaScript;   // "LuaScript": Lua global function of a script effect
  int intervalTime = 0;    // "IntervalTime": period of a repeating effect, ms
  int probability = 100;   // "Probability", percent
  // Not data: ms gathered towards the next period; lives in each buff's own
  // copy of the effect list, so it starts at 0 for every buff built.
  int intervalAccumulator = 0;

  bool ReadJsonImpl(const Json::Value& json) override;
};

class TemplateBuff : public TemplateBase {
 public:
  int sn = 0;
  std::string showName;              // "ShowName"
  ArmatureFile continueLightEffect;  // "ContinueLightEffect": shown over the target while it lasts
  int isForever = 2;                 // "IsForever": 1 = never expires by time
  int continuetime = 0;              // "Continuetime": lifetime, ms
  std::vector<BuffEffect> buffEffect;  // "BuffEffect", in file order

  bool ReadJsonImpl(const Json::Value& json) override;

 protected:
  int getSNImpl() const override { return sn; }
};
