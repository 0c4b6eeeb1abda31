// releaseGameServices: what a test that ran the real screens and battles
// leaves behind — the time scale, the scenes, the tutorial overlay, the
// profile, the game-wide state, sound, Lua, the armature descriptions and
// the design registry — let go in the game's own shutdown order.
#pragma once

#include "common/LuaHelper.h"
#include "common/SoundMgr.h"
#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scheduler/Scheduler.h"
#include "logic/Player.h"
#include "logic/TeachLayer.h"
#include "logic/UI/Game.h"
#include "template/TemplateMgr.h"

inline void releaseGameServices() {
  engine::Director* director = engine::Director::getInstance();
  director->getScheduler().setTimeScale(1.0f);
  director->reset();
  engine::drainCurrentPool();
  TeachLayer::TeachLayerRelease();
  Player::release();
  Game::gameRelease();
  SoundMgr::purge();
  LuaHelper::release();
  engine::ArmatureDataManager::destroyInstance();
  TemplateMgr::release();
}
