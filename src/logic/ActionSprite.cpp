// The fighter base: damage, death prediction, physics reactions, buffs and
// the speed effects.
#include "logic/ActionSprite.h"

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Label.h"
#include "logic/BUFF.h"
#include "logic/BattleLayer.h"
#include "logic/GameTime.h"
#include "logic/PhysicsDefs.h"
#include "logic/Projectile.h"
#include "logic/Records.h"
#include "logic/Skill.h"
#include "template/AroundBox.h"

ActionSprite::ActionSprite() = default;
ActionSprite::~ActionSprite() = default;

bool ActionSprite::init() {
  // The flag is set before the base init runs, so a fighter whose Box2dSprite::init() failed
  // cannot be initialised again either.
  if (initialised_) {
    WF_ASSERT(false, "had init?");
    return false;
  }
  initialised_ = true;
  buffs_.clear();
  return Box2dSprite::init();
}

void ActionSprite::onEnter() {
  Box2dSprite::onEnter();
  // Here rather than at init: a fighter moved between parents (into the
  // carriage) with cleanup would otherwise lose its update for good.
  if (!isUpdateScheduled()) scheduleUpdate();
}

// ---- position and body ----

void ActionSprite::cppAddParentPosition(const engine::Node* node, engine::Vec2& sum) {
  // The walk ends below the battle layer, so the layer's own position, and with it any scrolling,
  // stays out of the sum. A fighter outside a battle layer adds up everything to its root.
  if (!node || node->getTag() == BattleLayer::kTag) return;
  sum += node->getPosition();
  cppAddParentPosition(node->getParent(), sum);
}

engine::Vec2 ActionSprite::getActualPosition() const {
  engine::Vec2 sum;
  cppAddParentPosition(this, sum);
  return sum;
}

void ActionSprite::setPosition(const engine::Vec2& position) {
  engine::Node::setPosition(position);
  // The hit box is kept centred on the position: a box of 40 x 60 at (100, 50) gets its origin at
  // (80, 20).
  hitbox_.origin = position - engine::Vec2(hitbox_.size.width * 0.5f, hitbox_.size.height * 0.5f);
  if (body_) body_->SetTransform(physics::toMetres(position), body_->GetAngle());
}

void ActionSprite::createBody() {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (!layer || !layer->getWorld() || body_) return;
  // Box2D refuses to create bodies while the world steps, which includes its contact callbacks.
  if (layer->getWorld()->IsLocked()) {
    WF_ASSERT(false, "fighter body made inside the world step");
    return;
  }
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = physics::toMetres(getActualPosition());
  // Contacts cannot turn the body. tumble() still can, because it sets the angular velocity
  // directly.
  def.fixedRotation = true;
  def.bullet = false;
  def.gravityScale = 0.0001f;  // floats until a physics death
  def.enabled = true;
  b2Body* body = layer->getWorld()->CreateBody(&def);

  const aroundBox* box = getAroundBox();
  const float halfW = box && box->width != 0 ? static_cast<float>(box->width) * physics::kMetresPerPoint : 1.0f;
  const float halfH = box && box->height != 0 ? static_cast<float>(box->height) * physics::kMetresPerPoint : 1.0f;
  b2PolygonShape shape;
  // SetAsBox takes half extents; fabs keeps them positive when a record holds a negative size.
  shape.SetAsBox(std::fabs(halfW), std::fabs(halfH));
  b2FixtureDef fixture;
  fixture.shape = &shape;
  fixture.density = 10.0f;
  fixture.friction = 0.0f;
  fixture.restitution = 0.0f;
  fixture.isSensor = false;
  fixture.filter.categoryBits = isHero() ? physics::kCatHero : physics::kCatEnemy;
  fixture.filter.maskBits = isHero() ? physics::kMaskHero : physics::kMaskEnemy;
  // A plain number, not an address: the category bits again, so nothing may cast this back to a
  // fighter.
  fixture.userData.pointer = fixture.filter.categoryBits;
  body->CreateFixture(&fixture);
  attachBody(body);
}

void ActionSprite::updatePostion(const b2Vec2& bodyPosition) {
  // A living fighter's body is placed by setPosition(), so what the body reports is ignored here.
  if (hitPoints_ > 0.0f) return;
  if (bodyPosition.y > physics::kFloorMetres) {
    setPosition(physics::toPoints(bodyPosition));
    // Box2D angles are counterclockwise radians, while the node's rotation is in degrees and runs
    // the other way.
    if (body_) setRotation(-(body_->GetAngle() * physics::kRadToDeg));
    return;
  }
  // At or below the floor the fighter is laid flat on the nearer side and its position no longer
  // follows the body. A rotation of -200 gives 200 and ends at 270; -400 gives 40 and ends at 90.
  const float a = std::fabs(std::fmod(getRotation(), 360.0f));
  setRotation(a > 180.0f ? 270.0f : 90.0f);
}

// ---- damage ----

void ActionSprite::hurtWithDamage(float damage, const Skill* skill) {
  // Together with the clamp to 0 below, this keeps further hits on a dead fighter from calling
  // knockout() again.
  if (hitPoints_ <= 0.0f) return;
  float d = damage - defence_ - getEquipmentDefenceValue();
  bool critical = false;
  if (skill) {
    const auto roll = static_cast<float>(engine::Random::roll(100) + 1);
    if (roll <= skill->doubleDamageProbability) {
      // Doubling comes after both defences: 50 less 10 and 5 is 35, doubled 70. A hit of -5
      // becomes -10, which only the label shows.
      d = d + d;
      critical = true;
    }
  }
  if (d > 0.0f) hitPoints_ -= d;  // a hit never heals
  showDamageLabel(d, critical);
  runAttackedAction();
  if (hitPoints_ <= 0.0f) {
    // Exactly 0, and before knockout(): update() compares with == 0 to end the buffs of a dead
    // fighter.
    hitPoints_ = 0.0f;
    knockout(const_cast<Skill*>(skill));
  }
}

void ActionSprite::showDamageLabel(float damage, bool critical) {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (!layer) return;
  // Before the clamp: a hit weaker than the defence shows 0 or less.
  const std::string text = std::to_string(static_cast<int>(damage));
  engine::Label* label = engine::Label::createWithSystemFont(text, "Helvetica", 24.0f);
  if (!label) return;
  if (critical) label->setColor(engine::Color3B(255, 255, 0));
  // Where the fighter stands on the battle layer (the hero rides the carriage).
  label->setPosition(getActualPosition());
  label->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveBy::create(2.0f, engine::Vec2(0.0f, 200.0f)), engine::FadeOut::create(2.0f)),
      engine::RemoveSelf::create()));
  layer->addChild(label, BattleLayer::kZDamageLabel);
  // This reference keeps the label reachable through getLastDamageLabel() after RemoveSelf has
  // taken it off the layer, until the next hit replaces it.
  lastDamageLabel_.reset(label);
}

void ActionSprite::runAttackedAction() {
  if (!getActionByTag(kAttackedActionTag)) WF_LOG_DEBUG("ActionSprite", "runAttackedAction");
}

bool ActionSprite::isWillDead(const Skill* skill) const {
  if (!skill) return false;
  const std::unique_ptr<TemplateBuff> record(buildRecord<TemplateBuff>(skill->buff));
  for (const BuffEffect& effect : record->buffEffect) {
    // The first script-damage effect decides alone; later ones are not looked at. With 30 hit
    // points and a defence of 5, a script result of 35 leaves 0 and counts as deadly. Only
    // defence_ is taken off here, and doubling plays no part.
    if (effect.buffEffectType != BET_ScriptDamage) continue;
    const float v = BUFF::scriptDamage(effect, skill->getOwner(), skill, getIsFly());
    return hitPoints_ - (v - defence_) <= 0.0f;
  }
  return false;
}

bool ActionSprite::isCanCollision(const Projectile* projectile) const {
  return getDeadType() == 1 && projectile && isWillDead(projectile->getSkill());
}

namespace {

void tumble(b2Body* body, float gravityScale, const b2Vec2& perMass, float spin) {
  body->SetGravityScale(gravityScale);
  // Multiplying by the mass makes perMass a change of velocity in metres per second, the same for
  // light and heavy fighters.
  if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulseToCenter(body->GetMass() * perMass, true);
  body->SetAngularVelocity(spin);  // a non-zero spin wakes the body
}

float rollf(long n) { return static_cast<float>(engine::Random::roll(n)); }

}  // namespace

void ActionSprite::onHitByProjecttile(const Projectile* projectile) {
  if (!body_ || getDeadType() != 1 || !projectile) return;
  if (!isCanCollision(projectile) || projectile->isBoom == 0) return;
  // The unit vector from projectile to fighter steers the throw. Hit level from the left, n = (1,
  // 0) gives a push of (15, 30) and a spin of -10; hit from straight above, n.x = 0 gives (-15,
  // 35) and a spin of 20.
  const engine::Vec2 n = (getActualPosition() - projectile->getPosition()).getNormalized();
  const float sign = n.x > 0.0f ? 1.0f : -1.0f;
  tumble(body_, 1.0f, b2Vec2(sign * 15.0f, (1.0f - n.x) * 5.0f + 30.0f), -sign * ((1.0f - n.x) * 10.0f + 10.0f));
}

void ActionSprite::onHitByRange(const Skill* skill) {
  if (!body_ || getDeadType() != 1 || !isWillDead(skill)) return;
  // Two statements rather than two arguments, whose evaluation order C++ leaves open; this way x
  // takes the first random number.
  const float x = rollf(11) + 10.0f;
  const float y = rollf(6) + 30.0f;
  tumble(body_, 4.0f, b2Vec2(x, y), -10.0f);
}

void ActionSprite::onHitBySupperSkill() {
  // No isWillDead() test here, unlike the other two tumbles: the caller must know that the fighter
  // dies.
  if (!body_ || getDeadType() != 1) return;
  const float x = rollf(11);
  const float y = rollf(6) + 15.0f;
  tumble(body_, 4.0f, b2Vec2(x, y), -10.0f);
}

// ---- buffs and speed ----

void ActionSprite::addBuff(BUFF* buff) {
  if (!buff) return;
  // Holds the buff for the whole call, since erasing the old entry below could drop the last
  // reference if the same object is added again.
  const engine::RefPtr<BUFF> keep(buff);
  buff->setTarget(this);
  if (engine::Armature* light = buff->getLightEffect()) {
    // One light effect shows at a time: the new one replaces the old even when the buffs have
    // different serial numbers. It is also taken off any former parent, as a node can have only
    // one.
    removeChildByTag(BUFF::kLightEffectTag);
    light->removeFromParent();
    light->setTag(BUFF::kLightEffectTag);
    addChild(light);
    light->setUserData(buff);
    const float height = armature_ ? armature_->getContentSize().height : getContentSize().height;
    light->setPositionY(height + 60.0f);
    light->getAnimation().playWithIndex(0, engine::ArmatureAnimation::kFromMovement,
                                        engine::ArmatureAnimation::kFromMovement, 1);
  }
  for (BUFF* old : buffs_) {
    if (old->getSN() != buff->getSN()) continue;
    // Keeps the old buff alive until its erase is done. The loop must stop right after, because
    // erasing makes its iterators invalid.
    const engine::RefPtr<BUFF> ending(old);
    old->invalidate();
    buffs_.erase(old);
    break;
  }
  buffs_.pushBack(buff);
}

void ActionSprite::removeBuffs() { buffs_.clear(); }

void ActionSprite::setVelocity(const engine::Vec2& velocity) {
  velocity_ = velocity;
  // Skipped at speed 0, which avoids a division by zero and keeps the last heading. A velocity set
  // while frozen is therefore overwritten by the next setWalkSpeed().
  if (walkSpeed_ > 0.0f) heading_ = velocity / walkSpeed_;
}

void ActionSprite::setWalkSpeed(float speed) {
  // At speed 100 and velocity (-100, 0) the heading is (-1, 0). Freezing makes the velocity 0 but
  // keeps the heading, so unfreezing to 100 restores (-100, 0).
  if (walkSpeed_ > 0.0f) heading_ = velocity_ / walkSpeed_;
  walkSpeed_ = speed;
  velocity_ = heading_ * speed;
}

void ActionSprite::frozen() {
  if (armature_) armature_->getAnimation().pause();
  setWalkSpeed(0.0f);
}

void ActionSprite::unfrozen() {
  if (armature_) armature_->getAnimation().resume();
  setWalkSpeed(maxWalkSpeed_);
}

void ActionSprite::reduceSpeed(float amount) {
  if (armature_) armature_->getAnimation().setSpeedScale(baseAnimationSpeed_ * 0.25f);
  // Taken off the maximum, not the current speed, so slowing twice does not add up: 100 less 30 is
  // 70 both times. The animation drops to a quarter whatever the amount.
  setWalkSpeed(std::max(maxWalkSpeed_ - amount, 0.0f));
}

void ActionSprite::resumeSpeed() {
  if (armature_) armature_->getAnimation().setSpeedScale(baseAnimationSpeed_);
  setWalkSpeed(maxWalkSpeed_);
}

void ActionSprite::update(float dt) {
  if (dt == 0.0f) return;
  engine::RefVector<BUFF> expired;
  // The loop runs over a copy because a buff's update may add or replace buffs in buffs_.
  const engine::RefVector<BUFF> active = buffs_;
  for (BUFF* buff : active) {
    if (buff->getBuffState() == BUFF::kEnded) continue;  // replaced meanwhile
    if (!buff->getIsStart()) buff->validate();
    buff->update(dt);
    // The time stamp is still 0 in the fighter's first update, so no buff expires in that one.
    if (lastUpdateTime_ > 0.0 && buff->getIsStarted()) {
      const bool timeUp = buff->getTimeSpan() >= static_cast<float>(buff->continuetime) && buff->isForever != 1;
      // A buff with isForever set to 1 outlasts its time, but the fighter's death ends it too.
      if (timeUp || hitPoints_ == 0.0f) {
        buff->invalidate();
        expired.pushBack(buff);
      }
    }
  }
  for (BUFF* buff : expired) buffs_.erase(buff);
  lastUpdateTime_ = GetCurTime();
}

void ActionSprite::onExit() {
  // Buffs are dropped here without invalidate(), so their ending code is not run from this method.
  for (BUFF* buff : engine::RefVector<BUFF>(buffs_)) removeChild(buff);
  buffs_.clear();
  Box2dSprite::onExit();
}
