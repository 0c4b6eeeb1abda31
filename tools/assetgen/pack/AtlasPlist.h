// AtlasPlist: writes the texture-atlas property list (format 2) that names
// each frame's rectangle in a sheet's texture, as the engine's sheet reader expects.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct AtlasFrame {
  std::string name;  // the lookup name, e.g. "icon/chargeprogress.png"
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Frames are written sorted by name; they are untrimmed and never rotated.
std::string writeAtlasPlist(const std::string& textureFileName, int textureWidth,
                            int textureHeight, std::vector<AtlasFrame> frames);

}  // namespace assetgen
