// Box2dSprite: the base of every battle sprite that moves with a physics
// body — an armature (made by initArmature, shown as this node's child) plus
// the one body the battle's physics world holds for it. The body's user data
// is the sprite; the sprite destroys its body when it goes, and the battle
// layer clears the sprite's pointer when the world goes first, so neither
// ever outlives the other.
#pragma once

#include <cstdint>
#include <string>

#include "engine/armature/Armature.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class b2Body;
struct b2Vec2;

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
  // Makes the body in the current battle's world (nothing without a battle).
  // Never call it from inside a world step.
  virtual void createBody() = 0;
  // After each world step, with the body's position in metres.
  virtual void updatePostion(const b2Vec2& bodyPosition) = 0;
  // 0 = fighter, 1 = projectile: how contact handling tells sprites apart.
  virtual int getBox2dSpriteType() const = 0;

  // The body made by createBody; null outside a battle or once destroyed.
  b2Body* getBody() const { return body_; }
  // Destroys the body now, or right after the running world step when called
  // from inside one (its user data is cleared at once so nothing reaches this
  // sprite through it meanwhile).
  void destroyBody();
  // The world is going away with all its bodies: forget ours without touching it.
  void forgetBody() { body_ = nullptr; }

  // The sprite a body carries, or null.
  static Box2dSprite* fromBody(b2Body* body);
  // A number fixed at construction, increasing: contact records are ordered
  // by it rather than by address, so a seeded battle replays exactly.
  std::uint64_t getSpriteId() const { return spriteId_; }

 protected:
  Box2dSprite();
  ~Box2dSprite() override;
  // Stores `body` and makes this sprite its user data.
  void attachBody(b2Body* body);

  engine::RefPtr<engine::Armature> armature_;
  b2Body* body_ = nullptr;

 private:
  std::uint64_t spriteId_;
};
