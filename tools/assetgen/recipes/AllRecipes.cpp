#include "assetgen/recipes/Recipes.h"

namespace assetgen {

Registry makeRecipeRegistry() {
  Registry registry;
  registerUiRecipes(registry);
  registerIconRecipes(registry);
  registerHudRecipes(registry);
  registerTitleRecipes(registry);
  registerTitleScreenRecipes(registry);
  registerCutsceneRecipes(registry);
  registerDigitRecipes(registry);
  registerSoundRecipes(registry);
  registerMusicRecipes(registry);
  registerRewardDialogRecipes(registry);
  return registry;
}

}  // namespace assetgen
