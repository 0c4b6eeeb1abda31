// BattleLayer: the world of one battle — the physics world with the stage's
// edges and the contact record, the hero, the stage's enemies and the skill
// manager — and the one battle reachable through getCurrentBattleLayer()
// while it exists.
//
// BattleLayer.cpp holds the world core: building and tearing down the world,
// fighters entering and leaving it, the physics step with the body-to-sprite
// sync, and the aim the skills read. BattleFlow.cpp builds a stage's battle
// on it and runs the frame step (births, kills, combo and power,
// reinforcements, automatic fire, the view, the aiming callbacks);
// BattleEnding.cpp the slow motion, victory, defeat and settling the stage.
// A layer made without a scene is the bare world only.
#pragma once

#include <box2d/box2d.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/math/Vec2.h"
#include "engine/render/Layer.h"
#include "logic/GameResultInfo.h"
#include "logic/UI/BattleUILayerDelegate.h"

class BattleScene;
class Box2dSprite;
class Carriage;
class Enemy;
class Enemylist;
class Hero;
class MyContactListener;
class SkillManager;

class BattleLayer : public engine::Layer, public BattleUILayerDelegate {
 public:
  static constexpr int kTag = 1999;
  // z-orders on the layer
  static constexpr int kZEnemy = 90;
  static constexpr int kZHitEffect = 100;
  static constexpr int kZDamageLabel = 10000;

  // A battle layer for `scene` (may be null: a bare world for tests and tools).
  static BattleLayer* create(BattleScene* scene);

  // The running battle layer, or null outside a battle.
  static BattleLayer* getCurrentBattleLayer();
  static void setCurrentBattleLayer(BattleLayer* layer);

  const char* getClassName() const override { return "BattleLayer"; }
  // The physics world first, then this as the current battle layer (tag
  // 1999), the base layer and the skill manager.
  bool init() override;
  void onEnter() override;
  // Leaves with the world: the skill manager, the fighters' bodies, the
  // contact record and the world go, world last but bodies forgotten first.
  void onExit() override;

  // ---- physics ----
  b2World* getWorld() const { return world_.get(); }
  b2Body* getGroundBody() const { return groundBody_; }
  MyContactListener* getContactListener() const { return contactListener_.get(); }
  // The first contact record of `projectile`: its target (may be null) goes
  // to `target` and the record is consumed. False when there is none.
  bool getHitTarget(Box2dSprite* projectile, Box2dSprite*& target);
  // Forgets every contact record that names `sprite` (as projectile or target).
  void removeProjectileFormConcat(Box2dSprite* sprite);
  // Steps the world by dt (4 velocity, 1 position iteration), sweeps fast
  // projectiles for fighters they crossed, destroys bodies let go during the
  // step, then hands every sprite its body's position (updatePostion).
  void stepPhysics(float dt);
  // Used by Box2dSprite when a body is let go inside a world step.
  void destroyBodyAfterStep(b2Body* body);

  // ---- fighters ----
  Hero* getHero() const { return hero_.get(); }
  // Takes the battle's hero: holds it, adds his weapons to this layer (so
  // they are stepped and turned to the aim) and makes his body. The caller
  // puts the hero node itself where he rides (the carriage, or this layer).
  void setHero(Hero* hero);
  // Every enemy of the stage, born or not.
  engine::RefVector<Enemy>& getEnemys() { return enemys_; }
  // An enemy joins the stage's array (not yet born).
  void addEnemy(Enemy* enemy);
  // An enemy is born at `position`: placed, idle, body made, added to this
  // layer at z-order 90.
  void placeEnemy(Enemy* enemy, const engine::Vec2& position);
  // An enemy leaves the battle: its contact records, its body, its place in
  // the array and on this layer go.
  void removeEnemy(Enemy* enemy);
  SkillManager* getSkillManager() const { return skillManager_.get(); }
  // Ends every skill at once (victory: no further skills run).
  void releaseSkillManager();
  // The hero's death animation starts: the battle puts his carriage into
  // its dead state (nothing in a bare world).
  virtual void onHeroDeadAnimation() {}

  // ---- what the fighters and skills read ----
  BattleScene* getBattleScene() const { return battleScene_; }
  void setBattleScene(BattleScene* scene) { battleScene_ = scene; }
  // The node a shaking skill shakes: the scene's layer of world layers once
  // the scene sets it, this layer until then.
  engine::Node* getWorldLayer() { return worldLayer_ ? worldLayer_ : this; }
  void setWorldLayer(engine::Node* node) { worldLayer_ = node; }
  bool getIsInSuperSkillState() const { return isInSuperSkillState_; }
  void setIsInSuperSkillState(bool on) { isInSuperSkillState_ = on; }
  float getPlayTimespan() const { return playTimespan_; }
  float getSceneTimespan() const { return sceneTimespan_; }
  // The player's aim as the battle UI reports it: whether a finger aims, and
  // where (screen coordinates, as the aiming marker gives them).
  bool isAiming() const { return isAiming_; }
  bool hasAimPosition() const { return hasAimPosition_; }
  const engine::Vec2& getAimPosition() const { return aimPosition_; }
  void setAim(bool aiming, const engine::Vec2& position) {
    isAiming_ = aiming;
    hasAimPosition_ = true;
    aimPosition_ = position;
  }
  void clearAim() { isAiming_ = false; }

  // ---- the stage's battle (BattleFlow.cpp) ----
  // The carriage the hero rides; null until the battle makes one.
  Carriage* getCarriage() const { return carriage_; }
  // The node the hero rides (the carriage), which his dead body moves.
  engine::Node* getHeroVehicle() const { return heroVehicle_; }
  void setHeroVehicle(engine::Node* node) { heroVehicle_ = node; }
  // Whether the carriage stands still (its action state is idle).
  virtual bool isCarriageStanding() const;
  Enemylist* getEnemylist() const { return enemyList_.get(); }
  Enemy* getEndEnemy() const { return endEnemy_; }
  // Kills in the current combo, as the battle UI shows it.
  virtual int getComboCount() const { return comboCount_; }
  int getMoney() const { return money_; }
  const SGameResultInfo& getResultInfo() const { return resultInfo_; }
  float getSpawnPeriod() const { return spawnPeriod_; }
  bool getIsSlowMotion() const { return isSlowMotion_; }
  // True from the frame the stage is decided (the end enemy's death is
  // counted, or the hero died) until the layer goes.
  bool isStageDecided() const { return isSlowMotion_ || stageEnded_ || heroDied_; }
  // True once the frame step has stopped for good (victory sequence or death).
  bool isStageEnded() const { return stageEnded_; }
  // True once the stage is settled (at most once a battle).
  bool isStageSettled() const { return stageSettled_; }
  // The battle UI the layer reports to, and the super-skill layer it starts.
  void setBattleUILayer(engine::Layer* ui) { battleUILayer_ = ui; }
  engine::Layer* getBattleUILayer() const { return battleUILayer_; }
  void setSuperSkillLayer(engine::Layer* layer) { superSkillLayer_ = layer; }

  // The frame step, in its fixed order.
  void update(float dt) override;
  // An enemy whose birth time has come enters at the right border.
  void initSingleEnemy(Enemy* enemy);
  void updatePositions();
  void setViewpointCenter(const engine::Vec2& position);
  // The end enemy is on screen: the carriage stops.
  void endEnemyEnter();
  // A coin of a dying enemy reached the hero.
  void enemyGainMoney(int amount);
  // Freezes and thaws the fight (the layer, the carriage, the hero, the
  // enemies) around the super skill's banners and the tutorial.
  virtual void pasue();
  virtual void resumeFight();

  void onAimingChanged(BattleUILayer* layer, Aiming* aiming) override;
  void onAimingShown(BattleUILayer* layer, Aiming* aiming) override;
  void onAimingHiden(BattleUILayer* layer, Aiming* aiming) override;
  void onSuperSkillButtionClicked(BattleUILayer* layer) override;
  // The same, from the aim position in screen coordinates (the UI's marker
  // gives it); shared by the callbacks and tests.
  void aimAt(const engine::Vec2& screenPosition);
  void aimShown();
  void aimHidden();
  void superSkillButton();

  // ---- the stage's end (BattleEnding.cpp) ----
  // End-of-battle camera move (the hero's death calls it).
  virtual void switchViewToHero();
  // Victory: called when the slow motion ends.
  void endEnemyDead();
  // Settles the stage and opens the result screen (once).
  virtual void onSceneFinsh();
  // Ends the super skill at once (the hero died during it).
  virtual void forceEndSuperSkill();
  // The super skill has ended.
  void superSkillEnded();
  // Stops every weapon's looping sound (the release that would stop it may
  // never come at the end of a battle).
  void stopWeaponLoops();
  // The "battle" section of the state dump.
  Json::Value describe() const;

 protected:
  explicit BattleLayer(BattleScene* scene);
  ~BattleLayer() override;

  void initPhysics();
  void destroyPhysics();
  // The stage's battle on top of the world (a layer with a scene).
  void initHero();
  void initEnemylist();
  void initEnemys();
  float drawSpawnPeriod() const;
  void countDeaths();
  void autoFire();
  void slowMotionStep(float dt, bool& victoryNow);
  // Puts the engine's time scale back to normal speed.
  void restoreTimeScale();
  // Reads the Lua bonus result; a wrong type counts as 0, logged.
  static int bonusMoney(const Json::Value& result, const std::string& function);
  void rollStageRewards();
  // Ray-casts the path of every projectile that moved further this step
  // than its own length, recording the fighters it crossed.
  void sweepFastProjectiles();

  engine::RefPtr<SkillManager> skillManager_;
  engine::RefPtr<Hero> hero_;
  Carriage* carriage_ = nullptr;
  engine::Node* heroVehicle_ = nullptr;
  bool isInSuperSkillState_ = false;
  float playTimespan_ = 0.0f;
  float sceneTimespan_ = 0.0f;
  BattleScene* battleScene_ = nullptr;
  engine::Node* worldLayer_ = nullptr;
  std::unique_ptr<b2World> world_;
  b2Body* groundBody_ = nullptr;
  std::unique_ptr<MyContactListener> contactListener_;
  engine::RefVector<Enemy> enemys_;
  std::vector<b2Body*> deferredBodies_;
  bool isAiming_ = false;
  bool hasAimPosition_ = false;
  engine::Vec2 aimPosition_;

  // the stage's battle
  engine::RefPtr<Enemylist> enemyList_;
  Enemy* endEnemy_ = nullptr;
  engine::Layer* battleUILayer_ = nullptr;    // the scene's child
  engine::Layer* superSkillLayer_ = nullptr;  // the scene's child
  double startTime_ = -1.0;  // GetCurTime() when the battle began; negative before
  SGameResultInfo resultInfo_;
  int money_ = 0;
  int comboCount_ = 0;
  float comboWindow_ = 3.0f;
  float timeSinceLastKill_ = 0.0f;
  std::vector<Enemy*> deadEnemies_;
  float spawnPeriod_ = 0.0f;
  float spawnTimer_ = 0.0f;
  bool isSlowMotion_ = false;
  float slowMotionLength_ = 3.0f;
  float slowMotionElapsed_ = 0.0f;
  bool resetPlayTime_ = false;
  bool stageEnded_ = false;
  bool stageSettled_ = false;
  bool heroDied_ = false;
  bool dumpRegistered_ = false;
  int lastWeaponIndex_ = 0;
};
