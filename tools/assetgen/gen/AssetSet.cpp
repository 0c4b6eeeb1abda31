/*
 * Collects a run's output in memory, with every file passing through addFile, which checks its
 * path and refuses duplicates. Frames wait in one builder per sheet until packSheets turns each
 * builder into a texture and a plist, so files() lacks the sheets until then.
 */
#include "assetgen/gen/AssetSet.h"

#include <stdexcept>
#include <utility>

#include "assetgen/synth/Wav.h"

namespace assetgen {

bool isSafeAssetPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // The <= lets a trailing slash produce one last empty part: for "a/" start reaches 2, the size,
  // and the path is refused.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

void AssetSet::addFile(const std::string& path, std::vector<uint8_t> bytes) {
  if (!isSafeAssetPath(path)) throw std::invalid_argument("bad asset path \"" + path + "\"");
  // emplace leaves an existing entry alone and reports false, so the first file survives a
  // duplicate.
  if (!files_.emplace(path, std::move(bytes)).second)
    throw std::invalid_argument("\"" + path + "\" made twice");
}

void AssetSet::addPicture(const std::string& path, const Surface& picture) {
  addFile(path, picture.encodePng());
}

void AssetSet::addSound(const std::string& path, const Pcm& sound) { addFile(path, encodeWav(sound)); }

void AssetSet::addFrame(const std::string& sheet, const std::string& frameName, Surface picture) {
  if (!isSafeAssetPath(sheet)) throw std::invalid_argument("bad sheet name \"" + sheet + "\"");
  if (frameName.empty()) throw std::invalid_argument("empty frame name in sheet \"" + sheet + "\"");
  // Has to encode before the picture is moved into the builder below.
  if (keepFrames_) framePictures_[sheet + "/" + frameName] = picture.encodePng();
  try {
    sheets_[sheet].add(frameName, std::move(picture));
  } catch (const std::runtime_error& e) {
    throw std::invalid_argument(sheet + ".plist: " + e.what());
  }
}

void AssetSet::packSheets() {
  for (auto& [sheet, builder] : sheets_) {
    const size_t slash = sheet.rfind('/');
    // The texture name drops the folder: "ui/ui_common" becomes "ui_common.png", while the files
    // themselves keep the full sheet path.
    const std::string textureName = (slash == std::string::npos ? sheet : sheet.substr(slash + 1)) + ".png";
    BuiltSheet built = builder.build(textureName);
    addFile(sheet + ".png", std::move(built.png));
    addFile(sheet + ".plist", std::vector<uint8_t>(built.plist.begin(), built.plist.end()));
    packed_[sheet] = std::move(built.frames);
  }
  // Without this a second call would pack the same sheets again and addFile would throw on their
  // names.
  sheets_.clear();
}

}  // namespace assetgen
