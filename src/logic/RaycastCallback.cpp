// Enemies along a blade stroke.
#include "logic/RaycastCallback.h"

#include "logic/Enemy.h"

float RaycastCallback::ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) {
  Box2dSprite* sprite = Box2dSprite::fromBody(fixture->GetBody());
  if (sprite && sprite->getBox2dSpriteType() == 0 && !static_cast<ActionSprite*>(sprite)->isHero() && sink_)
    sink_(static_cast<Enemy*>(sprite));
  return 1.0f;  // the ray goes on through everything
}
