// Reading an item's record.
#include "template/TemplateItem.h"

// Copies an item's record into its fields and returns true unconditionally, so TemplateMgr::get
// keeps the new object.
bool TemplateItem::ReadJsonImpl(const Json::Value& json) {
  read(json, "sn", sn);
  read(json, "ShowName", showName);
  read(json, "IconPath", iconPath);
  read(json, "MaxUseTime", maxUseTime);
  read(json, "ItemSkill", itemSkill);
  read(json, "ItemPrice", itemPrice);
  read(json, "SellPrice", sellPrice);
  return true;
}
