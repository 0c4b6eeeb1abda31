// ParticleSystem: a live gravity-mode particle emitter built from a parsed
// particle description (sparks, smoke, the skills' area effects, the blade
// sparkle). It emits, moves and fades its particles on the scheduler's
// per-frame update and draws each one as a turned, scaled quad.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/formats/ParticleDef.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleSystem : public Node {
 public:
  // Where particles live once emitted.
  enum class PositionType {
    Free,      // fixed in the world at their birth point: moving the emitter leaves a trail
    Relative,  // in the emitter's own space: they move along with it
  };

  // The description `plistFile` read through FileUtils; null (one log line
  // naming the file) when it is missing or refused.
  static ParticleSystem* create(const std::string& plistFile);
  static ParticleSystem* createWithDef(const ParticleDef& def);
  const char* getClassName() const override { return "ParticleSystem"; }

  bool initWithFile(const std::string& plistFile);
  // Starts active; the texture named by the description comes through the
  // texture cache, and a description without one (or whose picture cannot be
  // loaded) draws a small soft dot.
  bool initWithDef(const ParticleDef& def);

  // ---- running ----
  // Stops emitting; the living particles play out.
  void stopSystem();
  // Drops every particle and starts emitting again from time 0.
  void resetSystem();
  // Emitting (until the duration runs out or stopSystem()).
  bool isActive() const { return active_; }
  // Once inactive with no particle left, the system removes itself from its parent.
  void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
  std::size_t getParticleCount() const { return particles_.size(); }
  int getTotalParticles() const { return def_.maxParticles; }
  // A particle's centre in this node's space now (Free particles move in it
  // when the node moves), for 0 <= index < getParticleCount().
  Vec2 getParticlePosition(std::size_t index) const;

  // ---- emitter settings (the description's values, changeable live) ----
  const ParticleDef& getDef() const { return def_; }
  // Seconds; negative runs forever.
  void setDuration(float seconds) { def_.duration = seconds; }
  float getDuration() const { return def_.duration; }
  void setEmissionRate(float perSecond) { def_.emissionRate = perSecond > 0.0f ? perSecond : 0.0f; }
  float getEmissionRate() const { return def_.emissionRate; }
  // Degrees counter-clockwise from +x.
  void setAngle(float degrees) { def_.angle = degrees; }
  float getAngle() const { return def_.angle; }
  void setAngleVar(float degrees) { def_.angleVariance = degrees; }
  float getAngleVar() const { return def_.angleVariance; }
  void setSpeed(float pointsPerSecond) { def_.speed = pointsPerSecond; }
  float getSpeed() const { return def_.speed; }
  void setSpeedVar(float pointsPerSecond) { def_.speedVariance = pointsPerSecond; }
  float getSpeedVar() const { return def_.speedVariance; }
  void setLife(float seconds) { def_.lifespan = seconds; }
  float getLife() const { return def_.lifespan; }
  void setLifeVar(float seconds) { def_.lifespanVariance = seconds; }
  float getLifeVar() const { return def_.lifespanVariance; }
  // Points per second squared, y up.
  void setGravity(const Vec2& gravity) {
    def_.gravityX = gravity.x;
    def_.gravityY = gravity.y;
  }
  Vec2 getGravity() const { return {def_.gravityX, def_.gravityY}; }
  // The emitter's offset from the node's origin, and the +- box around it.
  void setSourcePosition(const Vec2& offset) {
    def_.sourcePositionX = offset.x;
    def_.sourcePositionY = offset.y;
  }
  Vec2 getSourcePosition() const { return {def_.sourcePositionX, def_.sourcePositionY}; }
  void setPosVar(const Vec2& variance) {
    def_.sourcePositionVarianceX = variance.x;
    def_.sourcePositionVarianceY = variance.y;
  }
  Vec2 getPosVar() const { return {def_.sourcePositionVarianceX, def_.sourcePositionVarianceY}; }
  void setStartSize(float points) { def_.startSize = points; }
  float getStartSize() const { return def_.startSize; }
  void setStartSizeVar(float points) { def_.startSizeVariance = points; }
  // ParticleDef::kSizeEqualToStart keeps the start size.
  void setEndSize(float points) { def_.finishSize = points; }
  float getEndSize() const { return def_.finishSize; }
  void setEndSizeVar(float points) { def_.finishSizeVariance = points; }
  void setStartColor(const Color4F& c) { def_.startColor = {c.r, c.g, c.b, c.a}; }
  void setStartColorVar(const Color4F& c) { def_.startColorVariance = {c.r, c.g, c.b, c.a}; }
  void setEndColor(const Color4F& c) { def_.finishColor = {c.r, c.g, c.b, c.a}; }
  void setEndColorVar(const Color4F& c) { def_.finishColorVariance = {c.r, c.g, c.b, c.a}; }
  // Clockwise degrees at birth and at death.
  void setStartSpin(float degrees) { def_.rotationStart = degrees; }
  void setStartSpinVar(float degrees) { def_.rotationStartVariance = degrees; }
  void setEndSpin(float degrees) { def_.rotationEnd = degrees; }
  void setEndSpinVar(float degrees) { def_.rotationEndVariance = degrees; }

  void setPositionType(PositionType type) { positionType_ = type; }
  PositionType getPositionType() const { return positionType_; }
  // Alpha or Additive, from the description at first.
  void setBlendMode(BlendMode blend) { blend_ = blend; }
  BlendMode getBlendMode() const { return blend_; }
  void setBlendAdditive(bool additive) { blend_ = additive ? BlendMode::Additive : BlendMode::Alpha; }
  bool isBlendAdditive() const { return blend_ == BlendMode::Additive; }
  // Null goes back to the soft dot.
  void setTexture(Texture2D* texture) { texture_.reset(texture); }
  Texture2D* getTexture() const { return texture_.get(); }

  // ---- frame ----
  // Emits what the rate asks for since the last frame, moves and ages the
  // particles, ends the duration and removes a finished system (auto-remove).
  void update(float dt) override;
  // One quad per living particle.
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

 private:
  struct Particle {
    Vec2 pos;        // from the emitter origin, node space
    Vec2 origin;     // Free: the emitter origin in world space at birth
    Vec2 velocity;   // node space, points per second
    float radialAccel = 0, tangentialAccel = 0;
    float color[4] = {0, 0, 0, 0};  // r, g, b, a, 0-1
    float deltaColor[4] = {0, 0, 0, 0};
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // clockwise degrees
    float timeToLive = 0;
  };

  void emit(int count);
  void initParticle(Particle& p, const Vec2& worldOrigin);
  void step(float dt);
  const Texture2D* drawTexture() const;

  ParticleDef def_;
  std::vector<Particle> particles_;  // room for maxParticles, reserved up front
  bool active_ = true;
  bool autoRemoveOnFinish_ = false;
  float elapsed_ = 0;      // seconds since the start (or reset)
  float emitCounter_ = 0;  // particles owed by the rate, fraction carried
  PositionType positionType_ = PositionType::Free;
  BlendMode blend_ = BlendMode::Alpha;
  RefPtr<Texture2D> texture_;
};

}  // namespace engine
