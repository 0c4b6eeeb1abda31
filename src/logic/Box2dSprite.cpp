// The armature part of battle sprites.
#include "logic/Box2dSprite.h"

#include "engine/base/Log.h"

bool Box2dSprite::initArmature(const std::string& name) {
  if (armature_) {
    armature_->removeFromParent();
    armature_.reset();
  }
  engine::Armature* armature = engine::Armature::create(name);
  if (!armature) {
    WF_LOG_ERROR("Box2dSprite", "armature \"%s\" is not loaded; the sprite is shown without it", name.c_str());
    return false;
  }
  armature_.reset(armature);
  addChild(armature);
  return true;
}
