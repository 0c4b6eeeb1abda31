// The armature part of battle sprites and the ownership of their bodies.
#include "logic/Box2dSprite.h"

#include <box2d/box2d.h>

#include "engine/base/Log.h"
#include "logic/BattleLayer.h"

Box2dSprite::Box2dSprite() {
  static std::uint64_t nextId = 1;
  spriteId_ = nextId++;
}

Box2dSprite::~Box2dSprite() { destroyBody(); }

bool Box2dSprite::initArmature(const std::string& name) {
  if (armature_) {
    armature_->removeFromParent();
    armature_.reset();
  }
  if (name.empty()) return false;  // a record without a model: nothing to show, nothing to report
  engine::Armature* armature = engine::Armature::create(name);
  if (!armature) {
    WF_LOG_ERROR("Box2dSprite", "armature \"%s\" is not loaded; the sprite is shown without it", name.c_str());
    return false;
  }
  armature_.reset(armature);
  addChild(armature);
  return true;
}

void Box2dSprite::attachBody(b2Body* body) {
  body_ = body;
  if (body) body->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

void Box2dSprite::destroyBody() {
  if (!body_) return;
  b2Body* body = body_;
  body_ = nullptr;
  body->GetUserData().pointer = 0;
  b2World* world = body->GetWorld();
  if (!world->IsLocked()) {
    world->DestroyBody(body);
    return;
  }
  if (BattleLayer* layer = BattleLayer::getCurrentBattleLayer(); layer && layer->getWorld() == world) {
    layer->destroyBodyAfterStep(body);
    return;
  }
  // A locked world without its battle layer cannot happen; keep the body
  // rather than corrupt the running step.
  WF_LOG_ERROR("Box2dSprite", "body left in a locked world with no battle layer");
}

Box2dSprite* Box2dSprite::fromBody(b2Body* body) {
  return body ? reinterpret_cast<Box2dSprite*>(body->GetUserData().pointer) : nullptr;
}
