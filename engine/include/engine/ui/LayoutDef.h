// LayoutDef: the plain definition of a layout file (".ExportJson" or ".json")
// as the parser reads it — the widget tree, the sprite sheets to load first
// and the named widget actions — before any widget exists. Every field holds
// the value used when the file leaves it out. docs/layout-format.md is the
// file format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/TextureResType.h"

namespace engine::ui {

enum class WidgetKind { Layout, Button, ImageView, Label, LabelAtlas, LoadingBar, ScrollView, PageView };

// A picture: a file through the texture cache or a sprite-sheet frame.
struct PictureDef {
  std::string name;  // empty: no picture
  TextureResType type = TextureResType::LOCAL;
  bool empty() const { return name.empty(); }
};

// Where a widget goes when its parent layout is wider than the file made it
// (a screen's root on a wide window). Children of a file's root that name no
// dock are centred; elsewhere they stay put.
enum class Dock { None, Left, Centre, Right, Stretch, Cover };

struct WidgetDef {
  WidgetKind kind = WidgetKind::Layout;

  // ---- every widget ----
  std::string name;
  int tag = -1;
  float x = 0, y = 0;
  std::optional<float> width, height;      // absent: the type's own size
  std::optional<float> anchorX, anchorY;   // absent: the type's default
  int z = 0;
  bool visible = true;
  bool enabled = true;
  bool bright = true;
  std::optional<bool> touchable;           // absent: the type's default
  float scaleX = 1, scaleY = 1;
  float rotation = 0;                      // clockwise degrees
  std::uint8_t opacity = 255;
  Color3B color = Color3B::WHITE;
  Dock dock = Dock::None;

  // ---- Layout, Panel, ScrollView, PageView ----
  std::optional<Color3B> backgroundColor;  // absent: no colour fill
  std::uint8_t backgroundOpacity = 255;
  PictureDef backgroundImage;
  bool backgroundScale9 = false;
  bool clipping = false;                   // scroll and page views always clip
  enum class Arrangement { Absolute, Vertical, Horizontal } layoutType = Arrangement::Absolute;

  // ---- Button ----
  PictureDef normal, pressed, disabled;
  std::string titleText, titleFont;
  float titleSize = 24;
  Color3B titleColor = Color3B::WHITE;

  // ---- Button, ImageView, LoadingBar ----
  PictureDef image;      // ImageView, LoadingBar
  bool scale9 = false;   // Button, ImageView
  Rect capInsets;        // nine-slice centre (also the layout background's)

  // ---- Label, LabelAtlas ----
  std::string text;
  std::string font;
  float fontSize = 20;
  Color3B textColor = Color3B::WHITE;
  TextHAlignment hAlign = TextHAlignment::LEFT;
  TextVAlignment vAlign = TextVAlignment::TOP;
  float areaWidth = 0, areaHeight = 0;     // 0: as large as the text
  std::string charMap;
  int itemWidth = 0, itemHeight = 0;
  int startChar = '0';

  // ---- LoadingBar ----
  float percent = 100;
  bool fromRight = false;  // "direction": "right" grows from the right end

  // ---- ScrollView ----
  enum class Scroll { Vertical, Horizontal, Both } scrollDirection = Scroll::Vertical;
  float innerWidth = 0, innerHeight = 0;   // 0: the view's own size
  bool bounce = false;

  std::vector<WidgetDef> children;
};

// One keyframe of a widget action. Only the properties a frame names are keyed.
struct ActionFrameDef {
  int frame = 0;  // in unit times from the start
  std::optional<float> x, y, scaleX, scaleY, rotation, opacity;
  std::optional<bool> visible;
  // Tween from this frame to the next one that keys the same property;
  // false holds the value until then (visibility always steps).
  bool tween = true;
};

// The keyframes of one widget, found by name or else by tag.
struct ActionNodeDef {
  std::string widget;  // empty: by tag
  int tag = -1;
  std::vector<ActionFrameDef> frames;  // sorted by frame
};

struct ActionDef {
  std::string name;
  float unitTime = 0.1f;  // seconds per frame
  bool loop = false;
  std::vector<ActionNodeDef> nodes;
};

struct LayoutFileDef {
  int version = 1;
  float designWidth = 960, designHeight = 640;
  std::vector<std::string> textures;  // sprite sheets (".plist") to load first
  WidgetDef root;
  std::vector<ActionDef> actions;
  // Unknown types and fields, values of the wrong kind: each skipped with a
  // line here, which the reader logs as a warning naming the file.
  std::vector<std::string> warnings;
};

}  // namespace engine::ui
