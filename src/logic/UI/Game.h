// Game: the game-wide design record (serial number 1) shared by every
// screen, and the behaviours they all use: the real-time energy timer, the
// press feedback of buttons, the drop-in and fly-out animation of dialogs,
// and the buffs random enemies may carry.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "template/TemplateGame.h"

namespace engine {
class Node;
class Scheduler;
}  // namespace engine

class Game : public engine::Ref, public TemplateGame {
 public:
  // Energy timer interval, seconds.
  static constexpr float kEnergyInterval = 1.0f;

  // The game object: built from record 1 on the first call, which also
  // starts the energy timer on the director's scheduler.
  static Game* getInstance();
  // Stops the timer and destroys the game object; asserts "must init" when
  // there is none.
  static void gameRelease();

  // The energy step, once a second: every "PlayerEnergyIncSpeed" seconds of
  // the clock one point up to "PlayerEnergyMAX", the time record moved, the
  // time-to-full recomputed and the profile saved. `dt` is not used.
  void oneMinUpdate(float dt);

  // "EnemyAttackBuff", "EnemyDefenceBuff", "EnemyHealthBuff", in that order.
  std::vector<int> getEnemyBuffs() const;

  // Press feedback for a widget's touch handler: a button shrinks to 0.9 on
  // touch began (0) and returns to 1.0 on ended (2) or cancelled (3) within
  // 0.03 s; moved (1) and anything that is not a button are ignored.
  static void BtnTouchBegin(engine::Ref* sender, int event);
  // Dialog entry: `panel` drops in from 320 points above with an elastic
  // landing (1 s) while `mask` fades in to 20 then 150 (0.2 s each).
  static void playUIEnterAni(engine::Node* layer, engine::Node* panel, engine::Node* mask);
  // Dialog exit: `panel` dips 50 points and flies up 400 (0.2 s each), then
  // `layer` is removed from its parent; `mask` fades out in 0.1 s.
  static void playUIExitAni(engine::Node* layer, engine::Node* panel, engine::Node* mask);

  Game() = default;
  ~Game() override;

 private:
  void startEnergyTimer();
  void stopEnergyTimer();

  // Where the energy timer runs; null while it is not scheduled.
  engine::Scheduler* scheduler_ = nullptr;
};
