#include "assetgen/recipes/Recipes.h"

namespace assetgen {

Registry makeRecipeRegistry() {
  Registry registry;
  registerUiRecipes(registry);
  registerIconRecipes(registry);
  registerHudRecipes(registry);
  registerTitleRecipes(registry);
  registerDigitRecipes(registry);
  registerSoundRecipes(registry);
  registerMusicRecipes(registry);
  return registry;
}

}  // namespace assetgen
