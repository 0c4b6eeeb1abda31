// Item: a consumable the hero carries into battle — its design record and
// the uses it has left. Each use casts the record's "ItemSkill".
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "template/TemplateItem.h"

class Skill;

class Item : public engine::Node, public TemplateItem {
 public:
  Item() = default;
  ~Item() override = default;
  const char* getClassName() const override { return "Item"; }

  // Uses left = "MaxUseTime"; always succeeds.
  bool init() override;

  virtual int getUseTime() const { return useTime_; }
  virtual void setUseTime(int useTime) { useTime_ = useTime; }

  // One use: the item's skill, owned by the battle's hero, autoreleased (the
  // skill manager holds it). Null, and nothing used, when no use is left.
  Skill* Use();

  // The armature files of the item's skill, each once.
  std::vector<std::string> getAllArmatureFilename() const;

 private:
  int useTime_ = 0;
};
