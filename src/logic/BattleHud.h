// BattleHud: the battle's few calls into the battle UI, the super-skill
// layer and the result screen, kept in one place so the battle world needs
// only these names of the interface classes.
#pragma once

#include "engine/app/Scene.h"
#include "engine/render/Layer.h"

class BattleLayer;
class BattleScene;
struct SGameResultInfo;

namespace battle_hud {

// The control layer over the battle, given its scene and delegate; null when
// it cannot be built.
engine::Layer* createBattleUILayer(BattleScene* scene, BattleLayer* delegate);
// The finger-slash layer; null when it cannot be built.
engine::Layer* createSuperSkillLayer(BattleLayer* battle);

// Whether a finger holds the aim on the battlefield.
bool isAiming(engine::Layer* ui);
void setChargePercent(engine::Layer* ui, float percent);
void updateMoney(engine::Layer* ui, int money);
// At the end of the battle: hidden and deaf to touches.
void hide(engine::Layer* ui);

void startSuperSkill(engine::Layer* superSkill);
void forceEndSuperSkill(engine::Layer* superSkill);

// The scene that shows the settled battle.
engine::Scene* createResultScene(const SGameResultInfo& info);

}  // namespace battle_hud
