// TemplateItem: an item's design record (base of Item): a consumable that
// casts a skill when used.
#pragma once

#include <string>

#include "template/TemplateBase.h"

class TemplateItem : public TemplateBase {
 public:
  int sn = 0;
  std::string showName;  // "ShowName"
  std::string iconPath;  // "IconPath": sprite-frame name
  int maxUseTime = 0;    // "MaxUseTime": uses an item starts with
  int itemSkill = 0;     // "ItemSkill": skill serial number cast on use
  int itemPrice = 0;     // "ItemPrice"
  int sellPrice = 0;     // "SellPrice"

  bool ReadJsonImpl(const Json::Value& json) override;

 protected:
  int getSNImpl() const override { return sn; }
};
