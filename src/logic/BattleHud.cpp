// The battle's calls into its interface layers and the result screen.
#include "logic/BattleHud.h"

#include "logic/BattleLayer.h"
#include "logic/BattleScene.h"
#include "logic/BladeTrail.h"
#include "logic/GameResultScene.h"
#include "logic/SuperSkillLayer.h"
#include "logic/UI/BattleUILayer.h"

namespace battle_hud {

engine::Layer* createBattleUILayer(BattleScene* scene, BattleLayer* delegate) {
  BattleUILayer* ui = BattleUILayer::create();
  if (!ui) return nullptr;
  ui->setBattleScene(scene);
  ui->setBattleUILayerDelegate(delegate);
  return ui;
}

engine::Layer* createSuperSkillLayer(BattleLayer* battle) {
  SuperSkillLayer* layer = SuperSkillLayer::create();
  if (layer) layer->setBattleLayer(battle);
  return layer;
}

bool isAiming(engine::Layer* ui) {
  auto* battleUI = dynamic_cast<BattleUILayer*>(ui);
  return battleUI && battleUI->getIsAim();
}

void setChargePercent(engine::Layer* ui, float percent) {
  if (auto* battleUI = dynamic_cast<BattleUILayer*>(ui)) battleUI->setChargePercent(percent);
}

void updateMoney(engine::Layer* ui, int money) {
  if (auto* battleUI = dynamic_cast<BattleUILayer*>(ui)) battleUI->updateMoney(money);
}

void hide(engine::Layer* ui) {
  if (!ui) return;
  ui->setVisible(false);
  ui->setTouchEnabled(false);
}

void startSuperSkill(engine::Layer* superSkill) {
  if (auto* layer = dynamic_cast<SuperSkillLayer*>(superSkill)) layer->start();
}

void forceEndSuperSkill(engine::Layer* superSkill) {
  if (auto* layer = dynamic_cast<SuperSkillLayer*>(superSkill)) layer->forceEnd();
}

engine::Scene* createResultScene(const SGameResultInfo& info) { return GameResultScene::createOrMap(info); }

}  // namespace battle_hud
