// Generator: runs recipes into one AssetSet and packs its sheets — the whole
// of an asset run short of writing files.
#pragma once

#include <string>
#include <vector>

#include "assetgen/gen/AssetSet.h"
#include "assetgen/gen/Registry.h"

namespace assetgen {

// Runs the recipes named in `only` (every recipe when empty), in registry
// order. Throws std::runtime_error naming the recipe that failed or the
// unknown name asked for.
// With `keepFramePictures`, every sheet frame is also kept as its own PNG.
AssetSet generate(const Registry& registry, const std::vector<std::string>& only = {},
                  bool keepFramePictures = false);

}  // namespace assetgen
