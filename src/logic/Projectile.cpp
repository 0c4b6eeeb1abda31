// A projectile's record copy, body, flight and end.
#include "logic/Projectile.h"

#include <cmath>

#include "engine/base/CreateFunc.h"
#include "engine/base/Log.h"
#include "logic/ActionSprite.h"
#include "logic/BattleLayer.h"
#include "logic/PhysicsDefs.h"
#include "logic/Skill.h"

Projectile* Projectile::create() {
  auto* p = new Projectile();
  if (p->init()) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

bool Projectile::init() {
  if (!Box2dSprite::init()) return false;
  hitTargets_.clear();
  hitSet_.clear();
  hitbox_ = engine::Rect(0.0f, 0.0f, 20.0f, 20.0f);
  state_ = kFlying;
  return true;
}

Projectile::~Projectile() {
  unscheduleAllCallbacks();
  hitTargets_.clear();
  hitSet_.clear();
  destroyBody();
  if (BattleLayer* layer = BattleLayer::getCurrentBattleLayer()) layer->removeProjectileFormConcat(this);
}

void Projectile::load(const UChildObject& child) {
  model = child.model;
  initArmature(model.getName());
  orbitType = child.orbitType;
  speed = child.speed;
  distance = child.distance;
  length = child.length;
  width = child.width;
  modelScale = child.modelScale;
  hitbox_ = engine::Rect(0.0f, 0.0f, static_cast<float>(length), static_cast<float>(width));
  punctureProbability = child.punctureProbability;
  isBoom = child.isBoom;
  boomRadius = child.boomRadius;
  canHit = child.canHit;
  attack = child.attack;
  hitPoint = child.hitPoint;
}

void Projectile::addHitTarget(Box2dSprite* target) {
  if (!target || !hitSet_.insert(target).second) return;
  hitTargets_.pushBack(target);
}

void Projectile::setRadians(float radians) {
  radians_ = radians;
  const auto s = static_cast<float>(speed);
  velocity_ = engine::Vec2(s * std::cos(radians), s * std::sin(radians));
}

void Projectile::setPosition(const engine::Vec2& position) {
  lastPosition_ = getPosition();
  engine::Node::setPosition(position);
  hitbox_.origin = position - engine::Vec2(hitbox_.size.width * 0.5f, hitbox_.size.height * 0.5f);
}

void Projectile::createBody() {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (!layer || !layer->getWorld() || body_) return;
  if (layer->getWorld()->IsLocked()) {
    WF_ASSERT(false, "projectile body made inside the world step");
    return;
  }
  const ActionSprite* owner = skill_ ? skill_->getOwner() : nullptr;
  const bool heroSide = owner && owner->isHero();

  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = physics::toMetres(getPosition());
  def.angle = getRotation() * physics::kDegToRad;
  def.allowSleep = true;
  def.awake = true;
  def.fixedRotation = false;
  // No "bullet": its time-of-impact sub-steps would run for every pair a
  // volley crosses even though every such contact is disabled. The battle
  // layer sweeps fast projectiles instead, so none passes through a fighter.
  def.bullet = false;
  def.enabled = true;
  def.gravityScale = heroSide ? 1.0f : 0.0001f;
  b2Body* body = layer->getWorld()->CreateBody(&def);

  b2PolygonShape box;
  box.SetAsBox(std::max(static_cast<float>(length), 1.0f) / physics::kPtmRatio,
               std::max(static_cast<float>(width), 1.0f) / physics::kPtmRatio);
  box.m_radius = 0.01f;
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.density = 1.0f;
  fixture.friction = 0.0f;
  fixture.restitution = 1.0f;
  fixture.isSensor = false;
  fixture.filter.groupIndex = 0;
  fixture.filter.categoryBits = heroSide ? physics::kCatHeroProjectile : physics::kCatEnemyProjectile;
  fixture.filter.maskBits = heroSide ? physics::kMaskHeroProjectile : physics::kMaskEnemyProjectile;
  fixture.userData.pointer = fixture.filter.categoryBits;
  body->CreateFixture(&fixture);
  attachBody(body);

  const float impulse = body->GetMass() * (static_cast<float>(speed) / physics::kPtmRatio);
  body->ApplyLinearImpulse(b2Vec2(impulse * std::cos(radians_), impulse * std::sin(radians_)),
                           body->GetWorldCenter(), true);
}

void Projectile::updatePostion(const b2Vec2& bodyPosition) {
  setPosition(physics::toPoints(bodyPosition));
  if (!body_) return;
  const b2Vec2 v = body_->GetLinearVelocity();
  // atan, not atan2: a projectile flying left is drawn mirrored by its scale.
  // A body at rest keeps the angle it had (atan of 0/0 would be NaN).
  float angle = body_->GetAngle();
  if (v.x != 0.0f || v.y != 0.0f) angle = std::atan(v.y / v.x);
  setRotation(-angle * physics::kRadToDeg);
  // Only a turn needs the transform set: setting it moves the body's proxy in
  // the broad phase, which for a volley would re-pair every shot every step.
  if (std::fabs(angle - body_->GetAngle()) > 1e-6f) body_->SetTransform(bodyPosition, angle);
}
