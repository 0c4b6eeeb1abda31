// PhysicsDefs: the battle's physics units and collision rules — 32 points per
// metre, the floor line, the collision category of each kind of fixture with
// the mask of what it may touch, and the conversions between sprite points
// and body metres.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

#include "engine/math/Vec2.h"

namespace physics {

constexpr float kPtmRatio = 32.0f;          // points per metre
constexpr float kMetresPerPoint = 0.03125f;  // 1 / 32
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kFloorPoints = 110.0f;       // the ground line the fighters stand on
constexpr float kFloorMetres = 3.4375f;      // the same line in metres
constexpr float kCeilingMetres = 100.0f;

// Collision categories; every fixture's user value holds its category, so a
// contact is classified without touching the sprites.
enum Category : std::uint16_t {
  kCatEdge = 1,            // floor, ceiling and walls of the stage
  kCatHeroProjectile = 2,
  kCatEnemyProjectile = 4,
  kCatEnemy = 8,
  kCatHero = 16,
};
constexpr std::uint16_t kMaskEdge = 14;             // hero and enemy projectiles, enemies
constexpr std::uint16_t kMaskHeroProjectile = 13;   // edges, enemy projectiles, enemies
constexpr std::uint16_t kMaskEnemyProjectile = 19;  // edges, hero projectiles, the hero
constexpr std::uint16_t kMaskEnemy = 3;             // edges, hero projectiles
constexpr std::uint16_t kMaskHero = 5;              // edges (filtered out by theirs), enemy projectiles

// World step settings.
constexpr int kVelocityIterations = 4;
constexpr int kPositionIterations = 1;

inline b2Vec2 toMetres(const engine::Vec2& points) { return {points.x * kMetresPerPoint, points.y * kMetresPerPoint}; }
inline engine::Vec2 toPoints(const b2Vec2& metres) { return {metres.x * kPtmRatio, metres.y * kPtmRatio}; }

// The category stored on a fixture (0 for a side wall, which carries none).
inline int categoryOf(b2Fixture* fixture) { return static_cast<int>(fixture->GetUserData().pointer); }
inline bool isProjectileCategory(int category) {
  return category == kCatHeroProjectile || category == kCatEnemyProjectile;
}

}  // namespace physics
