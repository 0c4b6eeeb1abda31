// Skill: one use of an attack — a hero weapon's shot, an enemy's attack, an
// item's effect or a skill the battle gives the hero. Its record says how it
// delivers itself: on its owner, through a volley of projectiles, through an
// area in front of the owner, or as a direct strike on the hero. The skill
// manager waits out its ready time, runs it, finds its targets and hits them
// each frame, and removes it once it is spent. Damage and status effects come
// from the buff it applies to every fighter it hits.
#pragma once

#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "template/TemplateSkill.h"

class ActionSprite;
class Box2dSprite;
class Projectile;
class Weapon;

namespace engine {
class Armature;
}

// Skill kinds ("FocusTargetType").
enum _FocusTargetType {
  FTT_Self = 1,
  FTT_Projectile = 2,
  FTT_Range = 3,
  FTT_Strike = 4,
};

// Skill states.
enum _SkillState {
  ESS_Ready = 1,    // waiting out "ReadyTime"
  ESS_Running = 2,  // cast: finding and hitting targets
  ESS_Ended = 3,
};

// Area shapes ("RangeType").
enum _RangeType {
  RT_Sector = 2,
  RT_Beam = 3,
};

class Skill : public engine::Node, public TemplateSkill {
 public:
  Skill();
  ~Skill() override;
  const char* getClassName() const override { return "Skill"; }

  // Node initialisation and the empty projectile list.
  bool init() override;

  // Aiming angle of the cast, counter-clockwise from +x.
  virtual float getRadians() const { return radians_; }
  virtual void setRadians(float radians) { radians_ = radians; }
  virtual const engine::Vec2& getCastPoint() const { return castPoint_; }
  virtual void setCastPoint(const engine::Vec2& point) { castPoint_ = point; }
  virtual ActionSprite* getOwner() const { return owner_.get(); }
  // Holds the new owner.
  virtual void setOwner(ActionSprite* owner);
  // 1: looks for enemies (hero skills); 2: looks for the hero (enemy skills).
  virtual int getTargetType() const { return targetType_; }
  virtual void setTargetType(int type) { targetType_ = type; }
  virtual int getSkillState() const { return skillState_; }
  virtual engine::RefVector<Projectile>& getProjectiles() { return projectiles_; }
  // Charge held before the cast, milliseconds.
  virtual int getChargeTimespan() const { return chargeTimespan_; }
  virtual void setChargeTimespan(int ms) { chargeTimespan_ = ms; }
  // The weapon that cast it; null for enemy and item skills.
  virtual Weapon* getWeapon() const { return weapon_; }
  virtual void setWeapon(Weapon* weapon) { weapon_ = weapon; }

  // State ready; the cast runs "ReadyTime" ms later.
  void ready();
  // The cast: angle, shake, cast point, then the kind's delivery.
  void run(float dt);
  // Per-frame, called by the manager: area time, showing new projectiles.
  void update(float dt) override;
  // The targets to hit this frame; empty unless running.
  engine::RefVector<Box2dSprite> FindTarget();
  void hit(Box2dSprite* target);
  // False once the skill is spent.
  bool isValid();
  void end();
  void addBuffToSprite(ActionSprite* target);
  // The armature files the skill needs, each once.
  std::vector<std::string> getAllArmatureFilename() const;
  void resetCoolDownTime() {}

  // The area shape tests, on a hit box, from centre `c` along `radians`.
  bool sectorContains(const engine::Rect& box, const engine::Vec2& c, float radians) const;
  bool beamContains(const engine::Rect& box, const engine::Vec2& c, float radians) const;

  // An effect armature by the file's name playing its first movement and
  // removing itself when that completes; null for an empty or unloaded name.
  static engine::Armature* createEffect(const std::string& file);

 private:
  void castRange();
  void castVolley();
  void hitByProjectiles(Box2dSprite* target);
  // The shell explodes: everyone of the side it was fired at within its radius.
  void explode(Projectile* p, Box2dSprite* directTarget);
  void shakeWorld();
  // This skill's hit effect at `position` on the battle layer, turned by `rotation`.
  void showHitEffect(const engine::Vec2& position, float rotation = 0.0f);
  // A shot-down projectile shows its own skill's hit effect.
  void showShotDownEffect(Projectile* p);
  void playSound(const std::string& name, bool loop = false) const;

  float radians_ = 0.0f;
  engine::Vec2 castPoint_;
  engine::RefPtr<ActionSprite> owner_;
  int targetType_ = 0;
  int skillState_ = 0;
  engine::RefVector<Projectile> projectiles_;
  int chargeTimespan_ = 0;
  Weapon* weapon_ = nullptr;
  float elapsed_ = 0.0f;
};
