/*
 * Decides, frame by frame, how an enemy moves and whether it should try to attack. Enemy::update()
 * calls excute() only for an active enemy while there is a hero, and a true result leads to
 * Enemy::cast(), which may still refuse. The behaviours share look() for the facts and, except for
 * the air boss, standBoost() for the speed. They act on the enemy through its walk speed, walking
 * direction or desired position. attackCount_ is raised from outside, by Enemy::update() after a
 * successful cast.
 */
#include "logic/EnemyAI.h"

#include "engine/app/Director.h"
#include "engine/base/Random.h"
#include "logic/BattleLayer.h"
#include "logic/Enemy.h"
#include "logic/Hero.h"

EnemyAI::Sight EnemyAI::look(Enemy* enemy, Hero* hero) {
  const engine::Vec2 h = hero->getActualPosition();
  const engine::Vec2 e = enemy->getActualPosition();
  const int distance = enemy->getCastDistance();
  const float dx = h.x - e.x, dy = h.y - e.y;
  Sight sight;
  // Compares squares, so no root is needed. With distance 300, dx 180 and dy 240 give 90000, which
  // is exactly still in range.
  sight.inRange = dx * dx + dy * dy <= static_cast<float>(distance * distance);
  sight.ahead = e.x >= h.x;
  sight.escaping = enemy->getIsEscape();
  return sight;
}

void EnemyAI::standBoost(Enemy* enemy, Hero* hero) {
  // Sets the speed from the record instead of adding to the current one, so calling it each frame
  // does not pile up. A hero speed of 120.7 and an enemy speed of 30 give 150.
  if (hero->getIsStand())
    enemy->setWalkSpeed(static_cast<float>(static_cast<int>(hero->getWalkSpeed()) + enemy->speed));
}

bool EnemyAI_Init::excute(Enemy* enemy, Hero* hero, float /*dt*/) {
  standBoost(enemy, hero);
  const Sight s = look(enemy, hero);
  return s.inRange && s.ahead && !s.escaping;
}

bool EnemyAI_Land_Boss::excute(Enemy* enemy, Hero* hero, float /*dt*/) {
  standBoost(enemy, hero);
  const Sight s = look(enemy, hero);
  if (!(s.inRange && s.ahead && !s.escaping)) return false;
  // Has to follow standBoost(), which would otherwise overwrite the halt while the hero stands.
  enemy->setWalkSpeed(0);
  return true;
}

bool EnemyAI_Air_Bomb::excute(Enemy* enemy, Hero* hero, float /*dt*/) {
  standBoost(enemy, hero);
  const engine::Vec2 h = hero->getActualPosition();
  const engine::Vec2 e = enemy->getActualPosition();
  // Straight at the hero; level flight when it is right above him.
  const float run = e.x - h.x;
  // An enemy 400 to the right of the hero and 100 above gets -100 / 400 = -0.25, so it meets his
  // height just as it reaches his x. Once it has passed him, run is negative and it climbs away to
  // the left.
  const float slope = run != 0.0f ? -(e.y - h.y) / run : 0.0f;
  enemy->walkWithDirection(engine::Vec2(-1.0f, slope));
  const Sight s = look(enemy, hero);
  return s.inRange && s.ahead && !s.escaping;
}

bool EnemyAI_Air_Boss::excute(Enemy* enemy, Hero* hero, float dt) {
  if (timer_ < period_) {
    timer_ += dt;
  } else {
    const long r1 = engine::Random::next();
    const long r2 = engine::Random::next();
    const float height = engine::Director::getInstance()->getWinSize().height;
    const float ownHeight = enemy->getBoundingBox().size.height;
    // With a height of 640 and a boss 200 high, low is 211 and span is 540 - 211 + 1 = 330, so y
    // falls between 211 and 540.
    const long low = static_cast<long>(height * 0.33f);
    long span = static_cast<long>(height - ownHeight * 0.5f) - low + 1;
    // This also keeps the modulo below from dividing by zero.
    if (span < 1) span = 1;  // a boss taller than the screen stays at the low line
    const BattleLayer* battle = BattleLayer::getCurrentBattleLayer();
    const float layerX = battle ? battle->getPositionX() : 0.0f;
    // Subtracting the layer's x turns a screen position into a layer position: 350 on screen with
    // the layer at -1000 becomes 1350.
    enemy->setDesiredPosition(engine::Vec2(static_cast<float>(r1 % 401 + 200) - layerX,
                                           static_cast<float>(r2 % span + low)));
    // After the first wait of 5 seconds, the next ones last 3 to 7.
    period_ = static_cast<float>(engine::Random::roll(5) + 3);
    timer_ = 0;
  }
  const Sight s = look(enemy, hero);
  if (!(s.inRange && s.ahead && !s.escaping)) return false;
  enemy->setWalkSpeed(0);
  return true;
}

bool EnemyAI_Land_LongRange::excute(Enemy* enemy, Hero* hero, float /*dt*/) {
  standBoost(enemy, hero);
  const float heroSpeed = hero->getWalkSpeed();
  const float standBonus = hero->getIsStand() ? static_cast<float>(static_cast<int>(heroSpeed)) : 0.0f;
  // Speed 40 with a hero speed of 100 gives 160 while he moves and 260 while he stands.
  const float fleeSpeed = static_cast<float>(enemy->speed) * 1.5f + heroSpeed + standBonus;
  const engine::Vec2 h = hero->getActualPosition();
  const engine::Vec2 e = enemy->getActualPosition();
  const float dx = h.x - e.x, dy = h.y - e.y;
  const auto flee = [&] {
    enemy->setWalkSpeed(fleeSpeed);
    // The walk is refused during an attack in place. The escape flag then stays off, and the next
    // call tries again.
    if (enemy->walkWithDirection(engine::Vec2(1, 0))) enemy->setIsEscape(true);
  };
  // 90000 is 300 squared: coming this close triggers the flight, once.
  if (dx * dx + dy * dy <= 90000.0f && !enemy->getIsEscape()) {
    flee();
    return false;
  }
  // With the limit of 4, counts 0 to 4 may still attack, so the fifth cast is the last.
  if (attackCount_ > limit_) flee();
  const Sight s = look(enemy, hero);
  if (!(s.inRange && s.ahead && !s.escaping && attackCount_ <= limit_)) return false;
  enemy->setWalkSpeed(10);
  return true;
}
