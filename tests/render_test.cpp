// Rendering core: sprites, frames, caches, blending, layers and screenshots,
// drawn offscreen and checked pixel by pixel where it matters.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Layer.h"
#include "engine/render/LayerColor.h"
#include "engine/render/LayerCompositor.h"
#include "engine/render/LayerGradient.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/ScissorNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "support/ScratchResourceRoot.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kYellow{255, 255, 0, 255};

// Colours match when every channel is within `tolerance` (blending rounds).
::testing::AssertionResult near(const Color4B& actual, const Color4B& expected, int tolerance = 3) {
  // The differences are kept as signed ints, so a channel that is too dark gives a negative value
  // and the absolute value below covers both directions.
  const int d[4] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b, actual.a - expected.a};
  for (int v : d) {
    if (std::abs(v) > tolerance) {
      return ::testing::AssertionFailure() << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                           << "," << int(actual.a) << ") want (" << int(expected.r) << ","
                                           << int(expected.g) << "," << int(expected.b) << "," << int(expected.a) << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Each test gets its own resource folder, a 960 x 640 offscreen renderer and an autorelease pool.
// No design resolution is set here, so one design unit is one pixel and positions in the tests can
// be read off directly.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_.emplace("wf-render");
    ASSERT_TRUE(resources_->ok());
    root_ = resources_->path();
    renderer_ = Renderer::createOffscreen(960, 640);
    ASSERT_NE(renderer_, nullptr);
    ASSERT_EQ(Renderer::getCurrent(), renderer_.get());
    Director::getInstance();  // full-screen layers fill the director's visible area
  }
  // The order matters. Sinks set by the tests capture locals of a test body that has already
  // returned, so the sink goes first, before anything below can log. Then the scene and the pooled
  // objects are released while the renderer still exists, and the resource folder goes last.
  void TearDown() override {
    log::setSink({});
    scene_.reset();
    pool_.reset();
    renderer_.reset();
    resources_.reset();
  }

  // A picture in the resource root; `pixel` gets image coordinates (top-left origin).
  void writePicture(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
      // The pitch is the row length in bytes and may exceed four times the width, so the row start
      // is computed in bytes before the cast to 32-bit pixels.
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < w; ++x) {
        const Color4B c = pixel(x, y);
        // Packs alpha into the top byte, then red, green and blue, as ARGB8888 wants: opaque red
        // becomes 0xffff0000.
        row[x] = (std::uint32_t(c.a) << 24) | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
      }
    }
    fs::create_directories((root_ / name).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, (root_ / name).string().c_str()), 0);
    SDL_FreeSurface(s);
  }
  void writeSolid(const std::string& name, int w, int h, Color4B c) {
    writePicture(name, w, h, [c](int, int) { return c; });
  }
  // 40 x 20: green top-left 10 x 10 corner, blue elsewhere.
  void writeCornerPicture(const std::string& name) {
    writePicture(name, 40, 20, [](int x, int y) { return x < 10 && y < 10 ? kGreen : kBlue; });
  }

  // Draws the scene root (made on first use) into a frame cleared to `clear`.
  Node* scene() {
    // The member holds a reference of its own, so the root survives a pool drain in the middle of
    // a test.
    if (!scene_) scene_ = Node::create();
    return scene_.get();
  }
  // Offscreen, the picture can still be read after endFrame, and the pixel checks in the tests
  // depend on that. Frame statistics read afterwards belong to this one frame.
  void draw(Color4B clear = Color4B::BLACK) {
    renderer_->beginFrame(clear);
    renderer_->drawScene(scene());
    renderer_->endFrame();
  }
  // The pixel whose design-space bottom-left corner is (x, y).
  Color4B at(int x, int y) const { return renderer_->readPixel(x, 639 - y); }

  std::optional<ScratchResourceRoot> resources_;
  fs::path root_;
  std::unique_ptr<Renderer> renderer_;
  // Built with the fixture, before SetUp runs, so it is the current pool for what the test body
  // creates and autoreleases, unless the test opens one of its own.
  std::unique_ptr<AutoreleasePool> pool_ = std::make_unique<AutoreleasePool>();
  RefPtr<Node> scene_;
};

// ------------------------------------------------------------- placement ----

TEST_F(RenderTest, SpriteSitsOnItsAnchor) {
  writeSolid("red.png", 20, 10, kRed);
  Sprite* centred = Sprite::create("red.png");
  ASSERT_NE(centred, nullptr);
  EXPECT_EQ(centred->getContentSize(), Size(20, 10));
  EXPECT_EQ(centred->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
  centred->setPosition(100, 200);  // covers x 90..110, y 195..205
  scene()->addChild(centred);
  Sprite* corner = Sprite::create("red.png");
  corner->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  corner->setPosition(300, 100);  // covers x 300..320, y 100..110
  scene()->addChild(corner);
  draw();

  // The edges are probed from both sides. A sprite covering x 90..110 fills columns 90 to 109, so
  // 109 must be red and 110 black; rows 195 to 204 work the same way.
  EXPECT_TRUE(near(at(90, 195), kRed));
  EXPECT_TRUE(near(at(109, 204), kRed));
  EXPECT_TRUE(near(at(89, 200), Color4B::BLACK));
  EXPECT_TRUE(near(at(110, 200), Color4B::BLACK));
  EXPECT_TRUE(near(at(100, 205), Color4B::BLACK));
  EXPECT_TRUE(near(at(100, 194), Color4B::BLACK));
  EXPECT_TRUE(near(at(300, 100), kRed));
  EXPECT_TRUE(near(at(319, 109), kRed));
  EXPECT_TRUE(near(at(320, 105), Color4B::BLACK));
  EXPECT_TRUE(near(at(299, 105), Color4B::BLACK));
}

// Edges on half pixels round away from zero, each on its own: a sprite at
// x 400.5 (edges 395.5 and 405.5) covers columns 396..405; one reaching past
// the left edge of the screen (edges -0.5 and 9.5) covers columns 0..9.
TEST_F(RenderTest, HalfPixelEdgesRoundAwayFromZero) {
  writeSolid("red.png", 10, 10, kRed);
  // In the second case the left edge -0.5 rounds to -1 and the right edge 9.5 to 10, so column 9
  // is the last red one. Rounding the width instead of each edge could shift or resize the sprite.
  for (const Vec2 p : {Vec2(400.5f, 300.0f), Vec2(4.5f, 100.0f)}) {
    Sprite* s = Sprite::create("red.png");
    s->setPosition(p);
    scene()->addChild(s);
  }
  draw();
  EXPECT_TRUE(near(at(395, 300), Color4B::BLACK));
  EXPECT_TRUE(near(at(396, 300), kRed));
  EXPECT_TRUE(near(at(405, 300), kRed));
  EXPECT_TRUE(near(at(406, 300), Color4B::BLACK));
  EXPECT_TRUE(near(at(0, 100), kRed));
  EXPECT_TRUE(near(at(9, 100), kRed));
  EXPECT_TRUE(near(at(10, 100), Color4B::BLACK));
}

// Where the picture's green top-left corner lands under each transform. The
// quadrant is of the sprite's on-screen bounding box.
TEST_F(RenderTest, RotationAndMirroringMoveTheCorner) {
  writeCornerPicture("corner.png");
  // The order must match the corners array filled below, because the loop compares its index with
  // this value.
  enum Quadrant { TopLeft, TopRight, BottomLeft, BottomRight };
  struct Case {
    const char* what;
    float rotation, scaleX, scaleY;
    bool flipX, flipY;
    Quadrant green;
    bool tall;  // the box is 20 wide, 40 high
  };
  // Scale and flips act before the rotation. In "mirrored and turned" the mirror takes the green
  // corner from top left to top right, and the clockwise quarter turn takes it on to bottom right.
  // The other order would bring it back to top left.
  const Case cases[] = {
      {"upright", 0, 1, 1, false, false, TopLeft, false},
      {"quarter turn clockwise", 90, 1, 1, false, false, TopRight, true},
      {"quarter turn back", -90, 1, 1, false, false, BottomLeft, true},
      {"half turn", 180, 1, 1, false, false, BottomRight, false},
      {"negative scale x", 0, -1, 1, false, false, TopRight, false},
      {"negative scale y", 0, 1, -1, false, false, BottomLeft, false},
      {"flip x", 0, 1, 1, true, false, TopRight, false},
      {"flip y", 0, 1, 1, false, true, BottomLeft, false},
      {"mirrored and turned", 90, -1, 1, false, false, BottomRight, true},
      {"scaled and turned", 90, 2, 2, false, false, TopRight, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The root is shared by all cases. A sprite left from the case before would lie under the new
    // one and raise the copy count above 1.
    scene()->removeAllChildren();
    Sprite* sprite = Sprite::create("corner.png");
    sprite->setPosition(480, 320);
    sprite->setRotation(c.rotation);
    sprite->setScale(c.scaleX, c.scaleY);
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);
    scene()->addChild(sprite);
    draw();
    // Sample 2 design px inside each corner of the box around (480, 320).
    const float k = std::fabs(c.scaleX);
    // A quarter turn swaps the half extents. For "scaled and turned" they are 20 and 40, so the
    // box is x 460..500, y 280..360 and the samples fall on columns 462 and 497, rows 282 and 357.
    // The upper sides subtract 3 because a pixel is named by its lower left corner.
    const int halfW = static_cast<int>((c.tall ? 10 : 20) * k), halfH = static_cast<int>((c.tall ? 20 : 10) * k);
    const int left = 480 - halfW + 2, right = 480 + halfW - 3, bottom = 320 - halfH + 2, top = 320 + halfH - 3;
    const Color4B corners[4] = {at(left, top), at(right, top), at(left, bottom), at(right, bottom)};
    for (int q = 0; q < 4; ++q) EXPECT_TRUE(near(corners[q], q == c.green ? kGreen : kBlue)) << "quadrant " << q;
    // One pixel past the right edge must be background, which catches a box drawn too wide or not
    // turned at all.
    EXPECT_TRUE(near(at(480 + halfW + 1, 320), Color4B::BLACK));
    EXPECT_EQ(renderer_->getFrameStats().geometries, 0u) << "rotation, scale and mirrors take the copy path";
    EXPECT_EQ(renderer_->getFrameStats().copies, 1u);
  }
}

TEST_F(RenderTest, ShearFallsBackToGeometry) {
  writeSolid("red.png", 20, 20, kRed);
  Sprite* sprite = Sprite::create("red.png");
  sprite->setPosition(480, 320);
  sprite->setRotationSkewX(30);  // x and y axes turn apart: a shear
  scene()->addChild(sprite);
  draw();
  EXPECT_EQ(renderer_->getFrameStats().geometries, 1u);
  EXPECT_EQ(renderer_->getFrameStats().copies, 0u);
  EXPECT_TRUE(near(at(480, 320), kRed));
  EXPECT_TRUE(near(at(480, 340), Color4B::BLACK));
}

TEST_F(RenderTest, ParentChainTransformsChildren) {
  writeSolid("red.png", 8, 8, kRed);
  Node* outer = Node::create();
  outer->setPosition(300, 300);
  // The parent's scale stretches the child's offset as well as its size: 300 + 2 * 10 = 320, and
  // the sprite then covers 320 to 335 on both axes.
  outer->setScale(2);
  Node* inner = Node::create();
  inner->setPosition(10, 10);  // world (320, 320)
  Sprite* sprite = Sprite::create("red.png");
  sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);  // 8 x 8 scaled to 16 x 16
  inner->addChild(sprite);
  outer->addChild(inner);
  scene()->addChild(outer);
  draw();
  EXPECT_TRUE(near(at(320, 320), kRed));
  EXPECT_TRUE(near(at(335, 335), kRed));
  EXPECT_TRUE(near(at(336, 328), Color4B::BLACK));
  EXPECT_TRUE(near(at(319, 328), Color4B::BLACK));
  EXPECT_TRUE(near(at(328, 336), Color4B::BLACK));
}

TEST_F(RenderTest, LaterAndHigherZDrawOnTop) {
  writeSolid("red.png", 20, 20, kRed);
  writeSolid("green.png", 20, 20, kGreen);
  Sprite* back = Sprite::create("red.png");
  // Red covers x 90..110 and green x 100..120, so the probe at x 105 lies in both and shows
  // whichever was drawn last.
  back->setPosition(100, 100);
  Sprite* front = Sprite::create("green.png");
  front->setPosition(110, 100);
  scene()->addChild(back, 1);
  scene()->addChild(front, 0);
  draw();
  EXPECT_TRUE(near(at(105, 100), kRed)) << "z 1 covers z 0";
  back->setLocalZOrder(0);  // same z: arrival order, the re-ordered one last
  draw();
  EXPECT_TRUE(near(at(105, 100), kRed));
  // The z value does not change, yet the call counts as a new arrival, so green now comes after
  // red among equals.
  scene()->reorderChild(front, 0);
  draw();
  EXPECT_TRUE(near(at(105, 100), kGreen));
}

// ------------------------------------------------------------ colour ----

TEST_F(RenderTest, TintAndOpacityModulateThePicture) {
  writeSolid("white.png", 10, 10, kWhite);
  Sprite* tinted = Sprite::create("white.png");
  tinted->setPosition(100, 100);
  tinted->setColor(Color3B(255, 128, 0));
  Sprite* faded = Sprite::create("white.png");
  faded->setPosition(200, 100);
  // Over the black clear, opacity 128 leaves 255 * 128 / 255 = 128 in each colour channel, while
  // the alpha of the target stays at 255.
  faded->setOpacity(128);
  Node* parent = Node::create();
  parent->setCascadeOpacityEnabled(true);
  parent->setOpacity(128);
  Sprite* cascaded = Sprite::create("white.png");
  cascaded->setPosition(300, 100);
  cascaded->setOpacity(128);  // 128 * 128 / 255 = 64
  parent->addChild(cascaded);
  scene()->addChild(tinted);
  scene()->addChild(faded);
  scene()->addChild(parent);
  draw();
  EXPECT_TRUE(near(at(100, 100), Color4B(255, 128, 0, 255)));
  EXPECT_TRUE(near(at(200, 100), Color4B(128, 128, 128, 255)));
  EXPECT_TRUE(near(at(300, 100), Color4B(64, 64, 64, 255)));
}

TEST_F(RenderTest, BlendModesOnAKnownBackground) {
  writeSolid("dim.png", 10, 10, Color4B(100, 0, 0, 255));
  writeSolid("half.png", 10, 10, Color4B(200, 0, 0, 128));
  struct Case {
    const char* file;
    BlendMode blend;
    Color4B expected;  // over (100, 100, 100)
  };
  // Worked for half.png over grey 100: Alpha gives red 200 * 128/255 + 100 * 127/255 = 150 and
  // green 100 * 127/255 = 50. Additive gives 100 + 100 = 200 and leaves green at 100. Opaque
  // copies the source as it is, its alpha of 128 included.
  const Case cases[] = {
      {"dim.png", BlendMode::Alpha, {100, 0, 0, 255}},
      {"dim.png", BlendMode::Additive, {200, 100, 100, 255}},
      {"half.png", BlendMode::Alpha, {150, 50, 50, 255}},
      {"half.png", BlendMode::Additive, {200, 100, 100, 255}},
      {"half.png", BlendMode::Opaque, {200, 0, 0, 128}},
      // Software renderers cannot compose it and blend it as Alpha.
      {"half.png", BlendMode::PremultipliedAlpha, {150, 50, 50, 255}},
  };
  // The last row of the table holds only under this condition. Real premultiplied blending would
  // add the full 200 to the dimmed background and give about 250 in red.
  ASSERT_FALSE(renderer_->supportsPremultipliedAlpha());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" blend ") + std::to_string(static_cast<int>(c.blend)));
    scene()->removeAllChildren();
    Sprite* sprite = Sprite::create(c.file);
    sprite->setPosition(100, 100);
    sprite->setBlendMode(c.blend);
    scene()->addChild(sprite);
    draw(Color4B(100, 100, 100, 255));
    EXPECT_TRUE(near(at(100, 100), c.expected));
  }
}

TEST_F(RenderTest, ColourLayersFillTheirArea) {
  LayerColor* full = LayerColor::create(Color4B(0, 0, 255, 255));
  EXPECT_EQ(full->getContentSize(), Size(960, 640));
  EXPECT_TRUE(full->isIgnoreAnchorPointForPosition());
  LayerColor* box = LayerColor::create(Color4B(255, 0, 0, 128), 100, 50);
  // The position is the lower left corner, not the centre, because layers ignore their anchor. The
  // box covers x 200..300, y 100..150, so the probe at y 151 sees only the blue layer.
  box->setPosition(200, 100);
  scene()->addChild(full);
  scene()->addChild(box);
  LayerGradient* gradient = LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 255));
  gradient->changeWidthAndHeight(100, 100);
  gradient->setPosition(600, 300);
  scene()->addChild(gradient);
  draw();
  EXPECT_TRUE(near(at(10, 10), kBlue));
  // Red at alpha 128 over opaque blue: 255 * 128/255 = 128 red, and 255 * 127/255 = 127 of the
  // blue is left.
  EXPECT_TRUE(near(at(250, 120), Color4B(128, 0, 127, 255)));
  EXPECT_TRUE(near(at(250, 151), kBlue));
  // The gradient runs over the 100 rows from y 300 to 400, about 2.5 levels a row. A sample near
  // either end is therefore already a few levels off the pure colour, which the default tolerance
  // of 3 might not forgive.
  EXPECT_TRUE(near(at(650, 398), kWhite, 8)) << "start colour at the top";
  EXPECT_TRUE(near(at(650, 301), Color4B::BLACK, 8));
  EXPECT_TRUE(near(at(650, 350), Color4B(128, 128, 128, 255), 8));
}

// --------------------------------------------------------- texture rects ----

TEST_F(RenderTest, OversizedTextureRectRepeatsThePicture) {
  // 4 x 4: red left half, green right half, top row yellow.
  writePicture("stripe.png", 4, 4, [](int x, int y) { return y == 0 ? kYellow : x < 2 ? kRed : kGreen; });
  Sprite* sprite = Sprite::create("stripe.png");
  // The rect is larger than the 4 x 4 picture: 16 x 8 needs four tiles across and two down, eight
  // in all.
  sprite->setTextureRect(Rect(0, 0, 16, 8));
  EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
  sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  sprite->setPosition(100, 100);  // image rows run down from y 107
  // Nearest sampling keeps neighbouring texels from mixing, so each tile shows the exact colours
  // of a picture only four pixels wide.
  sprite->getTexture()->setAliasTexParameters();
  scene()->addChild(sprite);
  draw();
  for (int tile = 0; tile < 4; ++tile) {
    SCOPED_TRACE(tile);
    // Image row 0 lies at y 107, so y 105 is row 2, below the yellow line. The second row of tiles
    // starts at y 103, where yellow shows again, and y 101 is its row 2.
    EXPECT_TRUE(near(at(100 + 4 * tile, 105), kRed));
    EXPECT_TRUE(near(at(103 + 4 * tile, 105), kGreen));
    EXPECT_TRUE(near(at(100 + 4 * tile, 101), kRed)) << "second row of tiles";
    EXPECT_TRUE(near(at(101 + 4 * tile, 103), kYellow)) << "top row of the second tile row";
  }
  EXPECT_TRUE(near(at(116, 105), Color4B::BLACK));
  // A lower bound: at least one copy for each of the eight tiles.
  EXPECT_GE(renderer_->getFrameStats().copies, 8u);
}

TEST_F(RenderTest, RotatedSheetFrameShowsUpright) {
  // The frame is 40 x 20 upright (green top-left corner); the sheet stores it
  // turned clockwise at (8, 4) as 20 x 40, so its green corner is top-right.
  writePicture("sheet.png", 64, 64, [](int x, int y) {
    // The stored block is x 8..28, y 4..44, 20 wide and 40 high, although the sheet lists the
    // upright size 40 x 20. The yellow around it would show up if the region were read without
    // swapping the sides.
    if (x < 8 || y < 4 || x >= 28 || y >= 44) return kYellow;
    return (x >= 18 && y < 14) ? kGreen : kBlue;
  });
  std::ofstream(root_ / "sheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>corner.png</key><dict>
      <key>frame</key><string>{{8,4},{40,20}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{40,20}</string>
    </dict>
    <key>trimmed.png</key><dict>
      <key>frame</key><string>{{8,4},{20,20}}</string>
      <key>offset</key><string>{5,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{40,20}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
  // The plist is complete on disk by now: the temporary stream that wrote it was closed at the end
  // of its statement.
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
  Sprite* sprite = Sprite::createWithSpriteFrameName("corner.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
  sprite->setPosition(480, 320);  // box x 460..500, y 310..330
  scene()->addChild(sprite);
  // Trimmed: a 20 x 20 region in a 40 x 20 original, 5 right of centre:
  // covers x 15..35 of the original.
  Sprite* trimmed = Sprite::create("#trimmed.png");
  // There is no file of this name in the resource root. The leading # makes create() look the rest
  // of the name up among the registered frames.
  ASSERT_NE(trimmed, nullptr);
  // The size is that of the untrimmed original, not of the 20 x 20 region, so anchors and layout
  // treat a trimmed picture like a whole one.
  EXPECT_EQ(trimmed->getContentSize(), Size(40, 20));
  trimmed->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  trimmed->setPosition(100, 100);
  scene()->addChild(trimmed);
  draw();
  EXPECT_TRUE(near(at(462, 327), kGreen));
  EXPECT_TRUE(near(at(497, 327), kBlue));
  EXPECT_TRUE(near(at(462, 312), kBlue));
  EXPECT_TRUE(near(at(497, 312), kBlue));
  EXPECT_TRUE(near(at(501, 320), Color4B::BLACK));
  // With the offset the region's centre is at 20 + 5 = 25 in the original, so it covers 15 to 35,
  // here x 115..135. The samples are taken near the bottom because the upper right part of this
  // region contains the green corner.
  EXPECT_TRUE(near(at(114, 102), Color4B::BLACK));
  EXPECT_TRUE(near(at(116, 102), kBlue));
  EXPECT_TRUE(near(at(134, 102), kBlue));
  EXPECT_TRUE(near(at(136, 102), Color4B::BLACK));
}

TEST_F(RenderTest, BadSheetsAreRefusedAndLogged) {
  std::vector<std::string> lines;
  log::setSink([&](LogLevel, const std::string&, const std::string& text) { lines.push_back(text); });
  std::ofstream(root_ / "broken.plist") << "<plist><dict><key>frames</key>";
  std::ofstream(root_ / "lost.plist") << R"(<plist version="1.0"><dict><key>frames</key><dict/>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>nowhere.png</string></dict></dict></plist>)";
  auto* cache = SpriteFrameCache::getInstance();
  // Three ways to fail: no file, XML that breaks off, and a well-formed sheet whose picture does
  // not exist. In each case some log line must name the sheet itself, which matters for the last,
  // where the missing file is another one.
  for (const char* file : {"missing.plist", "broken.plist", "lost.plist"}) {
    SCOPED_TRACE(file);
    lines.clear();
    EXPECT_FALSE(cache->addSpriteFramesWithFile(file));
    bool named = false;
    for (const auto& l : lines) named = named || l.find(file) != std::string::npos;
    EXPECT_TRUE(named);
  }
  // A refused sheet must leave nothing registered behind it, not even a part of its frames.
  EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
  EXPECT_EQ(cache->getSpriteFrameByName("nothing.png"), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
}

TEST_F(RenderTest, FramesOutsideTheirTextureAreSkipped) {
  writeSolid("small.png", 16, 16, kRed);
  std::ofstream(root_ / "small.plist") << R"(<plist version="1.0"><dict><key>frames</key><dict>
    <key>ok.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string></dict>
    <key>past.png</key><dict><key>frame</key><string>{{8,8},{16,16}}</string></dict>
  </dict><key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>small.png</string></dict></dict></plist>)";
  auto* cache = SpriteFrameCache::getInstance();
  // One bad frame does not refuse the sheet. The second frame starts at 8 and is 16 wide, so it
  // would end at 24 in a picture of 16, and only that one is left out.
  ASSERT_TRUE(cache->addSpriteFramesWithFile("small.plist"));
  EXPECT_NE(cache->findSpriteFrame("ok.png"), nullptr);
  EXPECT_EQ(cache->findSpriteFrame("past.png"), nullptr);
  // Takes away the sheet's frames and also the note that the sheet is loaded.
  cache->removeSpriteFramesFromFile("small.plist");
  EXPECT_EQ(cache->findSpriteFrame("ok.png"), nullptr);
  EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("small.plist"));
}

// A sheet's picture is read when the sheet registers and decoded only when a
// frame of it is first drawn; a picture whose data turns out undecodable then
// logs its name and draws nothing.
TEST_F(RenderTest, SheetPicturesDecodeWhenFirstDrawn) {
  writeSolid("late.png", 16, 16, kRed);
  writeSolid("damaged.png", 16, 16, kGreen);
  {
    // Break the pixel data but not the chunk layout: only decoding can tell.
    std::fstream f(root_ / "damaged.png", std::ios::in | std::ios::out | std::ios::binary);
    // Stream buffer iterators read to the end without setting the stream's end flag, so the same
    // stream can seek and write afterwards. The seek is also required between reading and writing.
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The chunk data begins four bytes after the start of the tag. Two more are skipped to keep
    // the compression header, so the damage lands in the compressed data while the picture's size,
    // stored in an earlier chunk, stays readable.
    f.seekp(static_cast<std::streamoff>(idat + 6));
    f.write("\xff\xff\xff\xff", 4);
  }
  for (const char* name : {"late", "damaged"}) {
    std::ofstream(root_ / (std::string(name) + ".plist"))
        << R"(<plist version="1.0"><dict><key>frames</key><dict><key>)" << name
        << R"(_frame.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string></dict></dict>
      <key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>)" << name
        << R"(.png</string></dict></dict></plist>)";
  }
  std::vector<std::string> errors;
  log::setSink([&](LogLevel level, const std::string&, const std::string& text) {
    if (level == LogLevel::Error) errors.push_back(text);
  });
  auto* cache = SpriteFrameCache::getInstance();
  ASSERT_TRUE(cache->addSpriteFramesWithFile("late.plist"));
  ASSERT_TRUE(cache->addSpriteFramesWithFile("damaged.plist"));
  // No error yet, although one picture is already broken: registering a sheet does not decode its
  // pixels.
  EXPECT_TRUE(errors.empty());
  Sprite* late = Sprite::createWithSpriteFrameName("late_frame.png");
  Sprite* damaged = Sprite::createWithSpriteFrameName("damaged_frame.png");
  ASSERT_NE(late, nullptr);
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(late->getContentSize(), Size(16, 16)) << "the size comes from the file's header";
  late->setPosition(100, 100);
  damaged->setPosition(200, 100);
  scene()->addChild(late);
  scene()->addChild(damaged);
  draw();
  EXPECT_TRUE(near(at(100, 100), kRed));
  EXPECT_TRUE(near(at(200, 100), Color4B::BLACK));
  // Exactly one error, from the first draw, and it names the picture rather than the frame. The
  // sound sprite in the same scene is drawn as usual.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("damaged.png"), std::string::npos) << errors[0];
  draw();
  EXPECT_EQ(errors.size(), 1u) << "a failed picture is tried once";
}

// ----------------------------------------------------------- the caches ----

TEST_F(RenderTest, MissingPictureLogsAndYieldsNull) {
  std::vector<std::string> lines;
  log::setSink([&](LogLevel level, const std::string&, const std::string& text) {
    if (level == LogLevel::Error) lines.push_back(text);
  });
  std::ofstream(root_ / "garbage.png") << "not a picture";
  // A small file that declares 30000 x 30000 pixels is refused before decoding.
  writeSolid("huge.png", 1, 1, Color4B{1, 2, 3, 255});
  {
    std::fstream f(root_ / "huge.png", std::ios::in | std::ios::out | std::ios::binary);
    // A PNG starts with an 8-byte signature, then the length and type of the header chunk, 4 bytes
    // each, so the width begins at byte 16 and the height follows. Both are big-endian: 0x7530 is
    // 30000.
    f.seekp(16);
    const char size[8] = {0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30};
    f.write(size, sizeof size);
  }
  // Cut short: the decoder would read on past the end of its input.
  writeSolid("whole.png", 4, 4, Color4B{1, 2, 3, 255});
  {
    std::ifstream in(root_ / "whole.png", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing chunk of a PNG is 12 bytes long, so cutting 20 removes it and the end of the
    // chunk before it.
    std::ofstream(root_ / "cut.png", std::ios::binary) << whole.substr(0, whole.size() - 20);
  }
  for (const char* file : {"nowhere.png", "garbage.png", "huge.png", "cut.png"}) {
    SCOPED_TRACE(file);
    // Cleared for each file so that the first line belongs to this failure and not to the one
    // before.
    lines.clear();
    EXPECT_EQ(TextureCache::getInstance()->addImage(file), nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(file), std::string::npos);
    if (std::string(file) == "huge.png") {
      EXPECT_NE(lines[0].find("30000x30000"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(Sprite::create(file), nullptr);
  }
  // Failed loads leave no entry in the cache.
  EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

// The game's own decoder gives SDL_image's pixels for every picture the game
// ships (RGB and RGBA PNG, JPEG), in the layout textures take, and for noisy
// pictures libpng writes with every row filter (the quick path unfilters them).
TEST_F(RenderTest, DecoderMatchesSdlImage) {
  // A fixed start value gives the same noise on each run, so a mismatch can be reproduced.
  std::uint32_t seed = 12345;
  const auto noise = [&seed] {
    // Unsigned arithmetic wraps modulo 2^32, which this generator relies on. The byte is taken
    // from the upper half because the low bits of such a sequence repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  std::vector<fs::path> pictures;
  for (const auto& [name, format] : {std::pair{"noise_rgba.png", SDL_PIXELFORMAT_ABGR8888},
                                     std::pair{"noise_rgb.png", SDL_PIXELFORMAT_RGB24}}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 61, 37, 32, format);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < s->h; ++y) {
      // In the RGB picture a row holds 61 * 3 = 183 bytes, not a multiple of four, so rows may be
      // padded and must be found through the pitch.
      auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
      // Smooth runs between noisy ones, so every filter wins some rows.
      for (int x = 0; x < s->w * s->format->BytesPerPixel; ++x)
        row[x] = y % 3 == 0 ? noise() : static_cast<std::uint8_t>(x * 3 + y);
    }
    ASSERT_EQ(IMG_SavePNG(s, (root_ / name).string().c_str()), 0);
    SDL_FreeSurface(s);
    pictures.push_back(root_ / name);
  }
  for (const auto& entry : fs::recursive_directory_iterator(WF_TEST_RES_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".png" || ext == ".jpg") pictures.push_back(entry.path());
  }
  // Guards against a wrong or empty resource folder, where the comparison would pass with next to
  // nothing to compare.
  EXPECT_GT(pictures.size(), 100u);
  for (const fs::path& path : pictures) {
    SCOPED_TRACE(path.string());
    // The decoder takes a name relative to the resource root, so the root is moved to the folder
    // of each picture in turn and set back to the scratch folder after the loop.
    FileUtils::getInstance()->setResourceRoot(path.parent_path().string());
    const SurfacePtr ours = decodeImageFile(path.filename().string());
    ASSERT_NE(ours, nullptr);
    ASSERT_EQ(ours->format->format, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // SDL_image returns whatever layout suits the file. Converting to ARGB8888 makes the bytes
    // comparable with the decoder's result.
    SDL_Surface* theirs = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(ours->w, theirs->w);
    ASSERT_EQ(ours->h, theirs->h);
    for (int y = 0; y < ours->h; ++y) {
      const auto* a = static_cast<const std::uint8_t*>(ours->pixels) + y * ours->pitch;
      const auto* b = static_cast<const std::uint8_t*>(theirs->pixels) + y * theirs->pitch;
      // Only width * 4 bytes are compared, since the two surfaces may have different pitches and
      // the padding means nothing. The first differing row ends the check, which keeps the report
      // to one entry per picture.
      if (std::memcmp(a, b, static_cast<std::size_t>(ours->w) * 4) != 0) {
        ADD_FAILURE() << "row " << y << " differs";
        break;
      }
    }
    SDL_FreeSurface(theirs);
  }
  FileUtils::getInstance()->setResourceRoot(root_.string());
}

TEST_F(RenderTest, PicturesAreCachedByFile) {
  writeSolid("red.png", 4, 4, kRed);
  TextureCache* cache = TextureCache::getInstance();
  Texture2D* first = cache->addImage("red.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getPixelsWide(), 4);
  EXPECT_EQ(first->getPath(), "red.png");
  // The second request returns the same object, so one file means one texture however often it is
  // asked for.
  EXPECT_EQ(cache->addImage("red.png"), first);
  EXPECT_EQ(cache->getTextureForKey("red.png"), first);
  {
    RefPtr<Sprite> user = Sprite::createWithTexture(first);
    // The sprite holds a reference to the texture, so the cache is not its only owner and must
    // keep it.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("red.png"), first) << "still used by a sprite";
  }
  // The handle is gone, but the pool still holds the autoreleased sprite and through it the
  // texture. Only after this drain is the picture unused.
  drainCurrentPool();
  cache->removeUnusedTextures();
  EXPECT_EQ(cache->getTextureForKey("red.png"), nullptr);
}

TEST_F(RenderTest, AsyncLoadCompletesOnTheMainThread) {
  writeSolid("red.png", 8, 8, kRed);
  TextureCache* cache = TextureCache::getInstance();
  std::vector<Texture2D*> got;
  int missingCalls = 0;
  cache->addImageAsync("red.png", [&](Texture2D* t) { got.push_back(t); });
  cache->addImageAsync("red.png", [&](Texture2D* t) { got.push_back(t); });  // shares the decode
  cache->addImageAsync("nowhere.png", [&](Texture2D* t) {
    EXPECT_EQ(t, nullptr);
    ++missingCalls;
  });
  EXPECT_TRUE(got.empty()) << "never inside the request for an uncached picture";
  // Callbacks run inside processAsyncCompletions on this thread, so the locals they change need no
  // lock. The loop gives up after 500 rounds of at least 2 ms, so a load that never completes
  // fails the checks below and does not hang the test.
  for (int i = 0; i < 500 && cache->getPendingAsyncCount() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    cache->processAsyncCompletions();
  }
  ASSERT_EQ(got.size(), 2u);
  ASSERT_NE(got[0], nullptr);
  // Both requests for the same file receive the same texture, and it is the one the cache now
  // holds.
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0], cache->getTextureForKey("red.png"));
  EXPECT_EQ(missingCalls, 1);

  Texture2D* immediate = nullptr;
  cache->addImageAsync("red.png", [&](Texture2D* t) { immediate = t; });
  EXPECT_EQ(immediate, got[0]) << "a cached picture completes inside the request";
}

TEST_F(RenderTest, AsyncLoadsPendingAtShutdownAreDropped) {
  writeSolid("red.png", 8, 8, kRed);
  bool called = false;
  // Nothing here pumps the completions, so the request stays pending even if the loader has
  // already decoded the picture.
  TextureCache::getInstance()->addImageAsync("red.png", [&](Texture2D*) { called = true; });
  renderer_.reset();  // joins the loader; no callback afterwards, nothing leaks
  EXPECT_FALSE(called);
  EXPECT_EQ(Renderer::getCurrent(), nullptr);
  EXPECT_EQ(TextureCache::getInstance()->addImage("red.png"), nullptr) << "the inert cache refuses";
}

TEST_F(RenderTest, TexturesOutliveTheirRendererAsEmptyShells) {
  writeSolid("red.png", 8, 8, kRed);
  // The handle keeps the sprite, and with it the texture object, alive across the change of
  // renderer.
  RefPtr<Sprite> sprite = Sprite::create("red.png");
  renderer_.reset();
  ASSERT_NE(sprite->getTexture(), nullptr);
  // The texture object remains but its SDL texture is gone, since that belonged to the destroyed
  // renderer. Code that draws has to expect null here.
  EXPECT_EQ(sprite->getTexture()->getNative(), nullptr);
  renderer_ = Renderer::createOffscreen(64, 64);
  renderer_->beginFrame();
  renderer_->drawScene(sprite.get());  // draws nothing, touches nothing freed
  renderer_->endFrame();
  EXPECT_EQ(renderer_->getFrameStats().copies, 0u);
}

// ----------------------------------------------------- design mapping ----

TEST_F(RenderTest, TheDesignFitsTheTarget) {
  struct Case {
    int w, h;
    float scale, visibleWidth, bar;
  };
  // The scale is the smaller of w / 960 and h / 640. At 1136 x 640 that is 1, and the spare width
  // becomes visible area. At 800 x 800 it is 0.833, the design takes 533.3 rows, and the remaining
  // 266.7 are split into two bars of 133.3. So wide targets show more and tall ones get bars.
  for (const Case& c : {Case{960, 640, 1, 960, 0}, Case{1136, 640, 1, 1136, 0}, Case{480, 320, 0.5f, 960, 0},
                        Case{2048, 1536, 2048.0f / 960, 960, (1536 - 640 * 2048.0f / 960) / 2},
                        Case{800, 800, 800.0f / 960, 960, (800 - 640 * 800.0f / 960) / 2}}) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    auto r = Renderer::createOffscreen(c.w, c.h);
    ASSERT_NE(r, nullptr);
    r->setDesignResolution(960, 640);
    EXPECT_FLOAT_EQ(r->getScale(), c.scale);
    EXPECT_NEAR(r->getVisibleSize().width, c.visibleWidth, 0.01f);
    EXPECT_FLOAT_EQ(r->getVisibleSize().height, 640.0f);
    // Design y grows upward and target y downward, so the design's bottom edge lands at the target
    // height less the lower bar: 800 - 133.3 = 666.7 for the square target.
    const Vec2 p = r->designToTarget(Vec2(100, 0));
    EXPECT_FLOAT_EQ(p.x, 100 * c.scale);
    EXPECT_NEAR(p.y, static_cast<float>(c.h) - c.bar, 1e-3f);
    EXPECT_TRUE(r->targetToDesign(p).fuzzyEquals(Vec2(100, 0), 1e-3f));
    // Whatever is drawn over the whole design, the bars stay black.
    RefPtr<LayerColor> all = LayerColor::create(Color4B(200, 30, 30, 255), 960, 640);
    r->beginFrame();
    r->drawScene(all.get());
    EXPECT_TRUE(near(r->readPixel(c.w / 2, c.h / 2), Color4B(200, 30, 30, 255)));
    // Two cases have bars. The first and the last row of the target then lie inside them and must
    // not take the layer's colour.
    if (c.bar >= 1) {
      EXPECT_TRUE(near(r->readPixel(c.w / 2, 0), Color4B::BLACK));
      EXPECT_TRUE(near(r->readPixel(c.w / 2, c.h - 1), Color4B::BLACK));
    }
    r->endFrame();
  }
  // Until the design is set it is the target itself.
  auto plain = Renderer::createOffscreen(300, 200);
  EXPECT_FLOAT_EQ(plain->getScale(), 1.0f);
  EXPECT_FLOAT_EQ(plain->getVisibleSize().width, 300.0f);
  // An empty target is refused with null.
  EXPECT_EQ(Renderer::createOffscreen(0, 10), nullptr);
}

TEST_F(RenderTest, HalfSizeTargetScalesTheScene) {
  auto small = Renderer::createOffscreen(480, 320);
  small->setDesignResolution(960, 640);
  writeSolid("red.png", 20, 20, kRed);
  Sprite* sprite = Sprite::create("red.png");
  sprite->setPosition(100, 100);  // target 45..55, rows 265..275
  scene()->addChild(sprite);
  small->beginFrame();
  small->drawScene(scene());
  small->endFrame();
  // Target rows count from the top: design y 100 is 50 pixels above the bottom of a 320-row
  // target, so row 270 is the sprite's middle.
  EXPECT_TRUE(near(small->readPixel(50, 270), kRed));
  EXPECT_TRUE(near(small->readPixel(57, 270), Color4B::BLACK));
  EXPECT_TRUE(near(small->readPixel(50, 263), Color4B::BLACK));
}

// ------------------------------------------------- scissor and layers ----

// Draws a full-target solid quad of `color`.
void fill(DrawContext& context, Color4B color) {
  QuadCommand quad;
  // The quad covers the whole design area from its origin, so what limits it in a test is the
  // scissor or the layer active at the time.
  quad.size = Size(960, 640);
  quad.color = color;
  context.drawQuad(quad);
}

void fillRect(DrawContext& context, const Rect& r, Color4B color) {
  QuadCommand quad;
  quad.size = r.size;
  // Moves the quad's lower left corner to the rectangle's origin, in design coordinates with y
  // upward.
  quad.transform = AffineTransform::translation(r.origin.x, r.origin.y);
  quad.color = color;
  context.drawQuad(quad);
}

TEST_F(RenderTest, NestedScissorsIntersect) {
  renderer_->beginFrame();
  renderer_->pushScissor(Rect(100, 100, 200, 200));
  renderer_->pushScissor(Rect(200, 0, 200, 150));  // leaves x 200..300, y 100..150
  fill(*renderer_, kRed);
  renderer_->popScissor();
  // An empty area must block drawing and not count as no scissor at all. Otherwise this
  // full-screen green would cover the red and the black that are checked below.
  renderer_->pushScissor(Rect(600, 600, 0, 10));  // empty: draws nothing
  fill(*renderer_, kGreen);
  renderer_->popScissor();
  // Each pop restores the area before its push, so two pushes in force need two pops. This last
  // one lifts the outer scissor.
  renderer_->popScissor();
  renderer_->endFrame();
  EXPECT_TRUE(near(at(200, 100), kRed));
  EXPECT_TRUE(near(at(299, 149), kRed));
  EXPECT_TRUE(near(at(199, 120), Color4B::BLACK));
  EXPECT_TRUE(near(at(300, 120), Color4B::BLACK));
  EXPECT_TRUE(near(at(250, 150), Color4B::BLACK));
  EXPECT_TRUE(near(at(250, 99), Color4B::BLACK));
  EXPECT_TRUE(near(at(600, 600), Color4B::BLACK));
}

TEST_F(RenderTest, MaskedLayerKeepsOnlyThePassingPixels) {
  struct Case {
    bool inverted;
    Color4B inside, outside;
  };
  // Without inversion, content passes only where the mask is opaque enough. Inverted, the first
  // rectangle becomes a hole: blue shows through it, and elsewhere the half-transparent red blends
  // over the blue clear to (128, 0, 127).
  for (const Case& c : {Case{false, kRed, kBlue}, Case{true, kBlue, Color4B(128, 0, 127, 255)}}) {
    SCOPED_TRACE(c.inverted);
    renderer_->beginFrame(kBlue);
    renderer_->beginLayer();
    fillRect(*renderer_, Rect(100, 100, 100, 100), kWhite);
    // Alpha 40 is 40 / 255 = 0.16, under the 0.5 given to endLayerMasked, so this rectangle counts
    // as outside the mask although something was drawn there.
    fillRect(*renderer_, Rect(400, 100, 100, 100), Color4B(255, 255, 255, 40));  // below the threshold
    // Ends the layer without putting it on the screen. The returned number names it as a mask for
    // the content layer that follows.
    const int mask = renderer_->endLayerAsMask();
    renderer_->beginLayer();
    fill(*renderer_, Color4B(255, 0, 0, 128));
    fillRect(*renderer_, Rect(100, 100, 50, 100), kRed);
    renderer_->endLayerMasked(mask, c.inverted, 0.5f);
    renderer_->endFrame();
    EXPECT_TRUE(near(at(120, 150), c.inside)) << "opaque content inside the mask";
    EXPECT_TRUE(near(at(170, 150), c.inverted ? kBlue : Color4B(128, 0, 127, 255))) << "half-transparent content";
    EXPECT_TRUE(near(at(450, 150), c.outside)) << "mask alpha under the threshold";
    EXPECT_TRUE(near(at(700, 500), c.outside));
    // Two layers were opened but only the content is counted; the mask layer is not.
    EXPECT_EQ(renderer_->getFrameStats().layers, 1u);
  }
}

TEST_F(RenderTest, UnbalancedLayersAndScissorsEndWithTheFrame) {
  renderer_->beginFrame();
  renderer_->beginLayer();
  renderer_->pushScissor(Rect(0, 0, 10, 10));
  renderer_->endLayerMasked(12345, false, 0.0f);  // no such mask: drawn unmasked
  renderer_->beginLayer();
  renderer_->endFrame();  // logs, drops the open layer and the scissor
  renderer_->beginFrame();
  fill(*renderer_, kRed);
  renderer_->endFrame();
  // This point lies outside the 10 x 10 scissor left open in the frame before, so red here proves
  // that neither it nor the open layer reached the new frame.
  EXPECT_TRUE(near(at(500, 500), kRed));
  // With no layer open there is nothing to turn into a mask, and -1 says so.
  EXPECT_EQ(renderer_->endLayerAsMask(), -1);
}

// The window path on SDL's dummy video driver: same drawing, a picture that
// exists only inside the frame.
TEST(WindowRenderer, DrawsAndScreenshotsInsideTheFrame) {
  // SDL reads the driver hint when the video subsystem starts, so it has to be set before the next
  // line. The dummy driver needs no display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 480, 320, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    // The inner scope makes the renderer and then the pool go away before the window they belong
    // to is destroyed.
    AutoreleasePool pool;
    auto renderer = Renderer::createForWindow(window);
    ASSERT_NE(renderer, nullptr);
    renderer->setDesignResolution(960, 640);
    EXPECT_FALSE(renderer->isOffscreen());
    EXPECT_FLOAT_EQ(renderer->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(renderer->getVisibleSize().width, 960.0f);
    // The process id keeps test runs that share the temporary folder from writing over each
    // other's picture.
    const fs::path shot = fs::temp_directory_path() / ("wf_render_window_" + std::to_string(::getpid()) + ".png");
    renderer->beginFrame(kGreen);
    // At scale 0.5 the 100 unit square takes 50 pixels, at the bottom of a 320-row target, so row
    // 310 is red while the point (100, 100) keeps the clear colour.
    fillRect(*renderer, Rect(0, 0, 100, 100), kRed);  // target 0..50, rows 270..320
    EXPECT_TRUE(near(renderer->readPixel(10, 310), kRed));
    EXPECT_TRUE(near(renderer->readPixel(100, 100), kGreen));
    EXPECT_TRUE(renderer->saveScreenshot(shot.string()));
    renderer->endFrame();
    EXPECT_FALSE(renderer->saveScreenshot(shot.string())) << "after present the picture is gone";
    EXPECT_TRUE(fs::exists(shot));
    fs::remove(shot);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(LayerComposition, ThresholdAndStraightAlpha) {
  // Premultiplied half-transparent red (128, 0, 0, 128) becomes straight (255, 0, 0, 128).
  std::uint32_t layer[4] = {0x80800000u, 0xffffffffu, 0x80800000u, 0x00000000u};
  // Only the top byte, the alpha, matters here. The four pairs are: half content that passes,
  // opaque content that is cut, half content just over the threshold, and transparent content
  // under a full mask.
  const std::uint32_t mask[4] = {0xff000000u, 0x10000000u, 0x80000000u, 0xff000000u};
  LayerCompositor::composeMasked(layer, mask, 4, false, 0.5f);
  // The result replaces the layer's pixels in place. Straight red is 128 * 255 / 128 = 255, with
  // the alpha kept at 0x80.
  EXPECT_EQ(layer[0], 0x80ff0000u);
  EXPECT_EQ(layer[1], 0u) << "mask alpha 16/255 fails 0.5";
  EXPECT_EQ(layer[2], 0x80ff0000u) << "128/255 passes 0.5";
  // The mask passes, but the content has alpha 0. It must stay zero, as there is no alpha to
  // divide by.
  EXPECT_EQ(layer[3], 0u);
}

// ----------------------------------------------------------- fast paths ----

// The renderer's fast paths (unblended opaque copies and fills, flat colours
// as fills) against the plain blended path, on the same scene: `tolerance` is
// the largest channel difference allowed anywhere.
class FastPathTest : public RenderTest {
 protected:
  // Draws the same scene twice and gives back both pictures, the plain one through the argument.
  // The fast frame comes last, so the fast paths stay on and statistics read afterwards describe
  // that frame.
  std::vector<std::uint32_t> drawBoth(std::vector<std::uint32_t>& plain) {
    renderer_->setFastPaths(false);
    draw();
    plain = renderer_->readPixels();
    renderer_->setFastPaths(true);
    draw();
    return renderer_->readPixels();
  }
  static int largestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // Pictures of different size start at 256, more than two channels can ever differ, so no
    // tolerance used here lets them pass.
    int worst = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      // Takes the four bytes of the pixel one after another, alpha included.
      for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xffu) -
                                         static_cast<int>((b[i] >> shift) & 0xffu)));
      }
    }
    return worst;
  }
  // Returns null when the picture cannot be made and then adds nothing to the scene.
  Sprite* add(const std::string& file, float x, float y) {
    Sprite* s = Sprite::create(file);
    if (s) {
      s->setPosition(x, y);
      scene()->addChild(s);
    }
    return s;
  }
};

TEST_F(FastPathTest, OpaquePicturesLookTheSameUnblended) {
  // An opaque gradient, and a sheet whose left half is opaque and right half soft.
  writePicture("ground.png", 32, 32, [](int x, int y) {
    return Color4B(static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8), 90, 255);
  });
  writePicture("sheet.png", 64, 32, [](int x, int y) {
    return Color4B(200, static_cast<std::uint8_t>(y * 8), 40, x < 32 ? 255 : static_cast<std::uint8_t>(x * 3));
  });
  writePicture("disc.png", 24, 24, [](int x, int y) {
    // The alpha is 255 at the centre, falls with the squared distance and is 0 from a radius of 12
    // on, which gives soft pixels and a hard edge in one picture.
    const int d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
    return Color4B(250, 250, 250, static_cast<std::uint8_t>(d < 144 ? 255 - d : 0));
  });
  for (int i = 0; i < 12; ++i) {
    Sprite* tile = add("ground.png", 16.0f + 32.0f * static_cast<float>(i), 16.0f);
    ASSERT_NE(tile, nullptr);
  }
  add("ground.png", 100, 200)->setScale(1.7f);         // stretched under linear filtering
  add("ground.png", 200, 200)->setScaleX(-1.0f);       // mirrored
  add("ground.png", 300, 200)->setRotation(30.0f);     // turned: the ordinary path
  add("ground.png", 400, 200)->setColor(Color3B(120, 200, 255));  // tinted
  add("ground.png", 500, 200)->setOpacity(128);        // see-through: blended as before
  Sprite* left = add("sheet.png", 600, 200);
  // Both sprites come from the same picture, one rect fully opaque and the other soft. Judging
  // opacity by the whole picture, or by the wrong half, would change one of them.
  left->setTextureRect(Rect(0, 0, 32, 32));
  Sprite* right = add("sheet.png", 650, 200);
  right->setTextureRect(Rect(32, 0, 32, 32));
  add("sheet.png", 720, 200)->setScale(2.0f);
  for (int i = 0; i < 6; ++i) add("disc.png", 20.0f + 30.0f * static_cast<float>(i), 20.0f);  // soft over opaque
  // Upright quads off the pixel grid, halves included, take the short way to
  // the same pixels; so do negative positions.
  for (int i = 0; i < 24; ++i) {
    const float f = static_cast<float>(i);
    Sprite* soft = add("disc.png", 30.0f + 37.25f * f + 0.5f * static_cast<float>(i % 3), 300.0f + 0.37f * f);
    // Scales run from 0.5 to 1.25 in steps of 0.125, and the positions advance by 37.25, so edges
    // fall on many different fractions of a pixel.
    soft->setScale(0.5f + 0.125f * static_cast<float>(i % 7));
  }
  add("disc.png", -3.5f, 400.5f);
  LayerColor* solid = LayerColor::create(Color4B(30, 60, 90, 255), 100, 60);
  solid->setPosition(800, 400);
  scene()->addChild(solid);

  std::vector<std::uint32_t> plain;
  const std::vector<std::uint32_t> fast = drawBoth(plain);
  // Zero difference: the fast paths used in this scene may save work but may not change a single
  // channel.
  EXPECT_EQ(largestDifference(plain, fast), 0);
}

// A dimming mask: a flat picture stretched over the screen through the
// nine-slice path becomes one translucent fill. Blending a fill rounds a
// little differently from blending a copy: within 2 of 255 per channel.
TEST_F(FastPathTest, FlatMasksAreOneFillWithinRounding) {
  writePicture("backdrop.png", 96, 64, [](int x, int y) {
    return Color4B(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 3), 200, 255);
  });
  writeSolid("mask.png", 6, 6, Color4B(0, 0, 0, 255));
  // The border is three pixels wide and the flat middle spans 3 to 8, exactly the centre rect
  // given to the panel below. Its centre is therefore one colour, while the border has another.
  writePicture("framed.png", 12, 12, [](int x, int y) {
    return x < 3 || y < 3 || x > 8 || y > 8 ? Color4B(255, 255, 255, 160) : Color4B(20, 30, 40, 200);
  });
  add("backdrop.png", 480, 320)->setScale(10.0f);
  Scale9Sprite* mask = Scale9Sprite::create("mask.png", Rect(2, 2, 2, 2));
  ASSERT_NE(mask, nullptr);
  mask->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  mask->setContentSize(Size(960, 640));
  mask->setOpacity(150);
  scene()->addChild(mask);
  Scale9Sprite* panel = Scale9Sprite::create("framed.png", Rect(3, 3, 6, 6));
  ASSERT_NE(panel, nullptr);
  panel->setContentSize(Size(300, 200));
  panel->setPosition(480, 320);
  panel->setColor(Color3B(200, 180, 255));
  scene()->addChild(panel);

  std::vector<std::uint32_t> plain;
  const std::vector<std::uint32_t> fast = drawBoth(plain);
  EXPECT_LE(largestDifference(plain, fast), 2);
  // The counter comes from the second, fast frame. Without this check the comparison would also
  // pass if no fill had been used at all.
  EXPECT_GT(renderer_->getFrameStats().solids, 0u) << "the flat centres are drawn as fills";
}

// A dialog over a screen, drawn frame after frame with the frame cache and
// without: every frame the same picture, pixel for pixel, whether nothing
// moved, only the top moved, or something under the kept part changed.
TEST_F(FastPathTest, FrameCacheDrawsTheSamePictures) {
  writePicture("backdrop.png", 96, 64, [](int x, int y) {
    return Color4B(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 3), 200, 255);
  });
  writeSolid("mask.png", 6, 6, Color4B(0, 0, 0, 255));
  writePicture("disc.png", 24, 24, [](int x, int y) {
    const int d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
    return Color4B(250, 240, 90, static_cast<std::uint8_t>(d < 144 ? 255 - d : 0));
  });
  Sprite* backdrop = add("backdrop.png", 480, 320);
  ASSERT_NE(backdrop, nullptr);
  backdrop->setScale(10.0f);
  ScissorNode* clip = ScissorNode::create();
  clip->setContentSize(Size(200, 100));
  clip->setPosition(100, 100);
  scene()->addChild(clip);
  Sprite* clipped = Sprite::create("disc.png");
  clipped->setScale(8.0f);
  clip->addChild(clipped);
  // A stencilled part: an offscreen layer and its mask lie in the kept part too.
  Sprite* stencil = Sprite::create("disc.png");
  stencil->setScale(4.0f);
  ClippingNode* stencilled = ClippingNode::create(stencil);
  stencilled->setPosition(700, 450);
  scene()->addChild(stencilled);
  Sprite* behind = Sprite::create("backdrop.png");
  stencilled->addChild(behind);
  Scale9Sprite* mask = Scale9Sprite::create("mask.png", Rect(2, 2, 2, 2));
  mask->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  mask->setContentSize(Size(960, 640));
  mask->setOpacity(150);
  scene()->addChild(mask);
  // Added last, so it is drawn over everything else and can move without changing what lies
  // beneath it.
  Sprite* pulse = add("disc.png", 480, 320);
  ASSERT_NE(pulse, nullptr);

  struct Step {
    const char* what;
    std::function<void()> change;
    bool fromSnapshot;  // the cached frame started from a snapshot
  };
  // A snapshot takes two frames: one in which a leading part of the scene is found unchanged and
  // kept, and a later one that starts from it. So after each change below the top the next frame
  // is drawn in full, and the two still steps at the end show the recovery, first false, then
  // true.
  const Step steps[] = {
      {"first frame", [] {}, false},
      {"same again: kept now", [] {}, false},
      {"same again", [] {}, true},
      {"the top moves: what lies under it is kept", [&] { pulse->setScale(1.5f); }, false},
      {"the top moves again", [&] { pulse->setPosition(500, 300); }, true},
      {"and again", [&] { pulse->setScale(2.0f); }, true},
      {"the backdrop is tinted", [&] { backdrop->setColor(Color3B(200, 255, 255)); }, false},
      {"inside the clip moves", [&] { clipped->setPosition(10, 0); }, false},
      {"the mask fades", [&] { mask->setOpacity(120); }, false},
      {"the stencil turns", [&] { stencil->setRotation(20.0f); }, false},
      {"what it shows moves", [&] { behind->setPosition(5, 5); }, false},
      {"still", [] {}, false},
      {"still, kept", [] {}, true},
  };
  // Changes add up from step to step. Each scene is drawn without the cache for reference, then
  // with it. What the cache kept survives being switched off in between, as later steps start from
  // a snapshot made in an earlier one.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    draw();
    ASSERT_EQ(renderer_->getFrameStats().layers, 1u) << "the stencilled part draws through a layer";
    const std::vector<std::uint32_t> full = renderer_->readPixels();
    // Read before the second draw, which replaces the count with its own.
    const std::size_t visits = renderer_->getVisitedNodeCount();
    renderer_->setFrameCache(true);
    draw();
    renderer_->setFrameCache(false);
    EXPECT_EQ(largestDifference(full, renderer_->readPixels()), 0);
    EXPECT_EQ(renderer_->getVisitedNodeCount(), visits) << "the fingerprinting pass is not counted";
    // Checks that the snapshot was used when expected and also that it was not used when the kept
    // part had changed.
    EXPECT_EQ(renderer_->getFrameStats().cached > 0, step.fromSnapshot);
  }
}

// ---------------------------------------------------------- screenshots ----

TEST_F(RenderTest, ScreenshotIsThePictureDrawn) {
  writeSolid("red.png", 20, 20, kRed);
  Sprite* sprite = Sprite::create("red.png");
  sprite->setPosition(100, 100);
  scene()->addChild(sprite);
  draw(Color4B(0, 0, 255, 0));  // a transparent clear still saves opaque, as a window shows it
  const fs::path shot = root_ / "shot.png";
  ASSERT_TRUE(renderer_->saveScreenshot(shot.string()));
  SDL_Surface* loaded = IMG_Load(shot.string().c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(argb, nullptr);
  EXPECT_EQ(argb->w, 960);
  EXPECT_EQ(argb->h, 640);
  // Saved images count rows from the top, so design y 100 is row 639 - 100 = 539. The row is found
  // through the pitch in bytes.
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch)[x];
  };
  EXPECT_EQ(pixel(100, 539), 0xffff0000u);
  // The clear colour had alpha 0, yet the file holds 0xff in the top byte.
  EXPECT_EQ(pixel(10, 10), 0xff0000ffu);
  SDL_FreeSurface(argb);

  // The folders do not exist and are not created: the call reports failure through its result.
  EXPECT_FALSE(renderer_->saveScreenshot((root_ / "no" / "such" / "dir" / "x.png").string()));
}

}  // namespace
