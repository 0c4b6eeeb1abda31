// SuperSkillLayer: the hero's super skill. A banner with the hero's portrait
// slides in while the battle is frozen; then, for a time that grows with the
// hero's maximum power, every stroke across the screen draws a glowing blade
// trail and cuts every enemy it crosses (damage from the Lua function
// "superskill_damage"); a closing banner fades out and the battle goes on.
// It takes every touch while slashing (priority -1, above the battle UI).
#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/math/Vec2.h"
#include "engine/render/Layer.h"
#include "logic/SlashStroke.h"

namespace engine {
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace engine

class BattleLayer;
class BladeTrail;
class Enemy;

class SuperSkillLayer : public engine::Layer {
 public:
  static constexpr int kBlades = 3;
  static constexpr int kBladePoints = 100;
  static constexpr int kBladeZ = 2;
  static constexpr int kStreaks = 6;
  static constexpr int kTouchPriority = -1;
  // A ray is cast once the finger has moved more than this far.
  static constexpr float kRayStep = 5.0f;
  static constexpr const char* kDamageFunction = "superskill_damage";

  static SuperSkillLayer* create();
  const char* getClassName() const override { return "SuperSkillLayer"; }
  bool init() override;

  virtual BattleLayer* getBattleLayer() const { return battleLayer_; }
  // Not retained: the battle layer lives in the same scene, below this.
  virtual void setBattleLayer(BattleLayer* layer);
  virtual const engine::RefVector<BladeTrail>& getBlades() const { return blades_; }
  virtual void setBlades(const engine::RefVector<BladeTrail>& blades);
  // Slashing time, milliseconds: the hero's maximum power x 100.
  virtual float getTimespan() const { return timespan_; }

  // The phases: intro (battle frozen), slashing, outro.
  void start();
  void callbackStart();
  void end(float dt);
  void callbackEnd();
  // Ends at once and leaves (the end enemy or the hero died).
  void forceEnd();
  void addAttackedEnemys(Enemy* enemy);
  static float calcDegrees(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c) {
    return SlashStroke::calcDegrees(a, b, c);
  }

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;
  void update(float dt) override;

  BladeTrail* getCurrentBlade() const { return currentBlade_; }
  bool isSlashing() const { return slashing_; }
  const engine::RefVector<Enemy>& getAttackedEnemys() const { return attacked_; }

 private:
  SuperSkillLayer() = default;
  ~SuperSkillLayer() override;
  // Casts the two rays between the last two swipe points.
  void castRays(const engine::Vec2& from, const engine::Vec2& to);
  void placeStreaks();

  BattleLayer* battleLayer_ = nullptr;
  engine::RefVector<BladeTrail> blades_;
  float timespan_ = 5000.0f;
  engine::Sprite* banner_ = nullptr;    // a child
  engine::Sprite* portrait_ = nullptr;  // the banner's child
  std::vector<engine::Sprite*> streaks_;
  SlashStroke stroke_;
  engine::RefVector<Enemy> attacked_;
  engine::RefPtr<engine::ParticleSystem> sparkle_;
  BladeTrail* currentBlade_ = nullptr;
  engine::Vec2 rayStart_;
  engine::Vec2 rayEnd_;
  bool slashing_ = false;
};
