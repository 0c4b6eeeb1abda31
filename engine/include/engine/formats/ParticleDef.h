// ParticleDef: a particle effect description (our subset of the common
// particle-designer plist keys, gravity emitters only) with defaults for
// every key a file leaves out.
#pragma once

#include <string>
#include <string_view>

#include "engine/formats/ParseResult.h"

namespace engine {

struct ParticleColor {
  float r = 0, g = 0, b = 0, a = 0;  // 0-1 each
  bool operator==(const ParticleColor&) const = default;
};

// The two looks the game draws with, from the GL blend factors in the file.
enum class ParticleBlend { Normal, Additive };

struct ParticleDef {
  // Most particles a system may hold at once. Larger files are refused: the
  // live system allocates all of them up front.
  static constexpr int kMaxParticlesLimit = 10000;
  // finishParticleSize meaning "keep the start size".
  static constexpr float kSizeEqualToStart = -1;

  float duration = -1;          // seconds the emitter runs; negative = forever
  int maxParticles = 100;       // "maxParticles"
  float emissionRate = 0;       // particles per second; maxParticles / lifespan when absent
  float angle = 0;              // emission direction, degrees counter-clockwise from +x
  float angleVariance = 0;      // +- degrees
  float speed = 0;              // pixels per second
  float speedVariance = 0;
  float lifespan = 1;           // "particleLifespan", seconds
  float lifespanVariance = 0;   // "particleLifespanVariance"
  float gravityX = 0;           // "gravityx", pixels per second squared
  float gravityY = 0;           // "gravityy"
  float radialAccel = 0;        // "radialAcceleration"
  float radialAccelVariance = 0;      // "radialAccelVariance"
  float tangentialAccel = 0;          // "tangentialAcceleration"
  float tangentialAccelVariance = 0;  // "tangentialAccelVariance"
  float sourcePositionX = 0;          // "sourcePositionx": emitter offset, pixels
  float sourcePositionY = 0;          // "sourcePositiony"
  float sourcePositionVarianceX = 0;  // "sourcePositionVariancex": +- pixels around the emitter
  float sourcePositionVarianceY = 0;  // "sourcePositionVariancey"
  ParticleColor startColor{1, 1, 1, 1};
  ParticleColor startColorVariance;
  ParticleColor finishColor{1, 1, 1, 1};
  ParticleColor finishColorVariance;
  float startSize = 16;                   // "startParticleSize", pixels
  float startSizeVariance = 0;            // "startParticleSizeVariance"
  float finishSize = kSizeEqualToStart;   // "finishParticleSize"
  float finishSizeVariance = 0;           // "finishParticleSizeVariance"
  float rotationStart = 0;                // degrees, clockwise
  float rotationStartVariance = 0;
  float rotationEnd = 0;
  float rotationEndVariance = 0;
  int blendSource = 770;       // "blendFuncSource": GL_SRC_ALPHA
  int blendDestination = 771;  // "blendFuncDestination": GL_ONE_MINUS_SRC_ALPHA
  std::string texturePath;     // "textureFileName" resolved beside the plist; may be empty

  bool isForever() const { return duration < 0; }
  // Additive when the destination factor is GL_ONE (770/1 or 1/1), else normal.
  ParticleBlend blend() const { return blendDestination == 1 ? ParticleBlend::Additive : ParticleBlend::Normal; }
};

// Parses description text; `plistPath` resolves the texture beside it.
ParseResult<ParticleDef> parseParticleDef(std::string_view text, const std::string& plistPath);

// Reads and parses `plistPath` through FileUtils; logs one line naming the
// file when it cannot be read or is refused.
ParseResult<ParticleDef> loadParticleDef(const std::string& plistPath);

}  // namespace engine
