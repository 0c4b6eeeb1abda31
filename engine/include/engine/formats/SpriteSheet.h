// SpriteSheet: a texture-atlas property list (formats 0-3 of the common
// exporters) read into the frames it cuts from one texture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/FormatGeometry.h"
#include "engine/formats/ParseResult.h"

namespace engine {

struct SpriteFrameDef {
  std::string name;        // the frame's key, e.g. "icon/coin.png"
  // Where the frame lies in the texture, in texture pixels from the top-left.
  // width and height are the frame's upright size; a rotated frame occupies
  // height x width in the texture, turned 90 degrees clockwise.
  DefRect rect;
  bool rotated = false;
  DefPoint offset;         // centre of the trimmed rect relative to the untrimmed centre (y up)
  DefSize sourceSize;      // untrimmed size; the rect's size when the file gives none
};

struct SpriteSheetDef {
  std::string texturePath;  // resolved beside the plist ("picture/edge.png")
  DefSize textureSize;      // metadata "size"; zero when absent
  int format = 0;           // metadata "format" (0-3)
  std::vector<SpriteFrameDef> frames;  // in file order, then format-3 aliases

  // The frame named `name`, or null.
  const SpriteFrameDef* findFrame(std::string_view name) const;
};

// Parses sheet text; `plistPath` is the sheet's resource name, used to
// resolve the texture beside it and to guess the texture when the metadata
// names none ("vorn0.plist" -> "vorn0.png").
ParseResult<SpriteSheetDef> parseSpriteSheet(std::string_view text, const std::string& plistPath);

// Reads and parses `plistPath` through FileUtils; logs one line naming the
// file when it cannot be read or is refused.
ParseResult<SpriteSheetDef> loadSpriteSheet(const std::string& plistPath);

}  // namespace engine
