// EnemyAIFactory: builds an enemy's behaviour from the name in its record.
#pragma once

#include <memory>
#include <string>

#include "logic/EnemyAI.h"

class EnemyAIFactory {
 public:
  static EnemyAIFactory* getInstance();
  static void releaseEnemyAIFactory();
  // A new behaviour owned by the caller; unknown names give EnemyAI_Init.
  std::unique_ptr<EnemyAI> createEnemyAI(const std::string& name) const;

 private:
  EnemyAIFactory() = default;
};
