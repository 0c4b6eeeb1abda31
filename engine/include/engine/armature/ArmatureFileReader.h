// ArmatureFileReader: reads an armature description (".ExportJson", our own
// JSON schema, docs/armature-format.md) into checked armature and animation
// data. Every bone parent, display frame, keyframe and event is validated
// here, so the live armature never meets a broken reference.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/formats/ParseResult.h"
#include "engine/formats/SpriteSheet.h"

namespace engine {

struct ArmatureFileData {
  int version = 1;
  std::vector<std::string> sheets;         // sprite-sheet resource names, file order
  std::vector<std::string> sheetTextures;  // the picture of each sheet, same order
  std::vector<ArmatureData> armatures;
  std::vector<AnimationData> animations;
};

// The parsed sheet `name`, or null when it cannot be read (the lookup logs).
using SheetLookup = std::function<const SpriteSheetDef*(const std::string& name)>;

// Parses and checks `text`. Display frames must be named by one of the sheets
// the file lists. The error says what is wrong and where, without the file name.
ParseResult<ArmatureFileData> parseArmatureFile(std::string_view text, const SheetLookup& sheets);

// Reads `path` through FileUtils, its sheets through loadSpriteSheet, and
// parses it. Failures carry the reason; only the sheet reader logs (a sheet
// it cannot read, by name).
ParseResult<ArmatureFileData> loadArmatureFile(const std::string& path);

}  // namespace engine
