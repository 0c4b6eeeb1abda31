// The typed field readers: the rules that fix which JSON kinds each field type
// of a design record accepts.
#include "template/TemplateBase.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/base/Log.h"

namespace {

constexpr const char* kTag = "TemplateMgr";

// An integer is a JSON number without fraction or exponent that fits in 32
// signed bits; a larger one counts as a real, so int fields ignore it.
bool asInt32(const Json::Value& value, int& out) {
  if (value.type() == Json::intValue) {
    const Json::Int64 v = value.asInt64();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (value.type() == Json::uintValue) {
    const Json::UInt64 v = value.asUInt64();
    if (v > static_cast<Json::UInt64>(INT_MAX)) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

// atoi's rule (leading blanks, optional sign, leading digits; nothing -> 0),
// saturating instead of atoi's undefined behaviour when the digits overflow.
int textToInt(const std::string& text) {
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v < INT_MIN) return INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

// A double narrowed to float the way the hardware does it (overflow becomes
// infinity) without the undefined behaviour of converting an out-of-range value.
float narrow(double v) {
  if (v > static_cast<double>(FLT_MAX)) return std::numeric_limits<float>::infinity();
  if (v < -static_cast<double>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

}  // namespace

void TemplateBase::getJsonVal(const Json::Value& value, int& field) {
  if (value.isString()) {
    field = textToInt(value.asString());
    return;
  }
  int v = 0;
  if (asInt32(value, v)) field = v;
}

void TemplateBase::getJsonVal(const Json::Value& value, float& field) {
  if (value.type() == Json::realValue) {
    field = narrow(value.asDouble());
  } else if (value.isString()) {
    field = narrow(std::strtod(value.asString().c_str(), nullptr));
  }
}

void TemplateBase::getJsonVal(const Json::Value& value, std::string& field) {
  if (value.isString()) field = value.asString();
}

void TemplateBase::getJsonVal(const Json::Value& value, ArmatureFile& field) {
  if (!value.isString()) return;
  field = value.asString();
  armatureFiles_.push_back(field);
}

void TemplateBase::getJsonVal(const Json::Value& value, std::vector<int>& field) {
  if (!value.isArray()) return;
  for (const Json::Value& element : value) {
    int v = 0;
    getJsonVal(element, v);
    field.push_back(v);
  }
}

void TemplateBase::getJsonVal(const Json::Value& value, std::vector<std::string>& field) {
  if (!value.isArray()) return;
  for (const Json::Value& element : value) {
    std::string v;
    getJsonVal(element, v);
    field.push_back(std::move(v));
  }
}

const Json::Value& TemplateBase::member(const Json::Value& object, const char* key) {
  if (!object.isObject()) return Json::Value::nullSingleton();
  const Json::Value* found = object.find(key, key + std::strlen(key));
  return found ? *found : Json::Value::nullSingleton();
}

const Json::Value& TemplateBase::recordValue(const Json::Value& value, const char* key) {
  if (value.isObject() || value.isNull()) return value;
  WF_LOG_WARN(kTag, "data/data.dat: \"%s\" holds %s where a record object belongs; defaults used", key,
              value.isArray() ? "an array" : "a plain value");
  return Json::Value::nullSingleton();
}

const Json::Value& TemplateBase::listValue(const Json::Value& value, const char* key) {
  if (value.isArray() || value.isNull()) return value;
  WF_LOG_WARN(kTag, "data/data.dat: \"%s\" should be a list; read as empty", key);
  return Json::Value::nullSingleton();
}
