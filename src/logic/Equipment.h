// Equipment: a piece of gear the hero wears — its design record, its level
// and the buff record that level names, whose effect values the hero adds to
// his defence and damage.
#pragma once

#include <memory>

#include "engine/base/Ref.h"
#include "template/TemplateBuff.h"
#include "template/TemplateEquipment.h"

class Equipment : public engine::Ref, public TemplateEquipment {
 public:
  Equipment() = default;
  ~Equipment() override = default;

  // Takes the buff of the current level's "EquipmentLevel" row (none when
  // no row matches). Called once after the object is built; returns true.
  bool init();

  int getLevel() const { return level_; }
  // Sets the level; when a row has that level its buff replaces the current
  // one, otherwise the current buff stays.
  void setLevel(int level);
  // The buff of the level, or null.
  virtual const TemplateBuff* getCurrBUFF() const { return currBuff_.get(); }

 private:
  // The row of `level`, or null.
  const ULevelUp* findLevel(int level) const;

  std::unique_ptr<TemplateBuff> currBuff_;
  int level_ = 1;
};
