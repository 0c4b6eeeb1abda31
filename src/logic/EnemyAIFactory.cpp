/*
 * Turns a behaviour name into a new object through a table of maker functions, with EnemyAI_Init
 * as the fallback, so createEnemyAI() does not return null for an unknown name.
 */
#include "logic/EnemyAIFactory.h"

#include <functional>
#include <map>

namespace {
EnemyAIFactory* gFactory = nullptr;

template <class T>
std::unique_ptr<EnemyAI> make() {
  return std::make_unique<T>();
}
}  // namespace

EnemyAIFactory* EnemyAIFactory::getInstance() {
  // Created on first use without a lock, so first calls must not race between threads.
  if (!gFactory) gFactory = new EnemyAIFactory();
  return gFactory;
}

void EnemyAIFactory::releaseEnemyAIFactory() {
  delete gFactory;
  // Clearing the pointer lets getInstance() build a new factory later. Behaviours already handed
  // out belong to their callers and live on.
  gFactory = nullptr;
}

std::unique_ptr<EnemyAI> EnemyAIFactory::createEnemyAI(const std::string& name) const {
  // The table holds functions, not objects, because each enemy needs its own attack count and
  // timer.
  static const std::map<std::string, std::unique_ptr<EnemyAI> (*)()> kKinds = {
      {"EnemyAI_Air_Bomb", &make<EnemyAI_Air_Bomb>},
      {"EnemyAI_Air_Boss", &make<EnemyAI_Air_Boss>},
      {"EnemyAI_Land_Bomb", &make<EnemyAI_Land_Bomb>},
      {"EnemyAI_Land_Boss", &make<EnemyAI_Land_Boss>},
      {"EnemyAI_Land_Combat", &make<EnemyAI_Land_Combat>},
      {"EnemyAI_Land_LongRange", &make<EnemyAI_Land_LongRange>},
  };
  const auto it = kKinds.find(name);
  return it == kKinds.end() ? make<EnemyAI_Init>() : it->second();
}
