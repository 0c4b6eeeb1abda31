/*
 * Keeps the carriage in a standing, walking or dead state, each entered with its own looping
 * movement. While walking, update only works out a desired position from the velocity; the node
 * moves when setPosition is called, which also carries the current battle's hero along.
 */
#include "logic/Carriage.h"

#include <new>

#include "logic/BattleLayer.h"
#include "logic/Hero.h"

namespace {
constexpr const char* kArmature = "mache";
constexpr float kWalkSpeed = 50.0f;
constexpr float kHeroSeatX = 20.0f, kHeroSeatY = 40.0f;
constexpr int kHeroZ = 10;
}  // namespace

Carriage* Carriage::create() {
  Carriage* carriage = new (std::nothrow) Carriage();
  if (carriage && carriage->init()) {
    carriage->autorelease();
    return carriage;
  }
  delete carriage;
  return nullptr;
}

bool Carriage::init() {
  if (!engine::Armature::init(kArmature)) return false;
  walkSpeed_ = kWalkSpeed;
  return true;
}

void Carriage::setPosition(const engine::Vec2& position) {
  engine::Node::setPosition(position);
  BattleLayer* battle = BattleLayer::getCurrentBattleLayer();
  if (battle && battle->getHero()) battle->getHero()->setPhyPosition(position);
}

void Carriage::loadHero(Hero* hero) {
  if (!hero) return;
  hero->setPosition(kHeroSeatX, kHeroSeatY);
  addChild(hero, kHeroZ);
}

void Carriage::playLooping(const char* movement) {
  getAnimation().stop();
  // A movement the armature lacks leaves the animation stopped.
  if (getAnimation().hasMovement(movement)) getAnimation().play(movement, -1, -1, 1);
}

void Carriage::idle() {
  // Repeated calls return here, so the standing loop is not restarted each time.
  if (actionState_ == EAS_Idle) return;
  playLooping("stand");
  actionState_ = EAS_Idle;
  velocity_ = engine::Vec2(0, 0);
  desiredPosition_ = getPosition();
}

void Carriage::walkWithDirection(const engine::Vec2& direction) {
  playLooping("walk");
  actionState_ = EAS_Walk;
  velocity_ = direction * walkSpeed_;
}

void Carriage::knockout() {
  playLooping("dead");
  // The velocity stays set, but update ignores it outside the walk state.
  actionState_ = EAS_Dead;
}

void Carriage::update(float dt) {
  engine::Armature::update(dt);
  // At speed 50 heading (1, 0), a 0.1 second step aims 5 units to the right.
  if (actionState_ == EAS_Walk) desiredPosition_ = getPosition() + velocity_ * dt;
}
