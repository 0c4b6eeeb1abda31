// An enemy's statistics, standing and walking, activity and death.
#include "logic/Enemy.h"

#include "common/LuaHelper.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "logic/ArmatureFiles.h"
#include "logic/BUFF.h"
#include "logic/BattleLayer.h"
#include "logic/EnemyAI.h"
#include "logic/EnemyAIFactory.h"
#include "logic/Hero.h"
#include "logic/Records.h"
#include "logic/Skill.h"
#include "logic/SkillManager.h"

// With cascading opacity, the FadeOut run on this node at death fades its children along with it.
Enemy::Enemy() { setCascadeOpacityEnabled(true); }
Enemy::~Enemy() { LuaHelper::forgetUsertype(this); }

// The armature result is ignored on purpose of the flow: only a failing base class or a second
// call makes this return false. Each statistic is copied from the integer record into a current
// and a maximum float, so combat changes the copies and the record keeps its design values.
bool Enemy::init() {
  initArmature();
  if (!ActionSprite::init()) return false;
  walkSpeed_ = maxWalkSpeed_ = static_cast<float>(speed);
  hitPoints_ = maxHitPoints_ = static_cast<float>(initHP);
  attack_ = maxAttack_ = static_cast<float>(initAttack);
  defence_ = maxDefence_ = static_cast<float>(initDefence);
  isFly_ = isFly == 1;
  hitbox_ = engine::Rect(getPosition() - engine::Vec2(50.0f, 50.0f), engine::Size(100.0f, 100.0f));
  // attackSkill_ doubles as the mark that init() has already run.
  if (attackSkill_) {
    WF_ASSERT(false, "had init");
    return false;
  }
  // buildRecord hands over a reference of its own, and adopt takes that one instead of adding
  // another.
  attackSkill_ = engine::RefPtr<Skill>::adopt(buildRecord<Skill>(commonKill));
  attackSkill_->init();
  ai_ = EnemyAIFactory::getInstance()->createEnemyAI(aiScript);
  return true;
}

bool Enemy::initArmature() {
  if (!Box2dSprite::initArmature(model.getName())) return false;
  if (modelScale > 0.0f) setScale(modelScale);
  // These events drive the state changes: the end of "attack" leads back to idle(), the end of a
  // death movement to the fade.
  armature_->getAnimation().setMovementEventCallFunc(
      [this](engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
        animationEvent(armature, type, name);
      });
  return true;
}

std::vector<std::string> Enemy::getAllArmatureFilename() const {
  std::vector<std::string> files = getArmatureFiles();
  appendArmatureFiles(files, skillArmatureFiles(commonKill));
  return files;
}

void Enemy::setBuffItem(BUFF* buff) { buffItem_.reset(buff); }

int Enemy::getCastDistance() const { return attackSkill_ ? attackSkill_->distance : 0; }

void Enemy::idle() {
  // Returning early keeps a repeated call from restarting the stand animation.
  if (actionState_ == EAS_Idle) return;
  if (armature_) {
    auto& animation = armature_->getAnimation();
    animation.stop();
    if (animation.hasMovement("stand")) animation.play("stand");
    else if (animation.getMovementCount() > 0) animation.playWithIndex(0);
  }
  setVelocity(engine::Vec2::ZERO);
  // Cancels a step that update() may already have aimed at.
  desiredPosition_ = getPosition();
  actionState_ = EAS_Idle;
}

bool Enemy::walkWithDirection(const engine::Vec2& direction) {
  if (actionState_ == EAS_Attack || actionState_ == EAS_Dead || actionState_ == EAS_Removed) return false;
  // An attack-moving flier keeps its state and its attack animation; only its velocity and facing
  // change below.
  if (actionState_ != EAS_Walk && actionState_ != EAS_AttackMove) {
    if (armature_) {
      armature_->getAnimation().stop();
      armature_->getAnimation().play("walk");
    }
    actionState_ = EAS_Walk;
  }
  // A longer direction means a faster walk: (-1, 0.5) at walk speed 40 gives the velocity (-40,
  // 20).
  setVelocity(direction * walkSpeed_);
  // The art faces left.
  const float sx = std::fabs(getScaleX());
  // The sign comes from the direction alone, so repeated calls do not flip the sprite back: at
  // scale 0.8, walking right gives -0.8 and walking left 0.8.
  setScaleX(direction.x >= 0.0f ? -sx : sx);
  return true;
}

void Enemy::update(float dt) {
  ActionSprite::update(dt);
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (dt == 0.0f || !layer) return;
  if (actionState_ == EAS_Walk || actionState_ == EAS_AttackMove) desiredPosition_ = getPosition() + velocity_ * dt;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const engine::Rect visible(-layer->getPositionX(), layer->getPositionY(), win.width, win.height);
  // Recomputed on each update that gets this far, so a value from setIsActive() lasts only until
  // then.
  isActive_ = hitbox_.intersectsRect(visible) && actionState_ != EAS_Dead && actionState_ != EAS_Removed;
  Hero* hero = layer->getHero();
  if (!isActive_ || !ai_ || !hero) return;
  // The behaviour is asked first, so it still steers the enemy during a super skill; only the cast
  // is held back.
  if (ai_->excute(this, hero, dt) && !layer->getIsInSuperSkillState()) {
    if (Skill* skill = cast()) {
      skill->setTargetType(2);
      if (SkillManager* manager = layer->getSkillManager()) manager->addSkill(skill);
      // Counts successful casts only, not attempts stopped by cool-down or range.
      // EnemyAI_Land_LongRange flees on this count.
      ai_->setAttackCount(ai_->getAttackCount() + 1);
    }
  }
}

void Enemy::knockout(Skill* skill) {
  hitPoints_ = 0.0f;
  engine::ArmatureAnimation* animation = armature_ ? &armature_->getAnimation() : nullptr;
  if (getDeadType() == 1) {
    // The body tumbles (see the physics reactions); the sprite follows it.
    if (animation && animation->hasMovement("dead_physics")) animation->play("dead_physics");
  } else {
    destroyBody();
    if (animation && animation->hasMovement("dead")) animation->play("dead");
  }
  // The state is set before onKnockedOut(), whose extras expect an enemy that is already dead.
  actionState_ = EAS_Dead;
  isActive_ = false;
  onKnockedOut(skill);
}


// Ends both death paths, the one from animationEvent() and the one from onKnockedOut(). Dead type
// 1 still has its body until here.
void Enemy::onDeaded() {
  destroyBody();
  actionState_ = EAS_Removed;
}

void Enemy::animationEvent(engine::Armature*, engine::MovementEventType type, const std::string& name) {
  if (type != engine::MovementEventType::COMPLETE) return;
  if (name == "dead" || name == "dead_physics") {
    runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::CallFunc::create([this] { onDeaded(); })));
  } else if (name == "attack") {
    idle();
  }
}
