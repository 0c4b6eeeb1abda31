// libFuzzer: the armature-file reader refuses or gives checked data, never
// crashes. One small sheet is known, so display frames can resolve.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/armature/ArmatureFileReader.h"
#include "engine/base/Log.h"

namespace {

// Feeds each input to the armature reader with a lookup that gives the same two-frame sheet
// whatever sheet name is asked for, so no input is turned away for naming an unknown sheet. The
// parsed result is dropped: a finding is a crash or a sanitizer report.
constexpr std::string_view kSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
    "<key>body.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key>"
    "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>"
    "<key>arm.png</key><dict><key>frame</key><string>{{16,0},{8,16}}</string><key>offset</key>"
    "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{8,16}</string></dict>"
    "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
    "<string>hero.png</string><key>size</key><string>{32,16}</string></dict></dict></plist>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::log::setSink([](engine::LogLevel, const std::string&, const std::string&) {}), true);
  (void)quiet;
  // Parsed on the first input and kept for the whole process, so the pointer the lookup returns
  // stays valid in every later run.
  static const auto sheet = engine::parseSpriteSheet(kSheet, "hero.plist");
  const engine::SheetLookup lookup = [](const std::string&) -> const engine::SpriteSheetDef* {
    return sheet ? &*sheet : nullptr;
  };
  (void)engine::parseArmatureFile(std::string_view(reinterpret_cast<const char*>(data), size), lookup);
  return 0;
}
