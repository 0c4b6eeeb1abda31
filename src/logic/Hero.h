// Hero: the player's fighter — his design record, his level and the weapons,
// items and equipment he carries. The profile keeps one per owned hero; a
// fresh copy with fresh weapons is built for every battle.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefVector.h"
#include "logic/ActionSprite.h"
#include "logic/Equipment.h"
#include "logic/Item.h"
#include "logic/Weapon.h"
#include "template/TemplateHero.h"

class Hero : public ActionSprite, public TemplateHero {
 public:
  Hero() = default;
  const char* getClassName() const override { return "Hero"; }

  // Statistics from the record's init values, hit box 100 x 100.
  bool init() override;
  bool isHero() const override { return true; }

  // The carried lists, in slot order; each holds a reference on its objects.
  // The profile's equipped hero shares them with the profile's equipped lists.
  engine::RefVector<Weapon>& getWeapons() { return weapons_; }
  engine::RefVector<Item>& getItems() { return items_; }
  engine::RefVector<Equipment>& getEquipments() { return equipments_; }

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

 private:
  void setStats(float hitPoints, float attack, float defence);

  engine::RefVector<Weapon> weapons_;
  engine::RefVector<Item> items_;
  engine::RefVector<Equipment> equipments_;
  int level_ = 0;
};
