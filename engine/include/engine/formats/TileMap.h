// TileMap: an orthogonal TMX tile map (tilesets, tile layers, object groups
// and their properties) read into a plain definition.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/FormatGeometry.h"
#include "engine/formats/FormatIO.h"
#include "engine/formats/ParseResult.h"

namespace engine {

// Custom properties as written (every type kept as its text).
using TileProperties = std::map<std::string, std::string>;

// The flip flags TMX keeps in the top three bits of a global tile id.
inline constexpr uint32_t kTmxFlippedHorizontally = 0x80000000u;
inline constexpr uint32_t kTmxFlippedVertically = 0x40000000u;
inline constexpr uint32_t kTmxFlippedDiagonally = 0x20000000u;
inline constexpr uint32_t kTmxFlipMask = kTmxFlippedHorizontally | kTmxFlippedVertically | kTmxFlippedDiagonally;

// One layer cell or tile object's tile: the global id with the flags split off.
struct TileCell {
  uint32_t gid = 0;  // 0 = empty
  bool flippedHorizontally = false;
  bool flippedVertically = false;
  bool flippedDiagonally = false;  // x and y swapped (with the others: 90-degree turns)
  bool operator==(const TileCell&) const = default;
};

// Splits a raw id as stored in the file.
TileCell splitGid(uint32_t raw);

struct TilesetDef {
  uint32_t firstGid = 1;   // global id of the tileset's tile 0
  std::string name;
  int tileWidth = 0;       // pixels
  int tileHeight = 0;
  int spacing = 0;         // pixels between tiles in the image
  int margin = 0;          // pixels around the tiles in the image
  int tileCount = 0;       // tiles in the image; 0 = unknown (no image size given)
  int columns = 0;         // tiles per image row; 0 = unknown
  std::string imagePath;   // resolved beside the file that names it (map or .tsx)
  int imageWidth = 0;      // pixels; 0 when the file gives none
  int imageHeight = 0;
  std::string sourcePath;  // the external .tsx it was read from, resolved; empty when embedded
  TileProperties properties;
  std::map<uint32_t, TileProperties> tileProperties;  // by local tile id

  // The pixel rect of local tile `localId` in the image (from the top-left),
  // or a zero rect when the column count is unknown.
  DefRect tileRect(uint32_t localId) const;
};

struct TileLayerDef {
  std::string name;
  int width = 0;           // tiles
  int height = 0;
  bool visible = true;
  float opacity = 1;       // 0-1
  DefPoint offset;         // pixels, y down as in the file
  TileProperties properties;
  std::vector<TileCell> cells;  // width x height, row by row from the top-left

  // The cell at column `x`, row `y` from the top; an empty cell outside the layer.
  TileCell cellAt(int x, int y) const;
};

enum class TileObjectShape { Rectangle, Ellipse, Point, Polygon, Polyline };

struct TileObjectDef {
  int id = 0;
  std::string name;
  std::string type;        // "type", or "class" as newer editors write it
  // Raw file values: pixels from the map's top-left, y down. For a tile object
  // (tile.gid != 0) y is the object's bottom edge, otherwise its top.
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  float rotation = 0;      // degrees clockwise
  bool visible = true;
  TileCell tile;
  TileObjectShape shape = TileObjectShape::Rectangle;
  std::vector<DefPoint> points;  // polygon / polyline vertices relative to (x, y), y down
  TileProperties properties;
};

struct ObjectGroupDef {
  std::string name;
  bool visible = true;
  float opacity = 1;
  DefPoint offset;
  TileProperties properties;
  std::vector<TileObjectDef> objects;  // in file order
};

struct TileMapDef {
  // Layers larger than this are refused, so a header cannot ask for gigabytes.
  static constexpr int64_t kMaxLayerCells = int64_t(1) << 22;
  static constexpr int kMaxTileSize = 4096;

  std::string orientation = "orthogonal";
  int width = 0;           // tiles
  int height = 0;
  int tileWidth = 0;       // pixels
  int tileHeight = 0;
  TileProperties properties;
  std::vector<TilesetDef> tilesets;        // ascending firstGid
  std::vector<TileLayerDef> layers;        // drawing order; group layers flattened
  std::vector<ObjectGroupDef> objectGroups;  // file order; group layers flattened

  int pixelWidth() const { return width * tileWidth; }
  int pixelHeight() const { return height * tileHeight; }
  // By name; the first match, or null.
  const ObjectGroupDef* findObjectGroup(std::string_view name) const;
  const TileLayerDef* findLayer(std::string_view name) const;
  // The tileset holding global id `gid`, or null for 0 and unknown ids.
  const TilesetDef* tilesetForGid(uint32_t gid) const;
};

// The object's position in y-up map pixels (origin at the map's bottom-left):
// the bottom-left of its box for rectangles, ellipses and tile objects, the
// object's origin for points, polygons and polylines.
DefPoint objectPositionYUp(const TileObjectDef& object, float mapPixelHeight);

// The object as one string dictionary, as the game reads map objects: its
// properties plus "name", "type", "x", "y" (y-up, as above), "width" and
// "height". Those geometry keys win over properties of the same name.
TileProperties objectDictionary(const TileObjectDef& object, float mapPixelHeight);

// Parses map text. `mapPath` resolves tileset images and external .tsx files
// beside the map; `reader` fetches those .tsx files.
ParseResult<TileMapDef> parseTileMap(std::string_view text, const std::string& mapPath,
                                     const FormatFileReader& reader);

// Reads `mapPath` and its tilesets through FileUtils; logs one line naming
// the map when it cannot be read or is refused.
ParseResult<TileMapDef> loadTileMap(const std::string& mapPath);

}  // namespace engine
