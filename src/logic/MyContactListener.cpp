// The contact rules of the battle world and the record of touching pairs.
#include "logic/MyContactListener.h"

#include "logic/Enemy.h"
#include "logic/PhysicsDefs.h"
#include "logic/Projectile.h"

namespace {

Box2dSprite* spriteOf(b2Fixture* fixture) { return Box2dSprite::fromBody(fixture->GetBody()); }

Projectile* asProjectile(Box2dSprite* sprite) {
  // Type 1 is what makes the static cast valid; a null sprite or another type gives null.
  return sprite && sprite->getBox2dSpriteType() == 1 ? static_cast<Projectile*>(sprite) : nullptr;
}

}  // namespace

MyContactListener::Verdict MyContactListener::judge(b2Fixture* a, b2Fixture* b) {
  using namespace physics;
  Verdict v;
  const int ca = categoryOf(a), cb = categoryOf(b);
  const bool pa = isProjectileCategory(ca), pb = isProjectileCategory(cb);
  // Fighters resting on the edges keep their physical response.
  if (!pa && !pb) return v;

  if (pa && pb) {
    // The masks let a projectile meet only those of the other side, so when a is not the hero's, b
    // is.
    b2Fixture* heroSide = ca == kCatHeroProjectile ? a : b;
    b2Fixture* enemySide = heroSide == a ? b : a;
    Projectile* p = asProjectile(spriteOf(heroSide));
    Projectile* q = asProjectile(spriteOf(enemySide));
    if (!p || !q) return v;
    v.disable = true;
    // Two projectiles pass through each other in either case; a record needs canHit on at least
    // one. The hero's is then stored as the projectile, so takeHitTarget() finds the pair only
    // when asked for the hero's one.
    if (p->canHit == 1 || q->canHit == 1) {
      v.record = true;
      v.projectile = p;
      v.target = q;
    }
    return v;
  }

  b2Fixture* projectileFixture = pa ? a : b;
  b2Fixture* other = pa ? b : a;
  Box2dSprite* projectile = spriteOf(projectileFixture);
  // Only fixtures marked kCatEdge end here. A side wall has category 0 and goes on to the sprite
  // test below, where the default verdict keeps its physical response.
  if ((pa ? cb : ca) == kCatEdge) {
    // Projectiles pass through the floor and the ceiling and end by their own rules.
    if (projectile) v.disable = true;
    return v;
  }
  Box2dSprite* sprite = spriteOf(other);
  if (!sprite || !projectile) return v;  // a side wall, or a body already let go
  v.disable = true;
  if (sprite->getBox2dSpriteType() == 0) {
    auto* fighter = static_cast<ActionSprite*>(sprite);
    // A dead enemy is passed through without a record, so it cannot use up a hit. The cast to
    // Enemy relies on isHero() having been ruled out first.
    if (!fighter->isHero() && static_cast<Enemy*>(fighter)->getActionState() == EAS_Dead) return v;
    v.target = sprite;
  }
  v.record = true;
  v.projectile = projectile;
  return v;
}

void MyContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
  const Verdict v = judge(contact->GetFixtureA(), contact->GetFixtureB());
  // Box2D enables a contact again at each step, so this has to be repeated for as long as the pair
  // touches; the repeated insert below then changes nothing.
  if (v.disable) contact->SetEnabled(false);
  if (v.record) insert(v.projectile, v.target);
}

MyContactListener::Key MyContactListener::keyOf(Box2dSprite* projectile, Box2dSprite* target) {
  return Key{projectile->getSpriteId(), target ? target->getSpriteId() : 0, projectile, target};
}

void MyContactListener::insert(Box2dSprite* projectile, Box2dSprite* target) {
  if (projectile) pairs_.insert(keyOf(projectile, target));
}

bool MyContactListener::takeHitTarget(Box2dSprite* projectile, Box2dSprite*& target) {
  // Target id 0 sorts before the others, so the search lands on the projectile's first record.
  // With (7,0), (7,12) and (9,3) stored, calls for 7 take (7,0), then (7,12), then land on (9,3)
  // and return false.
  auto it = pairs_.lower_bound(Key{projectile->getSpriteId(), 0, nullptr, nullptr});
  if (it == pairs_.end() || it->projectile != projectile) return false;
  target = it->target;
  pairs_.erase(it);
  return true;
}

void MyContactListener::remove(Box2dSprite* sprite) {
  if (!sprite) return;
  // The set is ordered by projectile id, so records naming the sprite as target can be anywhere
  // and the whole set is walked.
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->projectile == sprite || it->target == sprite) it = pairs_.erase(it);
    else ++it;
  }
}

bool MyContactListener::has(Box2dSprite* projectile, Box2dSprite* target) const {
  return pairs_.count(keyOf(projectile, target)) > 0;
}
