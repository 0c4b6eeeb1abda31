// Preview: the gallery of single frames that `assetgen --preview` writes
// beside the sheets, so each sprite can be looked at on its own.
#pragma once

#include "assetgen/gen/AssetSet.h"

namespace assetgen {

// Every frame kept by the set (see AssetSet::keepFramePictures) as
// "frames/<sheet>/<frame name>", small ones enlarged in whole pixels (no
// smoothing) to about 256 px so outlines and shading can be judged.
FileMap previewFrames(const AssetSet& assets);

}  // namespace assetgen
