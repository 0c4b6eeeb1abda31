// The fighter base's initialisation.
#include "logic/ActionSprite.h"

#include "engine/base/Log.h"

bool ActionSprite::init() {
  if (initialised_) {
    WF_ASSERT(false, "had init?");
    return false;
  }
  initialised_ = true;
  return Box2dSprite::init();
}
