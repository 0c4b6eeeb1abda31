// SheetBuilder: gathers named frames for one sprite sheet and composes them
// into its texture and its atlas plist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assetgen/core/Surface.h"
#include "assetgen/pack/AtlasPlist.h"

namespace assetgen {

struct BuiltSheet {
  std::vector<uint8_t> png;
  std::string plist;
  int width = 0;
  int height = 0;
  std::vector<AtlasFrame> frames;  // in the order they were added
};

class SheetBuilder {
 public:
  // A second frame under a name already taken is refused (throws): one of
  // the two pictures would silently vanish.
  void add(const std::string& frameName, Surface picture);
  bool empty() const { return frames_.empty(); }
  size_t size() const { return frames_.size(); }

  // Packs and composes. `textureFileName` is what the plist names (the PNG
  // beside it). Each frame's edge pixels are repeated one pixel into its
  // padding, so scaled or nine-sliced frames keep clean borders. Throws when
  // the frames do not fit one texture.
  BuiltSheet build(const std::string& textureFileName) const;

 private:
  struct Entry {
    std::string name;
    Surface picture;
  };
  std::vector<Entry> frames_;
};

}  // namespace assetgen
