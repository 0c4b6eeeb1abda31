// World-map art checked against the map and screens that use it, in the
// built resource root: the tileset picture has the size the map declares;
// every tile the map places has ink and the ground layer has no holes;
// ground tiles repeat without a seam and road and bridge pieces meet their
// neighbours; the marker pictures and every picture the map screen's layouts
// name exist; the ring "quan_1" loops and is centred on its origin. The whole map is drawn with its markers to
// map_art/world.png in the build tree, to be looked at.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/formats/SpriteSheet.h"
#include "engine/formats/TileMap.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TMXTiledMap.h"
#include "engine/ui/LayoutParser.h"

namespace fs = std::filesystem;
using engine::RefPtr;

namespace {

constexpr const char* kMap = "map/world.tmx";
constexpr const char* kRing = "ui/map_ui/quan_1.ExportJson";

// A decoded picture as straight ARGB pixels, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  static int alpha(uint32_t p) { return static_cast<int>(p >> 24); }
  static int channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }
};

Picture decode(const std::string& name) {
  Picture out;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(
      IMG_Load((fs::path(WF_TEST_RES_DIR) / name).c_str()), SDL_FreeSurface);
  if (!raw) return out;
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> argb(
      SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
  if (!argb) return out;
  out.width = argb->w;
  out.height = argb->h;
  out.pixels.resize(static_cast<size_t>(out.width * out.height));
  for (int y = 0; y < out.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < out.width; ++x) out.pixels[static_cast<size_t>(y * out.width + x)] = row[x];
  }
  return out;
}

// One tile of the tileset picture, as its own picture.
Picture tileOf(const Picture& set, const engine::TilesetDef& tileset, uint32_t localId) {
  const engine::DefRect r = tileset.tileRect(localId);
  Picture out;
  out.width = static_cast<int>(r.width);
  out.height = static_cast<int>(r.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels.push_back(set.at(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y));
  return out;
}

int colourDistance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift : {16, 8, 0}) sum += std::abs(Picture::channel(a, shift) - Picture::channel(b, shift));
  return sum;
}

class MapArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(WF_TEST_RES_DIR);
    auto map = engine::loadTileMap(kMap);
    ASSERT_TRUE(map) << kMap << ": " << map.error;
    map_ = std::move(*map);
    ASSERT_EQ(map_.tilesets.size(), 1u) << "the world map draws from one tileset";
  }
  void TearDown() override {
    engine::ArmatureDataManager::destroyInstance();
    engine::drainCurrentPool();
    engine::FileUtils::getInstance()->setResourceRoot(savedRoot_);
  }

  const engine::TilesetDef& tileset() const { return map_.tilesets.front(); }
  // The tileset's local ids each layer places, in layer order.
  std::vector<std::set<uint32_t>> usedTiles() const {
    std::vector<std::set<uint32_t>> used;
    for (const auto& layer : map_.layers) {
      std::set<uint32_t>& ids = used.emplace_back();
      for (const auto& cell : layer.cells)
        if (cell.gid != 0) ids.insert(cell.gid - tileset().firstGid);
    }
    return used;
  }
  const engine::ObjectGroupDef& stages() const {
    const engine::ObjectGroupDef* group = map_.findObjectGroup("object");
    EXPECT_NE(group, nullptr);
    static const engine::ObjectGroupDef none;
    return group ? *group : none;
  }

  engine::TileMapDef map_;
  std::string savedRoot_;
};

TEST_F(MapArtTest, TilesetPictureHasTheDeclaredSizeAndEveryPlacedTileHasInk) {
  const engine::TilesetDef& set = tileset();
  EXPECT_EQ(set.imagePath, "map/world_tiles.png");
  EXPECT_EQ(set.tileWidth, map_.tileWidth);
  EXPECT_EQ(set.tileHeight, map_.tileHeight);
  const Picture picture = decode(set.imagePath);
  ASSERT_GT(picture.width, 0) << set.imagePath << " is missing or undecodable";
  EXPECT_EQ(picture.width, set.imageWidth);
  EXPECT_EQ(picture.height, set.imageHeight);
  ASSERT_GE(picture.width, set.columns * set.tileWidth);
  ASSERT_GE(picture.height, (set.tileCount + set.columns - 1) / set.columns * set.tileHeight);

  const auto used = usedTiles();
  ASSERT_FALSE(used.empty());
  for (size_t layer = 0; layer < used.size(); ++layer) {
    for (uint32_t id : used[layer]) {
      SCOPED_TRACE("layer " + map_.layers[layer].name + " tile " + std::to_string(id));
      ASSERT_LT(static_cast<int>(id), set.tileCount);
      const Picture tile = tileOf(picture, set, id);
      int inked = 0, opaque = 0;
      for (uint32_t p : tile.pixels) {
        inked += Picture::alpha(p) > 0;
        opaque += Picture::alpha(p) == 255;
      }
      // The bottom layer is the land itself: a clear pixel there is a hole in the map.
      if (layer == 0) {
        EXPECT_EQ(opaque, static_cast<int>(tile.pixels.size()));
      } else {
        EXPECT_GT(inked, static_cast<int>(tile.pixels.size()) / 20) << "next to nothing drawn";
      }
    }
  }
}

// A tile next to itself must not show where one copy ends: the step across
// the wrap is no larger than the steps between neighbouring columns inside.
TEST_F(MapArtTest, GroundTilesRepeatWithoutASeam) {
  const Picture picture = decode(tileset().imagePath);
  ASSERT_GT(picture.width, 0);
  const auto used = usedTiles();
  for (uint32_t id : used.front()) {
    SCOPED_TRACE("ground tile " + std::to_string(id));
    const Picture t = tileOf(picture, tileset(), id);
    for (bool across : {true, false}) {
      const int n = across ? t.width : t.height, m = across ? t.height : t.width;
      const auto px = [&](int i, int j) { return across ? t.at(i, j) : t.at(j, i); };
      double inside = 0;
      for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j < m; ++j) inside += colourDistance(px(i, j), px(i + 1, j));
      inside /= (n - 1) * m;
      double wrap = 0;
      for (int j = 0; j < m; ++j) wrap += colourDistance(px(n - 1, j), px(0, j));
      wrap /= m;
      EXPECT_LE(wrap, 2.0 * inside + 6) << (across ? "left and right" : "top and bottom") << " edges differ";
    }
  }
}

// Road pieces carry the trail across an edge at one place and width, so any
// arm meets any opposite arm; bridges carry it the same way over water.
TEST_F(MapArtTest, RoadAndBridgePiecesMeetTheirNeighbours) {
  const Picture picture = decode(tileset().imagePath);
  ASSERT_GT(picture.width, 0);
  struct Piece {
    uint32_t id;
    int arms;  // north 1, east 2, south 4, west 8
  };
  std::vector<Piece> pieces;
  for (const auto& [id, props] : tileset().tileProperties) {
    const auto name = props.find("name");
    if (name == props.end()) continue;
    const std::string& n = name->second;
    if (n == "bridge_ew") pieces.push_back({id, 2 | 8});
    if (n == "bridge_ns") pieces.push_back({id, 1 | 4});
    if (n.rfind("road_", 0) != 0 || n == "road_patch") continue;
    int arms = 0;
    for (char c : n.substr(5)) arms |= c == 'n' ? 1 : c == 'e' ? 2 : c == 's' ? 4 : c == 'w' ? 8 : 0;
    pieces.push_back({id, arms});
  }
  ASSERT_GE(pieces.size(), 17u) << "fifteen road pieces and two bridges";
  // Where along an edge the piece is solid (alpha at least half).
  const auto footprint = [&](uint32_t id, int side) {
    const Picture t = tileOf(picture, tileset(), id);
    std::vector<bool> solid;
    for (int i = 0; i < t.width; ++i) {
      const uint32_t p = side == 1 ? t.at(i, 0) : side == 2 ? t.at(t.width - 1, i) : side == 4 ? t.at(i, t.height - 1)
                                                                                                : t.at(0, i);
      solid.push_back(Picture::alpha(p) >= 128);
    }
    return solid;
  };
  const std::array<std::pair<int, int>, 2> meetings{{{2, 8}, {4, 1}}};  // east meets west, south meets north
  for (const auto& [side, opposite] : meetings) {
    for (const Piece& a : pieces) {
      if (!(a.arms & side)) continue;
      for (const Piece& b : pieces) {
        if (!(b.arms & opposite)) continue;
        const auto fa = footprint(a.id, side), fb = footprint(b.id, opposite);
        int differ = 0;
        for (size_t i = 0; i < fa.size(); ++i) differ += fa[i] != fb[i];
        EXPECT_LE(differ, 2) << "tile " << a.id << " side " << side << " against tile " << b.id;
        EXPECT_TRUE(std::find(fa.begin(), fa.end(), true) != fa.end()) << "tile " << a.id << " has no arm there";
      }
    }
    // A side without an arm stays clear, so the ground shows.
    for (const Piece& a : pieces) {
      if (a.arms & side) continue;
      const auto fa = footprint(a.id, side);
      EXPECT_TRUE(std::find(fa.begin(), fa.end(), true) == fa.end()) << "tile " << a.id << " side " << side;
    }
  }
}

TEST_F(MapArtTest, MarkerPicturesOfEveryStageExist) {
  ASSERT_FALSE(stages().objects.empty());
  std::set<std::string> pictures;
  for (const auto& object : stages().objects)
    for (const char* key : {"normal", "selected", "disabled"}) {
      const auto it = object.properties.find(key);
      ASSERT_NE(it, object.properties.end()) << object.name << " has no " << key;
      pictures.insert(it->second);
    }
  for (const std::string& name : pictures) {
    const Picture p = decode(name);
    EXPECT_GT(p.width, 0) << name;
    EXPECT_EQ(p.width, p.height) << name << ": the ring is sized to the marker's width";
  }
}

// Every picture a map-screen layout names is in one of the sheets it loads,
// or is a picture file of its own.
TEST_F(MapArtTest, MapScreenLayoutsFindEveryPictureTheyName) {
  for (const char* file : {"ui/map_ui/map_ui.ExportJson", "ui/BigWorldTips/BigWorldTips.ExportJson"}) {
    SCOPED_TRACE(file);
    auto text = engine::FileUtils::getInstance()->getDataFromFile(file);
    ASSERT_TRUE(text) << "missing layout";
    auto layout = engine::ui::parseLayoutFile(*text);
    ASSERT_TRUE(layout) << layout.error;
    std::vector<engine::SpriteSheetDef> sheets;
    for (const std::string& plist : layout->textures) {
      auto sheet = engine::loadSpriteSheet(plist);
      ASSERT_TRUE(sheet) << plist << ": " << sheet.error;
      EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(sheet->texturePath)) << sheet->texturePath;
      sheets.push_back(std::move(*sheet));
    }
    std::vector<const engine::ui::WidgetDef*> open{&layout->root};
    while (!open.empty()) {
      const engine::ui::WidgetDef* w = open.back();
      open.pop_back();
      for (const auto& child : w->children) open.push_back(&child);
      for (const engine::ui::PictureDef* p : {&w->backgroundImage, &w->normal, &w->pressed, &w->disabled, &w->image}) {
        if (p->empty()) continue;
        if (p->type == engine::ui::TextureResType::LOCAL) {
          EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(p->name)) << w->name << ": " << p->name;
          continue;
        }
        bool found = false;
        for (const auto& sheet : sheets) found = found || sheet.findFrame(p->name) != nullptr;
        EXPECT_TRUE(found) << w->name << ": frame " << p->name;
      }
      if (!w->charMap.empty()) {
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(w->charMap)) << w->charMap;
      }
    }
  }
}

TEST_F(MapArtTest, RingLoopsForeverAndIsCentredOnItsOrigin) {
  ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kRing));
  RefPtr<engine::Armature> ring(engine::Armature::create("quan_1"));
  ASSERT_TRUE(ring);
  // The map plays "animation number 0" and scales by the marker's width.
  ASSERT_GE(ring->getAnimation().getMovementCount(), 1);
  int loops = 0, completes = 0;
  ring->getAnimation().setMovementEventCallFunc(
      [&](engine::Armature*, engine::MovementEventType type, const std::string&) {
        loops += type == engine::MovementEventType::LOOP_COMPLETE;
        completes += type == engine::MovementEventType::COMPLETE;
      });
  ring->getAnimation().playWithIndex(0);
  for (int frame = 0; frame < 60 * 5; ++frame) ring->update(1.0f / 60);
  EXPECT_GE(loops, 2);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(ring->getAnimation().isPlaying());
  const engine::Size size = ring->getContentSize();
  EXPECT_GT(size.width, 0);
  EXPECT_NEAR(size.width, size.height, 1);
  EXPECT_NEAR(ring->getAnchorPoint().x, 0.5f, 0.02f);
  EXPECT_NEAR(ring->getAnchorPoint().y, 0.5f, 0.02f);
}

// The whole map, its markers in all three looks and rings on the open ones,
// drawn as the map screen lays them out. The ground covers every pixel.
TEST_F(MapArtTest, WholeMapDrawsWithoutHoles) {
  const int width = map_.pixelWidth(), height = map_.pixelHeight();
  auto renderer = engine::Renderer::createOffscreen(width, height);
  ASSERT_NE(renderer, nullptr);
  renderer->setDesignResolution(static_cast<float>(width), static_cast<float>(height));
  ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kRing));
  RefPtr<engine::Node> root(engine::Node::create());
  engine::TMXTiledMap* tiles = engine::TMXTiledMap::create(kMap);
  ASSERT_NE(tiles, nullptr);
  root->addChild(tiles, 0);
  // The first quarter won, the stages they lead to open, the rest locked.
  const auto& objects = stages().objects;
  std::set<std::string> won, open;
  for (size_t i = 0; i < objects.size() / 4; ++i) won.insert(objects[i].properties.at("sn"));
  for (size_t i = 0; i < objects.size() / 4; ++i)
    for (const char* next : {"next0", "next1"})
      if (!won.count(objects[i].properties.at(next))) open.insert(objects[i].properties.at(next));
  int rings = 0;
  for (const auto& object : objects) {
    const engine::TileProperties dict = engine::objectDictionary(object, static_cast<float>(height));
    const std::string& sn = object.properties.at("sn");
    const char* look = won.count(sn) ? "selected" : open.count(sn) ? "normal" : "disabled";
    engine::Sprite* marker = engine::Sprite::create(object.properties.at(look));
    ASSERT_NE(marker, nullptr);
    marker->setPosition(std::stof(dict.at("x")), std::stof(dict.at("y")));
    root->addChild(marker, 1000);
    if (!open.count(sn)) continue;
    engine::Armature* ring = engine::Armature::create("quan_1");
    ASSERT_NE(ring, nullptr);
    ring->getAnimation().playWithIndex(0);
    ring->update(0.2f * static_cast<float>(rings++));  // each at another point of its pulse
    ring->setScale(marker->getContentSize().width / ring->getContentSize().width);
    ring->setPosition(marker->getPosition());
    root->addChild(ring, 10000);
  }
  const engine::Color4B clear{255, 0, 255, 255};
  renderer->beginFrame(clear);
  renderer->drawScene(root.get());
  const fs::path shot = fs::path(WF_BINARY_DIR) / "map_art" / "world.png";
  fs::create_directories(shot.parent_path());
  EXPECT_TRUE(renderer->saveScreenshot(shot.string()));
  const std::vector<uint32_t> pixels = renderer->readPixels();
  renderer->endFrame();
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height));
  int holes = 0;
  for (uint32_t p : pixels) holes += (p & 0xFFFFFF) == 0xFF00FF;
  EXPECT_EQ(holes, 0) << "pixels where the clear colour shows through";
  root.reset();
}

}  // namespace
