// Landscape: the silhouettes the western scenery shares — a range of
// flat-topped mesas along a horizon, as the title and the cut-scene draw it.
#pragma once

#include "assetgen/core/Rng.h"
#include "assetgen/draw/Shapes.h"

namespace assetgen {

struct MesaRange {
  double pictureWidth = 0;   // the range runs from -10 to pictureWidth + 10
  double pictureHeight = 0;  // and is closed along the picture's bottom
  double baseY = 0;          // where the mesas stand
  double minHeight = 0, maxHeight = 0;
  double minWidth = 0, maxWidth = 0;  // of a flat top
  double maxGap = 70;                 // between mesas, from 10
  double maxSlope = 24;               // run of a side, from 8
  // Nothing rises between clearFrom and clearTo (to keep something in view).
  double clearFrom = 0, clearTo = 0;
};

// One closed silhouette; the same generator state gives the same range.
PathFn mesaRangePath(Rng& rng, const MesaRange& range);

}  // namespace assetgen
