/*
 * Checks the requested names, runs the chosen recipes into one AssetSet, then packs its sheets.
 */
#include "assetgen/gen/Generator.h"

#include <algorithm>
#include <stdexcept>

namespace assetgen {

AssetSet generate(const Registry& registry, const std::vector<std::string>& only,
                  bool keepFramePictures) {
  // Checked up front, so a misspelt name fails before any recipe has run.
  for (const std::string& name : only)
    if (!registry.find(name)) throw std::runtime_error("no recipe named \"" + name + "\"");
  AssetSet assets;
  assets.keepFramePictures(keepFramePictures);
  for (const Recipe& recipe : registry.recipes()) {
    // Filtering the registry instead of walking `only` keeps registry order and runs a name listed
    // twice just once.
    if (!only.empty() && std::find(only.begin(), only.end(), recipe.name) == only.end()) continue;
    try {
      recipe.make(assets);
    } catch (const std::exception& e) {
      throw std::runtime_error("recipe " + recipe.name + ": " + e.what());
    }
  }
  // Packing waits for the last recipe, since several may add frames to the same sheet.
  try {
    assets.packSheets();
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("sheet packing: ") + e.what());
  }
  return assets;
}

}  // namespace assetgen
