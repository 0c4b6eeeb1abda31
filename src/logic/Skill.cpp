// A skill's cast, targets, hits, validity and end.
#include "logic/Skill.h"

#include <cmath>
#include <memory>
#include <unordered_set>

#include "common/SoundMgr.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/ParticleSystem.h"
#include "logic/ArmatureFiles.h"
#include "logic/BUFF.h"
#include "logic/BattleLayer.h"
#include "logic/Enemy.h"
#include "logic/Hero.h"
#include "logic/PhysicsDefs.h"
#include "logic/Projectile.h"
#include "logic/Records.h"
#include "logic/ShakeAction.h"
#include "logic/SkillManager.h"
#include "logic/Weapon.h"

namespace {

constexpr const char* kTag = "Skill";
constexpr float kQuarterPi = 0.7853982f;

// A scale of zero or less in a record counts as 1, so a picture is neither invisible nor mirrored
// by its data.
float scaleOr1(float scale) { return scale > 0.0f ? scale : 1.0f; }

// Type 0 is what makes the casts to ActionSprite below valid; hit() and hitByProjectiles() treat
// any other target as a Projectile.
bool isFighter(const Box2dSprite* sprite) { return sprite->getBox2dSpriteType() == 0; }

// Where a sprite stands on the battle layer.
engine::Vec2 layerPosition(Box2dSprite* sprite) {
  return isFighter(sprite) ? static_cast<ActionSprite*>(sprite)->getActualPosition() : sprite->getPosition();
}

}  // namespace

bool Skill::init() {
  if (!engine::Node::init()) return false;
  projectiles_.clear();
  return true;
}

Skill::Skill() = default;
Skill::~Skill() = default;

void Skill::setOwner(ActionSprite* owner) { owner_.reset(owner); }

// Gives a playing effect that removes itself when its animation finishes, so callers only place it
// and add it. Null when the file yields no name or the armature cannot be made, which callers must
// check.
engine::Armature* Skill::createEffect(const std::string& file) {
  const std::string name = ArmatureFile(file).getName();
  if (name.empty()) return nullptr;
  engine::Armature* effect = engine::Armature::create(name);
  if (!effect) return nullptr;
  effect->getAnimation().playWithIndex(0);
  effect->setAutoRemoveOnFinish(true);
  return effect;
}

void Skill::playSound(const std::string& name, bool loop) const {
  if (!name.empty()) SoundMgr::getInstance()->playEffect(name, loop);
}

// Starts the wait before the cast: a readyTime of 500 runs the skill after 0.5 seconds. Until then
// FindTarget() gives nothing and isValid() holds the skill alive.
void Skill::ready() {
  skillState_ = ESS_Ready;
  scheduleOnce([this](float dt) { run(dt); }, static_cast<float>(readyTime) / 1000.0f, "run");
}

void Skill::shakeWorld() {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (!layer) return;
  engine::Node* world = layer->getWorldLayer();
  // Back to zero before the shake starts, because ShakeAction takes the node's position at its
  // start as the one to return to. An offset left by an earlier shake would otherwise become the
  // new rest position.
  world->setPosition(engine::Vec2::ZERO);
  world->runAction(ShakeAction::create(0.2f, 6.0f));
}

void Skill::run(float) {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  ActionSprite* owner = owner_.get();
  if (!owner) {
    WF_LOG_ERROR(kTag, "skill %d cast without an owner", sn);
    return;
  }
  if (layer && owner == layer->getHero() && layer->hasAimPosition()) {
    // The aim is brought into the layer's coordinates, where the hero's position is given. The
    // angle changes only for an aim at or to the right of the hero, so atan covers it: d = (100,
    // 100) gives a quarter pi, and d.x = 0 gives straight up or down. An aim to the left keeps the
    // previous angle.
    const engine::Vec2 aim = layer->getAimPosition() - layer->getPosition();
    const engine::Vec2 d = aim - owner->getActualPosition();
    if (d.x == 0.0f && d.y == 0.0f) WF_LOG_WARN(kTag, "skill %d: aim on the hero himself, previous angle kept", sn);
    else if (d.x >= 0.0f) radians_ = std::atan(d.y / d.x);
  }
  if (!owner->isHero()) {
    const int state = static_cast<Enemy*>(owner)->getActionState();
    // Its caster died while it waited: it stays ready, inert, until the battle ends.
    if (state == EAS_Dead || state == EAS_Removed) return;
  }
  if (isCastShake == 1) shakeWorld();
  // Kept for the beam, which FindTarget() tests from this point even if the owner moves on; a
  // sector is tested from the owner's cast position of the moment.
  castPoint_ = owner->getCastPosition();
  switch (focusTargetType) {
    case FTT_Self: playSound(castAudioEffect); break;
    case FTT_Range: castRange(); break;
    case FTT_Projectile:
      castVolley();
      playSound(castAudioEffect);
      break;
    default: break;
  }
  skillState_ = ESS_Running;
}

// Only the picture and sound of a range skill are made here. Its hits come from FindTarget(),
// which tests the record's shape and not the effect's outline.
void Skill::castRange() {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  const std::string& effectFile = range.effect;
  if (effectFile.empty() || !layer) return;
  ActionSprite* owner = owner_.get();
  // The path itself chooses the kind of effect: one containing "particle" is loaded as a particle
  // system, any other as an armature.
  if (effectFile.find("particle") != std::string::npos) {
    if (engine::ParticleSystem* particles = engine::ParticleSystem::create(effectFile)) {
      particles->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
      particles->setAngle(radians_ * physics::kRadToDeg);
      particles->setAngleVar(static_cast<float>(range.angle - 8));
      particles->setAutoRemoveOnFinish(true);
      particles->setDuration(0.2f);
      particles->setPosition(owner->getCastPosition());
      layer->addChild(particles);
    }
    // A particle effect is heard only from a hero who is attacking with a weapon in its attack
    // state; from any other caster it is silent.
    auto* hero = owner->isHero() ? static_cast<Hero*>(owner) : nullptr;
    if (hero && hero->getHeroActionState() == EHAS_Attack && hero->getCurrentWeapon() &&
        hero->getCurrentWeapon()->getIsInAttackState())
      playSound(castAudioEffect, true);  // the battle stops it when the aim is let go
    return;
  }
  engine::Armature* effect = createEffect(effectFile);
  if (effect) {
    effect->setPosition(owner->getCastPosition());
    const float s = scaleOr1(range.effectScale);
    effect->setRotation(-(radians_ * physics::kRadToDeg));
    // A beam starts at a fifth of its scale along x and is stretched in that direction alone; its
    // thickness stays at s.
    if (range.rangeType == RT_Beam) {
      effect->setScaleX(s * 0.2f);
      const float boxWidth = effect->getBoundingBox().size.width;
      const float targetX = boxWidth > 0.0f ? static_cast<float>(range.width) / boxWidth : s;
      // Whole seconds, as the record's milliseconds divide.
      effect->runAction(engine::ScaleTo::create(static_cast<float>(range.timeSpan / 1000), targetX, s));
    } else {
      effect->setScale(s);
    }
  }
  playSound(castAudioEffect);
  if (effect) layer->addChild(effect);
}

void Skill::castVolley() {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  ActionSprite* owner = owner_.get();
  int count = childObject.count;
  if (count < 1) {
    WF_LOG_WARN(kTag, "skill %d: \"Count\" %d read as 1", sn, count);
    count = 1;
  }
  // Charging past maxTimespan adds nothing. With 1500 ms charged, a speedGrowUp of 200 and a base
  // speed of 400, the launch speed is 1.5 * 200 + 400 = 700.
  const int charged = std::min(chargeTimespan_, charge.maxTimespan);
  int speed = childObject.speed;
  if (isCharge == 1)
    speed = static_cast<int>(static_cast<float>(charged) / 1000.0f * static_cast<float>(charge.speedGrowUp)) + speed;
  if (speed == 0) WF_LOG_WARN(kTag, "skill %d: projectile \"Speed\" 0, its shots stay where they are cast", sn);
  // Spaces the volley out by speed: 600 with three shots gives a step of 100, so they leave at
  // 600, 500 and 400. Dividing by twice the count keeps the last shot at half the speed or more.
  // count is at least 1 here, so the division is defined.
  const int step = speed / (2 * count);
  float base = radians_;
  // A charged shot of orbit type 2 ignores the aim and leaves at 45 degrees; charging then changes
  // its speed alone.
  if (isCharge == 1 && childObject.orbitType == 2) base = kQuarterPi;

  const bool heroSide = owner->isHero();
  for (int i = 0; i < count; ++i) {
    Projectile* p = Projectile::create();
    p->load(childObject);
    p->setSkill(this);
    const float s = scaleOr1(childObject.modelScale);
    p->setScale(heroSide ? s : -s, s);
    if (p->getArmature()) p->getArmature()->getAnimation().playWithIndex(0);
    // Whole degrees of scatter around the base angle: a deflection of 5 asks for a roll of 11 and
    // takes 5 off. The + 1 keeps the argument at 1 when the deflection is 0.
    const int spread = static_cast<int>(engine::Random::roll(2 * childObject.deflection + 1)) - childObject.deflection;
    p->setRadians(base + static_cast<float>(spread) * physics::kDegToRad);
    p->speed = speed - i * step;
    p->setRotation(p->getRadians() * physics::kRadToDeg);
    p->setPosition(owner->getCastPosition());
    // createBody() reads the side through the skill's owner, and the position, angle, size and
    // speed from the projectile, so all of them must be set by now. The launch impulse is applied
    // once, inside it; a speed changed later would not reach the body.
    p->createBody();
    // Orbit type 2 keeps the gravity scale createBody() chose for its side; the others fly
    // straight. There is no body when no battle layer or world exists.
    if (childObject.orbitType != 2 && p->getBody()) p->getBody()->SetGravityScale(0.0f);
    // Stays hidden until the skill's next update() shows it.
    p->setVisible(false);
    projectiles_.pushBack(p);
    if (layer) layer->addChild(p);
  }
}

// elapsed_ counts milliseconds, the unit of range.timeSpan that isValid() compares it with.
void Skill::update(float dt) {
  if (focusTargetType == FTT_Range) {
    elapsed_ += dt * 1000.0f;
  } else if (focusTargetType == FTT_Projectile) {
    for (Projectile* p : projectiles_)
      if (!p->isVisible()) p->setVisible(true);
  }
}

// The box is inside when at least one corner lies within the radius and within half the angle to
// either side of the direction. With radius 200, angle 60 and direction 0, a corner at offset
// (100, 50) is about 112 away at 26.6 degrees and counts; one at (100, 70) is at 35 degrees and
// does not.
bool Skill::sectorContains(const engine::Rect& box, const engine::Vec2& c, float radians) const {
  const engine::Vec2 corners[] = {{box.getMinX(), box.getMinY()},
                                  {box.getMinX(), box.getMaxY()},
                                  {box.getMaxX(), box.getMinY()},
                                  {box.getMaxX(), box.getMaxY()}};
  const auto radius = static_cast<float>(range.radius);
  const float half = static_cast<float>(range.angle) * 0.5f;
  for (const engine::Vec2& corner : corners) {
    const engine::Vec2 offset = corner - c;
    if (offset.length() > radius) continue;
    // Not wrapped round +-180: an owner facing left does not take corners near -pi.
    const float diff = (std::atan2(offset.y, offset.x) - radians) * physics::kRadToDeg;
    if (diff >= -half && diff <= half) return true;
  }
  return false;
}

// Instead of turning the beam, this turns the box's left edge by the opposite angle around c, so
// the beam can stay an upright rectangle. With c at (0, 0), width 300 and height 40 it covers x
// from 0 to 300 and y from -20 to 20.
bool Skill::beamContains(const engine::Rect& box, const engine::Vec2& c, float radians) const {
  const engine::Vec2 p1 = engine::Vec2(box.getMinX(), box.getMinY()).rotatedAround(c, -radians);
  const engine::Vec2 p2 = engine::Vec2(box.getMinX(), box.getMaxY()).rotatedAround(c, -radians);
  const engine::Rect boxRect(p1.x, p1.y, std::fabs(p2.x - p1.x), std::fabs(p2.y - p1.y));
  const engine::Rect beam(c.x, c.y - static_cast<float>(range.height / 2), static_cast<float>(range.width),
                          static_cast<float>(range.height));
  return beam.containsPoint(p1) || beam.containsPoint(p2) || beam.intersectsRect(boxRect);
}

// More than a query: it marks the enemies a range has caught and the shots that found something,
// and hitByProjectiles() relies on the latter. Call it before hit(), and do not expect a second
// call to return the same list.
engine::RefVector<Box2dSprite> Skill::FindTarget() {
  engine::RefVector<Box2dSprite> targets;
  if (skillState_ != ESS_Running) return targets;
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  switch (focusTargetType) {
    case FTT_Self:
      if (owner_) targets.pushBack(owner_.get());
      break;
    case FTT_Strike:
      if (targetType_ == 2 && layer && layer->getHero()) targets.pushBack(layer->getHero());
      break;
    case FTT_Projectile: {
      if (!layer) break;
      // A target found by several shots is listed once: one hit() already
      // lets every shot that found something hit it.
      std::unordered_set<Box2dSprite*> listed;
      for (Projectile* p : projectiles_) {
        Box2dSprite* target = nullptr;
        // A hit may come back without a target. Such a shot is moved one point below the floor
        // line, so that isValid() ends it as a landing, with ground effect and blast.
        if (!layer->getHitTarget(p, target)) continue;
        p->setIsFindTarget(true);
        if (target && listed.insert(target).second) targets.pushBack(target);
        else if (!target) p->setPosition(engine::Vec2(p->getPositionX(), physics::kFloorPoints - 1.0f));
      }
      break;
    }
    case FTT_Range: {
      if (targetType_ != 1 || !layer || !owner_) break;
      const bool beam = range.rangeType == RT_Beam;
      if (!beam && range.rangeType != RT_Sector) break;
      const engine::Vec2 c = beam ? castPoint_ : owner_->getCastPosition();
      auto inside = [&](const engine::Rect& box) {
        return beam ? beamContains(box, c, radians_) : sectorContains(box, c, radians_);
      };
      for (Enemy* enemy : layer->getEnemys()) {
        if (!enemy->getIsActive() || enemy->getIsRangeHited() || !inside(enemy->getHitbox())) continue;
        // The mark keeps a range that lasts many frames from listing the enemy again on the next
        // one; end() clears it.
        enemy->setIsRangeHited(true);
        targets.pushBack(enemy);
      }
      if (SkillManager* manager = layer->getSkillManager()) {
        for (Skill* other : manager->getSkills()) {
          if (other == this) continue;
          // Shots carry no such mark: one that stays inside the shape is listed on every call and
          // loses hit points with every hit().
          for (Projectile* p : other->getProjectiles())
            if (p->canHit == 1 && inside(p->getHitbox())) targets.pushBack(p);
        }
      }
      break;
    }
    default: break;
  }
  return targets;
}

void Skill::showHitEffect(const engine::Vec2& position, float rotation) {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  engine::Armature* effect = createEffect(hitLightEffect);
  if (!effect || !layer) return;
  if (hitLightEffectScale > 0.0f) effect->setScale(hitLightEffectScale);
  effect->setPosition(position);
  effect->setRotation(rotation);
  layer->addChild(effect, BattleLayer::kZHitEffect);
}

// Shows the hit light of the skill that fired p, not of the skill that shot it down.
void Skill::showShotDownEffect(Projectile* p) {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  Skill* owner = p->getSkill();
  if (!owner || !layer) return;
  engine::Armature* effect = createEffect(owner->hitLightEffect);
  if (!effect) return;
  if (hitLightEffectScale > 0.0f) effect->setScale(owner->hitLightEffectScale);
  effect->setPosition(p->getPosition());
  layer->addChild(effect, BattleLayer::kZHitEffect);
}

// Applies the skill to one target from FindTarget(). Fighters get the skill's buff; projectiles
// lose hit points instead.
void Skill::hit(Box2dSprite* target) {
  if (!target) return;
  if (isHitShake == 1) shakeWorld();
  switch (focusTargetType) {
    case FTT_Self:
      if (engine::Armature* effect = createEffect(hitLightEffect)) {
        if (hitLightEffectScale > 0.0f) effect->setScale(hitLightEffectScale);
        // As a child of the target, the effect moves along with it; the other hit effects stay
        // where they were placed on the layer.
        target->addChild(effect, 100);
      }
      playSound(hitAudioEffect);
      if (isFighter(target)) addBuffToSprite(static_cast<ActionSprite*>(target));
      break;
    case FTT_Range:
      showHitEffect(layerPosition(target));
      if (isFighter(target)) {
        auto* fighter = static_cast<ActionSprite*>(target);
        fighter->onHitByRange(this);
        addBuffToSprite(fighter);
      } else {
        auto* p = static_cast<Projectile*>(target);
        p->hitPoint -= childObject.attack;
        if (p->hitPoint <= 0) {
          showShotDownEffect(p);
          // end() only marks the shot. It leaves the list in the validity check of the skill that
          // fired it, so lists being walked here do not change.
          p->end();
        }
      }
      break;
    case FTT_Projectile: hitByProjectiles(target); break;
    case FTT_Strike:
      if (owner_) owner_->knockout(nullptr);  // the striker spends itself
      if (isFighter(target)) addBuffToSprite(static_cast<ActionSprite*>(target));
      break;
    default: break;
  }
}

void Skill::hitByProjectiles(Box2dSprite* target) {
  // Every projectile of the volley that found something this frame hits every
  // target found this frame, each once. Nothing here takes a projectile off
  // the list (damage lands when the buff starts), so the list is walked as is.
  for (Projectile* p : projectiles_) {
    if (!p->getIsFindTarget() || p->hasHit(target)) continue;
    // Only a shot of orbit type 1 that does not explode turns its hit light to the launch angle;
    // for the others the light is upright.
    const float rotation = p->orbitType == 1 && p->isBoom == 0 ? -(p->getRadians() * physics::kRadToDeg) : 0.0f;
    showHitEffect(p->getPosition(), rotation);
    playSound(hitAudioEffect);
    if (isFighter(target)) {
      auto* fighter = static_cast<ActionSprite*>(target);
      if (p->isBoom == 1) {
        // explode() also deals the hit and the buff to the fighter that was struck, so nothing
        // more is applied to it here.
        explode(p, fighter);
      } else {
        fighter->onHitByProjecttile(p);
        addBuffToSprite(fighter);
      }
      p->addHitTarget(target);
      const long roll = engine::Random::roll(100) + 1;
      // With a punctureProbability of 30, a roll of 30 lets the shot fly on and 31 ends it. A shot
      // that flies on cannot hit the same target again, as the target is already recorded.
      if (roll > p->punctureProbability) p->end();
    } else {
      auto* other = static_cast<Projectile*>(target);
      // Recorded before the state check, so a shot that had already ended is not looked at again.
      p->addHitTarget(target);
      if (other->getProjectileState() == Projectile::kEnded) continue;
      other->hitPoint -= childObject.attack;
      if (other->hitPoint <= 0) {
        showShotDownEffect(other);
        other->end();
      }
      // Both shots pay, even if the other has just been ended. With a skill attack of 2 against 3
      // hit points the other keeps 1, while its own attack of 1 ends a shot that had 1 left.
      p->hitPoint -= other->attack;
      if (p->hitPoint <= 0) p->end();
    }
  }
}

// Applies the blast around p to the side the skill targets. directTarget is the fighter struck,
// caught at any distance, or null for a burst on the ground, where distance alone decides.
void Skill::explode(Projectile* p, Box2dSprite* directTarget) {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (!layer) return;
  const engine::Vec2 at = p->getPosition();
  const auto radius = static_cast<float>(p->boomRadius);
  if (targetType_ == 2) {
    // An enemy's shell bursts on the hero's side.
    Hero* hero = layer->getHero();
    if (hero && (hero == directTarget || hero->getActualPosition().distance(at) <= radius)) {
      hero->onHitByProjecttile(p);
      addBuffToSprite(hero);
    }
    return;
  }
  // The enemy the shell struck is caught by its own blast even when its
  // centre lies beyond the radius (a large fighter hit at its edge).
  const engine::RefVector<Enemy> enemies = layer->getEnemys();
  for (Enemy* enemy : enemies) {
    const bool struck = enemy == directTarget;
    if (!struck && (!enemy->getIsActive() || enemy->getActualPosition().distance(at) > radius)) continue;
    enemy->onHitByProjecttile(p);
    addBuffToSprite(enemy);
  }
}

void Skill::addBuffToSprite(ActionSprite* target) {
  if (!target) return;
  // Each target gets a BUFF object of its own. buildRecord() hands over a new object with its one
  // reference, and adopt() takes that over without adding another, so this function's share is
  // released on return.
  const auto buffObject = engine::RefPtr<BUFF>::adopt(buildRecord<BUFF>(buff));
  buffObject->init();
  buffObject->setCaster(owner_.get());
  buffObject->setSkill(this);
  target->addBuff(buffObject.get());
}

// Also the clean-up step: for projectile skills it ends landings and removes spent shots. Self and
// strike skills are over at the first check after they start running; a range lasts until elapsed_
// reaches its timeSpan.
bool Skill::isValid() {
  if (skillState_ == ESS_Ready) return true;
  switch (focusTargetType) {
    case FTT_Self:
    case FTT_Strike: return false;
    case FTT_Range: return elapsed_ < static_cast<float>(range.timeSpan);
    case FTT_Projectile: break;
    default: return true;
  }
  if (projectiles_.empty()) return false;
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const engine::Rect visible = layer ? engine::Rect(-layer->getPositionX(), layer->getPositionY(), win.width, win.height)
                                     : engine::Rect(0.0f, 0.0f, win.width, win.height);
  // Shots are collected first because erasing would disturb the walk over projectiles_. This list
  // also holds a reference, which keeps each shot alive through erase() and removeFromParent().
  engine::RefVector<Projectile> gone;
  for (Projectile* p : projectiles_) {
    // The order matters: a shot already ended makes no ground effect, and one that lands outside
    // the view still bursts because the floor is tested before the screen.
    if (p->getProjectileState() == Projectile::kEnded) {
      gone.pushBack(p);
    } else if (p->getPositionY() <= physics::kFloorPoints) {
      playSound(hitAudioEffect);
      // Where its last move crossed the ground line.
      const engine::Vec2 from = p->getLastPosition(), to = p->getPosition();
      engine::Vec2 ground = to;
      if (from.y != to.y) {
        // With the floor at 100 and a move from y 130 to 90, t = -30 / -40 = 0.75, so x from 200
        // to 240 gives 230. A level move is kept out, as it would divide by zero; a t outside 0 to
        // 1 leaves the end point's x.
        const float t = (physics::kFloorPoints - from.y) / (to.y - from.y);
        if (t >= 0.0f && t <= 1.0f) ground = from.lerp(to, t);
      }
      ground.y = physics::kFloorPoints;
      const float rotation = p->orbitType == 1 && p->isBoom != 1 ? -(p->getRadians() * physics::kRadToDeg) : 0.0f;
      showHitEffect(ground, rotation);
      if (p->isBoom == 1) explode(p, nullptr);
      gone.pushBack(p);
    } else if (!visible.containsPoint(p->getPosition())) {
      gone.pushBack(p);
    }
  }
  for (Projectile* p : gone) {
    projectiles_.erase(p);
    p->removeFromParent();
  }
  // Still true when the last shot has just gone; the next check finds the list empty and answers
  // false.
  return true;
}

void Skill::end() {
  if (focusTargetType == FTT_Range) {
    // Releases the marks FindTarget() set, so that a later range skill can catch these enemies
    // again.
    if (BattleLayer* layer = BattleLayer::getCurrentBattleLayer())
      for (Enemy* enemy : layer->getEnemys())
        if (enemy->getIsActive()) enemy->setIsRangeHited(false);
  }
  skillState_ = ESS_Ended;
}

std::vector<std::string> Skill::getAllArmatureFilename() const { return skillArmatureFiles(*this); }
