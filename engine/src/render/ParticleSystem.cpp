// ParticleSystem: gravity-mode emission, motion and quad drawing.
#include "engine/render/ParticleSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/math/MathUtil.h"
#include "engine/render/TextureCache.h"
#include "render/Tint.h"

namespace engine {
namespace {

// Simulates and draws a pool of short-lived textured quads. Creation copies a definition and
// schedules update; a tick first moves and culls the living particles, then emits new ones while
// active_ holds, and draw turns the survivors into quads. Stopping ends emission but lets living
// particles finish, so auto-removal waits for both an inactive system and an empty pool. A
// particle keeps its birth point (origin) apart from its offset (pos), which lets Free particles
// keep their world birth point while the node moves.
constexpr const char* kTag = "particle";
// The cache key of the generated dot drawn by systems without a picture.
constexpr const char* kSoftDotKey = "engine:particle-soft-dot";
constexpr int kSoftDotSize = 32;

// A uniform draw in [-1, 1).
float randomMinus1To1() { return static_cast<float>(Random::nextDouble() * 2.0 - 1.0); }

// Zero variance returns the base without drawing a random number. Otherwise a base of 10 with
// variance 2 lands between 8 and 12.
float varied(float base, float variance) { return variance == 0.0f ? base : base + variance * randomMinus1To1(); }

std::uint8_t toByte(float value) {
  // Written as a negated comparison so that NaN also ends here instead of reaching lround. In
  // range, 0.5 gives 127.5, which rounds to 128.
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(value * 255.0f));
}


// White, with alpha falling smoothly from the centre to nothing at the rim.
Texture2D* softDot() {
  TextureCache* cache = TextureCache::getInstance();
  if (Texture2D* cached = cache->getTextureForKey(kSoftDotKey)) return cached;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, kSoftDotSize, kSoftDotSize, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface) {
    WF_LOG_ERROR(kTag, "cannot make the particle dot: %s", SDL_GetError());
    return nullptr;
  }
  const float half = kSoftDotSize * 0.5f;
  for (int y = 0; y < kSoftDotSize; ++y) {
    auto* row = reinterpret_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < kSoftDotSize; ++x) {
      // Distances run from the middle to the pixel's centre in units of the radius: x = 0 gives
      // (0.5 - 16) / 16 = -0.96875. Corner pixels lie beyond 1, and the clamp below makes them
      // transparent.
      const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float falloff = clampf(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      std::uint8_t* px = row + x * 4;
      px[0] = px[1] = px[2] = 255;
      // The cubic is flat at both ends, so neither the centre nor the rim shows an edge; a falloff
      // of 0.5 gives 0.25 * 2 = 0.5.
      px[3] = toByte(falloff * falloff * (3.0f - 2.0f * falloff));
    }
  }
  return cache->addSurface(surface.get(), kSoftDotKey);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  auto* system = new (std::nothrow) ParticleSystem();
  // The object joins the autorelease pool once init has succeeded; until then this function owns
  // it and deletes it on failure.
  if (system && system->initWithFile(plistFile)) {
    system->autorelease();
    return system;
  }
  delete system;
  return nullptr;
}

ParticleSystem* ParticleSystem::createWithDef(const ParticleDef& def) {
  auto* system = new (std::nothrow) ParticleSystem();
  if (system && system->initWithDef(def)) {
    system->autorelease();
    return system;
  }
  delete system;
  return nullptr;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
  ParseResult<ParticleDef> def = loadParticleDef(plistFile);  // logs a refused file
  return def && initWithDef(*def);
}

bool ParticleSystem::initWithDef(const ParticleDef& def) {
  def_ = def;
  // The lower bound matters for the casts to size_t here and in update: a negative count would
  // wrap to a huge one.
  def_.maxParticles = std::clamp(def_.maxParticles, 0, ParticleDef::kMaxParticlesLimit);
  particles_.clear();
  particles_.reserve(static_cast<std::size_t>(def_.maxParticles));
  blend_ = def_.blend() == ParticleBlend::Additive ? BlendMode::Additive : BlendMode::Alpha;
  texture_.reset();
  // A missing picture is logged by the cache; the soft dot stands in for it.
  if (!def_.texturePath.empty()) texture_.reset(TextureCache::getInstance()->addImage(def_.texturePath));
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  scheduleUpdate();
  return true;
}

// Keeps elapsed_ and the living particles; resetSystem is the call that clears them and starts the
// duration over.
void ParticleSystem::stopSystem() {
  active_ = false;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  particles_.clear();
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
}

Vec2 ParticleSystem::getParticlePosition(std::size_t index) const {
  if (index >= particles_.size()) return {};
  const Particle& p = particles_[index];
  if (positionType_ == PositionType::Relative) return p.pos;
  // The origin is in world space and has to be brought into the node's space, while pos is already
  // an offset along the node's axes and is added untransformed.
  return getWorldToNodeTransform().applyToPoint(p.origin) + p.pos;
}

void ParticleSystem::initParticle(Particle& p, const Vec2& worldOrigin) {
  // A variance larger than the base can draw a negative life. It becomes zero, and the next step
  // removes the particle.
  p.timeToLive = std::max(0.0f, varied(def_.lifespan, def_.lifespanVariance));
  p.origin = worldOrigin;
  p.pos = Vec2(varied(def_.sourcePositionX, def_.sourcePositionVarianceX),
               varied(def_.sourcePositionY, def_.sourcePositionVarianceY));

  const float angle = degreesToRadians(varied(def_.angle, def_.angleVariance));
  const float speed = varied(def_.speed, def_.speedVariance);
  p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
  p.radialAccel = varied(def_.radialAccel, def_.radialAccelVariance);
  p.tangentialAccel = varied(def_.tangentialAccel, def_.tangentialAccelVariance);

  // A particle that dies at birth changes nothing over its (zero) life.
  const float perSecond = p.timeToLive > 0.0f ? 1.0f / p.timeToLive : 0.0f;
  const ParticleColor& s = def_.startColor;
  const ParticleColor& sv = def_.startColorVariance;
  const ParticleColor& e = def_.finishColor;
  const ParticleColor& ev = def_.finishColorVariance;
  const float start[4] = {varied(s.r, sv.r), varied(s.g, sv.g), varied(s.b, sv.b), varied(s.a, sv.a)};
  const float end[4] = {varied(e.r, ev.r), varied(e.g, ev.g), varied(e.b, ev.b), varied(e.a, ev.a)};
  // Both ends are clamped before the rate is taken, so the fade spans the whole life: alpha from 1
  // to 0 over 2 seconds gives -0.5 per second.
  for (int i = 0; i < 4; ++i) {
    p.color[i] = clampf(start[i], 0.0f, 1.0f);
    p.deltaColor[i] = (clampf(end[i], 0.0f, 1.0f) - p.color[i]) * perSecond;
  }

  p.size = std::max(0.0f, varied(def_.startSize, def_.startSizeVariance));
  // This marker value means a constant size, so the finish variance is not applied either.
  if (def_.finishSize == ParticleDef::kSizeEqualToStart) {
    p.deltaSize = 0;
  } else {
    const float endSize = std::max(0.0f, varied(def_.finishSize, def_.finishSizeVariance));
    p.deltaSize = (endSize - p.size) * perSecond;
  }

  p.rotation = varied(def_.rotationStart, def_.rotationStartVariance);
  const float endRotation = varied(def_.rotationEnd, def_.rotationEndVariance);
  p.deltaRotation = (endRotation - p.rotation) * perSecond;
}

// Does not check the cap itself; update limits count to the free room. The origin is computed
// once, so a batch shares one birth point.
void ParticleSystem::emit(int count) {
  if (count <= 0) return;
  const Vec2 worldOrigin =
      positionType_ == PositionType::Free ? getNodeToWorldTransform().applyToPoint(Vec2::ZERO) : Vec2::ZERO;
  for (int i = 0; i < count; ++i) {
    particles_.emplace_back();
    initParticle(particles_.back(), worldOrigin);
  }
}

void ParticleSystem::step(float dt) {
  const Vec2 gravity(def_.gravityX, def_.gravityY);
  std::size_t i = 0;
  while (i < particles_.size()) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (!(p.timeToLive > 0.0f)) {
      // Order does not matter for drawing additive sparks, and hardly for
      // the rest; swapping keeps removal O(1).
      p = particles_.back();
      particles_.pop_back();
      // The index stays put because the particle just moved into this slot has not been stepped
      // yet.
      continue;
    }
    // Radial acceleration pushes away from the emitter, tangential turns around it.
    const Vec2 radial = p.pos.getNormalized();
    // The radial direction turned by a quarter: (1, 0) becomes (0, 1).
    const Vec2 tangential(-radial.y, radial.x);
    const Vec2 acceleration = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
    p.velocity += acceleration * dt;
    // Uses the velocity just updated, so the order of these two lines shapes the path: from rest,
    // acceleration 10 with dt 0.1 gives velocity 1 and a first move of 0.1.
    p.pos += p.velocity * dt;
    for (int c = 0; c < 4; ++c) p.color[c] = clampf(p.color[c] + p.deltaColor[c] * dt, 0.0f, 1.0f);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
}

void ParticleSystem::update(float dt) {
  // A negative, NaN or infinite dt counts as no time passed, which keeps it out of positions and
  // the emission counter.
  if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;
  // Stepping before emitting frees the slots of dead particles for this tick and leaves newborns
  // at their full life until the next one.
  step(dt);

  if (active_) {
    // This unsigned subtraction relies on the pool not exceeding maxParticles, which the limit on
    // count below preserves.
    const std::size_t room = static_cast<std::size_t>(def_.maxParticles) - particles_.size();
    if (def_.emissionRate > 0.0f && room > 0) {
      emitCounter_ += dt * def_.emissionRate;
      // Whole particles are emitted and the fraction is carried over: rate 25 with dt 0.1 adds
      // 2.5, so two appear and 0.5 stays in the counter.
      const float owed = std::floor(emitCounter_);
      const int count = static_cast<int>(std::min(static_cast<float>(room), owed));
      emit(count);
      emitCounter_ -= static_cast<float>(count);
      // A full system does not bank particles for a burst later.
      if (particles_.size() >= static_cast<std::size_t>(def_.maxParticles)) emitCounter_ = std::min(emitCounter_, 1.0f);
    }
    elapsed_ += dt;
    // Checked after emission, so the tick that reaches the duration still emits.
    if (!def_.isForever() && elapsed_ >= def_.duration) stopSystem();
  }

  if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
    unscheduleUpdate();
    // Keep this last: leaving the parent may drop the final reference to this object, so members
    // must not be touched afterwards.
    removeFromParent();
  }
}

const Texture2D* ParticleSystem::drawTexture() const { return texture_ ? texture_.get() : softDot(); }

void ParticleSystem::draw(DrawContext& context, const AffineTransform& worldTransform) {
  if (particles_.empty()) return;
  const Texture2D* texture = drawTexture();
  if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;

  // Free particles are kept against the world; bring their birth points into
  // this node's space so one transform draws both kinds.
  AffineTransform worldToNode;
  if (positionType_ == PositionType::Free) {
    // A node scaled to zero has no inverse, so the birth points cannot be mapped and drawing is
    // skipped.
    if (!worldTransform.isInvertible()) return;
    worldToNode = worldTransform.inverted();
  }

  const Color3B& tint = getDisplayedColor();
  const std::uint8_t opacity = getDisplayedOpacity();
  QuadCommand quad;
  quad.texture = texture;
  quad.source = Rect(0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
                     static_cast<float>(texture->getPixelsHigh()));
  quad.blend = blend_;
  for (const Particle& p : particles_) {
    if (!(p.size > 0.0f)) continue;
    const Vec2 at = positionType_ == PositionType::Free ? worldToNode.applyToPoint(p.origin) + p.pos : p.pos;
    const float half = p.size * 0.5f;
    quad.size = Size(p.size, p.size);
    // The transforms apply from first to last. The quad is centred on the origin before it is
    // rotated, otherwise it would turn about its corner; then it moves to its place and takes the
    // node's transform.
    quad.transform = AffineTransform::translation(-half, -half)
                         .concat(AffineTransform::rotation(-degreesToRadians(p.rotation)))
                         .concat(AffineTransform::translation(at.x, at.y))
                         .concat(worldTransform);
    quad.color = tinted(Color4B(toByte(p.color[0]), toByte(p.color[1]), toByte(p.color[2]), toByte(p.color[3])), tint,
                        opacity);
    context.drawQuad(quad);
  }
}

}  // namespace engine
