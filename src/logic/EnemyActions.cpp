// An enemy's attack and the extras of its death: the buff it carried flying
// to the hero, the death shout, its drops and the coins that fly to the hero.
// Everything that lands after the enemy is gone carries what it needs and
// credits it through the battle layer.
#include <algorithm>
#include <cmath>

#include "common/SoundMgr.h"
#include "engine/action/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/render/Sprite.h"
#include "logic/BUFF.h"
#include "logic/BattleLayer.h"
#include "logic/Carriage.h"
#include "logic/Enemy.h"
#include "logic/GameTime.h"
#include "logic/Hero.h"
#include "logic/Records.h"
#include "logic/Skill.h"
#include "logic/UI/Game.h"

namespace {
constexpr int kEffectZ = 10001;
constexpr float kPi = 3.1415925f;
// The key under which flyCoins() schedules its sound on the battle layer.
constexpr const char* kCoinSoundKey = "Enemy.coinSound";
}  // namespace

void Enemy::attack(const std::string& movement) {
  // Stops a ground enemy from restarting its attack. A flier in attack-move passes this check and
  // starts the movement again.
  if (actionState_ == EAS_Attack) return;
  if (armature_ && armature_->getAnimation().hasMovement(movement)) {
    armature_->getAnimation().stop();
    // The last argument, 0, turns looping off, so the movement completes and animationEvent() can
    // return the enemy to idle. That handler knows only the name "attack".
    armature_->getAnimation().play(movement, -1, -1, 0);
  }
  actionState_ = isFly_ ? EAS_AttackMove : EAS_Attack;
  // Without the movement nothing would end the attack.
  if (!armature_ || !armature_->getAnimation().hasMovement(movement)) idle();
}

// Checks everything before changing anything, so a refused cast neither plays the attack nor
// restarts the cool-down.
Skill* Enemy::cast() {
  if (!attackSkill_) return nullptr;
  const float now = static_cast<float>(GetCurTime());
  // With a cool-down of 1500 and a last cast at 10000, casts are refused until 11500.
  if (now < static_cast<float>(attackSkill_->coolDown) + static_cast<float>(lastCastTime_)) return nullptr;
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  const engine::Node* carriage = layer ? layer->getHeroVehicle() : nullptr;
  if (!carriage) return nullptr;
  // Only the horizontal gap counts here, unlike in EnemyAI::look(). With distance 300, an enemy at
  // 900 and a carriage at 500 are 400 apart, so the cast is refused.
  if (static_cast<float>(attackSkill_->distance) < getPositionX() - carriage->getPositionX()) return nullptr;
  if (attackSkill_->focusTargetType != 4) attack("attack");
  // Each cast gets its own skill object; attackSkill_ stays with the enemy and only supplies the
  // cool-down, distance and target type.
  Skill* skill = buildRecord<Skill>(commonKill);
  skill->init();
  skill->setOwner(this);
  const engine::Vec2 d = getPosition() - carriage->getPosition();
  // The vector d points from the carriage to the enemy, and adding pi turns it around. An enemy
  // straight to the right has the angle 0, so the skill heads along pi, to the left.
  skill->setRadians(std::atan2(d.y, d.x) + kPi);
  lastCastTime_ = GetCurTime();
  // Passes the building reference to the autorelease pool, so a caller that wants to keep the
  // skill must hand it on or retain it at once, as update() does with addSkill().
  skill->autorelease();
  return skill;
}

// For 25 at 10 per coin and at most 5 coins, the shares are 10, 10 and 5. For 100 at 10 and at
// most 3, they are 10, 10 and 80. An amount of zero or less gives an empty list, and a maximum of
// 1 or less puts everything into one coin.
std::vector<int> Enemy::coinShares(int amount, int perCoin, int maxCoins) {
  std::vector<int> shares;
  if (perCoin <= 0) {
    // A record without a coin size pays in one coin instead of never ending.
    if (amount > 0) shares.push_back(amount);
    return shares;
  }
  int left = amount;
  int most = maxCoins;
  while (left > 0) {
    --most;
    if (most <= 0) {
      shares.push_back(left);
      left = 0;
    } else {
      shares.push_back(std::min(left, perCoin));
      // This may go below zero after a smaller last coin, which ends the loop as well.
      left -= perCoin;
    }
  }
  return shares;
}

void Enemy::onKnockedOut(Skill*) {
  // Takes the carried buff off the enemy while it still exists.
  sendBuffToHero();
  if (engine::Random::roll(100) + 1 < deadShoutProbability && !deadShout.empty())
    SoundMgr::getInstance()->playEffect(deadShout, false);
  drop();
  // An armature without its death movement would stay dead on screen.
  const char* movement = getDeadType() == 1 ? "dead_physics" : "dead";
  if (!armature_ || !armature_->getAnimation().hasMovement(movement)) {
    if (!(getDeadType() == 1 && armature_ && armature_->getAnimation().hasMovement("dead")))
      runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::CallFunc::create([this] { onDeaded(); })));
  }
}

void Enemy::sendBuffToHero() {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (!buffItem_ || !layer || !layer->getHero()) return;
  const Game* game = Game::getInstance();
  const int buffSN = buffItem_->sn;
  const char* effectName = buffSN == game->enemyAttackBuff    ? "gongji_g"
                           : buffSN == game->enemyDefenceBuff ? "fangyu_g"
                           : buffSN == game->enemyHealthBuff  ? "jiaxue_g"
                                                              : nullptr;
  // The buff rides with the effect, so it reaches the hero after this enemy is gone.
  const engine::RefPtr<BUFF> buff = buffItem_;
  // The local reference above keeps the buff alive past this reset, and the closure below copies
  // it.
  buffItem_.reset();
  const auto deliver = [buff] {
    // The layer is looked up again on arrival, because the battle may have changed during the
    // flight of about 1.5 seconds.
    BattleLayer* current = BattleLayer::getCurrentBattleLayer();
    if (current && current->getHero()) current->getHero()->addBuffItem(buff.get());
  };
  engine::Armature* effect = effectName ? engine::Armature::create(effectName) : nullptr;
  // Without an effect to fly, the hero gets the buff at once; this covers other buff numbers as
  // well as a failed creation.
  if (!effect) {
    deliver();
    return;
  }
  effect->setScale(0.2f);
  effect->setPosition(getActualPosition());
  effect->getAnimation().playWithIndex(0, -1, -1, 1);
  // The target is fixed at launch, so the effect does not follow a hero who moves on.
  const engine::Vec2 heroAt = layer->getHero()->getActualPosition() + engine::Vec2(40, 0);
  // The effect is a child of the layer, not of the enemy, so it outlasts the enemy's removal.
  layer->addChild(effect, kEffectZ);
  effect->runAction(engine::Sequence::create(
      engine::ScaleTo::create(0.5f, 0.5f), engine::DelayTime::create(0.3f), engine::MoveTo::create(0.6f, heroAt),
      engine::FadeOut::create(0.1f), engine::CallFunc::create([effect, deliver] {
        // Delivery comes before the removal, which may destroy the effect together with the action
        // that owns this closure.
        deliver();
        effect->removeFromParent();
      })));
}

void Enemy::drop() {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  Hero* hero = layer ? layer->getHero() : nullptr;
  if (!hero) return;
  for (const SDropGroupItem& entry : dropGroup) {
    // Each entry is drawn separately, so one death can yield several drops or none. A rate of 1 or
    // more drops without a draw; 0.25 drops about one time in four.
    if (entry.rate < 1.0f && engine::Random::nextDouble() > static_cast<double>(entry.rate)) continue;
    switch (entry.dropType) {
      case 0: hero->gainItem(entry.num); break;
      case 1: hero->gainEquip(entry.num); break;
      // Here num is an amount of money, not a record number.
      case 3: flyCoins(entry.num); break;
      default: break;
    }
  }
}

void Enemy::flyCoins(int amount) {
  BattleLayer* layer = BattleLayer::getCurrentBattleLayer();
  if (!layer || !layer->getHero()) return;
  const Game* game = Game::getInstance();
  const std::vector<int> shares = coinShares(amount, game->moneyExchangeIconProp, game->moneyExchangeIconPropMAX);
  const engine::Vec2 from = getPosition();
  const engine::Vec2 heroAt = layer->getHero()->getActualPosition();
  for (std::size_t k = 0; k < shares.size(); ++k) {
    const int share = shares[k];
    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("icon/coin.png");
    if (!coin) {  // no picture: the money still arrives
      layer->enemyGainMoney(share);
      continue;
    }
    coin->setPosition(from);
    coin->setScale(0.2f);
    layer->addChild(coin);
    const long r = engine::Random::next();
    const float g = static_cast<float>(r % 100);
    const float side = r % 2 == 1 ? g : -g;
    // The burst point lies 100 away on the upper half circle: g = 60 gives a height of 80. As g is
    // at most 99, the root is never taken of a negative number.
    const engine::Vec2 burst = from + engine::Vec2(side, std::sqrt(10000.0f - g * g));
    // The coins arrive one after another: the first flies back in 0.3 seconds, the sixth in 0.8.
    // The ninth would need 1.1 and gets a random time below that instead.
    float t = 0.3f + 0.1f * static_cast<float>(k);
    if (t > 1.0f) t = static_cast<float>(engine::Random::nextDouble());
    // The coin carries its share; the battle layer, not this enemy, is paid.
    coin->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.3f, burst), engine::ScaleTo::create(0.3f, 0.5f)),
        engine::Spawn::create(engine::MoveTo::create(t, heroAt), engine::ScaleTo::create(t, 0.2f)),
        engine::CallFunc::create([coin, share] {
          // The money is credited on arrival, to whichever battle layer is current then.
          if (BattleLayer* current = BattleLayer::getCurrentBattleLayer()) current->enemyGainMoney(share);
          coin->removeFromParent();
        })));
  }
  if (shares.empty()) return;
  // One sound serves the whole drop. The closure captures nothing, so it does not depend on this
  // enemy still existing.
  layer->scheduleOnce(
      [](float) {
        engine::Random::seed(static_cast<long>(engine::Clock::wallSeconds()));
        const std::vector<std::string>& sounds = Game::getInstance()->moneyAudio;
        if (sounds.empty()) return;
        const long n = static_cast<long>(sounds.size());
        const long pick = std::max(engine::Random::roll(n) - 1, 0L);
        SoundMgr::getInstance()->playEffect(sounds[static_cast<std::size_t>(pick)], false);
      },
      0.5f, kCoinSoundKey);
}
