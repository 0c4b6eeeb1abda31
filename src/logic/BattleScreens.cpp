/*
 * Turns a stage serial number into an initialised battle scene. The registered "battle" screen
 * parses its text argument, records the stage on the player and then goes through the same
 * builder, without charging energy.
 */
#include "logic/BattleScreens.h"

#include <cstdlib>
#include <string>

#include "engine/app/ScreenRegistry.h"
#include "engine/base/Log.h"
#include "logic/BattleScene.h"
#include "logic/Player.h"
#include "template/TemplateMgr.h"

namespace {
constexpr const char* kTag = "BattleScreens";
}  // namespace

BattleScene* createBattleScene(int sn, bool chargeEnergy) {
  TemplateMgr* mgr = TemplateMgr::getInstance();
  if (!mgr || mgr->getRecord(sn).isNull()) {
    WF_LOG_ERROR(kTag, "no stage %d in the design data", sn);
    return nullptr;
  }
  // This function holds a reference to the scene from here on: the failure exits below release it,
  // and success passes it to the autorelease pool.
  BattleScene* scene = mgr->get<BattleScene>(sn);
  if (!scene) return nullptr;
  Player* player = Player::getInstance();
  if (chargeEnergy) {
    if (player->getPlayerEnergy() < scene->costEnergy) {
      WF_LOG_WARN(kTag, "stage %d costs %d energy, the profile has %d", sn, scene->costEnergy,
                  player->getPlayerEnergy());
      scene->release();
      return nullptr;
    }
    player->setPlayerEnergy(player->getPlayerEnergy() - scene->costEnergy);
    player->save();
  }
  if (!scene->init()) {
    scene->release();
    return nullptr;
  }
  scene->autorelease();
  return scene;
}

void registerBattleScreens() {
  engine::screens::add("battle", [](const std::string& argument) -> engine::Scene* {
    char* end = nullptr;
    const long sn = std::strtol(argument.c_str(), &end, 10);
    // "12x" leaves end on the x and is refused. The upper bound keeps the number within int, so
    // the casts below lose nothing.
    if (argument.empty() || *end != '\0' || sn <= 0 || sn > 1'000'000'000) {
      WF_LOG_ERROR(kTag, "battle:%s: not a stage serial number", argument.c_str());
      return nullptr;
    }
    Player::getInstance()->setPlayingSceneSN(static_cast<int>(sn));
    return createBattleScene(static_cast<int>(sn), false);
  });
}
