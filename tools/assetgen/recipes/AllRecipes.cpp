/*
 * Builds the full recipe list by passing one local registry through each group's register
 * function, then returns it by value.
 */
#include "assetgen/recipes/Recipes.h"

namespace assetgen {

Registry makeRecipeRegistry() {
  Registry registry;
  // The order of these calls is the order recipes run and are listed in. Names must be unique
  // across all groups, since adding a repeated one throws.
  registerUiRecipes(registry);
  registerIconRecipes(registry);
  registerHudRecipes(registry);
  registerTitleRecipes(registry);
  registerTitleScreenRecipes(registry);
  registerCutsceneRecipes(registry);
  registerDigitRecipes(registry);
  registerSoundRecipes(registry);
  registerMusicRecipes(registry);
  registerFighterRecipes(registry);
  registerEffectRecipes(registry);
  registerRewardDialogRecipes(registry);
  registerMapRecipes(registry);
  registerMapTileRecipes(registry);
  registerCampaignIconRecipes(registry);
  registerCampaignSoundRecipes(registry);
  registerCampaignMusicRecipes(registry);
  registerBattleUiRecipes(registry);
  registerSuperSkillRecipes(registry);
  registerEnemyRecipes(registry);
  registerBattleEffectRecipes(registry);
  registerStageRecipes(registry);
  registerArsenalIconRecipes(registry);
  registerArsenalSoundRecipes(registry);
  registerUpgradeScreenRecipes(registry);
  return registry;
}

}  // namespace assetgen
