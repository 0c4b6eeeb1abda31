// MyContactListener: the battle world's contact listener. Touching pairs never
// collide physically (except fighters with the stage edges); instead each
// (projectile, target) pair is recorded once in an ordered set, and the
// projectile's skill collects the records one a frame. The listener owns
// nothing it points to: a sprite that goes must be erased from it.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <set>
#include <tuple>
#include <utility>

class Box2dSprite;

class MyContactListener : public b2ContactListener {
 public:
  // What the rules make of two touching fixtures.
  struct Verdict {
    bool disable = false;         // no physical response
    bool record = false;          // a pair is recorded
    Box2dSprite* projectile = nullptr;
    Box2dSprite* target = nullptr;  // may be null: the projectile touched no fighter
  };
  // The contact rules, shared by the world's pre-solve and the battle's sweep
  // of fast projectiles.
  static Verdict judge(b2Fixture* a, b2Fixture* b);

  void BeginContact(b2Contact*) override {}
  void EndContact(b2Contact*) override {}
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

  // Records (projectile, target); an existing pair stays as it is.
  void insert(Box2dSprite* projectile, Box2dSprite* target);
  // The first record of `projectile` in set order: its target goes to
  // `target`, the record is erased and true returned; false when none.
  bool takeHitTarget(Box2dSprite* projectile, Box2dSprite*& target);
  // Erases every record that names `sprite`, as projectile or as target, so
  // no record outlives a sprite that ends or is removed.
  void remove(Box2dSprite* sprite);

  std::size_t size() const { return pairs_.size(); }
  bool has(Box2dSprite* projectile, Box2dSprite* target) const;

 private:
  struct Key {
    std::uint64_t projectileId, targetId;  // sprite ids; 0 for no target
    Box2dSprite* projectile;
    Box2dSprite* target;
    bool operator<(const Key& o) const {
      return std::tie(projectileId, targetId) < std::tie(o.projectileId, o.targetId);
    }
  };
  static Key keyOf(Box2dSprite* projectile, Box2dSprite* target);

  std::set<Key> pairs_;
};
