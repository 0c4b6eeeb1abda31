// aroundBox: the size of a fighter's physics box, shared by hero and enemy
// records (member "phyAroundBox").
#pragma once

#include "template/TemplateBase.h"

class aroundBox : public TemplateBase {
 public:
  int width = 0;   // "width", points
  int height = 0;  // "height", points

  bool ReadJsonImpl(const Json::Value& json) override;
};
