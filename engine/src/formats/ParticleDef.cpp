// Particle description reading: keys onto ParticleDef, then sanity checks.
#include "engine/formats/ParticleDef.h"

#include <cmath>
#include <optional>

#include "engine/base/Log.h"
#include "engine/formats/FormatIO.h"
#include "engine/formats/PropertyList.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

using Result = ParseResult<ParticleDef>;

// Turns a property list describing a particle emitter into a ParticleDef. A KeyReader copies each
// known key over the field's default and remembers the first problem instead of stopping, so the
// long run of reads needs just one error check at its end. Range checks and the derived emission
// rate follow that check, because they rely on values that were read properly. The loading
// function adds file access, the path in error texts and logging around the parser.
class KeyReader {
 public:
  explicit KeyReader(const PlistValue& dict) : dict_(dict) {}

  // Overwrites `out` when the key is present; a present key of the wrong
  // kind is an error rather than a silent default.
  void number(const char* key, float& out) {
    const PlistValue* v = dict_.find(key);
    if (!v) return;
    const auto n = v->asNumber();
    if (!n || !std::isfinite(*n)) return fail(std::string("\"") + key + "\" is not a finite number");
    out = static_cast<float>(*n);
  }
  // Goes through number, seeded with the current value, so a missing key hands the default back.
  // The 1e9 bound keeps the cast within int range. If number fails, f still holds the old value
  // and the error is already recorded.
  void integer(const char* key, int& out) {
    float f = static_cast<float>(out);
    number(key, f);
    if (std::floor(f) != f || std::fabs(f) > 1e9f) return fail(std::string("\"") + key + "\" is not an integer");
    out = static_cast<int>(f);
  }
  // Builds four keys from the prefix, such as "startColorRed". Each channel is optional by itself
  // and keeps its default when absent.
  void color(const char* prefix, ParticleColor& out) {
    const std::string p(prefix);
    number((p + "Red").c_str(), out.r);
    number((p + "Green").c_str(), out.g);
    number((p + "Blue").c_str(), out.b);
    number((p + "Alpha").c_str(), out.a);
  }
  void text(const char* key, std::string& out) {
    const PlistValue* v = dict_.find(key);
    if (!v) return;
    const std::string* s = v->asString();
    if (!s) return fail(std::string("\"") + key + "\" is not a string");
    out = *s;
  }
  bool has(const char* key) const { return dict_.find(key) != nullptr; }
  const std::string& error() const { return error_; }

 private:
  void fail(std::string why) {
    // Later failures are dropped, so the message names the first bad key in reading order.
    if (error_.empty()) error_ = std::move(why);
  }
  // Held by reference: the dict must outlive the reader.
  const PlistValue& dict_;
  std::string error_;
};

}  // namespace

ParseResult<ParticleDef> parseParticleDef(std::string_view text, const std::string& plistPath) {
  ParseResult<PlistValue> plist = parsePropertyList(text);
  if (!plist) return Result::failure(plist.error);
  if (!plist->isDict()) return Result::failure("the root is not a dict");

  KeyReader k(*plist);
  ParticleDef d;
  int emitterType = 0;
  k.integer("emitterType", emitterType);
  // Tested ahead of the other keys, so an unsupported emitter is reported as such and not as some
  // later bad key. An emitterType that is not an integer leaves 0 here and is caught by the common
  // check below.
  if (k.error().empty() && emitterType != 0)
    return Result::failure("emitterType " + std::to_string(emitterType) + " is not supported (gravity emitters only)");

  k.number("duration", d.duration);
  k.integer("maxParticles", d.maxParticles);
  k.number("angle", d.angle);
  k.number("angleVariance", d.angleVariance);
  k.number("speed", d.speed);
  k.number("speedVariance", d.speedVariance);
  k.number("particleLifespan", d.lifespan);
  k.number("particleLifespanVariance", d.lifespanVariance);
  k.number("gravityx", d.gravityX);
  k.number("gravityy", d.gravityY);
  k.number("radialAcceleration", d.radialAccel);
  k.number("radialAccelVariance", d.radialAccelVariance);
  k.number("tangentialAcceleration", d.tangentialAccel);
  k.number("tangentialAccelVariance", d.tangentialAccelVariance);
  k.number("sourcePositionx", d.sourcePositionX);
  k.number("sourcePositiony", d.sourcePositionY);
  k.number("sourcePositionVariancex", d.sourcePositionVarianceX);
  k.number("sourcePositionVariancey", d.sourcePositionVarianceY);
  k.color("startColor", d.startColor);
  k.color("startColorVariance", d.startColorVariance);
  k.color("finishColor", d.finishColor);
  k.color("finishColorVariance", d.finishColorVariance);
  k.number("startParticleSize", d.startSize);
  k.number("startParticleSizeVariance", d.startSizeVariance);
  k.number("finishParticleSize", d.finishSize);
  k.number("finishParticleSizeVariance", d.finishSizeVariance);
  k.number("rotationStart", d.rotationStart);
  k.number("rotationStartVariance", d.rotationStartVariance);
  k.number("rotationEnd", d.rotationEnd);
  k.number("rotationEndVariance", d.rotationEndVariance);
  k.integer("blendFuncSource", d.blendSource);
  k.integer("blendFuncDestination", d.blendDestination);
  std::string texture;
  k.text("textureFileName", texture);
  if (!k.error().empty()) return Result::failure(k.error());

  // Also guarantees a positive count for the rate division further down.
  if (d.maxParticles <= 0 || d.maxParticles > ParticleDef::kMaxParticlesLimit)
    return Result::failure("maxParticles " + std::to_string(d.maxParticles) + " is outside 1.." +
                           std::to_string(ParticleDef::kMaxParticlesLimit));
  if (d.lifespan < 0) return Result::failure("particleLifespan is negative");
  // An explicit rate wins over the derived one, and is what makes a lifespan of 0 acceptable.
  if (k.has("emissionRate")) {
    k.number("emissionRate", d.emissionRate);
    // This key is read after the common check, so it needs its own.
    if (!k.error().empty()) return Result::failure(k.error());
    if (d.emissionRate < 0) return Result::failure("emissionRate is negative");
  } else if (d.lifespan > 0) {
    // Spreads the full particle count over one lifespan: 100 particles with a lifespan of 2 give a
    // rate of 50.
    d.emissionRate = static_cast<float>(d.maxParticles) / d.lifespan;
  } else {
    return Result::failure("particleLifespan is 0 and no emissionRate is given");
  }
  // Without a texture name the path stays empty, as resolveBeside returns an empty name unchanged.
  d.texturePath = resolveBeside(plistPath, texture);
  return Result::success(std::move(d));
}

ParseResult<ParticleDef> loadParticleDef(const std::string& plistPath) {
  std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(plistPath);
  if (!text) return Result::failure(plistPath + ": cannot be read");
  Result result = parseParticleDef(*text, plistPath);
  if (!result) {
    // The parser's messages do not name the file, so the path is put in front once, here, for both
    // the log and the caller.
    result.error = plistPath + ": " + result.error;
    WF_LOG_ERROR("ParticleDef", "%s", result.error.c_str());
  }
  return result;
}

}  // namespace engine
