// Layer: a full-screen, origin-placed node.
#include "engine/render/Layer.h"

#include "engine/app/Director.h"

namespace engine {

Layer::Layer() {
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Layer::init() {
  setContentSize(Director::getInstance()->getVisibleSize());
  return true;
}

}  // namespace engine
