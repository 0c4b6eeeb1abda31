// Scene root: sized to the visible design area.
#include "engine/app/Scene.h"

#include "engine/app/Director.h"

namespace engine {

bool Scene::init() {
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setContentSize(Director::getInstance()->getVisibleSize());
  return true;
}

}  // namespace engine
