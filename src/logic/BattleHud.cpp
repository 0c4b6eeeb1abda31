// Until the battle UI classes are in, the battle runs without a control
// layer.
#include "logic/BattleHud.h"

#include "logic/GameResultScene.h"

namespace battle_hud {

engine::Layer* createBattleUILayer(BattleScene* /*scene*/, BattleLayer* /*delegate*/) { return nullptr; }
engine::Layer* createSuperSkillLayer(BattleLayer* /*battle*/) { return nullptr; }

bool isAiming(engine::Layer* /*ui*/) { return false; }
void setChargePercent(engine::Layer* /*ui*/, float /*percent*/) {}
void updateMoney(engine::Layer* /*ui*/, int /*money*/) {}
void hide(engine::Layer* ui) {
  if (!ui) return;
  ui->setVisible(false);
  ui->setTouchEnabled(false);
}

void startSuperSkill(engine::Layer* /*superSkill*/) {}
void forceEndSuperSkill(engine::Layer* /*superSkill*/) {}

engine::Scene* createResultScene(const SGameResultInfo& info) { return GameResultScene::createOrMap(info); }

}  // namespace battle_hud
