// The game-wide state: its record, the energy timer and the shared UI helpers.
#include "logic/UI/Game.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/action/ActionEase.h"
#include "engine/action/CallFunc.h"
#include "engine/action/FadeActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/ScaleActions.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/ui/Button.h"
#include "logic/Player.h"
#include "logic/Records.h"

namespace {

constexpr const char* kEnergyTimerKey = "Game::oneMinUpdate";
constexpr float kPressDuration = 0.03f;
constexpr float kPressedScale = 0.9f;

// Lives for the process unless released, so nothing runs at static destruction.
Game*& instanceSlot() {
  static Game* instance = nullptr;
  return instance;
}

}  // namespace

Game* Game::getInstance() {
  Game*& instance = instanceSlot();
  if (!instance) {
    instance = buildRecord<Game>(1);
    instance->startEnergyTimer();
  }
  return instance;
}

void Game::gameRelease() {
  Game*& instance = instanceSlot();
  if (!instance) {
    WF_ASSERT(false, "must init");
    return;
  }
  Game* game = instance;
  instance = nullptr;
  game->stopEnergyTimer();
  game->release();
}

Game::~Game() { stopEnergyTimer(); }

void Game::startEnergyTimer() {
  scheduler_ = &engine::Director::getInstance()->getScheduler();
  scheduler_->schedule([this](float dt) { oneMinUpdate(dt); }, engine::SchedulerTarget(this), kEnergyInterval,
                       false, kEnergyTimerKey);
}

void Game::stopEnergyTimer() {
  if (!scheduler_) return;
  scheduler_->unschedule(kEnergyTimerKey, engine::SchedulerTarget(this));
  scheduler_ = nullptr;
}

void Game::oneMinUpdate(float /*dt*/) {
  Player* player = Player::getInstance();
  const std::int64_t now = engine::Clock::wallSeconds();
  const std::int64_t maxEnergy = heroUnLock.playerEnergyMAX;
  const std::int64_t speed = heroUnLock.playerEnergyIncSpeed;
  if (now - player->getTimeRecord() < speed) return;
  if (player->getPlayerEnergy() < maxEnergy) player->setPlayerEnergy(player->getPlayerEnergy() + 1);
  player->setTimeRecord(static_cast<long>(now));
  // Both factors come from data: keep the product inside an int.
  const std::int64_t informTime = speed * (maxEnergy - player->getPlayerEnergy());
  player->setPlayerInformTime(static_cast<int>(std::clamp<std::int64_t>(informTime, INT_MIN, INT_MAX)));
  player->save();
}

std::vector<int> Game::getEnemyBuffs() const { return {enemyAttackBuff, enemyDefenceBuff, enemyHealthBuff}; }

void Game::BtnTouchBegin(engine::Ref* sender, int event) {
  auto* button = dynamic_cast<engine::ui::Button*>(sender);
  if (!button) return;
  switch (event) {
    // Relative to the scale the button had when pressed: a button the layout
    // made smaller (the map's "+" at 0.72) comes back to that size, not 1.0.
    case 0:
      button->runAction(engine::ScaleTo::create(kPressDuration, button->getPressScaleX() * kPressedScale,
                                                button->getPressScaleY() * kPressedScale));
      break;
    case 2:
    case 3:
      button->runAction(engine::ScaleTo::create(kPressDuration, button->getPressScaleX(), button->getPressScaleY()));
      break;
    default:
      break;
  }
}

void Game::playUIEnterAni(engine::Node* /*layer*/, engine::Node* panel, engine::Node* mask) {
  if (panel) {
    const engine::Vec2 rest = panel->getPosition();
    panel->setPosition(rest + engine::Vec2(0.0f, 320.0f));
    panel->runAction(engine::EaseElasticOut::create(engine::MoveTo::create(1.0f, rest)));
  }
  if (mask) {
    mask->setOpacity(0);
    mask->runAction(engine::Sequence::create(engine::FadeTo::create(0.2f, 20), engine::FadeTo::create(0.2f, 150)));
  }
}

void Game::playUIExitAni(engine::Node* layer, engine::Node* panel, engine::Node* mask) {
  if (panel) {
    // The callback holds the layer, so it is still there to remove even if
    // its last other owner lets go while the panel flies out.
    engine::RefPtr<engine::Node> closing(layer);
    panel->runAction(engine::Sequence::create(engine::MoveBy::create(0.2f, engine::Vec2(0.0f, -50.0f)),
                                              engine::MoveBy::create(0.2f, engine::Vec2(0.0f, 400.0f)),
                                              engine::CallFunc::create([closing] {
                                                if (closing) closing->removeFromParent();
                                              })));
  } else if (layer) {
    // Nothing to fly out: close at once.
    layer->removeFromParent();
  }
  if (mask) mask->runAction(engine::FadeTo::create(0.1f, 0));
}
