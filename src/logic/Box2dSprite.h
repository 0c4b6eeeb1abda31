// Box2dSprite: the base of every battle sprite that moves with a physics
// body — an armature (made by initArmature, shown as this node's child) plus
// the body the battle's physics world creates for it.
#pragma once

#include <string>

#include "engine/armature/Armature.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class b2Body;

class Box2dSprite : public engine::Node {
 public:
  const char* getClassName() const override { return "Box2dSprite"; }

  // Shows the loaded armature `name` as this sprite's child, replacing an
  // earlier one. False, logged, when no armature of that name is loaded: the
  // sprite then has none and everything else about it still works.
  virtual bool initArmature(const std::string& name);
  // Null until initArmature succeeded.
  engine::Armature* getArmature() const { return armature_.get(); }

  // ---- physics ----
  // The body made by the battle (createBody); null outside a battle. The
  // physics world owns it.
  b2Body* getBody() const { return body_; }
  // 0 = fighter, 1 = projectile: how contact handling tells sprites apart.
  virtual int getBox2dSpriteType() const = 0;

 protected:
  Box2dSprite() = default;
  ~Box2dSprite() override = default;

  engine::RefPtr<engine::Armature> armature_;
  b2Body* body_ = nullptr;
};
