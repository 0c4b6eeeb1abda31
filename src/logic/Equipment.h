// Equipment: a piece of gear the hero wears — its design record, its level
// and the buff record that level names, whose effect values the hero adds to
// his defence and damage. Build it with create(), which reads the record and
// takes the level's buff, so no piece ever exists without one looked up.
#pragma once

#include <memory>

#include "engine/base/Ref.h"
#include "template/TemplateBuff.h"
#include "template/TemplateEquipment.h"

class Equipment : public engine::Ref, public TemplateEquipment {
 public:
  Equipment() = default;
  ~Equipment() override = default;

  // Equipment `sn` at level 1, initialised; owned by the caller (one
  // reference, not autoreleased). Never null.
  static Equipment* create(int sn);

  // Takes the buff of the current level's "EquipmentLevel" row (none when
  // no row matches). Returns true.
  bool init();

  int getLevel() const { return level_; }
  // Sets the level; when a row has that level its buff replaces the current
  // one, otherwise the current buff stays.
  void setLevel(int level);
  // The buff of the level, or null when the record names none.
  virtual const TemplateBuff* getCurrBUFF() const { return currBuff_.get(); }

 private:
  // The row of `level`, or null.
  const ULevelUp* findLevel(int level) const;

  std::unique_ptr<TemplateBuff> currBuff_;
  int level_ = 1;
};
