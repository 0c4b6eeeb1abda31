// TMX reading on top of pugixml: map header, tilesets (embedded and .tsx),
// tile layers, object groups, group layers flattened; then id validation.
#include "engine/formats/TileMap.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "engine/base/Log.h"
#include "formats/TileLayerData.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// Builds a map description from TMX text and answers lookups on the result. A TmxParser is made
// per parse: it reads the header, then the tilesets, then walks layers and nested groups, and
// finally checks the used tile ids against the tilesets. Tilesets kept in other files come through
// the caller's reader. The first failure ends the parse, so the caller gets either a complete map
// or a message. Lookup by tile id depends on the tilesets being sorted by first id, which the
// final check does before it searches them.
TileCell splitGid(uint32_t raw) {
  TileCell c;
  // The flags share the 32 bits with the id, so they must be masked off before the id is compared
  // with a tileset's range.
  c.gid = raw & ~kTmxFlipMask;
  c.flippedHorizontally = (raw & kTmxFlippedHorizontally) != 0;
  c.flippedVertically = (raw & kTmxFlippedVertically) != 0;
  c.flippedDiagonally = (raw & kTmxFlippedDiagonally) != 0;
  return c;
}

// Finds a tile's pixel rectangle in the tileset image, filling rows from the left. With 8 columns,
// 32x32 tiles, margin 1 and spacing 2, local id 10 is column 2, row 1, which gives x = 1 + 2 * 34
// = 69 and y = 1 + 34 = 35. An unknown column count yields a default rectangle and avoids dividing
// by zero.
DefRect TilesetDef::tileRect(uint32_t localId) const {
  if (columns <= 0) return {};
  // 64-bit: a file may claim many columns, and the pixel offsets must not wrap.
  const int64_t col = localId % static_cast<uint32_t>(columns);
  const int64_t row = localId / static_cast<uint32_t>(columns);
  return {static_cast<float>(margin + col * (tileWidth + spacing)),
          static_cast<float>(margin + row * (tileHeight + spacing)), static_cast<float>(tileWidth),
          static_cast<float>(tileHeight)};
}

// Cells are stored row after row, so in a layer 10 wide, (3, 2) is index 23. Positions outside the
// layer give a default cell, which spares callers from clipping.
TileCell TileLayerDef::cellAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  return i < cells.size() ? cells[i] : TileCell{};
}

// The first group in document order wins when names repeat. The pointer goes into the vector, so
// changing objectGroups can invalidate it.
const ObjectGroupDef* TileMapDef::findObjectGroup(std::string_view name) const {
  for (const auto& g : objectGroups)
    if (g.name == name) return &g;
  return nullptr;
}

const TileLayerDef* TileMapDef::findLayer(std::string_view name) const {
  for (const auto& l : layers)
    if (l.name == name) return &l;
  return nullptr;
}

// Needs tilesets sorted by firstGid. The search finds the first tileset that starts above the id,
// and the one before it is the candidate: with starts 1 and 101, id 100 belongs to the first and
// 101 to the second.
const TilesetDef* TileMapDef::tilesetForGid(uint32_t gid) const {
  if (gid == 0) return nullptr;
  auto it = std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                             [](uint32_t g, const TilesetDef& t) { return g < t.firstGid; });
  // The id lies below the start of the lowest tileset.
  if (it == tilesets.begin()) return nullptr;
  const TilesetDef& t = *std::prev(it);
  // A count of 0 means the size is unknown, so no upper bound applies. With start 101 and count
  // 50, id 150 is accepted and 151 is not.
  if (t.tileCount > 0 && gid - t.firstGid >= static_cast<uint32_t>(t.tileCount)) return nullptr;
  return &t;
}

// Converts from y growing downwards to y growing upwards. Plain rectangles and ellipses are placed
// by their top edge, so their height is subtracted as well to reach the bottom edge; other objects
// just have y flipped. In a map 320 pixels high, a rectangle at y 64 with height 32 lands at 224,
// a tile object at 256. Rotation is not applied.
DefPoint objectPositionYUp(const TileObjectDef& object, float mapPixelHeight) {
  const bool boxFromTop = object.tile.gid == 0 && (object.shape == TileObjectShape::Rectangle ||
                                                   object.shape == TileObjectShape::Ellipse);
  return {object.x, mapPixelHeight - object.y - (boxFromTop ? object.height : 0.0f)};
}

namespace {

// Without a format argument, to_chars writes the shortest text that reads back as the same float,
// whatever the locale: 32 becomes "32" and 0.5 becomes "0.5".
std::string formatNumber(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

// The built-in keys are written over a copy of the custom properties, so a custom property called
// "x" or "name" is replaced. The position is the y-up one from objectPositionYUp, not the value in
// the file.
TileProperties objectDictionary(const TileObjectDef& object, float mapPixelHeight) {
  TileProperties dict = object.properties;
  const DefPoint p = objectPositionYUp(object, mapPixelHeight);
  dict["name"] = object.name;
  dict["type"] = object.type;
  dict["x"] = formatNumber(p.x);
  dict["y"] = formatNumber(p.y);
  dict["width"] = formatNumber(object.width);
  dict["height"] = formatNumber(object.height);
  return dict;
}

namespace {

using Result = ParseResult<TileMapDef>;

// Visibility, opacity and offset inherited from enclosing group layers.
struct GroupState {
  bool visible = true;
  float opacity = 1;
  DefPoint offset;
};

// Bounds the recursion in readLayers. The map itself is depth 0, so 32 nested groups are accepted
// and a 33rd fails.
constexpr int kMaxGroupDepth = 32;
// Two sides at this limit multiply to 2^32, beyond int, which is why readTileLayer multiplies in
// 64 bits.
constexpr int kMaxMapSide = 1 << 16;
constexpr int kMaxTileCount = 1 << 29;  // ids above this would collide with the flip bits

// pugixml returns an empty name for a null node, so a missing element just does not match.
bool named(const pugi::xml_node& n, const char* name) { return std::strcmp(n.name(), name) == 0; }

// The whole text as one number, or nothing.
template <class T>
std::optional<T> parseWhole(const char* s) {
  const char* end = s + std::strlen(s);
  T v{};
  auto [ptr, ec] = std::from_chars(s, end, v);
  // from_chars skips no leading blanks and stops at the first character it cannot use, so " 12"
  // and "12px" are both rejected.
  if (ec != std::errc() || ptr != end || ptr == s) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars accepts "inf" and "nan" for floats; letting them through would spoil later
    // position and opacity arithmetic.
    if (!std::isfinite(v)) return std::nullopt;
  }
  return v;
}

// Reads one map. The read methods return false once fail() has recorded a message, and callers
// pass that straight up. The map is moved out at the end of parse, so an instance serves a single
// parse.
class TmxParser {
 public:
  TmxParser(const std::string& mapPath, const FormatFileReader& reader) : mapPath_(mapPath), reader_(reader) {}

  Result parse(std::string_view text) {
    // Nodes are light handles into this document, so it has to outlive readMap. What the map keeps
    // is copied out into its own strings and numbers.
    pugi::xml_document doc;
    if (!loadXml(doc, text, "map")) return Result::failure(error_);
    // The id check comes last because it needs the complete set of tilesets as well as the layers
    // and objects.
    if (!readMap(doc.document_element()) || !validateIds()) return Result::failure(error_);
    return Result::success(std::move(map_));
  }

 private:
  // Keeps the first message, which is closest to the cause, and returns false so that a caller can
  // write "return fail(...)".
  bool fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  bool loadXml(pugi::xml_document& doc, std::string_view text, const char* rootName) {
    // load_buffer parses its own copy, so the text need not outlive this call.
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!r) return fail("XML error at offset " + std::to_string(r.offset) + ": " + r.description());
    if (!named(doc.document_element(), rootName)) return fail(std::string("the root element is not <") + rootName + ">");
    return true;
  }

  // --- attributes: an absent attribute keeps `out`; a malformed one fails ---

  bool intAttr(const pugi::xml_node& n, const char* name, int& out, int lo, int hi) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return true;
    const char* s = a.value();
    const std::optional<int> v = parseWhole<int>(s);
    // Both bounds are inclusive, and `out` is left untouched on failure.
    if (!v || *v < lo || *v > hi)
      return fail("<" + std::string(n.name()) + "> " + name + "=\"" + s + "\" is not an integer in " +
                  std::to_string(lo) + ".." + std::to_string(hi));
    out = *v;
    return true;
  }

  // Checks presence first, because intAttr alone would quietly keep the default for a missing
  // attribute.
  bool requiredIntAttr(const pugi::xml_node& n, const char* name, int& out, int lo, int hi) {
    if (!n.attribute(name)) return fail("<" + std::string(n.name()) + "> has no " + name);
    return intAttr(n, name, out, lo, hi);
  }

  // Takes the full 32-bit range, since an object's gid still carries its flip flags at this point
  // and would not fit a signed int.
  bool uintAttr(const pugi::xml_node& n, const char* name, uint32_t& out) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return true;
    const char* s = a.value();
    const std::optional<uint32_t> v = parseWhole<uint32_t>(s);
    if (!v) return fail("<" + std::string(n.name()) + "> " + name + "=\"" + s + "\" is not an unsigned integer");
    out = *v;
    return true;
  }

  bool floatAttr(const pugi::xml_node& n, const char* name, float& out) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return true;
    const char* s = a.value();
    const std::optional<float> v = parseWhole<float>(s);
    if (!v) return fail("<" + std::string(n.name()) + "> " + name + "=\"" + s + "\" is not a number");
    out = *v;
    return true;
  }

  bool boolAttr(const pugi::xml_node& n, const char* name, bool& out) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return true;
    const std::string s = a.value();
    // The comparison is exact, so "True" or an empty value is an error.
    if (s == "1" || s == "true") out = true;
    else if (s == "0" || s == "false") out = false;
    else return fail("<" + std::string(n.name()) + "> " + name + "=\"" + s + "\" is not 0 or 1");
    return true;
  }

  // An absent opacity leaves the caller's default in `out`, and the range check then runs on that
  // default.
  bool opacityAttr(const pugi::xml_node& n, float& out) {
    if (!floatAttr(n, "opacity", out)) return false;
    if (out < 0 || out > 1) return fail("<" + std::string(n.name()) + "> opacity is outside 0..1");
    return true;
  }

  // Values are stored as plain text whatever type the property declares. When a name repeats under
  // one owner, the last value wins.
  bool readProperties(const pugi::xml_node& owner, TileProperties& out) {
    for (pugi::xml_node props : owner.children("properties")) {
      for (pugi::xml_node p : props.children("property")) {
        const pugi::xml_attribute name = p.attribute("name");
        if (!name || !*name.value()) return fail("a <property> has no name");
        // Multi-line strings are written as the element's text instead of a value.
        const pugi::xml_attribute value = p.attribute("value");
        // A value attribute that is present but empty still counts as the value; the element's
        // text is used when the attribute is absent.
        out[name.value()] = value ? value.value() : p.text().get();
      }
    }
    return true;
  }

  // --- the map ---

  bool readMap(const pugi::xml_node& m) {
    if (const pugi::xml_attribute o = m.attribute("orientation")) map_.orientation = o.value();
    // A missing orientation leaves the default from TileMapDef, which has to pass this test too.
    if (map_.orientation != "orthogonal")
      return fail("orientation \"" + map_.orientation + "\" is not supported (orthogonal only)");
    bool infinite = false;
    if (!boolAttr(m, "infinite", infinite)) return false;
    if (infinite) return fail("infinite maps are not supported");
    // These limits keep tile sizes and sides above zero, which later divisions and index
    // arithmetic rely on.
    if (!requiredIntAttr(m, "width", map_.width, 1, kMaxMapSide) ||
        !requiredIntAttr(m, "height", map_.height, 1, kMaxMapSide) ||
        !requiredIntAttr(m, "tilewidth", map_.tileWidth, 1, TileMapDef::kMaxTileSize) ||
        !requiredIntAttr(m, "tileheight", map_.tileHeight, 1, TileMapDef::kMaxTileSize) ||
        !readProperties(m, map_.properties))
      return false;
    // Tilesets get a pass of their own; the layers are picked up afterwards by readLayers.
    for (pugi::xml_node child : m.children()) {
      if (named(child, "tileset")) {
        if (!readTilesetReference(child)) return false;
      }
    }
    return readLayers(m, GroupState{}, 0);
  }

  // Tile layers, object groups and group layers, in document order.
  bool readLayers(const pugi::xml_node& parent, const GroupState& group, int depth) {
    // Checked on entry, before any child is read, so deep nesting cannot exhaust the stack.
    if (depth > kMaxGroupDepth) return fail("group layers nest deeper than " + std::to_string(kMaxGroupDepth));
    // Elements with other names, such as tilesets and properties, are passed over here without an
    // error.
    for (pugi::xml_node child : parent.children()) {
      if (named(child, "layer")) {
        if (!readTileLayer(child, group)) return false;
      } else if (named(child, "objectgroup")) {
        if (!readObjectGroup(child, group)) return false;
      } else if (named(child, "group")) {
        GroupState inner = group;
        bool visible = true;
        float opacity = 1;
        DefPoint offset;
        if (!boolAttr(child, "visible", visible) || !opacityAttr(child, opacity) ||
            !floatAttr(child, "offsetx", offset.x) || !floatAttr(child, "offsety", offset.y))
          return false;
        // Visibility is combined with AND, opacity is multiplied and offsets are added. A group at
        // 0.5 inside another at 0.5 hands 0.25 to its layers, and a hidden outer group hides
        // whatever it encloses.
        inner.visible = group.visible && visible;
        inner.opacity = group.opacity * opacity;
        inner.offset = {group.offset.x + offset.x, group.offset.y + offset.y};
        // Nested layers are appended to the same two map lists as top-level ones, which flattens
        // the tree. Document order holds within each list, but not between tile layers and object
        // groups.
        if (!readLayers(child, inner, depth + 1)) return false;
      }
    }
    return true;
  }

  // --- tilesets ---

  bool readTilesetReference(const pugi::xml_node& node) {
    TilesetDef t;
    if (!node.attribute("firstgid")) return fail("a <tileset> has no firstgid");
    int firstGid = 0;
    // Starts at 1 because id 0 stands for an empty cell.
    if (!intAttr(node, "firstgid", firstGid, 1, kMaxTileCount)) return false;
    t.firstGid = static_cast<uint32_t>(firstGid);
    const pugi::xml_attribute source = node.attribute("source");
    if (!source) {
      // An embedded tileset names its image relative to the map file, whereas an external one
      // names it relative to the .tsx file.
      if (!readTileset(node, t, mapPath_, false)) return false;
    } else {
      t.sourcePath = resolveBeside(mapPath_, source.value());
      // An empty reader is handled like a file that cannot be read.
      std::optional<std::string> text = reader_ ? reader_(t.sourcePath) : std::nullopt;
      if (!text) return fail("tileset file \"" + t.sourcePath + "\" cannot be read");
      pugi::xml_document tsx;
      // The first id stays the one from the map's own element, so a shared .tsx can start at a
      // different id in each map.
      if (!loadXml(tsx, *text, "tileset") || !readTileset(tsx.document_element(), t, t.sourcePath, true)) {
        // Set directly rather than through fail(), which would keep the message already there and
        // drop the file name.
        error_ = t.sourcePath + ": " + error_;
        return false;
      }
    }
    // Two tilesets with the same start would leave the lookup by id without a clear owner.
    for (const auto& other : map_.tilesets)
      if (other.firstGid == t.firstGid) return fail("two tilesets start at gid " + std::to_string(t.firstGid));
    map_.tilesets.push_back(std::move(t));
    return true;
  }

  // The tileset's own attributes and children; `base` is the file its image
  // is named relative to.
  bool readTileset(const pugi::xml_node& node, TilesetDef& t, const std::string& base, bool external) {
    // Refusing a second source means a .tsx cannot lead to a chain or loop of files.
    if (external && node.attribute("source")) return fail("a .tsx tileset cannot name another source");
    t.name = node.attribute("name").value();
    if (!requiredIntAttr(node, "tilewidth", t.tileWidth, 1, TileMapDef::kMaxTileSize) ||
        !requiredIntAttr(node, "tileheight", t.tileHeight, 1, TileMapDef::kMaxTileSize) ||
        !intAttr(node, "spacing", t.spacing, 0, TileMapDef::kMaxTileSize) ||
        !intAttr(node, "margin", t.margin, 0, TileMapDef::kMaxTileSize) ||
        !intAttr(node, "tilecount", t.tileCount, 0, kMaxTileCount) ||
        !intAttr(node, "columns", t.columns, 0, kMaxTileCount) || !readProperties(node, t.properties))
      return false;
    const pugi::xml_node image = node.child("image");
    // The image must be a direct child with a non-empty source; images held by single tiles do not
    // count.
    if (!image || !*image.attribute("source").value())
      return fail("tileset \"" + t.name + "\" has no image (image collections are not supported)");
    t.imagePath = resolveBeside(base, image.attribute("source").value());
    if (!intAttr(image, "width", t.imageWidth, 0, 1 << 20) || !intAttr(image, "height", t.imageHeight, 0, 1 << 20))
      return false;
    // Older files leave the counts out; derive them from the image.
    if (t.columns == 0 && t.imageWidth > 0)
      t.columns = std::max(0, (t.imageWidth - 2 * t.margin + t.spacing) / (t.tileWidth + t.spacing));
    // Spacing sits between tiles and not after the last one, so one spacing is added back before
    // dividing. An image 69 high with margin 1, spacing 1 and tiles 16 high gives (69 - 2 + 1) /
    // 17 = 4 rows. Columns are derived the same way, and first, because this step multiplies by
    // them.
    if (t.tileCount == 0 && t.imageHeight > 0 && t.columns > 0) {
      // The divisor is at least 1, as tile size starts at 1 and spacing at 0. Margins larger than
      // the image give zero rows instead of a negative count.
      const int rows = std::max(0, (t.imageHeight - 2 * t.margin + t.spacing) / (t.tileHeight + t.spacing));
      // The column count may come straight from the file, so the product is taken in 64 bits
      // before it is capped.
      t.tileCount = static_cast<int>(std::min<int64_t>(int64_t(rows) * t.columns, kMaxTileCount));
    }
    for (pugi::xml_node tile : node.children("tile")) {
      if (!tile.attribute("id")) return fail("a <tile> of tileset \"" + t.name + "\" has no id");
      uint32_t id = 0;
      if (!uintAttr(tile, "id", id)) return false;
      TileProperties props;
      if (!readProperties(tile, props)) return false;
      // Keyed by local id, counted from 0 within this tileset. Tiles without properties get no
      // entry, which keeps the map sparse.
      if (!props.empty()) t.tileProperties[id] = std::move(props);
    }
    return true;
  }

  // --- tile layers ---

  bool readTileLayer(const pugi::xml_node& node, const GroupState& group) {
    TileLayerDef l;
    l.name = node.attribute("name").value();
    // The map's size is the default for a layer that states none of its own.
    l.width = map_.width;
    l.height = map_.height;
    if (!intAttr(node, "width", l.width, 1, kMaxMapSide) || !intAttr(node, "height", l.height, 1, kMaxMapSide) ||
        !boolAttr(node, "visible", l.visible) || !opacityAttr(node, l.opacity) ||
        !floatAttr(node, "offsetx", l.offset.x) || !floatAttr(node, "offsety", l.offset.y) ||
        !readProperties(node, l.properties))
      return false;
    l.visible = l.visible && group.visible;
    l.opacity *= group.opacity;
    l.offset = {l.offset.x + group.offset.x, l.offset.y + group.offset.y};
    // Checked before any decoding, because the decoders size their buffers from this count and a
    // short file could otherwise ask for a huge allocation.
    const int64_t cells = int64_t(l.width) * l.height;
    if (cells > TileMapDef::kMaxLayerCells)
      return fail("layer \"" + l.name + "\" has " + std::to_string(cells) + " cells, more than " +
                  std::to_string(TileMapDef::kMaxLayerCells));

    const pugi::xml_node data = node.child("data");
    if (!data) return fail("layer \"" + l.name + "\" has no <data>");
    if (data.child("chunk")) return fail("layer \"" + l.name + "\" is chunked (infinite maps are not supported)");
    // pugixml gives an empty string for a missing attribute, so no encoding leads to the <tile>
    // element form below.
    const std::string encoding = data.attribute("encoding").value();
    const std::string compression = data.attribute("compression").value();
    std::vector<uint32_t> raw;
    std::string err;
    if (encoding == "csv") {
      err = compression.empty() ? decodeCsvGids(data.text().get(), static_cast<size_t>(cells), raw)
                                : "CSV data cannot be compressed";
    } else if (encoding == "base64") {
      err = decodeBase64Gids(data.text().get(), compression, static_cast<size_t>(cells), raw);
    } else if (encoding.empty()) {
      err = readXmlTiles(data, static_cast<size_t>(cells), raw);
    } else {
      err = "encoding \"" + encoding + "\" is not supported";
    }
    if (!err.empty()) return fail("layer \"" + l.name + "\": " + err);
    l.cells.reserve(raw.size());
    // The decoders guarantee exactly one raw value per cell, so cells ends up as width * height
    // entries in row order, as cellAt expects.
    for (uint32_t r : raw) l.cells.push_back(splitGid(r));
    map_.layers.push_back(std::move(l));
    return true;
  }

  // The oldest encoding: one <tile gid="..."/> element per cell.
  std::string readXmlTiles(const pugi::xml_node& data, size_t expected, std::vector<uint32_t>& out) {
    for (pugi::xml_node tile : data.children("tile")) {
      // Tested before the append, so `out` cannot grow past the expected count. The caller passes
      // it in empty.
      if (out.size() == expected) return "layer data has more than " + std::to_string(expected) + " tiles";
      const pugi::xml_attribute gid = tile.attribute("gid");
      // A <tile> without a gid is an empty cell, not an error.
      const std::optional<uint32_t> v = gid ? parseWhole<uint32_t>(gid.value()) : uint32_t{0};
      if (!v) return std::string("<tile> gid=\"") + gid.value() + "\" is not an unsigned integer";
      out.push_back(*v);
    }
    if (out.size() != expected)
      return "layer data has " + std::to_string(out.size()) + " tiles, expected " + std::to_string(expected);
    return {};
  }

  // --- object groups ---

  bool readObjectGroup(const pugi::xml_node& node, const GroupState& group) {
    ObjectGroupDef g;
    g.name = node.attribute("name").value();
    if (!boolAttr(node, "visible", g.visible) || !opacityAttr(node, g.opacity) ||
        !floatAttr(node, "offsetx", g.offset.x) || !floatAttr(node, "offsety", g.offset.y) ||
        !readProperties(node, g.properties))
      return false;
    // The inherited state is folded in just once, after the group's own attributes are read, so
    // users of the map need no knowledge of enclosing groups.
    g.visible = g.visible && group.visible;
    g.opacity *= group.opacity;
    g.offset = {g.offset.x + group.offset.x, g.offset.y + group.offset.y};
    for (pugi::xml_node o : node.children("object")) {
      TileObjectDef obj;
      if (!readObject(o, obj)) {
        // Puts the group's name in front of the message recorded by readObject, which knows just
        // the object.
        error_ = "object group \"" + g.name + "\": " + error_;
        return false;
      }
      g.objects.push_back(std::move(obj));
    }
    map_.objectGroups.push_back(std::move(g));
    return true;
  }

  bool readObject(const pugi::xml_node& node, TileObjectDef& o) {
    if (node.attribute("template")) return fail("object templates are not supported");
    o.name = node.attribute("name").value();
    // The class may be given under either attribute; type wins when both are present, even if it
    // is empty.
    o.type = node.attribute("type") ? node.attribute("type").value() : node.attribute("class").value();
    uint32_t gid = 0;
    if (!intAttr(node, "id", o.id, 0, std::numeric_limits<int>::max()) || !floatAttr(node, "x", o.x) || !floatAttr(node, "y", o.y) ||
        !floatAttr(node, "width", o.width) || !floatAttr(node, "height", o.height) ||
        !floatAttr(node, "rotation", o.rotation) || !boolAttr(node, "visible", o.visible) ||
        !uintAttr(node, "gid", gid) || !readProperties(node, o.properties))
      return false;
    // The id has been read by now, so the message can name the object.
    if (o.width < 0 || o.height < 0) return fail("object " + std::to_string(o.id) + " has a negative size");
    // Without a gid attribute this splits 0, which leaves the object without a tile.
    o.tile = splitGid(gid);
    // An object with none of these children keeps the default shape of TileObjectDef.
    if (node.child("ellipse")) o.shape = TileObjectShape::Ellipse;
    else if (node.child("point")) o.shape = TileObjectShape::Point;
    else if (pugi::xml_node poly = node.child("polygon")) return readPoints(poly, o, TileObjectShape::Polygon);
    else if (pugi::xml_node line = node.child("polyline")) return readPoints(line, o, TileObjectShape::Polyline);
    return true;
  }

  // "x,y x,y ..." relative to the object.
  bool readPoints(const pugi::xml_node& node, TileObjectDef& o, TileObjectShape shape) {
    o.shape = shape;
    // A missing attribute reads as an empty string and ends in the "has no points" error.
    const std::string s = node.attribute("points").value();
    const char* p = s.c_str();
    const char* end = p + s.size();
    auto skipSpace = [&] {
      while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    };
    // Moves p forward on success and leaves it in place otherwise. Blanks are not skipped here, so
    // "1, 2" is malformed.
    auto number = [&](float& v) {
      auto [ptr, ec] = std::from_chars(p, end, v);
      if (ec != std::errc() || ptr == p || !std::isfinite(v)) return false;
      p = ptr;
      return true;
    };
    for (skipSpace(); p < end; skipSpace()) {
      DefPoint pt;
      // The order matters: x is read, the end is tested before the comma is looked at and
      // consumed, then y is read. "0,0 16,0 16,16" gives three points.
      if (!number(pt.x) || p >= end || *p++ != ',' || !number(pt.y))
        return fail("object " + std::to_string(o.id) + " has malformed points");
      o.points.push_back(pt);
    }
    if (o.points.empty()) return fail("object " + std::to_string(o.id) + " has no points");
    return true;
  }

  // --- every tile id must name a tile of some tileset ---

  bool validateIds() {
    // Must come before the checks below, as tilesetForGid does a binary search by firstGid.
    std::stable_sort(map_.tilesets.begin(), map_.tilesets.end(),
                     [](const TilesetDef& a, const TilesetDef& b) { return a.firstGid < b.firstGid; });
    for (const auto& l : map_.layers) {
      for (size_t i = 0; i < l.cells.size(); ++i) {
        const uint32_t gid = l.cells[i].gid;
        // Id 0 is an empty cell and needs no tileset. For other ids the message turns the index
        // back into a position: index 23 in a layer 10 wide is (3, 2).
        if (gid != 0 && !map_.tilesetForGid(gid))
          return fail("layer \"" + l.name + "\": tile id " + std::to_string(gid) + " at (" +
                      std::to_string(i % static_cast<size_t>(l.width)) + ", " +
                      std::to_string(i / static_cast<size_t>(l.width)) + ") is in no tileset");
      }
    }
    // Objects get the same check; those without a tile have id 0 and are skipped.
    for (const auto& g : map_.objectGroups)
      for (const auto& o : g.objects)
        if (o.tile.gid != 0 && !map_.tilesetForGid(o.tile.gid))
          return fail("object group \"" + g.name + "\": object " + std::to_string(o.id) + " has tile id " +
                      std::to_string(o.tile.gid) + " in no tileset");
    return true;
  }

  // The path and reader are held by reference, so both must outlive the parser. parseTileMap meets
  // this by using a temporary within one call.
  const std::string& mapPath_;
  const FormatFileReader& reader_;
  TileMapDef map_;
  std::string error_;
};

}  // namespace

// Reads no file itself: external tilesets go through `reader`, and mapPath serves to resolve
// relative names.
ParseResult<TileMapDef> parseTileMap(std::string_view text, const std::string& mapPath,
                                     const FormatFileReader& reader) {
  return TmxParser(mapPath, reader).parse(text);
}

ParseResult<TileMapDef> loadTileMap(const std::string& mapPath) {
  std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(mapPath);
  if (!text) return Result::failure(mapPath + ": cannot be read");
  Result result = parseTileMap(*text, mapPath, resourceFileReader());
  if (!result) {
    // Prefixes nest, so an error in an external tileset reads as map path, tileset path, then the
    // cause.
    result.error = mapPath + ": " + result.error;
    WF_LOG_ERROR("TileMap", "%s", result.error.c_str());
  }
  return result;
}

}  // namespace engine
