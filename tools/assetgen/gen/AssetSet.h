// AssetSet: every file one run produces, gathered in memory. Recipes hand it
// pictures, sheet frames and sounds; packSheets() turns the frames into
// texture and plist files. Nothing touches the disk here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assetgen/core/Surface.h"
#include "assetgen/pack/SheetBuilder.h"
#include "assetgen/synth/Pcm.h"

namespace assetgen {

using FileMap = std::map<std::string, std::vector<uint8_t>>;

class AssetSet {
 public:
  // Paths are relative to the resource root ("ui/start_ui/title_bg.png"),
  // without "." or ".." parts. A bad path, or one given twice, throws
  // std::invalid_argument: a recipe bug, never to be written silently.
  void addPicture(const std::string& path, const Surface& picture);
  void addSound(const std::string& path, const Pcm& sound);
  void addFile(const std::string& path, std::vector<uint8_t> bytes);
  // Adds a frame to the sheet "<sheet>.plist"/"<sheet>.png" ("vorn0",
  // "ui/ui_common"); frame names are the game's lookup names.
  void addFrame(const std::string& sheet, const std::string& frameName, Surface picture);

  // Packs every sheet gathered so far into its two files.
  void packSheets();

  // When set before frames are added, each frame is also kept as its own
  // PNG, under "<sheet>/<frame name>" (the --preview gallery).
  void keepFramePictures(bool keep) { keepFrames_ = keep; }
  const FileMap& framePictures() const { return framePictures_; }

  const FileMap& files() const { return files_; }
  // The frames each packed sheet holds, by sheet name (for --list and tests).
  const std::map<std::string, std::vector<AtlasFrame>>& packedFrames() const { return packed_; }

 private:
  FileMap files_;
  std::map<std::string, SheetBuilder> sheets_;
  std::map<std::string, std::vector<AtlasFrame>> packed_;
  bool keepFrames_ = false;
  FileMap framePictures_;
};

// True for a relative path of plain names joined by "/".
bool isSafeAssetPath(const std::string& path);

}  // namespace assetgen
