// The super skill: banner and streaks, the slashing strokes with their blade
// trails, sparkle and rays, the Lua damage, and the closing banner.
#include "logic/SuperSkillLayer.h"

#include <box2d/box2d.h>

#include <new>

#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Touch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "logic/BattleLayer.h"
#include "logic/BladeTrail.h"
#include "logic/Enemy.h"
#include "logic/Hero.h"
#include "logic/PhysicsDefs.h"
#include "logic/UI/Game.h"

namespace {

constexpr const char* kTag = "SuperSkillLayer";
constexpr const char* kEndKey = "superskill.end";

// Every enemy a ray crosses, all along the ray.
class SlashRay : public b2RayCastCallback {
 public:
  explicit SlashRay(SuperSkillLayer& layer) : layer_(layer) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) override {
    if (auto* enemy = dynamic_cast<Enemy*>(Box2dSprite::fromBody(fixture->GetBody()))) layer_.addAttackedEnemys(enemy);
    // Returning 1 tells Box2D to carry on with the ray at full length, so walls and nearer enemies
    // do not shield those behind them.
    return 1.0f;
  }

 private:
  SuperSkillLayer& layer_;
};

void setAnimationSpeed(Hero* hero, float speed) {
  if (hero && hero->getArmature()) hero->getArmature()->getAnimation().setSpeedScale(speed);
}

}  // namespace

// The layer is autoreleased only after init succeeds; a failed one is deleted directly and the
// caller gets null.
SuperSkillLayer* SuperSkillLayer::create() {
  auto* layer = new (std::nothrow) SuperSkillLayer();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

SuperSkillLayer::~SuperSkillLayer() = default;

void SuperSkillLayer::setBlades(const engine::RefVector<BladeTrail>& blades) { blades_ = blades; }

bool SuperSkillLayer::init() {
  if (!Layer::init()) return false;
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("picture/edge.plist");
  scheduleUpdate();
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);

  // The banner repeats its picture across three screens' width.
  banner_ = engine::Sprite::create("picture/superskill/back.png");
  if (!banner_) {
    WF_ASSERT(false, "picture/superskill/back.png not found");
    return false;
  }
  banner_->setTextureRect(engine::Rect(0, 0, 1536, 512));
  banner_->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
  banner_->setVisible(false);
  for (int i = 0; i < kStreaks; ++i) {
    engine::Sprite* mid = engine::Sprite::create("picture/superskill/line_mid.png");
    if (!mid) continue;
    mid->setTextureRect(engine::Rect(0, 0, 1024, 64));
    mid->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    if (engine::Sprite* head = engine::Sprite::create("picture/superskill/line_start.png")) {
      // Anchored by its right edge at the middle piece's origin, the head extends to the left of
      // it. The tail below is anchored by its left edge at the middle piece's far end, so the
      // three join up and move as one node.
      head->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
      mid->addChild(head);
    }
    if (engine::Sprite* tail = engine::Sprite::create("picture/superskill/line_end.png")) {
      tail->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
      tail->setPosition(engine::Vec2(mid->getBoundingBox().size.width, 0.0f));
      mid->addChild(tail);
    }
    streaks_.push_back(mid);
    banner_->addChild(mid);
  }
  portrait_ = engine::Sprite::create("picture/superskill/hero.png");
  if (portrait_) {
    portrait_->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    const float height = portrait_->getBoundingBox().size.height;
    // Scales the portrait evenly so that it is as tall as the banner; the check avoids a division
    // by zero.
    if (height > 0.0f) portrait_->setScale(banner_->getBoundingBox().size.height / height);
    banner_->addChild(portrait_, 1);
  }
  addChild(banner_);

  sparkle_ = engine::ParticleSystem::create("particle/blade_sparkle.plist");
  // Kept stopped until a touch restarts it. It is not added to this layer: setBattleLayer puts it
  // on the battle layer, so its positions are in battle coordinates.
  if (sparkle_) sparkle_->stopSystem();

  engine::Texture2D* streak = engine::TextureCache::getInstance()->addImage("picture/streak.png");
  // Several blades are pooled so that a new stroke can take an empty one while earlier trails are
  // still fading.
  for (int i = 0; i < kBlades; ++i) {
    BladeTrail* blade = BladeTrail::bladeWithMaximumPoint(kBladePoints);
    blade->setAutoDim(false);
    blade->setTexture(streak);
    addChild(blade, kBladeZ);
    blades_.pushBack(blade);
  }
  return true;
}

void SuperSkillLayer::setBattleLayer(BattleLayer* layer) {
  battleLayer_ = layer;
  if (!layer) return;
  // The slashing time in milliseconds is 100 for each point of maximum power: a maximum of 50
  // gives 5000, or 5 seconds. start works it out again in case the maximum has changed by then.
  if (Hero* hero = layer->getHero()) timespan_ = static_cast<float>(hero->getMaxPowerValue()) * 100.0f;
  if (sparkle_ && !sparkle_->getParent()) layer->addChild(sparkle_.get(), BattleLayer::kZDamageLabel);
}

// Called from inside a ray cast, so it only lists the enemy. The damage waits for update, when
// Box2D is no longer walking its world.
void SuperSkillLayer::addAttackedEnemys(Enemy* enemy) { attacked_.pushBack(enemy); }

// ---- the phases ----

void SuperSkillLayer::start() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  Hero* hero = battleLayer_ ? battleLayer_->getHero() : nullptr;
  if (hero) timespan_ = static_cast<float>(hero->getMaxPowerValue()) * 100.0f;
  // The fades in end leave the banner and portrait at zero opacity, so their actions and opacity
  // are reset before they are shown again.
  banner_->stopAllActions();
  banner_->setPosition(engine::Vec2(0.0f, win.height * 0.5f));
  banner_->setOpacity(255);
  banner_->setVisible(true);
  if (portrait_) {
    portrait_->stopAllActions();
    portrait_->setOpacity(255);
    portrait_->setVisible(true);
    portrait_->setPositionX(-portrait_->getBoundingBox().size.width);
    // The slide of 2.5 seconds and the hold of 0.5 add up to the same 3 seconds that the branch
    // without a portrait waits, so slashing begins at the same moment either way.
    portrait_->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveTo::create(2.5f, engine::Vec2(0.0f, 0.0f)), 2.0f),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { callbackStart(); })));
  } else {
    runAction(engine::Sequence::create(engine::DelayTime::create(3.0f),
                                       engine::CallFunc::create([this] { callbackStart(); })));
  }
  placeStreaks();
  if (hero) {
    setAnimationSpeed(hero, 1.5f);
    hero->readySuperSkill();
  }
  if (battleLayer_) battleLayer_->pasue();
  if (hero) hero->enterSuppperKill();
}

void SuperSkillLayer::placeStreaks() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const long width = static_cast<long>(win.width);
  const float bannerHeight = banner_->getBoundingBox().size.height;
  // Streaks keep to the middle two thirds of the banner's height: for a height of 512, low is 85
  // and high is 426.
  const long low = static_cast<long>(bannerHeight / 6.0f);
  const long high = static_cast<long>(bannerHeight * 5.0f / 6.0f);
  for (engine::Sprite* streak : streaks_) {
    const float x = static_cast<float>(width + engine::Random::roll(width + 1));
    const float y = static_cast<float>(low + engine::Random::roll(high - low + 1));
    streak->stopAllActions();
    streak->setPosition(engine::Vec2(x, y));
    // The time is the start x in screen widths, so streaks starting further out take longer and
    // speeds stay similar: x = 1536 on a 1024-wide screen takes 1.5 seconds. Place puts the streak
    // back at its start for each repeat.
    streak->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Place::create(engine::Vec2(x, y)),
        engine::MoveTo::create(x / win.width, engine::Vec2(-streak->getBoundingBox().size.width, y)))));
  }
}

void SuperSkillLayer::callbackStart() {
  banner_->setVisible(false);
  // The fighters too, not just the layer: the banner's pause held each of
  // them, and one left paused never takes a buff's damage again.
  if (battleLayer_) battleLayer_->resumeFight();
  setTouchEnabled(true);
  slashing_ = true;
  // The delay is in seconds, hence the division. The key lets forceEnd cancel this call.
  scheduleOnce([this](float dt) { end(dt); }, timespan_ / 1000.0f, kEndKey);
}

// Closes the slashing phase but not the whole skill: the battle is paused again while the banner
// fades for 2 seconds, and callbackEnd then resumes it.
void SuperSkillLayer::end(float) {
  slashing_ = false;
  banner_->setVisible(true);
  banner_->setOpacity(255);
  banner_->runAction(
      engine::Sequence::create(engine::FadeOut::create(2.0f), engine::CallFunc::create([this] { callbackEnd(); })));
  if (portrait_) portrait_->runAction(engine::FadeOut::create(2.0f));
  Hero* hero = battleLayer_ ? battleLayer_->getHero() : nullptr;
  if (hero) {
    setAnimationSpeed(hero, 0.5f);
    hero->idle();
  }
  setTouchEnabled(false);
  if (battleLayer_) battleLayer_->pasue();
  if (sparkle_) sparkle_->stopSystem();
  // Time can run out with the finger still down, so the trail is dimmed here without waiting for
  // the touch to end.
  if (currentBlade_) currentBlade_->dim(true);
  if (hero) hero->exitSupperKill();
}

void SuperSkillLayer::callbackEnd() {
  banner_->setVisible(false);
  if (battleLayer_) {
    battleLayer_->setTouchEnabled(true);
    battleLayer_->resumeFight();
    battleLayer_->setIsInSuperSkillState(false);
  }
}

// Stops at once, with no closing banner, so it does itself what callbackEnd would have done to
// clear the super-skill state.
void SuperSkillLayer::forceEnd() {
  Hero* hero = battleLayer_ ? battleLayer_->getHero() : nullptr;
  if (hero) {
    setAnimationSpeed(hero, 1.0f);
    hero->idle();
  }
  slashing_ = false;
  setTouchEnabled(false);
  // Without this, the timed end could still run after the skill had been cut short.
  unschedule(kEndKey);
  if (sparkle_) sparkle_->stopSystem();
  if (currentBlade_) currentBlade_->dim(true);
  if (hero) hero->exitSupperKill();
  if (battleLayer_) battleLayer_->setIsInSuperSkillState(false);
  // Must stay last: leaving the parent may release the final reference to this layer.
  removeFromParent();
}

// ---- strokes ----

bool SuperSkillLayer::onTouchBegan(engine::Touch* touch) {
  const engine::Vec2 point = touch->getLocation();
  if (battleLayer_) {
    const engine::Vec2 inBattle = battleLayer_->convertToNodeSpace(point);
    if (sparkle_) {
      sparkle_->setPosition(inBattle);
      sparkle_->resetSystem();
    }
    // Each stroke cuts from where it began, not from where the last one ended.
    rayStart_ = inBattle;
  }
  // The starting point is not added, so turns are measured from the first move onwards.
  stroke_.clear();
  BladeTrail* free = nullptr;
  for (BladeTrail* blade : blades_) {
    // An empty path marks a blade as idle. If none is idle, currentBlade_ is left as it was.
    if (blade->getPath().empty()) {
      free = blade;
      break;
    }
  }
  if (free) {
    currentBlade_ = free;
    currentBlade_->push(convertToNodeSpace(point));
  }
  return true;
}

void SuperSkillLayer::onTouchMoved(engine::Touch* touch) {
  const engine::Vec2 point = touch->getLocation();
  Hero* hero = battleLayer_ ? battleLayer_->getHero() : nullptr;
  if (hero && hero->getArmature()) {
    const std::string& movement = hero->getArmature()->getAnimation().getCurrentMovementID();
    // Starts the slashing movement unless one is already playing, so that the stream of move
    // events does not restart it. "superskill0" contains the searched text but still counts as not
    // slashing, hence the separate test.
    if (movement.find("superskill") == std::string::npos || movement == "superskill0") hero->superSkill();
  }
  if (stroke_.add(point)) {
    SoundMgr::getInstance()->playEffect(Game::getInstance()->superSkillBladeAudio, false);
    WF_LOG_DEBUG(kTag, " blade effect ");
  }
  if (battleLayer_) {
    rayEnd_ = battleLayer_->convertToNodeSpace(point);
    // Short moves add up: rayStart_ stays put until the finger is more than kRayStep away, then
    // the next ray starts where this one ended, leaving no gap along the stroke.
    if (rayStart_.distanceSquared(rayEnd_) > kRayStep * kRayStep) {
      castRays(rayStart_, rayEnd_);
      rayStart_ = rayEnd_;
    }
    if (sparkle_) sparkle_->setPosition(rayEnd_);
  }
  if (currentBlade_) currentBlade_->push(convertToNodeSpace(point));
}

// Casts both ways because Box2D does not report a solid shape that the ray starts inside; the
// reverse cast catches an enemy around the starting point. An enemy crossed right through is
// reported by both casts and so is listed twice.
void SuperSkillLayer::castRays(const engine::Vec2& from, const engine::Vec2& to) {
  b2World* world = battleLayer_ ? battleLayer_->getWorld() : nullptr;
  if (!world) return;
  SlashRay ray(*this);
  world->RayCast(&ray, physics::toMetres(from), physics::toMetres(to));
  world->RayCast(&ray, physics::toMetres(to), physics::toMetres(from));
}

void SuperSkillLayer::onTouchEnded(engine::Touch*) {
  if (sparkle_) sparkle_->stopSystem();
  if (currentBlade_) currentBlade_->dim(true);
}

void SuperSkillLayer::onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }

void SuperSkillLayer::update(float dt) {
  if (currentBlade_ && currentBlade_->getPath().size() > 3) {
    // Shortens the trail by about 72 points a second, rounded to whole points per frame: at 1/60
    // second 1.2 + 0.5 gives 1, at 1/30 second 2.4 + 0.5 gives 2.
    const int n = static_cast<int>(dt * 60.0f * 1.2f + 0.5f);
    currentBlade_->pop(n);
  }
  if (attacked_.empty()) return;
  Hero* hero = battleLayer_ ? battleLayer_->getHero() : nullptr;
  // The list is copied and emptied before any damage, so enemies listed meanwhile wait for the
  // next frame. It is emptied even without a hero, which drops those cuts. The copy also holds
  // each enemy through the loop.
  const engine::RefVector<Enemy> cut = attacked_;
  attacked_.clear();
  if (!hero) return;
  for (Enemy* enemy : cut) {
    // Gone from the battle since the stroke: nothing left to cut.
    if (!enemy->getParent()) continue;
    LuaHelper* lua = LuaHelper::getInstance();
    // The script gets one argument, the hero's attack plus equipment attack with the fraction cut
    // off, and is asked again for each list entry, so an enemy listed twice is hurt twice.
    lua->pushInt(static_cast<int>(hero->getAttack() + hero->getEquipmentAttackValue()));
    const Json::Value result = lua->executeGlobalFunction(kDamageFunction, 1);
    // A result that is not an object, or has no numeric "val", counts as zero damage.
    const float damage = result.isObject() && result["val"].isNumeric() ? result["val"].asFloat() : 0.0f;
    enemy->hurtWithDamage(damage, nullptr);
    // Checked after the damage, so the extra reaction comes only when the enemy has no hit points
    // left.
    if (enemy->getHitPoints() <= 0.0f) enemy->onHitBySupperSkill();
  }
}
