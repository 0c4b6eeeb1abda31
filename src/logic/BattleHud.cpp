// The battle's calls into the battle UI, the super-skill layer and the
// result screen.
#include "logic/BattleHud.h"

#include "logic/BattleLayer.h"
#include "logic/GameResultScene.h"
#include "logic/SuperSkillLayer.h"
#include "logic/UI/BattleUILayer.h"

namespace battle_hud {

namespace {
BattleUILayer* asUI(engine::Layer* ui) { return dynamic_cast<BattleUILayer*>(ui); }
SuperSkillLayer* asSuperSkill(engine::Layer* layer) { return dynamic_cast<SuperSkillLayer*>(layer); }
}  // namespace

engine::Layer* createBattleUILayer(BattleScene* scene, BattleLayer* delegate) {
  BattleUILayer* ui = BattleUILayer::create();
  if (!ui) return nullptr;  // logged by the layer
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
  BattleUILayer* layer = asUI(ui);
  return layer && layer->getIsAim();
}

void setChargePercent(engine::Layer* ui, float percent) {
  if (BattleUILayer* layer = asUI(ui)) layer->setChargePercent(percent);
}

void updateMoney(engine::Layer* ui, int money) {
  if (BattleUILayer* layer = asUI(ui)) layer->updateMoney(money);
}

void hide(engine::Layer* ui) {
  if (!ui) return;
  // A pause panel open as the view moves to the hero would freeze an
  // invisible screen: it goes, and the battle's end plays on.
  if (BattleUILayer* layer = asUI(ui)) layer->closePause();
  ui->setVisible(false);
  ui->setTouchEnabled(false);
}

void startSuperSkill(engine::Layer* superSkill) {
  if (SuperSkillLayer* layer = asSuperSkill(superSkill)) layer->start();
}

void forceEndSuperSkill(engine::Layer* superSkill) {
  if (SuperSkillLayer* layer = asSuperSkill(superSkill)) layer->forceEnd();
}

engine::Scene* createResultScene(const SGameResultInfo& info) { return GameResultScene::createOrMap(info); }

}  // namespace battle_hud
