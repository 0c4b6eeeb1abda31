// The battle world: physics set-up and teardown, fighters entering and
// leaving, the physics step and the contact record.
#include "logic/BattleLayer.h"

#include <algorithm>

#include "common/SoundMgr.h"
#include "engine/app/StateDump.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "logic/BattleScene.h"
#include "logic/Enemy.h"
#include "logic/Enemylist.h"
#include "logic/GameTime.h"
#include "logic/Hero.h"
#include "logic/MyContactListener.h"
#include "logic/PhysicsDefs.h"
#include "logic/Projectile.h"
#include "logic/SkillManager.h"

namespace {

// Builds the physics world and fighters of one battle, advances that world step by step and tears
// it down. The world is built first in init, and a layer with a scene then gets its hero, enemies
// and timers. Contact records tie the parts together: the listener and the sweep for fast
// projectiles fill them, getHitTarget consumes them, and removeEnemy drops those that name the
// leaving enemy. Both onExit and the destructor end in destroyPhysics, which does nothing once the
// world is gone.
BattleLayer*& currentSlot() {
  static BattleLayer* current = nullptr;
  return current;
}

constexpr const char* kDebugDrawKey = "phyDebugDraw";

// Stands for an edge without end.
constexpr float kEndless = 2147483648.0f;

// Collects the fixtures a fast projectile's path crosses, judged by the
// contact rules as if they had touched.
class SweepCallback : public b2RayCastCallback {
 public:
  SweepCallback(b2Fixture* projectile, MyContactListener& listener) : projectile_(projectile), listener_(listener) {}
  // Box2D reports fixtures in no order of distance, so the first fighter recorded need not be the
  // nearest one on the path.
  float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) override {
    const b2Filter& a = projectile_->GetFilterData();
    const b2Filter& b = fixture->GetFilterData();
    // A Box2D ray cast does not apply the contact filter, so it is tested by hand here: each
    // side's mask must accept the other's category.
    const bool touches = (a.maskBits & b.categoryBits) != 0 && (b.maskBits & a.categoryBits) != 0;
    if (touches && fixture->GetBody() != projectile_->GetBody()) {
      const MyContactListener::Verdict v = MyContactListener::judge(projectile_, fixture);
      // Only fighters: crossing an enemy projectile or an edge changes nothing here.
      if (v.record && v.target && v.target->getBox2dSpriteType() == 0) listener_.insert(v.projectile, v.target);
    }
    return 1.0f;  // every fixture along the path
  }

 private:
  b2Fixture* projectile_;
  MyContactListener& listener_;
};

}  // namespace

BattleLayer* BattleLayer::getCurrentBattleLayer() { return currentSlot(); }
void BattleLayer::setCurrentBattleLayer(BattleLayer* layer) { currentSlot() = layer; }

BattleLayer* BattleLayer::create(BattleScene* scene) {
  auto* layer = new BattleLayer(scene);
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  // By now init has built the world and made this the current layer; the destructor undoes both.
  delete layer;
  return nullptr;
}

bool BattleLayer::init() {
  initPhysics();
  setCurrentBattleLayer(this);
  setTag(kTag);
  isInSuperSkillState_ = false;
  const bool base = engine::Layer::init();
  if (base) {
    skillManager_.reset(SkillManager::create());
    skillManager_->setCurrBattleLayer(this);
  }
  if (!battleScene_) return base;  // the bare world
  if (base) {
    initHero();
    initEnemylist();
    // These enemies only join the array here; a body and a place on the layer come with
    // placeEnemy.
    for (Enemy* enemy : enemyList_->getEnemys()) addEnemy(enemy);
    initEnemys();
    scheduleUpdate();
    spawnPeriod_ = drawSpawnPeriod();
  }
  startTime_ = GetCurTime();
  slowMotionElapsed_ = 0;
  slowMotionLength_ = 3.0f;
  isSlowMotion_ = false;
  sceneTimespan_ = static_cast<float>(battleScene_->timespan);
  SoundMgr::getInstance()->playBgMusice_FadeInOut(battleScene_->bgm, false);
  resetPlayTime_ = true;
  // Read and written back unchanged: the physics debug drawing stays off.
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  settings->setIntegerForKey(kDebugDrawKey, settings->getIntegerForKey(kDebugDrawKey, 0));
  return base;
}

BattleLayer::BattleLayer(BattleScene* scene) : battleScene_(scene) {}

BattleLayer::~BattleLayer() {
  destroyPhysics();
  // Another layer may have taken the slot since, and its entry must stay.
  if (currentSlot() == this) currentSlot() = nullptr;
}

void BattleLayer::onExit() {
  // Leaving in the slow motion (quitting from the pause panel, say) must not
  // leave the whole game slowed.
  restoreTimeScale();
  stopWeaponLoops();
  if (dumpRegistered_) {
    engine::state_dump::unregisterSection("battle");
    dumpRegistered_ = false;
  }
  if (enemyList_) enemyList_->onExit();
  if (hero_) hero_->stopAllActions();
  unscheduleUpdate();
  // deadEnemies_ and endEnemy_ are bare pointers that keep no enemy alive, so they are emptied
  // together with the array that does.
  enemys_.clear();
  deadEnemies_.clear();
  endEnemy_ = nullptr;
  enemyList_.reset();
  releaseSkillManager();
  destroyPhysics();
  engine::Layer::onExit();
}

void BattleLayer::initPhysics() {
  world_ = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
  world_->SetAllowSleeping(true);
  world_->SetContinuousPhysics(true);
  contactListener_ = std::make_unique<MyContactListener>();
  world_->SetContactListener(contactListener_.get());

  b2BodyDef groundDef;
  groundDef.position.Set(0.0f, 0.0f);
  groundBody_ = world_->CreateBody(&groundDef);
  struct Edge {
    b2Vec2 from, to;
    bool carriesCategory;  // the floor and ceiling carry it; the walls do not
  };
  using physics::kCeilingMetres;
  using physics::kFloorMetres;
  const Edge edges[] = {
      {{-kEndless, kFloorMetres}, {kEndless, kFloorMetres}, true},
      {{-kEndless, kCeilingMetres}, {kEndless, kCeilingMetres}, true},
      {{-kEndless, kCeilingMetres}, {-kEndless, kFloorMetres}, false},
      {{kEndless, kCeilingMetres}, {kEndless, kFloorMetres}, false},
  };
  for (const Edge& e : edges) {
    b2EdgeShape shape;
    // Two-sided edges collide from both sides, so the order of the end points does not matter.
    shape.SetTwoSided(e.from, e.to);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.friction = 0.2f;
    fixture.restitution = 0.0f;
    fixture.density = 0.0f;
    fixture.isSensor = false;
    fixture.filter.categoryBits = physics::kCatEdge;
    fixture.filter.maskBits = physics::kMaskEdge;
    fixture.filter.groupIndex = 0;
    // All four edges filter alike; only this value tells the floor and ceiling (kCatEdge) from the
    // walls (0).
    fixture.userData.pointer = e.carriesCategory ? physics::kCatEdge : 0;
    // Box2D copies the shape into the fixture, so the local one may end with the loop pass.
    groundBody_->CreateFixture(&fixture);
  }
}

void BattleLayer::destroyPhysics() {
  if (!world_) return;
  // Sprites outliving the world must not reach its freed bodies.
  for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
    if (Box2dSprite* sprite = Box2dSprite::fromBody(body)) sprite->forgetBody();
  world_->SetContactListener(nullptr);
  world_.reset();
  // The ground and the deferred bodies were freed with the world, so their pointers are dropped,
  // not destroyed again.
  groundBody_ = nullptr;
  deferredBodies_.clear();
  contactListener_.reset();
}

bool BattleLayer::getHitTarget(Box2dSprite* projectile, Box2dSprite*& target) {
  return contactListener_ && contactListener_->takeHitTarget(projectile, target);
}

void BattleLayer::removeProjectileFormConcat(Box2dSprite* sprite) {
  if (contactListener_) contactListener_->remove(sprite);
}

// Box2D forbids destroying a body while the world steps, so it waits here until the step is over.
// Queue a body once only: each entry is destroyed.
void BattleLayer::destroyBodyAfterStep(b2Body* body) { deferredBodies_.push_back(body); }

void BattleLayer::stepPhysics(float dt) {
  if (!world_) return;
  world_->Step(dt, physics::kVelocityIterations, physics::kPositionIterations);
  // Done before the sweep and the sprite sync, so neither visits a body already let go.
  for (b2Body* body : deferredBodies_) world_->DestroyBody(body);
  deferredBodies_.clear();
  // Must come before the sync below, which moves the sprites and would erase the start of each
  // path.
  sweepFastProjectiles();
  // A sprite's update may let its own body go; take the next one first.
  for (b2Body* body = world_->GetBodyList(); body;) {
    b2Body* next = body->GetNext();
    if (Box2dSprite* sprite = Box2dSprite::fromBody(body)) sprite->updatePostion(body->GetPosition());
    body = next;
  }
}

void BattleLayer::sweepFastProjectiles() {
  for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
    Box2dSprite* sprite = Box2dSprite::fromBody(body);
    // The type check is what allows the static_cast below, and the sweep needs a fixture for its
    // filter.
    if (!sprite || sprite->getBox2dSpriteType() != 1 || !body->GetFixtureList()) continue;
    auto* projectile = static_cast<Projectile*>(sprite);
    // The sprite still shows where the body was before this step.
    const b2Vec2 from = physics::toMetres(projectile->getPosition());
    const b2Vec2 to = body->GetPosition();
    // Twice the projectile's length, in metres: with a ratio of 32, a length of 40 would give 2.5.
    // The minimum of 1 keeps the reach above zero, so a projectile that has not moved is skipped
    // and no ray of zero length is cast.
    const float reach = 2.0f * static_cast<float>(std::max(projectile->length, 1)) / physics::kPtmRatio;
    if ((to - from).LengthSquared() <= reach * reach) continue;  // the box's own overlaps cover the path
    SweepCallback callback(body->GetFixtureList(), *contactListener_);
    world_->RayCast(&callback, from, to);
  }
}

void BattleLayer::setHero(Hero* hero) {
  // Null lets the held hero go and stops there.
  hero_.reset(hero);
  if (!hero) return;
  for (Weapon* weapon : hero->getWeapons())
    if (!weapon->getParent()) addChild(weapon);
  hero->createBody();
}

void BattleLayer::addEnemy(Enemy* enemy) {
  // The check for duplicates lets placeEnemy call this for enemies that init has already listed.
  if (enemy && !enemys_.contains(enemy)) enemys_.pushBack(enemy);
}

void BattleLayer::placeEnemy(Enemy* enemy, const engine::Vec2& position) {
  if (!enemy) return;
  addEnemy(enemy);
  enemy->setPosition(position);
  enemy->idle();
  enemy->createBody();
  if (!enemy->getParent()) addChild(enemy, kZEnemy);
}

void BattleLayer::removeEnemy(Enemy* enemy) {
  if (!enemy) return;
  // Leaving the array and the parent may drop the last references; this one keeps the enemy alive
  // until the end of the method.
  const engine::RefPtr<Enemy> keep(enemy);
  removeProjectileFormConcat(enemy);
  enemy->destroyBody();
  // This changes enemys_, so do not call removeEnemy from a loop running over that array.
  enemys_.erase(enemy);
  enemy->removeFromParent();
}

void BattleLayer::releaseSkillManager() {
  // Victory may have released the manager before onExit calls this again.
  if (!skillManager_) return;
  skillManager_->removeAllSkills();
  skillManager_.reset();
}
