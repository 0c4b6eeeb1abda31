// storedProfile: the player profile as it was last saved to the settings file,
// decoded and parsed, so a test can check what reached disk.
#pragma once

#include <json/json.h>

#include <sstream>

#include "common/CryptMgr.h"
#include "engine/platform/UserDefault.h"

inline Json::Value storedProfile() {
  Json::Value root;
  std::istringstream in(
      CryptMgr::getInstance()->decode(engine::UserDefault::getInstance()->getStringForKey("userData")));
  Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr);
  return root;
}
