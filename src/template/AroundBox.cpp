// Reading a fighter's physics box.
#include "template/AroundBox.h"

bool aroundBox::ReadJsonImpl(const Json::Value& json) {
  read(json, "width", width);
  read(json, "height", height);
  return true;
}
