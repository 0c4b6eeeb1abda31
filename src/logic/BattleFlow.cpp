// A stage's battle on the battle world: the hero on his carriage, the
// enemy list, the frame step in its fixed order, births, kills, combo and
// power, reinforcements, the view, automatic fire and the aiming callbacks.
#include <algorithm>
#include <cmath>

#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/app/StateDump.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/UserDefault.h"
#include "logic/BattleHud.h"
#include "logic/BattleLayer.h"
#include "logic/BattleScene.h"
#include "logic/Carriage.h"
#include "logic/Enemy.h"
#include "logic/Enemylist.h"
#include "logic/GameTime.h"
#include "logic/Hero.h"
#include "logic/Player.h"
#include "logic/Records.h"
#include "logic/Skill.h"
#include "logic/SkillManager.h"
#include "logic/Aiming.h"
#include "logic/UI/HitpointBar.h"
#include "logic/Weapon.h"

namespace {
constexpr const char* kLogTag = "BattleLayer";
constexpr int kHeroSkill = 50130;
constexpr float kCarriageScale = 0.55f;
const engine::Vec2 kCarriagePlace(300, 185);
constexpr int kBarZ = 50;
// A create time in milliseconds that play does not reach (2 to the 31st, over 24 days);
// countDeaths() gives it to enemies already born so that they are not born twice.
constexpr float kNeverBorn = 2147483648.0f;
constexpr float kRadToDeg = 57.29578f;

engine::Size winSize() { return engine::Director::getInstance()->getWinSize(); }

// The absolute scale matters because nodes are mirrored with a negative one: a width of 400 at
// -0.55 gives 110.
float halfWidth(const engine::Node* node) {
  return node->getContentSize().width * std::fabs(node->getScaleX()) * 0.5f;
}
}  // namespace

// ---------------------------------------------------------------- set-up

void BattleLayer::initHero() {
  // This method owns the reference it gets here and gives it up after setHero(), when the carriage
  // or the layer has the hero. skillManager_ has to exist by now, since the hero's skill goes
  // straight into it.
  Hero* hero = Player::getInstance()->createNewEquippedHero();
  if (!hero) return;
  hero->idle();
  Skill* skill = buildRecord<Skill>(kHeroSkill);
  skill->init();
  skill->setOwner(hero);
  skillManager_->addSkill(skill);
  skill->release();

  carriage_ = Carriage::create();
  if (carriage_) {
    // The negative x scale mirrors the carriage; halfWidth() allows for that.
    carriage_->setScale(-kCarriageScale, kCarriageScale);
    carriage_->loadHero(hero);
    heroVehicle_ = carriage_;
  } else {
    addChild(hero);  // the carriage armature is missing (logged): he stands on the layer
  }
  setHero(hero);  // weapons on the layer, the body made
  hero->release();
  if (carriage_) {
    carriage_->setPosition(kCarriagePlace);
    carriage_->walkWithDirection(engine::Vec2(1, 0));
    addChild(carriage_);
    // The bar shows the hero's hit points but hangs on the carriage, so it travels with it.
    if (HitpointBar* bar = HitpointBar::create()) {
      bar->setPosition(0, 170);
      bar->setOwner(hero);
      carriage_->addChild(bar, kBarZ);
    }
  } else {
    hero->setPosition(kCarriagePlace);
    hero->setPhyPosition(kCarriagePlace);
  }
}

void BattleLayer::initEnemylist() {
  // adopt() takes over the reference that buildRecord() returns, so there is no release() here as
  // there is for the hero's skill.
  enemyList_ = engine::RefPtr<Enemylist>::adopt(buildRecord<Enemylist>(battleScene_->enemyList));
  enemyList_->setBattleLayer(this);
  enemyList_->init(battleScene_->timespan);
}

// Picks the enemy whose death wins the stage. It has to run before the first frame step, because
// the fallback matches enemies by create time and countDeaths() overwrites that at birth.
void BattleLayer::initEnemys() {
  endEnemy_ = nullptr;
  for (Enemy* enemy : enemys_)
    if (enemy->sn == battleScene_->endEnemy) {
      endEnemy_ = enemy;
      break;
    }
  if (!endEnemy_ && !enemyList_->enemyKind.empty()) {
    // A stage nobody could win otherwise: its last fixed enemy ends it.
    const TEnemyKind& last = enemyList_->enemyKind.back();
    for (Enemy* enemy : enemys_)
      if (enemy->sn == last.arm && enemy->getCreateTime() == static_cast<float>(last.birthTime)) endEnemy_ = enemy;
    WF_LOG_ERROR(kLogTag, "stage %d: no enemy %d (\"EndEnemy\") in enemy list %d; enemy %d born at %d ms ends it",
                 battleScene_->sn, battleScene_->endEnemy, battleScene_->enemyList, last.arm, last.birthTime);
  }
  if (!endEnemy_) {
    WF_LOG_ERROR(kLogTag, "stage %d: no end enemy at all; the stage cannot be won", battleScene_->sn);
    return;
  }
  if (HitpointBar* bar = HitpointBar::create()) {
    bar->setPosition(0, endEnemy_->getContentSize().height * 0.5f + 20);
    bar->setOwner(endEnemy_);
    bar->setScaleX(-1);
    endEnemy_->addChild(bar, kBarZ);
  }
}

// Evenly spread around the mean, in seconds, as spawnTimer_ sums dt: mean 5 and range 2 draw from
// 0..4 and give 3 to 7.
float BattleLayer::drawSpawnPeriod() const {
  const int mean = battleScene_->enemyCreatePeroid;
  // A negative range would make the modulus negative: taken as none.
  const int range = std::max(0, battleScene_->enemyCreatePeroidRange);
  return static_cast<float>(mean + engine::Random::roll(2L * range + 1) - range);
}

bool BattleLayer::isCarriageStanding() const { return carriage_ && carriage_->getActionState() == EAS_Idle; }

void BattleLayer::onEnter() {
  engine::Layer::onEnter();
  // onEnter() can run more than once for a layer, hence the flag. The callback holds this, so the
  // section must not outlive the layer.
  if (battleScene_ && !dumpRegistered_) {
    dumpRegistered_ = true;
    engine::state_dump::registerSection("battle", [this] { return describe(); });
  }
}

// ---------------------------------------------------------------- frame step

void BattleLayer::update(float dt) {
  // A negative startTime_ holds back the whole frame step, and so does a stage that has ended.
  if (startTime_ < 0 || stageEnded_) return;

  bool victoryNow = false;
  slowMotionStep(dt, victoryNow);
  if (victoryNow) {
    // The victory removed the enemies and ended the skills: nothing of
    // this frame may touch them.
    endEnemyDead();
    return;
  }

  // The frame that resets the clock adds none of its own time. The play time is in milliseconds,
  // the unit of the enemies' create times.
  if (resetPlayTime_) {
    playTimespan_ = 0;
    resetPlayTime_ = false;
  } else {
    playTimespan_ += dt * 1000.0f;
  }

  // The timer stops growing once it has passed the window; from then on the combo is 0 until the
  // next kill.
  if (timeSinceLastKill_ <= comboWindow_) timeSinceLastKill_ += dt;
  else comboCount_ = 0;

  const engine::Size win = winSize();
  // True once the end enemy's right edge is inside the view. With a window of 1000, the layer at
  // -2000 and a half width of 100, that is at x below 2900. Reinforcements are timed only while
  // this holds, and endEnemyEnter() is repeated each frame.
  if (endEnemy_ && endEnemy_->getIsActive() && endEnemy_->getPositionX() + halfWidth(endEnemy_) < win.width - getPositionX()) {
    endEnemyEnter();
    if (spawnTimer_ <= spawnPeriod_) {
      spawnTimer_ += dt;
    } else {
      engine::RefVector<Enemy>& listed = enemyList_->getEnemys();
      // New enemies are expected at the end of the list, so the old size marks the first one that
      // still has to join the layer.
      const std::size_t before = listed.size();
      enemyList_->addEnemys(playTimespan_, battleScene_->enemyCount, endEnemy_->sn);
      for (std::size_t i = before; i < listed.size(); ++i) addEnemy(listed.at(i));
      spawnPeriod_ = drawSpawnPeriod();
      spawnTimer_ = 0;
    }
  }

  if (hero_) {
    hero_->battleUpdate(dt);
    // A weapon change (a second finger may make it while the first aims)
    // must not leave the old weapon's loop playing.
    if (hero_->getCurrentWeaponIndex() != lastWeaponIndex_) {
      stopWeaponLoops();
      lastWeaponIndex_ = hero_->getCurrentWeaponIndex();
    }
  }
  Weapon* weapon = hero_ ? hero_->getCurrentWeapon() : nullptr;
  if (weapon) battle_hud::setChargePercent(battleUILayer_, weapon->getChargePercent());

  // Births and removals come before the positions are set, so a newborn is placed in its first
  // frame and a removed enemy is not moved any more.
  countDeaths();

  if (carriage_) {
    // The carriage moves first and the view follows; the other way round, the view would trail it
    // by a frame.
    updatePositions();
    setViewpointCenter(carriage_->getPosition());
  }

  // Firing comes before the skill manager's update, so a skill cast in this frame also gets its
  // first update in it.
  autoFire();
  stepPhysics(dt);
  if (skillManager_) skillManager_->update(dt);
}

void BattleLayer::countDeaths() {
  // The loop and the removals work on copies, so births and removeEnemy() may change enemys_
  // without upsetting the iteration.
  const engine::RefVector<Enemy> snapshot = enemys_;
  engine::RefVector<Enemy> removals;
  for (Enemy* enemy : snapshot) {
    if (enemy->getCreateTime() <= playTimespan_) {
      initSingleEnemy(enemy);
      enemy->setCreateTime(kNeverBorn);
    }
    // An enemy can stay in EAS_Dead for several frames; the list of dead ones makes it count once
    // for combo and power.
    const bool counted = std::find(deadEnemies_.begin(), deadEnemies_.end(), enemy) != deadEnemies_.end();
    if (enemy->getActionState() == EAS_Dead && !counted) {
      // Only starts the slow motion; the next update() takes its first step, and the victory
      // follows when it is over.
      if (enemy == endEnemy_) isSlowMotion_ = true;
      comboCount_ = timeSinceLastKill_ <= comboWindow_ ? comboCount_ + 1 : 1;
      if (hero_) {
        const float m = static_cast<float>(hero_->getMaxPowerValue());
        const float p = static_cast<float>(hero_->getPowerValue());
        // Each kill adds a twentieth of the maximum, capped at the maximum: with 100, a power of
        // 50 becomes 55 and 97 becomes 100. Fractions are cut off.
        hero_->setPowerValue(static_cast<int>(m > p + m / 20.0f ? p + m / 20.0f : m));
      }
      timeSinceLastKill_ = 0;
      deadEnemies_.push_back(enemy);
    }
    if (enemy->getActionState() == EAS_Removed) {
      // The entry goes before the enemy does, so that the list keeps no pointer to a removed
      // enemy.
      deadEnemies_.erase(std::remove(deadEnemies_.begin(), deadEnemies_.end(), enemy), deadEnemies_.end());
      removals.pushBack(enemy);
    } else if (enemy->getIsActive() && enemy->getActionState() == EAS_Idle) {
      enemy->walkWithDirection(engine::Vec2(-1, 0));
    }
  }
  for (Enemy* enemy : removals) {
    // Kills are counted at removal, so this number can lag behind the combo, which counts at
    // death.
    ++resultInfo_.killCount;
    if (enemy == endEnemy_) endEnemy_ = nullptr;
    removeEnemy(enemy);
  }
}

void BattleLayer::initSingleEnemy(Enemy* enemy) {
  if (engine::Random::roll(100) < enemy->createShoutProbability && !enemy->createShout.empty())
    SoundMgr::getInstance()->playEffect(enemy->createShout, false);
  const engine::Size win = winSize();
  const float right = win.width - getPositionX();
  // Just beyond the right border, but with its hit box a point inside the
  // view, so that it is active and walks in however wide it is.
  const float reach = std::min(halfWidth(enemy), enemy->getHitbox().size.width * 0.5f - 1.0f);
  // With a half width of 150 and a hit box 200 wide, the reach is 99: the enemy stands 99 beyond
  // the border and its hit box begins 1 inside.
  const float x = std::floor(right + std::max(reach, 0.0f));
  float y = 0;
  const float height = enemy->getContentSize().height * std::fabs(enemy->getScaleY());
  if (enemy->isFly == 1) {
    // With a window 640 high and an enemy of 100, the span is 191 and y falls in 350..540, so the
    // top edge stays below 590 or at it.
    const long span = static_cast<long>(win.height - height) - 349;
    // No room under the top: at the top of the flying band.
    y = span > 0 ? static_cast<float>(350 + engine::Random::roll(span)) : 350.0f;
  } else if (enemy->isFly == 2) {
    // The roll of 0..70 puts the lower edge between 100 and 170. Other isFly values keep y at 0.
    y = std::floor(height * 0.5f + 110.0f + static_cast<float>(engine::Random::roll(71)) - 10.0f);
  }
  placeEnemy(enemy, engine::Vec2(x, y));
}

void BattleLayer::updatePositions() {
  const float half = halfWidth(carriage_);
  const engine::Vec2 desired = carriage_->getDesiredPosition();
  carriage_->setPosition(engine::Vec2(std::max(desired.x, half), desired.y));
  // aimAt() stores radians that grow upward; setRotation() gets degrees with the opposite sign.
  if (Weapon* weapon = hero_ ? hero_->getCurrentWeapon() : nullptr)
    weapon->setRotation(-(weapon->getShootRadian() * kRadToDeg));
  const engine::Size win = winSize();
  for (Enemy* enemy : enemys_) {
    if (!enemy->getIsActive()) continue;
    engine::Vec2 p = enemy->getDesiredPosition();
    if (enemy == endEnemy_) {
      // The end enemy never leaves the view, or the stage could not end.
      const float left = -getPositionX() + halfWidth(enemy);
      const float rightEdge = -getPositionX() + win.width - halfWidth(enemy);
      // The end enemy is also kept at least its half width ahead of the hero. With the layer at
      // -1000, a window of 960, a half width of 100 and the hero at 1300, x stays within
      // 1400..1860. The upper bound is raised to the lower one when there is no room, because
      // std::clamp needs them in order.
      const float heroX = hero_ ? hero_->getActualPosition().x + halfWidth(enemy) : left;
      p.x = std::clamp(p.x, std::max(left, heroX), std::max(rightEdge, std::max(left, heroX)));
    }
    enemy->setPosition(p);
    // A lower enemy is drawn in front: y 100 gives 540, y 400 gives 240.
    enemy->setLocalZOrder(static_cast<int>(640.0f - p.y));
  }
}

// Moves the layer so that the carriage appears at a fixed screen point. With a window 640 high
// that point is (140, 320); a carriage at (1140, 185) has its y raised to 320, and the layer goes
// to (-1000, 0).
void BattleLayer::setViewpointCenter(const engine::Vec2& position) {
  const engine::Size win = winSize();
  const float x = std::floor(position.x);
  const float y = std::floor(position.y < win.height * 0.5f ? win.height * 0.5f : position.y);
  setPosition(engine::Vec2(win.height - 500.0f, win.height * 0.5f) - engine::Vec2(x, y));
}

void BattleLayer::endEnemyEnter() {
  if (!carriage_) return;
  carriage_->idle();
  carriage_->setWalkSpeed(0);
  carriage_->setVelocity(engine::Vec2(0, 0));
}

void BattleLayer::autoFire() {
  Weapon* weapon = hero_ ? hero_->getCurrentWeapon() : nullptr;
  if (!weapon) return;
  const int state = hero_->getHeroActionState();
  // A shot needs a held aim, no charge time, no forced cooldown and a hero who is ready or
  // attacking. Weapons with a charge time fire in aimHidden() instead, when the aim is let go.
  const bool fire = !isInSuperSkillState_ && isAiming_ && weapon->getChargeTime() == 0.0f &&
                    !weapon->getIsInForceCooldown() && (state == EHAS_Ready || state == EHAS_Attack);
  if (!fire) {
    weapon->setIsInAttackState(false);
    return;
  }
  // The ready skill is created before the charge test, so that a charge skill is there for
  // aimHidden() to release.
  if (!hero_->CreateReadySkill() || weapon->getSkillIsCharge() == 1) return;
  if (Skill* skill = hero_->Cast()) {
    weapon->setIsInAttackState(true);
    if (skillManager_) skillManager_->addSkill(skill);
  }
}

void BattleLayer::enemyGainMoney(int amount) {
  // The money stays with the stage until onSceneFinsh() hands it to the hero.
  money_ += amount;
  battle_hud::updateMoney(battleUILayer_, money_);
}

void BattleLayer::pasue() {
  // Frozen in slow motion: the rest of the game must not crawl meanwhile.
  if (isSlowMotion_) restoreTimeScale();
  pause();
  if (carriage_) carriage_->pause();
  if (hero_) hero_->pause();
  for (Enemy* enemy : enemys_) enemy->pause();
}

void BattleLayer::resumeFight() {
  if (carriage_) carriage_->resume();
  if (hero_) hero_->resume();
  engine::Layer::resume();
  for (Enemy* enemy : enemys_) enemy->resume();
}

// ---------------------------------------------------------------- aiming

void BattleLayer::onAimingShown(BattleUILayer*, Aiming* aiming) {
  // The position is set before aimShown() allows firing. Without an aiming object the aim still
  // starts, just with no position.
  if (aiming) setAim(true, aiming->getAimPosition());
  aimShown();
}
void BattleLayer::onAimingChanged(BattleUILayer*, Aiming* aiming) {
  if (aiming) aimAt(aiming->getAimPosition());
}
void BattleLayer::onAimingHiden(BattleUILayer*, Aiming*) { aimHidden(); }
void BattleLayer::onSuperSkillButtionClicked(BattleUILayer*) { superSkillButton(); }

void BattleLayer::aimShown() {
  isAiming_ = true;
  if (hero_ && hero_->getArmature()) hero_->readyAttack();
}

void BattleLayer::aimAt(const engine::Vec2& screenPosition) {
  setAim(true, screenPosition);
  if (!hero_) return;
  // Turns the screen point into layer coordinates, where the hero's position is given.
  const engine::Vec2 target = screenPosition - getPosition();
  const engine::Vec2 d = target - hero_->getActualPosition();
  if (d.x < 0) return;  // behind the hero: the aim keeps its angle
  // A point straight above or below would divide by zero, so it gets a quarter turn directly. An
  // offset of (100, 100) gives 0.785, or 45 degrees.
  const float angle = d.x == 0 ? (d.y >= 0 ? 1.5707964f : -1.5707964f) : std::atan(d.y / d.x);
  if (Weapon* weapon = hero_->getCurrentWeapon()) weapon->setShootRadian(angle);
  // The weapon's angle and the hero's cast angle are set together, so that the picture and the
  // shot agree.
  hero_->setCastRadian(angle);
}

// The aim is cleared first, so automatic fire stops even when there is no hero or weapon. A
// charged skill is then cast, and only after that does the weapon return to level.
void BattleLayer::aimHidden() {
  clearAim();
  if (!hero_) return;
  Weapon* weapon = hero_->getCurrentWeapon();
  if (!weapon) return;
  stopWeaponLoops();
  Skill* ready = weapon->getReadySkill();
  if (ready && ready->isCharge == 1) {
    // Cast() refuses outside the aim and attack states (after the super
    // skill, say): then nothing is added.
    if (Skill* skill = hero_->Cast(); skill && skillManager_) skillManager_->addSkill(skill);
  }
  weapon->setShootRadian(0);
  weapon->setIsInAttackState(false);
}

void BattleLayer::superSkillButton() {
  // Asks for exactly full power, which countDeaths() reaches because it caps at the maximum.
  // Spending it all below refuses a second press until it has filled again.
  if (!hero_ || stageEnded_ || hero_->getPowerValue() != hero_->getMaxPowerValue()) return;
  // Set before the skill starts; autoFire() casts nothing while it is on, until superSkillEnded()
  // clears it.
  setIsInSuperSkillState(true);
  battle_hud::startSuperSkill(superSkillLayer_);
  hero_->setPowerValue(0);
}
