// LayoutParser: JSON text -> LayoutFileDef, with the per-type field lists.
#include "engine/ui/LayoutParser.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <set>
#include <string>

namespace engine::ui {
namespace {

// Coordinates, sizes and scales beyond these are editing accidents; clamping
// keeps every later float computation (and float-to-int cast) finite.
constexpr double kMaxCoordinate = 1.0e6;
// Limits anchors as well as scales.
constexpr double kMaxScale = 1.0e4;
// The highest frame index a key can have; larger ones are clamped to it.
constexpr int kMaxFrameIndex = 1'000'000;
constexpr double kMaxUnitTime = 60.0;
// Text is rendered into one canvas: these keep a layout file from asking
// for canvases of gigabytes.
constexpr double kMaxFontSize = 256.0;
constexpr double kMaxTextArea = 4096.0;
// Widget trees nest a few levels; the JSON reader stops far deeper files.
constexpr int kJsonStackLimit = 256;

// The key sets only decide which fields are reported as unknown; the reading is done elsewhere. A
// new field needs both an entry here and a read in Parser, or it will be read with a warning or
// dropped without one.
const std::set<std::string> kCommonKeys = {
    "type",    "name",      "tag",     "x",       "y",      "width",    "height",  "anchorX",
    "anchorY", "z",         "visible", "enabled", "bright", "touchable", "scaleX", "scaleY",
    "rotation", "opacity",  "color",   "dock",    "children"};
// Also used for PageView and ScrollView, which read the same background and arrangement fields.
const std::set<std::string> kLayoutKeys = {"backgroundColor", "backgroundOpacity", "backgroundImage",
                                           "backgroundScale9", "capInsets", "clipping", "layoutType"};
const std::set<std::string> kButtonKeys = {"normal",    "pressed",   "disabled",   "titleText", "titleFont",
                                           "titleSize", "titleColor", "scale9",    "capInsets"};
const std::set<std::string> kImageKeys = {"image", "scale9", "capInsets"};
const std::set<std::string> kLabelKeys = {"text", "font", "fontSize", "textColor", "hAlign", "vAlign",
                                          "areaWidth", "areaHeight"};
const std::set<std::string> kAtlasKeys = {"text", "charMap", "itemWidth", "itemHeight", "startChar"};
const std::set<std::string> kBarKeys = {"image", "percent", "direction"};
// Checked together with the common and layout keys, as a ScrollView accepts all three sets.
const std::set<std::string> kScrollKeys = {"direction", "innerWidth", "innerHeight", "bounce"};

// Reads the fields of one JSON object, noting each problem as a warning that
// says where it was found.
class Fields {
 public:
  // The JSON object and the warning list are held by reference, so both must outlive this reader.
  // The location text is its own copy.
  Fields(const Json::Value& object, std::string where, std::vector<std::string>& warnings)
      : object_(object), where_(std::move(where)), warnings_(warnings) {}

  const Json::Value* find(const char* key) const {
    // JsonCpp's find may not be called on a string, number or array. The check lets a Fields be
    // built around such a value just to report it, as readActions, readActionNodes and readFrame
    // do.
    return object_.isObject() ? object_.find(key, key + std::char_traits<char>::length(key)) : nullptr;
  }
  bool has(const char* key) const { return find(key) != nullptr; }

  void warn(const std::string& text) const { warnings_.push_back(where_ + ": " + text); }
  void wrongKind(const char* key, const char* expected) const {
    warn(std::string("\"") + key + "\" is not " + expected + "; ignored");
  }

  // Each reader leaves `out` untouched when the key is absent or unusable.
  void number(const char* key, float& out, double lo, double hi) const {
    const Json::Value* v = find(key);
    if (!v) return;
    // The kind is tested before asDouble, which throws for values that can't be converted. True
    // and false are turned down explicitly, so they don't pass as 1 and 0.
    if (!v->isNumeric() || v->isBool() || !std::isfinite(v->asDouble())) return wrongKind(key, "a number");
    // Out-of-range numbers are pulled to the limit without a warning: an opacity key of 300 in a
    // frame becomes 255.
    out = static_cast<float>(std::clamp(v->asDouble(), lo, hi));
  }
  void number(const char* key, std::optional<float>& out, double lo, double hi) const {
    float value = 0;
    if (!find(key)) return;
    // The plain reader returns nothing, so a refused value is noticed by the warning it adds.
    // Without this check a bad value would set the optional to 0 instead of leaving it empty.
    const std::size_t before = warnings_.size();
    number(key, value, lo, hi);
    if (warnings_.size() == before) out = value;
  }
  void integer(const char* key, int& out, int lo, int hi) const {
    const Json::Value* v = find(key);
    if (!v) return;
    // A value outside the int range counts as the wrong kind and is ignored; only those that fit
    // an int are clamped to the range below.
    if (!v->isInt() || v->isBool()) return wrongKind(key, "an integer");
    out = std::clamp(v->asInt(), lo, hi);
  }
  void boolean(const char* key, bool& out) const {
    const Json::Value* v = find(key);
    if (!v) return;
    if (!v->isBool()) return wrongKind(key, "true or false");
    out = v->asBool();
  }
  void boolean(const char* key, std::optional<bool>& out) const {
    const Json::Value* v = find(key);
    if (!v) return;
    if (!v->isBool()) return wrongKind(key, "true or false");
    out = v->asBool();
  }
  void string(const char* key, std::string& out) const {
    const Json::Value* v = find(key);
    if (!v) return;
    if (!v->isString()) return wrongKind(key, "a string");
    out = v->asString();
  }
  void byte(const char* key, std::uint8_t& out) const {
    // Starts from the current value, so an absent or refused key writes the same byte back.
    // Numbers such as 300 are clamped to 255, unlike colour channels, which are refused.
    int value = out;
    integer(key, value, 0, 255);
    out = static_cast<std::uint8_t>(value);
  }
  // [r, g, b], each 0-255.
  void color(const char* key, Color3B& out) const {
    std::optional<Color3B> value;
    color(key, value);
    if (value) out = *value;
  }
  void color(const char* key, std::optional<Color3B>& out) const {
    const Json::Value* v = find(key);
    if (!v) return;
    if (!v->isArray() || v->size() != 3) return wrongKind(key, "[r, g, b]");
    // Channels are collected first and stored together, so a bad third channel can't leave a
    // half-changed colour.
    std::uint8_t channel[3];
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
      const Json::Value& c = (*v)[i];
      if (!c.isInt() || c.isBool() || c.asInt() < 0 || c.asInt() > 255) return wrongKind(key, "[r, g, b] of 0-255");
      channel[i] = static_cast<std::uint8_t>(c.asInt());
    }
    out = Color3B(channel[0], channel[1], channel[2]);
  }
  // [x, y, width, height], none negative.
  void rect(const char* key, Rect& out) const {
    const Json::Value* v = find(key);
    if (!v) return;
    if (!v->isArray() || v->size() != 4) return wrongKind(key, "[x, y, width, height]");
    float part[4];
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
      const Json::Value& c = (*v)[i];
      // A negative part refuses the whole rectangle, while one that is too large is only cut to
      // the limit.
      if (!c.isNumeric() || c.isBool() || !std::isfinite(c.asDouble()) || c.asDouble() < 0) {
        return wrongKind(key, "[x, y, width, height] of numbers >= 0");
      }
      part[i] = static_cast<float>(std::min(c.asDouble(), kMaxCoordinate));
    }
    out = Rect(part[0], part[1], part[2], part[3]);
  }
  // {"file": path} or {"frame": name}.
  void picture(const char* key, PictureDef& out) const {
    const Json::Value* v = find(key);
    if (!v) return;
    const char* expected = "{\"file\": path} or {\"frame\": name}";
    // Exactly one member is allowed, so an object with both "file" and "frame" is refused rather
    // than one being preferred.
    if (!v->isObject() || v->size() != 1) return wrongKind(key, expected);
    const Json::Value* file = v->find("file", "file" + 4);
    const Json::Value* frame = v->find("frame", "frame" + 5);
    const Json::Value* name = file ? file : frame;
    if (!name || !name->isString() || name->asString().empty()) return wrongKind(key, expected);
    out.name = name->asString();
    // A path is a picture file of its own; a frame name refers to a picture in a sprite sheet.
    out.type = file ? TextureResType::LOCAL : TextureResType::PLIST;
  }
  // One of `choices` (index into it).
  template <class E>
  void choice(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> choices) const {
    const Json::Value* v = find(key);
    if (!v) return;
    if (v->isString()) {
      for (const auto& [text, value] : choices) {
        if (v->asString() == text) {
          out = value;
          return;
        }
      }
    }
    // Reached both for a value that isn't a string and for an unlisted one. The message is built
    // from the choices themselves, so it stays in step with them.
    std::string expected = "one of";
    for (const auto& entry : choices) expected += std::string(" \"") + entry.first + "\"";
    wrongKind(key, expected.c_str());
  }

  // Warns about every key not in any of `allowed`.
  void checkKeys(std::initializer_list<const std::set<std::string>*> allowed) const {
    // getMemberNames needs an object, and other kinds have no keys to check.
    if (!object_.isObject()) return;
    for (const std::string& key : object_.getMemberNames()) {
      bool known = false;
      for (const auto* set : allowed) known = known || set->count(key) > 0;
      if (!known) warn("unknown field \"" + key + "\" skipped");
    }
  }

 private:
  const Json::Value& object_;
  std::string where_;
  std::vector<std::string>& warnings_;
};

// The match is exact and case-sensitive. "Panel" is a second name for Layout, so both give the
// same kind.
std::optional<WidgetKind> kindFromName(const std::string& type) {
  static const std::pair<const char*, WidgetKind> kKinds[] = {
      {"Layout", WidgetKind::Layout},         {"Panel", WidgetKind::Layout},
      {"Button", WidgetKind::Button},         {"ImageView", WidgetKind::ImageView},
      {"Label", WidgetKind::Label},           {"LabelAtlas", WidgetKind::LabelAtlas},
      {"LoadingBar", WidgetKind::LoadingBar}, {"ScrollView", WidgetKind::ScrollView},
      {"PageView", WidgetKind::PageView}};
  for (const auto& [name, kind] : kKinds) {
    if (type == name) return kind;
  }
  return std::nullopt;
}

// Fills one LayoutFileDef, which it holds by reference and which must outlive it. Problems at any
// depth end up in that definition's warning list in the order they are met; only readWidget can
// report a failure to its caller.
class Parser {
 public:
  explicit Parser(LayoutFileDef& def) : def_(def) {}

  // False (with `error`) when the widget cannot be read at all: not an
  // object, no type, an unknown type.
  bool readWidget(const Json::Value& json, const std::string& path, WidgetDef& out, std::string& error) {
    if (!json.isObject()) {
      error = path + " is not an object";
      return false;
    }
    // The end pointer is the literal's start plus its length, so the number must change along with
    // the key.
    const Json::Value* type = json.find("type", "type" + 4);
    if (!type || !type->isString()) {
      error = path + " has no \"type\"";
      return false;
    }
    const std::optional<WidgetKind> kind = kindFromName(type->asString());
    if (!kind) {
      error = path + " has the unknown type \"" + type->asString() + "\"";
      return false;
    }
    out.kind = *kind;
    // The name, when there is one, becomes part of the location and of the children's paths,
    // giving for example: widgetTree "menu".children[2] "ok".
    std::string where = path;
    // A name that isn't a string is passed over here; readCommon reports it.
    if (const Json::Value* name = json.find("name", "name" + 4); name && name->isString()) {
      where += " \"" + name->asString() + "\"";
    }
    Fields f(json, where, def_.warnings);
    // Common fields come first, because the Label case below limits the width and height they set.
    readCommon(f, out);
    switch (out.kind) {
      // A PageView has no fields of its own; it differs in which children readChildren accepts.
      case WidgetKind::Layout:
      case WidgetKind::PageView:
        f.checkKeys({&kCommonKeys, &kLayoutKeys});
        readLayout(f, out);
        break;
      case WidgetKind::ScrollView:
        f.checkKeys({&kCommonKeys, &kLayoutKeys, &kScrollKeys});
        readLayout(f, out);
        // The same key means something else for a LoadingBar, which accepts "left" and "right".
        f.choice("direction", out.scrollDirection,
                 {{"vertical", WidgetDef::Scroll::Vertical},
                  {"horizontal", WidgetDef::Scroll::Horizontal},
                  {"both", WidgetDef::Scroll::Both}});
        f.number("innerWidth", out.innerWidth, 0, kMaxCoordinate);
        f.number("innerHeight", out.innerHeight, 0, kMaxCoordinate);
        f.boolean("bounce", out.bounce);
        break;
      case WidgetKind::Button:
        f.checkKeys({&kCommonKeys, &kButtonKeys});
        f.picture("normal", out.normal);
        f.picture("pressed", out.pressed);
        f.picture("disabled", out.disabled);
        f.string("titleText", out.titleText);
        f.string("titleFont", out.titleFont);
        // A size of 0 passes the range, so the code that builds the widget must cope with it.
        f.number("titleSize", out.titleSize, 0, kMaxFontSize);
        f.color("titleColor", out.titleColor);
        f.boolean("scale9", out.scale9);
        f.rect("capInsets", out.capInsets);
        break;
      case WidgetKind::ImageView:
        f.checkKeys({&kCommonKeys, &kImageKeys});
        f.picture("image", out.image);
        f.boolean("scale9", out.scale9);
        f.rect("capInsets", out.capInsets);
        break;
      case WidgetKind::Label:
        f.checkKeys({&kCommonKeys, &kLabelKeys});
        f.string("text", out.text);
        f.string("font", out.font);
        // The limit applies to the font size by itself; the text area has its own limit below.
        f.number("fontSize", out.fontSize, 0, kMaxFontSize);
        f.color("textColor", out.textColor);
        f.choice("hAlign", out.hAlign,
                 {{"left", TextHAlignment::LEFT},
                  {"center", TextHAlignment::CENTER},
                  {"right", TextHAlignment::RIGHT}});
        f.choice("vAlign", out.vAlign,
                 {{"top", TextVAlignment::TOP},
                  {"center", TextVAlignment::CENTER},
                  {"bottom", TextVAlignment::BOTTOM}});
        // Areas have a much lower limit than other sizes, because they determine the canvas the
        // text is rendered into.
        f.number("areaWidth", out.areaWidth, 0, kMaxTextArea);
        f.number("areaHeight", out.areaHeight, 0, kMaxTextArea);
        // A label's width and height are its text area too.
        if (out.width) out.width = std::min(*out.width, static_cast<float>(kMaxTextArea));
        if (out.height) out.height = std::min(*out.height, static_cast<float>(kMaxTextArea));
        break;
      case WidgetKind::LabelAtlas:
        f.checkKeys({&kCommonKeys, &kAtlasKeys});
        f.string("text", out.text);
        f.string("charMap", out.charMap);
        f.integer("itemWidth", out.itemWidth, 0, 4096);
        f.integer("itemHeight", out.itemHeight, 0, 4096);
        // Read separately, since this field accepts either a string or a number.
        readStartChar(f, out);
        break;
      case WidgetKind::LoadingBar:
        f.checkKeys({&kCommonKeys, &kBarKeys});
        f.picture("image", out.image);
        f.number("percent", out.percent, 0, 100);
        f.choice("direction", out.fromRight, {{"left", false}, {"right", true}});
        break;
    }
    // Recursion happens here, after the widget's own fields, so a parent's warnings come before
    // those of its children. Its depth is bounded by the nesting limit of the JSON reader.
    readChildren(f, where, out);
    return true;
  }

  void readActions(const Json::Value& json) {
    // Broken actions cost only a warning, so the widget tree is still usable.
    if (!json.isArray()) {
      def_.warnings.push_back("actions: not an array; ignored");
      return;
    }
    for (Json::ArrayIndex i = 0; i < json.size(); ++i) {
      const std::string where = "actions[" + std::to_string(i) + "]";
      const Json::Value& a = json[i];
      // Built before the object check so that the warning can carry the location.
      Fields f(a, where, def_.warnings);
      if (!a.isObject()) {
        f.warn("not an object; skipped");
        continue;
      }
      f.checkKeys({&kActionKeys});
      ActionDef action;
      f.string("name", action.name);
      // Covers a missing name, an empty one and one of the wrong kind, since all three leave the
      // string empty.
      if (action.name.empty()) {
        f.warn("no \"name\"; skipped");
        continue;
      }
      // Starts from the default, so an absent key passes the test below without a warning. Zero
      // and negative numbers are clamped to 0, fail it and leave the default in place.
      float unit = action.unitTime;
      f.number("unitTime", unit, 0, kMaxUnitTime);
      if (unit > 0) action.unitTime = unit;
      else f.warn("\"unitTime\" must be above 0; 0.1 used");
      f.boolean("loop", action.loop);
      if (const Json::Value* nodes = f.find("nodes")) {
        if (!nodes->isArray()) f.wrongKind("nodes", "an array");
        else readActionNodes(*nodes, where, action);
      }
      // Keeps names unique within the file. A later action takes over the slot of the earlier one,
      // so the order of the others doesn't change.
      auto same = std::find_if(def_.actions.begin(), def_.actions.end(),
                               [&](const ActionDef& other) { return other.name == action.name; });
      if (same != def_.actions.end()) {
        f.warn("a second action \"" + action.name + "\" replaces the first");
        *same = std::move(action);
      } else {
        def_.actions.push_back(std::move(action));
      }
    }
  }

 private:
  inline static const std::set<std::string> kActionKeys = {"name", "unitTime", "loop", "nodes"};
  inline static const std::set<std::string> kNodeKeys = {"widget", "tag", "frames"};
  // Must match the fields read in readFrame, or a valid key would be reported as unknown.
  inline static const std::set<std::string> kFrameKeys = {"frame",   "x",       "y",       "scaleX", "scaleY",
                                                          "rotation", "opacity", "visible", "tween"};

  void readCommon(const Fields& f, WidgetDef& out) {
    f.string("name", out.name);
    // The full int range means nothing is clamped; only the kind of value is checked.
    f.integer("tag", out.tag, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    f.number("x", out.x, -kMaxCoordinate, kMaxCoordinate);
    f.number("y", out.y, -kMaxCoordinate, kMaxCoordinate);
    // Negative sizes become 0, whereas positions and scales may be negative.
    f.number("width", out.width, 0, kMaxCoordinate);
    f.number("height", out.height, 0, kMaxCoordinate);
    f.number("anchorX", out.anchorX, -kMaxScale, kMaxScale);
    f.number("anchorY", out.anchorY, -kMaxScale, kMaxScale);
    f.integer("z", out.z, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    f.boolean("visible", out.visible);
    f.boolean("enabled", out.enabled);
    f.boolean("bright", out.bright);
    f.boolean("touchable", out.touchable);
    f.number("scaleX", out.scaleX, -kMaxScale, kMaxScale);
    f.number("scaleY", out.scaleY, -kMaxScale, kMaxScale);
    f.number("rotation", out.rotation, -kMaxCoordinate, kMaxCoordinate);
    f.byte("opacity", out.opacity);
    f.color("color", out.color);
    // A child's dock is only stored here; Layout works out positions from it later.
    f.choice("dock", out.dock,
             {{"left", Dock::Left}, {"centre", Dock::Centre}, {"right", Dock::Right}, {"stretch", Dock::Stretch},
              {"cover", Dock::Cover}});
  }

  void readLayout(const Fields& f, WidgetDef& out) {
    f.color("backgroundColor", out.backgroundColor);
    f.byte("backgroundOpacity", out.backgroundOpacity);
    f.picture("backgroundImage", out.backgroundImage);
    f.boolean("backgroundScale9", out.backgroundScale9);
    // These insets belong to the background image; buttons and image views read the same key for
    // their own pictures.
    f.rect("capInsets", out.capInsets);
    f.boolean("clipping", out.clipping);
    f.choice("layoutType", out.layoutType,
             {{"absolute", WidgetDef::Arrangement::Absolute},
              {"vertical", WidgetDef::Arrangement::Vertical},
              {"horizontal", WidgetDef::Arrangement::Horizontal}});
  }

  // A one-character string ("0") or the character's code.
  void readStartChar(const Fields& f, WidgetDef& out) {
    const Json::Value* v = f.find("startChar");
    if (!v) return;
    if (v->isString() && v->asString().size() == 1) {
      // The cast through unsigned char keeps codes from 128 up positive. The string "0" gives 48.
      out.startChar = static_cast<unsigned char>(v->asString()[0]);
    } else if (v->isInt() && !v->isBool() && v->asInt() >= 0 && v->asInt() <= 255) {
      out.startChar = v->asInt();
    } else {
      f.wrongKind("startChar", "one character or a code 0-255");
    }
  }

  void readChildren(const Fields& f, const std::string& where, WidgetDef& out) {
    const Json::Value* children = f.find("children");
    if (!children) return;
    if (!children->isArray()) return f.wrongKind("children", "an array");
    for (Json::ArrayIndex i = 0; i < children->size(); ++i) {
      // Each child starts from a fresh definition, so nothing carries over from the one before.
      WidgetDef child;
      std::string error;
      if (!readWidget((*children)[i], where + ".children[" + std::to_string(i) + "]", child, error)) {
        // The same error that refuses the whole file at the root only drops this child and
        // everything below it.
        def_.warnings.push_back(error + "; skipped");
        continue;
      }
      // The test comes after the child has been read, because its kind isn't known before.
      // Warnings from inside a skipped child therefore stay in the list.
      if (out.kind == WidgetKind::PageView && child.kind != WidgetKind::Layout) {
        // The number is the position in the file's array, which can differ from the index among
        // the kept children.
        f.warn("a page must be a Layout or Panel; child " + std::to_string(i) + " skipped");
        continue;
      }
      out.children.push_back(std::move(child));
    }
  }

  void readActionNodes(const Json::Value& nodes, const std::string& where, ActionDef& action) {
    for (Json::ArrayIndex i = 0; i < nodes.size(); ++i) {
      const std::string nodeWhere = where + ".nodes[" + std::to_string(i) + "]";
      const Json::Value& n = nodes[i];
      Fields f(n, nodeWhere, def_.warnings);
      if (!n.isObject()) {
        f.warn("not an object; skipped");
        continue;
      }
      f.checkKeys({&kNodeKeys});
      // When both a widget name and a tag are given, playback looks the widget up by name.
      ActionNodeDef node;
      f.string("widget", node.widget);
      f.integer("tag", node.tag, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      if (node.widget.empty() && !f.has("tag")) {
        f.warn("names no \"widget\" or \"tag\"; skipped");
        continue;
      }
      const Json::Value* frames = f.find("frames");
      if (frames && !frames->isArray()) f.wrongKind("frames", "an array");
      if (frames && frames->isArray()) {
        for (Json::ArrayIndex k = 0; k < frames->size(); ++k) {
          ActionFrameDef frame;
          if (readFrame((*frames)[k], nodeWhere + ".frames[" + std::to_string(k) + "]", frame)) {
            // Refused frames are left out and the rest of the node is kept.
            node.frames.push_back(frame);
          }
        }
      }
      // Playback walks the keys in order and stops at the first one past the current time, so they
      // must be sorted. The stable sort keeps file order for equal frames, so the later key in the
      // file wins.
      std::stable_sort(node.frames.begin(), node.frames.end(),
                       [](const ActionFrameDef& a, const ActionFrameDef& b) { return a.frame < b.frame; });
      // A node without usable frames is still added; its pose is empty and changes nothing.
      action.nodes.push_back(std::move(node));
    }
  }

  bool readFrame(const Json::Value& json, const std::string& where, ActionFrameDef& out) {
    Fields f(json, where, def_.warnings);
    if (!json.isObject()) {
      f.warn("not an object; skipped");
      return false;
    }
    f.checkKeys({&kFrameKeys});
    // Marks the frame number as not read. A missing or unusable number leaves -1, and a negative
    // one such as -7 is clamped to it, so one test catches them all.
    out.frame = -1;
    f.integer("frame", out.frame, -1, kMaxFrameIndex);
    if (out.frame < 0) {
      f.warn("no \"frame\" number of 0 or more; skipped");
      return false;
    }
    // A property that is absent or refused stays out of this key, and blending then passes over
    // the key for that property.
    f.number("x", out.x, -kMaxCoordinate, kMaxCoordinate);
    f.number("y", out.y, -kMaxCoordinate, kMaxCoordinate);
    f.number("scaleX", out.scaleX, -kMaxScale, kMaxScale);
    f.number("scaleY", out.scaleY, -kMaxScale, kMaxScale);
    f.number("rotation", out.rotation, -kMaxCoordinate, kMaxCoordinate);
    // Kept as a float, unlike a widget's own opacity, so that blending can give values in between;
    // they are rounded when the pose is applied.
    f.number("opacity", out.opacity, 0, 255);
    f.boolean("visible", out.visible);
    f.boolean("tween", out.tween);
    return true;
  }

  LayoutFileDef& def_;
};

const std::set<std::string> kTopKeys = {"version", "designWidth", "designHeight", "textures", "widgetTree", "actions"};

}  // namespace

// Works in two stages: the text becomes a JSON tree, then the tree becomes the definition. Failure
// is kept for text that isn't valid JSON, a top level that isn't an object, a wrong version and a
// missing or unreadable root widget. Everything else is a warning inside a successful result.
ParseResult<LayoutFileDef> parseLayoutFile(std::string_view text) {
  using Result = ParseResult<LayoutFileDef>;
  Json::Value root;
  {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    // Comments are allowed in the text but not kept, as nothing reads them.
    builder["collectComments"] = false;
    // Refuses text that goes on after the top-level value, such as a second object.
    builder["failIfExtra"] = true;
    builder["stackLimit"] = kJsonStackLimit;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
      if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
        // Only the first line of the reader's message is used. When it has no line break, find
        // gives npos and the whole message is kept.
        return Result::failure("not valid JSON: " + errors.substr(0, errors.find('\n')));
      }
    } catch (const std::exception& e) {  // the reader throws past its nesting limit
      return Result::failure(std::string("not valid JSON: ") + e.what());
    }
  }
  // Checked before any lookup, so the code below can rely on named members.
  if (!root.isObject()) return Result::failure("the top level is not an object");

  LayoutFileDef def;
  // Refers to the warning list inside def, as the parser below does, so def must stay in place
  // until reading is finished.
  Fields top(root, "file", def.warnings);
  const Json::Value* version = top.find("version");
  // The version is checked before other fields, so a file in another format gets one clear error
  // and not a list of unknown keys.
  if (!version || !version->isInt() || version->isBool() || version->asInt() != kLayoutFormatVersion) {
    return Result::failure("\"version\" must be " + std::to_string(kLayoutFormatVersion));
  }
  top.checkKeys({&kTopKeys});
  // The lower limit of 1 keeps a design size of 0 or less out of the definition.
  top.number("designWidth", def.designWidth, 1, kMaxCoordinate);
  top.number("designHeight", def.designHeight, 1, kMaxCoordinate);
  if (const Json::Value* textures = top.find("textures")) {
    if (!textures->isArray()) {
      top.wrongKind("textures", "an array");
    } else {
      for (const Json::Value& sheet : *textures) {
        // A bad entry is skipped by itself and the other sheets are kept.
        if (sheet.isString() && !sheet.asString().empty()) def.textures.push_back(sheet.asString());
        else top.warn("a \"textures\" entry is not a file name; skipped");
      }
    }
  }

  Parser parser(def);
  const Json::Value* tree = top.find("widgetTree");
  if (!tree) return Result::failure("no \"widgetTree\"");
  std::string error;
  // The root has no parent to be dropped from, so an unreadable one refuses the file.
  if (!parser.readWidget(*tree, "widgetTree", def.root, error)) return Result::failure(error);
  // Actions are optional, and a file without them gives an empty list.
  if (const Json::Value* actions = top.find("actions")) parser.readActions(*actions);
  // Moving is fine at this point, because neither top nor parser is used again.
  return Result::success(std::move(def));
}

}  // namespace engine::ui
