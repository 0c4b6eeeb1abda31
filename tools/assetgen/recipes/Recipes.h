// Recipes: each recipe file registers its group of recipes here; the
// generator's registry is all of them, in this order.
#pragma once

#include "assetgen/gen/Registry.h"

namespace assetgen {

// The sheet names recipes add frames to.
inline constexpr const char* kMainSheet = "vorn0";           // loaded at start-up
inline constexpr const char* kUiSheet = "ui/ui_common";      // buttons, panels, bars

void registerUiRecipes(Registry& registry);       // recipes/ui.cpp
void registerIconRecipes(Registry& registry);     // recipes/icons.cpp
void registerHudRecipes(Registry& registry);      // recipes/hud.cpp
void registerTitleRecipes(Registry& registry);    // recipes/title.cpp
void registerTitleScreenRecipes(Registry& registry);  // recipes/title_screens.cpp
void registerCutsceneRecipes(Registry& registry);  // recipes/cutscene.cpp
void registerDigitRecipes(Registry& registry);    // recipes/digits.cpp
void registerSoundRecipes(Registry& registry);    // recipes/sounds.cpp
void registerMusicRecipes(Registry& registry);    // recipes/music.cpp
void registerFighterRecipes(Registry& registry);  // recipes/fighters.cpp
void registerEffectRecipes(Registry& registry);   // recipes/effects.cpp
void registerRewardDialogRecipes(Registry& registry);  // recipes/reward_dialogs.cpp
void registerMapRecipes(Registry& registry);      // recipes/map.cpp
void registerMapTileRecipes(Registry& registry);  // recipes/map_tiles.cpp
void registerCampaignIconRecipes(Registry& registry);  // recipes/campaign_icons.cpp
void registerCampaignSoundRecipes(Registry& registry);  // recipes/sounds_campaign.cpp
void registerCampaignMusicRecipes(Registry& registry);  // recipes/music_campaign.cpp
void registerBattleUiRecipes(Registry& registry);  // recipes/battle_ui.cpp
void registerSuperSkillRecipes(Registry& registry);  // recipes/superskill.cpp
void registerEnemyRecipes(Registry& registry);    // recipes/enemies.cpp
void registerBattleEffectRecipes(Registry& registry);  // recipes/battle_effects.cpp
void registerStageRecipes(Registry& registry);    // recipes/stages.cpp
void registerArsenalIconRecipes(Registry& registry);  // recipes/arsenal_icons.cpp
void registerArsenalSoundRecipes(Registry& registry);  // recipes/sounds_arsenal.cpp
void registerUpgradeScreenRecipes(Registry& registry);  // recipes/upgrade_screens.cpp

// Every recipe the game's resources need.
Registry makeRecipeRegistry();

}  // namespace assetgen
