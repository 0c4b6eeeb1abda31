// Hero: the player's fighter — his design record, his level and the weapons,
// items and equipment he carries. The profile keeps one per owned hero; a
// fresh copy with fresh weapons is built for every battle. In battle he aims
// and fires the current weapon's skills, uses items, sums his equipment's
// defence and damage bonuses, collects drops and plays the super-skill and
// death sequences.
#pragma once

#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "logic/ActionSprite.h"
#include "logic/Equipment.h"
#include "logic/Item.h"
#include "logic/Weapon.h"
#include "template/TemplateHero.h"

class Skill;

enum _HeroActionState {
  EHAS_Idle = 1,
  EHAS_Ready = 2,       // aim pose, ready to fire
  EHAS_Attack = 3,      // firing
  EHAS_SuperSkill = 6,  // the super skill runs: buffs are refused
};

class Hero : public ActionSprite, public TemplateHero {
 public:
  // Tag of the charge and cast effects on the battle layer.
  static constexpr int kEffectTag = 1;

  Hero();
  ~Hero() override;
  const char* getClassName() const override { return "Hero"; }

  // Statistics from the record's init values, hit box 100 x 100.
  bool init() override;
  bool isHero() const override { return true; }
  const aroundBox* getAroundBox() const override { return &phyAroundBox; }

  // The carried lists, in slot order; each holds a reference on its objects.
  // The profile's equipped hero shares them with the profile's equipped lists.
  engine::RefVector<Weapon>& getWeapons() { return weapons_; }
  engine::RefVector<Item>& getItems() { return items_; }
  engine::RefVector<Equipment>& getEquipments() { return equipments_; }
  const engine::RefVector<Equipment>& getEquipments() const { return equipments_; }

  int getLevel() const { return level_; }
  // Stores the level and takes hit points, attack and defence (and their
  // maximums) from the "LevelUp" row of that level; level 1 uses the init
  // values. A level without a row keeps the current statistics.
  void setLevel(int level);

  using Box2dSprite::initArmature;
  // The "Model" armature at half animation speed (the battle steps the hero
  // twice a frame), the hero scaled by "ModelScale" when it is positive.
  // False, logged, when the armature is not loaded.
  bool initArmature();
  // The record's armature files.
  std::vector<std::string> getAllArmatureFilename() const { return getArmatureFiles(); }

  // ---- state ----
  int getHeroActionState() const { return heroActionState_; }
  void setHeroActionState(_HeroActionState state) { heroActionState_ = state; }

  // ---- weapons and aiming ----
  Weapon* getCurrentWeapon() const;
  int getCurrentWeaponIndex() const { return currentWeaponIndex_; }
  // Another index: the old weapon stops firing and charging, the new one
  // takes its shoot angle. The same index changes nothing.
  void changeCurrentWeapon(int index);
  Weapon* getEquipWeaponBySN(int sn) const;
  // Turns the upper-body bones towards the aim (radians).
  void setCastRadian(float radians);
  void resetCastRadian() { setCastRadian(0.0f); }
  // The firing bone of the current weapon's hand, on the battle layer.
  engine::Vec2 getCastPosition() override;
  // Aim pose: weapon shown, the skill's "<CastAction>_pre" looping.
  void readyAttack();
  // Readies the current weapon's skill; a charge skill also shows its charge effect.
  bool CreateReadySkill();
  // Fires the ready skill (only when ready or attacking), autoreleased: the
  // caller adds it to the skill manager. Null when nothing is fired.
  Skill* Cast();
  void playWeaponCastEffect(float dt = 0.0f);
  bool hasChargeEffect() const { return static_cast<bool>(chargeEffect_); }
  void removeChargeEffect();

  // ---- movements ----
  void idle();
  void victory();
  void readySuperSkill();
  // superskill1..4 in turn.
  void superSkill();
  int getSuperSkillStep() const { return superSkillStep_; }
  void enterSuppperKill() { heroActionState_ = EHAS_SuperSkill; }
  void exitSupperKill() { heroActionState_ = EHAS_Idle; }
  void onPlayHeroDeadAnimation();
  void animationEvent(engine::Armature* armature, engine::MovementEventType type, const std::string& name);

  // ---- items, buffs, gains ----
  // Uses an equipped item once for this battle: its skill, with the item
  // taken off the hero and the profile's loadout (saved). The skill is
  // autoreleased (the skill manager holds it); null when no use was left.
  Skill* useItem(Item* item);
  // The item at `index`, used without the bookkeeping; null out of range.
  Skill* useItem(int index);
  // Refused during the super skill.
  void addBuff(BUFF* buff) override;
  void addBuffItem(BUFF* buff) { addBuff(buff); }
  void gainMoney(int amount);
  // One more use of the profile's item `sn`; false for a number that names no item.
  bool gainItem(int sn);
  // The profile owns equipment `sn` (once, initialised, saved); false for a
  // number that names no equipment.
  bool gainEquip(int sn);

  // ---- equipment sums (over every piece's current buff) ----
  float getEquipmentDefenceValue() const override;
  float getEquipmentAttackValue() const;
  float getEquipmentAddAirDamageValue() const;
  float getEquipmentAddLandDamageValue() const;

  // ---- body ----
  // Moves the node and the hit box; the carriage moves the body (setPhyPosition).
  void setPosition(const engine::Vec2& position);
  void setPosition(float x, float y) { setPosition(engine::Vec2(x, y)); }
  void setPhyPosition(const engine::Vec2& position);
  // Dead, the body moves the vehicle he rides.
  void updatePostion(const b2Vec2& bodyPosition) override;
  // The carriage stands still.
  bool getIsStand() const;

  void knockout(Skill* skill) override;
  // Buffs, and the charge effect kept at the cast position.
  void update(float dt) override;
  // The battle's second update each frame: the armature and the buffs once
  // more (hence the half animation speed, and buffs that last half as long).
  void battleUpdate(float dt);

 private:
  void setStats(float hitPoints, float attack, float defence);
  void playMovement(const std::string& name, int loop = engine::ArmatureAnimation::kFromMovement);
  void showWeaponModel();
  float sumEquipment(int type, int valueType) const;

  int heroActionState_ = EHAS_Idle;
  engine::RefVector<Weapon> weapons_;
  engine::RefVector<Item> items_;
  engine::RefVector<Equipment> equipments_;
  int level_ = 0;
  int currentWeaponIndex_ = 0;
  engine::RefPtr<engine::Armature> chargeEffect_;
  int superSkillStep_ = 1;
};
