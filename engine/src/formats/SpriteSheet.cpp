// Texture-atlas plist reading: frames by format, metadata, validation.
#include "engine/formats/SpriteSheet.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/formats/FormatIO.h"
#include "engine/formats/PlistGeometry.h"
#include "engine/formats/PropertyList.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// Reads a texture-atlas property list into frames, a texture path and a texture size. Metadata
// comes first, because its size is needed to check that frames stay inside the texture. A
// FrameReader then converts each frame dict, choosing the layout by the keys present, and aliases
// are appended last as renamed copies. The first error abandons the sheet, so callers get a
// complete one or none. Lookup by name scans the frames in order.
const SpriteFrameDef* SpriteSheetDef::findFrame(std::string_view name) const {
  for (const auto& f : frames)
    if (f.name == name) return &f;
  return nullptr;
}

namespace {

using Result = ParseResult<SpriteSheetDef>;

// Reads the keys of one frame; returns an error text, empty on success.
class FrameReader {
 public:
  FrameReader(const std::string& name, const PlistValue& dict) : name_(name), dict_(dict) {}

  // The layout follows from the keys in the dict, not from the metadata's format number, so sheets
  // without metadata load too.
  std::string read(SpriteFrameDef& f) {
    f.name = name_;
    if (dict_.find("textureRect")) {
      // Format 3.
      rect("textureRect", f.rect);
      point("spriteOffset", f.offset);
      boolean("textureRotated", f.rotated);
      // size reports whether the key was present, not whether it parsed. The fallback thus covers
      // a missing key only, treating the frame as untrimmed; a malformed size has already recorded
      // an error.
      if (!size("spriteSourceSize", f.sourceSize)) f.sourceSize = {f.rect.width, f.rect.height};
    } else if (dict_.find("frame")) {
      // Formats 1 and 2.
      rect("frame", f.rect);
      point("offset", f.offset);
      boolean("rotated", f.rotated);
      if (!size("sourceSize", f.sourceSize)) f.sourceSize = {f.rect.width, f.rect.height};
      DefRect colorRect;
      rect("sourceColorRect", colorRect);  // checked only; offset already places the trimmed rect
    } else if (dict_.find("x")) {
      // Format 0: plain numbers; old exporters wrote negative original sizes.
      f.rect = {number("x"), number("y"), number("width"), number("height")};
      f.offset = {number("offsetX"), number("offsetY")};
      // An original width of -64 is taken as 64.
      f.sourceSize = {std::fabs(number("originalWidth")), std::fabs(number("originalHeight"))};
      // number gives 0 for a missing key, so two zeros mean no original size was stored and the
      // rect's own size stands in.
      if (f.sourceSize.width == 0 && f.sourceSize.height == 0) f.sourceSize = {f.rect.width, f.rect.height};
    } else {
      return "frame \"" + name_ + "\" has no \"frame\", \"textureRect\" or \"x\" key";
    }
    // Comes before the sign check, since a rect that failed to parse was never filled in.
    if (!error_.empty()) return error_;
    if (f.rect.width < 0 || f.rect.height < 0 || f.rect.x < 0 || f.rect.y < 0)
      return "frame \"" + name_ + "\" has a negative rect";
    return {};
  }

 private:
  void fail(const char* key, const char* what) {
    // Reading goes on after a failure, but only the first one is reported.
    if (error_.empty()) error_ = "frame \"" + name_ + "\": \"" + key + "\" is not " + what;
  }
  // Separates three cases: a missing key gives null with present false and no error, a value of
  // the wrong type gives null with present true and an error, and a string is returned for
  // parsing.
  const std::string* text(const char* key, const char* what, bool& present) {
    const PlistValue* v = dict_.find(key);
    present = v != nullptr;
    if (!v) return nullptr;
    const std::string* s = v->asString();
    if (!s) fail(key, what);
    return s;
  }
  // Leaves out untouched when the key is missing or malformed; the result says only whether it was
  // present. point and size work the same way.
  bool rect(const char* key, DefRect& out) {
    bool present = false;
    if (const std::string* s = text(key, "a rect {{x,y},{w,h}}", present)) {
      if (auto r = parsePlistRect(*s)) out = *r;
      else fail(key, "a rect {{x,y},{w,h}}");
    }
    return present;
  }
  bool point(const char* key, DefPoint& out) {
    bool present = false;
    if (const std::string* s = text(key, "a point {x,y}", present)) {
      if (auto p = parsePlistPoint(*s)) out = *p;
      else fail(key, "a point {x,y}");
    }
    return present;
  }
  bool size(const char* key, DefSize& out) {
    bool present = false;
    if (const std::string* s = text(key, "a size {w,h}", present)) {
      if (auto p = parsePlistSize(*s)) out = *p;
      else fail(key, "a size {w,h}");
    }
    return present;
  }
  void boolean(const char* key, bool& out) {
    const PlistValue* v = dict_.find(key);
    if (!v) return;
    // asBool also takes integers, so <integer>1</integer> marks a rotated frame.
    if (auto b = v->asBool()) out = *b;
    else fail(key, "a boolean");
  }
  // Returns 0 for a missing key as well as for a bad one; only the bad one records an error.
  float number(const char* key) {
    const PlistValue* v = dict_.find(key);
    if (!v) return 0;
    const auto n = v->asNumber();
    if (!n || !std::isfinite(*n)) {
      fail(key, "a number");
      return 0;
    }
    return static_cast<float>(*n);
  }

  // Both references must stay valid while read runs; the name and dict belong to the parsed
  // property list.
  const std::string& name_;
  const PlistValue& dict_;
  std::string error_;
};

// "vorn0.plist" -> "vorn0.png": the usual pairing when metadata is silent.
std::string guessedTexture(const std::string& plistPath) {
  // Only the file name is returned, because resolveBeside adds the directory again:
  // "ui/vorn0.plist" gives "vorn0.png" and in the end "ui/vorn0.png".
  return std::filesystem::path(plistPath).filename().replace_extension(".png").string();
}

}  // namespace

ParseResult<SpriteSheetDef> parseSpriteSheet(std::string_view text, const std::string& plistPath) {
  ParseResult<PlistValue> plist = parsePropertyList(text);
  if (!plist) return Result::failure(plist.error);
  const PlistValue& root = *plist;
  if (!root.isDict()) return Result::failure("the root is not a dict");

  SpriteSheetDef sheet;
  std::string textureName;
  if (const PlistValue* meta = root.find("metadata")) {
    if (!meta->isDict()) return Result::failure("\"metadata\" is not a dict");
    if (const PlistValue* fmt = meta->find("format")) {
      const auto n = fmt->asInteger();
      // The format must be an <integer>; a string "3" or a real 3.0 is refused.
      if (!n || *n < 0 || *n > 3) return Result::failure("unsupported \"format\" in metadata");
      sheet.format = static_cast<int>(*n);
    }
    if (const PlistValue* sz = meta->find("size")) {
      const std::string* s = sz->asString();
      const auto parsed = s ? parsePlistSize(*s) : std::nullopt;
      // A size of {0,0} is accepted here and turns off the bounds check on frames.
      if (!parsed || parsed->width < 0 || parsed->height < 0)
        return Result::failure("metadata \"size\" is not a size {w,h}");
      sheet.textureSize = *parsed;
    }
    // The order sets the preference: the first non-empty name wins, and an empty one falls through
    // to the next key.
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
      const PlistValue* v = meta->find(key);
      if (!v) continue;
      const std::string* s = v->asString();
      if (!s) return Result::failure(std::string("metadata \"") + key + "\" is not a string");
      if (!s->empty()) {
        textureName = *s;
        break;
      }
    }
  }
  if (textureName.empty()) textureName = guessedTexture(plistPath);
  sheet.texturePath = resolveBeside(plistPath, textureName);

  const PlistValue* frames = root.find("frames");
  if (!frames || !frames->isDict()) return Result::failure("no \"frames\" dict");

  // Format 3 aliases name the same pixels as their frame. They are added
  // after every real frame, so a real frame always keeps its own name.
  std::vector<std::pair<size_t, const PlistValue::Array*>> aliasLists;
  for (const auto& [name, value] : *frames->asDict()) {
    if (!value.isDict()) return Result::failure("frame \"" + name + "\" is not a dict");
    SpriteFrameDef f;
    if (std::string err = FrameReader(name, value).read(f); !err.empty()) return Result::failure(err);
    if (sheet.textureSize.width > 0 && sheet.textureSize.height > 0) {
      // The rect stores the upright size, while a rotated frame lies on its side in the texture. A
      // rotated 40x10 rect at (100,20) covers 10x40 and ends at (110,60), so it fits a 128x64
      // texture; without the swap it would reach x = 140 and be rejected.
      const float w = f.rotated ? f.rect.height : f.rect.width;
      const float h = f.rotated ? f.rect.width : f.rect.height;
      if (f.rect.x + w > sheet.textureSize.width || f.rect.y + h > sheet.textureSize.height)
        return Result::failure("frame \"" + name + "\" reaches outside the texture");
    }
    if (const PlistValue* aliases = value.find("aliases")) {
      const PlistValue::Array* list = aliases->asArray();
      if (!list) return Result::failure("frame \"" + name + "\": \"aliases\" is not an array");
      // The current size is the index this frame gets from the push_back below. An index stays
      // valid when the vector grows, where a pointer to the frame would not. The list pointer
      // refers into plist, which lives until the function returns.
      aliasLists.emplace_back(sheet.frames.size(), list);
    }
    sheet.frames.push_back(std::move(f));
  }
  std::unordered_set<std::string> names;
  for (const auto& f : sheet.frames) names.insert(f.name);
  for (const auto& [index, list] : aliasLists) {
    for (const PlistValue& a : *list) {
      const std::string* alias = a.asString();
      if (!alias) return Result::failure("frame \"" + sheet.frames[index].name + "\": an alias is not a string");
      // A name already taken by a frame or an earlier alias is skipped without an error.
      if (!names.insert(*alias).second) continue;
      // Copied before push_back, which may reallocate the vector that the source frame sits in.
      SpriteFrameDef copy = sheet.frames[index];
      copy.name = *alias;
      sheet.frames.push_back(std::move(copy));
    }
  }
  return Result::success(std::move(sheet));
}

ParseResult<SpriteSheetDef> loadSpriteSheet(const std::string& plistPath) {
  std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(plistPath);
  if (!text) return Result::failure(plistPath + ": cannot be read");
  Result result = parseSpriteSheet(*text, plistPath);
  if (!result) {
    // Frame errors name the frame but not the sheet, so the path is added before logging and
    // returning.
    result.error = plistPath + ": " + result.error;
    WF_LOG_ERROR("SpriteSheet", "%s", result.error.c_str());
  }
  return result;
}

}  // namespace engine
