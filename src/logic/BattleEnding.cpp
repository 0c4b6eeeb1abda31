// The end of a stage: the slow motion after the end enemy's death, the
// victory and defeat sequences, settling the stage (Lua bonus, reward rolls,
// passed round, save, result screen), the engine's time scale put back on
// every way out, and the battle's section of the state dump.
#include <algorithm>

#include "common/AdsMgr.h"
#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/StateDump.h"
#include "engine/app/Transition.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scheduler/Scheduler.h"
#include "logic/BattleHud.h"
#include "logic/BattleLayer.h"
#include "logic/BattleScene.h"
#include "logic/Carriage.h"
#include "logic/Enemy.h"
#include "logic/Enemylist.h"
#include "logic/Hero.h"
#include "logic/Player.h"
#include "logic/SkillManager.h"
#include "logic/UI/Game.h"
#include "logic/Weapon.h"

namespace {
constexpr const char* kLogTag = "BattleLayer";
// Seconds from the start of the victory sequence to the settling; the pose and the one-second zoom
// play in this time.
constexpr float kSettleDelay = 3.5f;
constexpr float kResultFade = 0.8f;
constexpr const char* kSettleKey = "BattleLayer.settle";
// The result holds two items, gainedItem1 and gainedItem2, so a higher limit would need more
// places there.
constexpr int kMaxStageRewards = 2;

Json::Value describeEnemy(const Enemy* enemy) {
  Json::Value e(Json::objectValue);
  e["sn"] = enemy->sn;
  e["x"] = enemy->getPositionX();
  e["y"] = enemy->getPositionY();
  e["hp"] = enemy->getHitPoints();
  e["state"] = enemy->getActionState();
  return e;
}
}  // namespace

// Sets 1 outright instead of a remembered value, so the several ways out of a battle may each call
// it, in any order.
void BattleLayer::restoreTimeScale() { getScheduler().setTimeScale(1.0f); }

// Runs in three phases over the share of the length that has passed: almost still below 0.33, then
// speeding up with the square of the share (0.5 gives 0.25, 0.9 gives 0.81), then normal speed at
// 0.95. The last phase sets victoryNow but leaves isSlowMotion_ on, so the caller has to end the
// battle at once or the slow motion starts again.
void BattleLayer::slowMotionStep(float dt, bool& victoryNow) {
  victoryNow = false;
  if (!isSlowMotion_) {
    slowMotionElapsed_ = 0;
    return;
  }
  engine::Scheduler& scheduler = getScheduler();
  // This is the scale that dt was made with, so it is read before a new one is set. At 0.01 a real
  // frame of 0.02 s arrives as 0.0002, and the division gives 0.02 back. The fallback to 1 avoids
  // dividing by zero.
  const float scale = scheduler.getTimeScale() > 0 ? scheduler.getTimeScale() : 1.0f;
  const float r = slowMotionElapsed_ / slowMotionLength_;
  if (r < 0.33f) {
    slowMotionElapsed_ += dt / scale;  // real seconds: the slow motion lasts 3 of them
    scheduler.setTimeScale(0.01f);
  } else if (r < 0.95f) {
    slowMotionElapsed_ += dt / scale;
    const float f = std::max(slowMotionElapsed_ / slowMotionLength_, 0.33f);
    scheduler.setTimeScale(f * f);
  } else {
    slowMotionElapsed_ = 0;
    restoreTimeScale();
    victoryNow = true;
  }
}

// Goes through all of the hero's weapons, not just the current one, because a loop may belong to a
// weapon that has since been changed.
void BattleLayer::stopWeaponLoops() {
  if (!hero_) return;
  for (Weapon* weapon : hero_->getWeapons())
    if (const TemplateSkill* skill = weapon->getSkill(); skill && !skill->castAudioEffect.empty())
      SoundMgr::getInstance()->stopEffect(skill->castAudioEffect);
}

void BattleLayer::switchViewToHero() {
  // Whatever ends the battle ends the slow motion with it.
  isSlowMotion_ = false;
  // Must come before the zoom and the settle timer: at a scale of 0.01, a delay of 3.5 seconds
  // would last 350.
  restoreTimeScale();
  if (hero_ && hero_->getHitPoints() <= 0) heroDied_ = true;
  // From here on update() returns at its top and the super skill button is refused.
  stageEnded_ = true;
  stopWeaponLoops();
  clearAim();
  SoundMgr::getInstance()->stopBgMusice();
  setTouchEnabled(false);
  unscheduleUpdate();
  battle_hud::hide(battleUILayer_);
  if (battleScene_ && carriage_) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    battleScene_->runAction(engine::Spawn::create(
        engine::MoveBy::create(1.0f, engine::Vec2(win.width - carriage_->getContentSize().width * 0.5f, win.height * 0.5f)),
        engine::ScaleTo::create(1.0f, 2.0f)));
  }
}

// The victory sequence, called by update() when the slow motion is over. The enemies and the skill
// manager go first, then the hero takes his pose, and onSceneFinsh() follows by timer.
void BattleLayer::endEnemyDead() {
  if (!hero_) {
    WF_ASSERT(false, "_hero == null??");
    return;
  }
  switchViewToHero();
  AdsMgr::getInstance()->loadInterstitialAd();
  // Every enemy goes with its body and its contact records.
  const engine::RefVector<Enemy> all = enemys_;
  for (Enemy* enemy : all) removeEnemy(enemy);
  enemys_.clear();
  if (enemyList_) enemyList_->getEnemys().clear();
  // Entries here and endEnemy_ refer to enemies that have just been removed, so both are cleared
  // with them.
  deadEnemies_.clear();
  endEnemy_ = nullptr;
  if (isInSuperSkillState_) forceEndSuperSkill();
  releaseSkillManager();  // exactly once: it is null afterwards
  hero_->removeChargeEffect();
  if (hero_->getArmature()) hero_->getArmature()->getAnimation().setSpeedScale(1.0f);
  hero_->resetCastRadian();
  hero_->victory();
  if (carriage_) carriage_->idle();
  // Has to be set before onSceneFinsh() runs, which chooses between the victory and the defeat
  // settlement by it.
  resultInfo_.isVictory = true;
  scheduleOnce([this](float) { onSceneFinsh(); }, kSettleDelay, kSettleKey);
  if (Game* game = Game::getInstance(); game && !game->winAudio.empty())
    SoundMgr::getInstance()->playEffect(game->winAudio, false);
}

void BattleLayer::forceEndSuperSkill() {
  battle_hud::forceEndSuperSkill(superSkillLayer_);
  superSkillEnded();
}

void BattleLayer::superSkillEnded() {
  isInSuperSkillState_ = false;
  superSkillLayer_ = nullptr;  // it removes itself when it ends
}

// Expects {"val": {"money": 50}}, which gives 50. A missing "money" counts as no bonus without a
// log entry, while a wrong type is logged; either way the stage still settles.
int BattleLayer::bonusMoney(const Json::Value& result, const std::string& function) {
  if (!result.isObject() || !result.isMember("val")) return 0;  // the script failed (logged) or returned nothing
  const Json::Value& val = result["val"];
  if (!val.isObject()) {
    WF_LOG_ERROR(kLogTag, "\"%s\" returned no table; no stage bonus", function.c_str());
    return 0;
  }
  if (!val.isMember("money")) return 0;
  const Json::Value& money = val["money"];
  // JsonCpp's isIntegral() also accepts a real without a fraction, such as 50.0. The range is
  // tested on the wide integer first because asInt() fails on a value that does not fit.
  if (!money.isIntegral() || money.asLargestInt() < INT32_MIN || money.asLargestInt() > INT32_MAX) {
    WF_LOG_ERROR(kLogTag, "\"%s\" returned a \"money\" that is no whole number; no stage bonus", function.c_str());
    return 0;
  }
  return money.asInt();
}

// Rolls the entries in list order and stops after two hits, so later entries get their chance only
// while a place is free. The caller checks hero_ and battleScene_.
void BattleLayer::rollStageRewards() {
  int gained = 0;
  for (const UGainItem& entry : battleScene_->gainItems) {
    const long r = engine::Random::next();
    if (gained >= kMaxStageRewards) break;
    // A draw of 129 becomes 30 and wins with a probability of 30 or more.
    if (r % 100 + 1 > entry.probability) continue;
    hero_->gainItem(entry.item);
    if (gained == 0) resultInfo_.gainedItem1 = entry.item;
    else resultInfo_.gainedItem2 = entry.item;
    ++gained;
  }
}

void BattleLayer::onSceneFinsh() {
  // One stage settles once, whichever sequence asks first.
  if (stageSettled_ || !battleScene_) return;
  // Set before any of the work, so a second call cannot pay the money or roll the rewards again.
  stageSettled_ = true;
  restoreTimeScale();
  stopWeaponLoops();
  Player* player = Player::getInstance();
  if (resultInfo_.isVictory) {
    const std::string& function = battleScene_->sceneFinishScript;
    int bonus = 0;
    if (!function.empty()) {
      LuaHelper* lua = LuaHelper::getInstance();
      lua->pushInt(battleScene_->sn);
      bonus = bonusMoney(lua->executeGlobalFunction(function.c_str(), 1), function);
    }
    resultInfo_.sceneSN = battleScene_->sn;
    // With 120 collected and a bonus of 50, the hero gets 170 and the result shows 170.
    resultInfo_.money = money_ + bonus;
    if (hero_) hero_->gainMoney(resultInfo_.money);
    money_ = 0;
    if (hero_) rollStageRewards();
    player->addPassedRound(battleScene_->sn);
  } else {
    resultInfo_.money = money_;
    if (hero_) hero_->gainMoney(money_);
  }
  // Saved after money, rewards and the passed round are booked, and before the scene changes, so
  // the saved game includes them.
  player->save();
  if (engine::Scene* result = battle_hud::createResultScene(resultInfo_))
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kResultFade, result));
}

Json::Value BattleLayer::describe() const {
  Json::Value b(Json::objectValue);
  b["stage"] = battleScene_ ? battleScene_->sn : 0;
  b["playTime"] = playTimespan_;
  b["timeScale"] = getScheduler().getTimeScale();
  b["slowMotion"] = isSlowMotion_;
  Json::Value hero(Json::nullValue);
  if (hero_) {
    hero = Json::Value(Json::objectValue);
    hero["hp"] = hero_->getHitPoints();
    hero["maxHp"] = hero_->getMaxHitPoints();
    hero["power"] = hero_->getPowerValue();
    hero["maxPower"] = hero_->getMaxPowerValue();
    hero["state"] = hero_->getHeroActionState();
    hero["weapon"] = hero_->getCurrentWeaponIndex();
  }
  b["hero"] = hero;
  b["combo"] = comboCount_;
  b["money"] = money_;
  b["kills"] = resultInfo_.killCount;
  Json::Value enemies(Json::arrayValue);
  // Once an enemy is born, countDeaths() sets its create time to kNeverBorn. The test therefore
  // picks those already born, and the parent test drops those no longer on the layer.
  for (const Enemy* enemy : enemys_)
    if (enemy->getCreateTime() >= Enemy::kNeverBorn && enemy->getParent()) enemies.append(describeEnemy(enemy));
  b["enemies"] = enemies;
  b["endEnemy"] = endEnemy_ ? describeEnemy(endEnemy_) : Json::Value(Json::nullValue);
  // The slow motion already counts as victory, although resultInfo_.isVictory is set only when it
  // is over.
  const char* outcome = "running";
  if (resultInfo_.isVictory || isSlowMotion_) outcome = "victory";
  else if (heroDied_) outcome = "defeat";
  b["outcome"] = outcome;
  b["settled"] = stageSettled_;
  return b;
}
