// Nine-slice sprites, progress timers (radial and bar, with their actions),
// drawing nodes and polygon triangulation, drawn offscreen and probed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/DrawNode.h"
#include "engine/render/ProgressActions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Triangulation.h"
#include "engine/scene/Node.h"
#include "support/LogCapture.h"
#include "support/OffscreenFixture.h"

using namespace engine;

namespace {

constexpr Color4B kBlack = Color4B::BLACK;

bool near(const Color4B& a, const Color4B& b, int tolerance = 8) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string str(const Color4B& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A picture made of a grid of solid cells, colours row by row from the top.
// With `rotated` the picture is stored turned 90 degrees clockwise, the way
// sheets keep rotated frames.
SDL_Surface* makeGrid(int cellW, int cellH, int cols, int rows, const std::vector<Color4B>& colours, bool rotated) {
  const int w = cellW * cols, h = cellH * rows;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, rotated ? h : w, rotated ? w : h, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<std::uint32_t*>(s->pixels);
  for (int v = 0; v < h; ++v) {
    for (int u = 0; u < w; ++u) {
      const Color4B& c = colours[static_cast<std::size_t>((v / cellH) * cols + (u / cellW))];
      const std::uint32_t value =
          (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
      // Upright (u, v) lies at (h - 1 - v, u) once turned clockwise.
      const int x = rotated ? h - 1 - v : u, y = rotated ? u : v;
      px[y * (s->pitch / 4) + x] = value;
    }
  }
  return s;
}

class EffectsTest : public OffscreenFixture<200, 200> {
 protected:
  Texture2D* texture(SDL_Surface* surface) {
    Texture2D* t = Texture2D::createWithSurface(surface, "generated");
    SDL_FreeSurface(surface);
    return t;
  }
};

// ---- Scale9Sprite ----

const std::vector<Color4B> kNine = {{255, 0, 0, 255},   {0, 255, 0, 255},     {0, 0, 255, 255},
                                    {255, 255, 0, 255}, {255, 0, 255, 255},   {0, 255, 255, 255},
                                    {255, 128, 0, 255}, {128, 255, 128, 255}, {255, 255, 255, 255}};

// Builds a 3 x 3 picture whose columns are widths[0..2] and rows heights[0..2]
// (top first), cell i coloured kNine[i].
SDL_Surface* makeNine(const int widths[3], const int heights[3], bool rotated) {
  const int w = widths[0] + widths[1] + widths[2], h = heights[0] + heights[1] + heights[2];
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, rotated ? h : w, rotated ? w : h, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<std::uint32_t*>(s->pixels);
  for (int v = 0; v < h; ++v) {
    const int row = v < heights[0] ? 0 : v < heights[0] + heights[1] ? 1 : 2;
    for (int u = 0; u < w; ++u) {
      const int col = u < widths[0] ? 0 : u < widths[0] + widths[1] ? 1 : 2;
      const Color4B& c = kNine[static_cast<std::size_t>(row * 3 + col)];
      const std::uint32_t value = 0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
      const int x = rotated ? h - 1 - v : u, y = rotated ? u : v;
      px[y * (s->pitch / 4) + x] = value;
    }
  }
  return s;
}

// Corners keep their size when stretched, edges stretch along their length,
// the centre both ways; the same from a frame the sheet stored rotated.
TEST_F(EffectsTest, NineSliceCornersKeepTheirSize) {
  // Caps: left 6, top 10, right 14, bottom 16 around a 20 x 14 centre.
  const int widths[3] = {6, 20, 14}, heights[3] = {10, 14, 16};
  const Rect insets(6, 10, 20, 14);
  for (bool rotated : {false, true}) {
    SCOPED_TRACE(rotated ? "rotated frame" : "upright frame");
    root_->removeAllChildren();
    Texture2D* tex = texture(makeNine(widths, heights, rotated));
    SpriteFrame* frame = SpriteFrame::create(tex, Rect(0, 0, 40, 40), rotated, Vec2::ZERO, Size(40, 40));
    Scale9Sprite* box = Scale9Sprite::createWithSpriteFrame(frame, insets);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), Size(40, 40));
    box->setPreferredSize(Size(120, 80));
    box->setAnchorPoint(Vec2::ZERO);
    box->setPosition(10, 10);
    root_->addChild(box);
    render();
    // Target columns [0,6] [6,106] [106,120]; rows from the top [70,80] [16,70] [0,16].
    const float xs[3] = {3, 56, 113}, ys[3] = {75, 43, 8};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        const Color4B p = probe(10 + xs[col], 10 + ys[row]);
        EXPECT_TRUE(near(p, kNine[static_cast<std::size_t>(row * 3 + col)]))
            << "cell " << row << "," << col << ": " << str(p);
      }
    }
    // Exact corner extents: the top-left corner is 6 wide and 10 tall...
    EXPECT_TRUE(near(probe(10 + 5, 10 + 79), kNine[0]));
    EXPECT_TRUE(near(probe(10 + 7, 10 + 79), kNine[1]));
    EXPECT_TRUE(near(probe(10 + 1, 10 + 71), kNine[0]));
    EXPECT_TRUE(near(probe(10 + 1, 10 + 69), kNine[3]));
    // ... and the bottom-right one 14 x 16.
    EXPECT_TRUE(near(probe(10 + 107, 10 + 15), kNine[8]));
    EXPECT_TRUE(near(probe(10 + 105, 10 + 15), kNine[7]));
    EXPECT_TRUE(near(probe(10 + 119, 10 + 17), kNine[5]));
    EXPECT_TRUE(near(probe(10 + 121, 10 + 5), kBlack));
  }
}

TEST_F(EffectsTest, NineSliceZeroInsetsCutThirdsAndSmallSizesShrinkTheCaps) {
  const int thirds[3] = {10, 10, 10};
  Texture2D* tex = texture(makeNine(thirds, thirds, false));
  Scale9Sprite* box = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(tex, Rect(0, 0, 30, 30)), Rect::ZERO);
  box->setAnchorPoint(Vec2::ZERO);
  box->setPosition(20, 20);
  box->setPreferredSize(Size(90, 60));
  root_->addChild(box);
  render();
  EXPECT_TRUE(near(probe(20 + 9, 20 + 51), kNine[0]));
  EXPECT_TRUE(near(probe(20 + 11, 20 + 51), kNine[1]));
  EXPECT_TRUE(near(probe(20 + 45, 20 + 30), kNine[4]));
  EXPECT_TRUE(near(probe(20 + 81, 20 + 9), kNine[8]));

  // Smaller than both caps: each cap gets half, the middle vanishes.
  box->setPreferredSize(Size(10, 10));
  render();
  EXPECT_TRUE(near(probe(20 + 2, 20 + 7), kNine[0]));
  EXPECT_TRUE(near(probe(20 + 7, 20 + 7), kNine[2]));
  EXPECT_TRUE(near(probe(20 + 2, 20 + 2), kNine[6]));
  EXPECT_TRUE(near(probe(20 + 7, 20 + 2), kNine[8]));
  EXPECT_TRUE(near(probe(20 + 11, 20 + 5), kBlack));
}

// A trimmed frame is sliced in its untrimmed picture: here the kept region is
// exactly the centre third, so only the stretched centre shows.
TEST_F(EffectsTest, NineSliceOfATrimmedFrame) {
  const int ten[3] = {10, 0, 0};
  Texture2D* tex = texture(makeNine(ten, ten, false));  // 10 x 10 of kNine[0]
  SpriteFrame* frame = SpriteFrame::create(tex, Rect(0, 0, 10, 10), false, Vec2::ZERO, Size(30, 30));
  Scale9Sprite* box = Scale9Sprite::createWithSpriteFrame(frame, Rect::ZERO);
  EXPECT_EQ(box->getContentSize(), Size(30, 30));
  box->setAnchorPoint(Vec2::ZERO);
  box->setPosition(20, 20);
  box->setPreferredSize(Size(90, 60));
  root_->addChild(box);
  render();
  EXPECT_TRUE(near(probe(20 + 45, 20 + 30), kNine[0]));
  EXPECT_TRUE(near(probe(20 + 11, 20 + 11), kNine[0]));
  EXPECT_TRUE(near(probe(20 + 79, 20 + 49), kNine[0]));
  EXPECT_TRUE(near(probe(20 + 8, 20 + 30), kBlack));
  EXPECT_TRUE(near(probe(20 + 45, 20 + 52), kBlack));
  EXPECT_TRUE(near(probe(20 + 85, 20 + 5), kBlack));
}

TEST_F(EffectsTest, NineSliceWithoutPictureLogsAndDrawsNothing) {
  LogCapture logs;
  Scale9Sprite* box = Scale9Sprite::createWithSpriteFrameName("icon/no_such_tips.png", Rect(30, 30, 12, 14));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(logs.has("icon/no_such_tips.png"));
  box->setPreferredSize(Size(300, 200));
  EXPECT_EQ(box->getContentSize(), Size(300, 200));
  box->setPosition(100, 100);
  root_->addChild(box);
  render();
  EXPECT_TRUE(near(probe(100, 100), kBlack));
}

// ---- ProgressTimer ----

// A 100 x 100 picture in four coloured quadrants.
const Color4B kTL{255, 0, 0, 255}, kTR{0, 255, 0, 255}, kBL{0, 0, 255, 255}, kBR{255, 255, 0, 255};

class ProgressTest : public EffectsTest {
 protected:
  // A timer over the quadrant picture, its centre at the canvas centre (100, 100).
  ProgressTimer* timer(bool rotated = false) {
    Texture2D* tex = texture(makeGrid(50, 50, 2, 2, {kTL, kTR, kBL, kBR}, rotated));
    Sprite* sprite = Sprite::createWithSpriteFrame(
        SpriteFrame::create(tex, Rect(0, 0, 100, 100), rotated, Vec2::ZERO, Size(100, 100)));
    ProgressTimer* t = ProgressTimer::create(sprite);
    t->setPosition(100, 100);
    root_->addChild(t);
    return t;
  }
  // What the probe at (100 + dx, 100 + dy) shows: the quadrant's colour or black.
  void expectAt(float dx, float dy, bool filled) {
    const Color4B expected = !filled ? kBlack : dy > 0 ? (dx < 0 ? kTL : kTR) : (dx < 0 ? kBL : kBR);
    const Color4B p = probe(100 + dx, 100 + dy);
    EXPECT_TRUE(near(p, expected, 12)) << "at (" << dx << "," << dy << ") got " << str(p) << " want " << str(expected);
  }
};

// Clockwise from 12 o'clock around the midpoint; reversed, counter-clockwise.
TEST_F(ProgressTest, RadialSweepsClockwiseFromTwelve) {
  struct Case {
    float percent;
    bool reverse;
    bool rotated;
    bool tl, tr, bl, br;  // which quadrant centres are shown
  };
  const Case cases[] = {
      {0, false, false, false, false, false, false}, {25, false, false, false, true, false, false},
      {25, false, true, false, true, false, false},  {50, false, false, false, true, false, true},
      {75, false, false, false, true, true, true},   {100, false, false, true, true, true, true},
      {25, true, false, true, false, false, false},  {75, true, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.percent << "% reverse=" << c.reverse << " rotated=" << c.rotated);
    root_->removeAllChildren();
    ProgressTimer* t = timer(c.rotated);
    EXPECT_EQ(t->getType(), ProgressTimer::Type::RADIAL);
    t->setReverseDirection(c.reverse);
    t->setPercentage(c.percent);
    render();
    expectAt(-25, 25, c.tl);
    expectAt(25, 25, c.tr);
    expectAt(-25, -25, c.bl);
    expectAt(25, -25, c.br);
  }

  // 12.5 % ends on the ray through the top-right corner: 30 degrees from up is
  // inside, 60 degrees is not.
  root_->removeAllChildren();
  timer()->setPercentage(12.5f);
  render();
  expectAt(40 * std::sin(0.52f), 40 * std::cos(0.52f), true);
  expectAt(40 * std::sin(1.05f), 40 * std::cos(1.05f), false);
  expectAt(-5, 40, false);
}

TEST_F(ProgressTest, RadialAroundAnOffCentreMidpoint) {
  ProgressTimer* t = timer();
  // From the bottom-left corner a quarter turn (up to right) covers the square.
  t->setMidpoint(Vec2(0, 0));
  t->setPercentage(25);
  render();
  expectAt(-25, 25, true);
  expectAt(25, -25, true);
  t->setPercentage(12.5f);  // up to the diagonal through the top-right corner
  render();
  expectAt(-40, 10, true);   // above the diagonal
  expectAt(10, -40, false);  // below it
}

// Bars reveal from the midpoint along the change-rate axes, showing the
// picture's own pixels there (not a squeezed whole picture).
TEST_F(ProgressTest, BarRevealsFromTheMidpoint) {
  struct Case {
    Vec2 midpoint, rate;
    float percent;
    bool tl, tr, bl, br;
    const char* what;
  };
  const Case cases[] = {
      {{0, 1}, {0, 1}, 50, true, true, false, false, "super-skill mask: top half"},
      {{0, 0}, {0, 1}, 50, false, false, true, true, "overheat: bottom half"},
      {{1, 0}, {1, 0}, 50, false, true, false, true, "hit points: right half"},
      {{0, 0}, {1, 0}, 50, true, false, true, false, "from the left"},
      {{0, 0}, {1, 1}, 50, false, false, true, false, "both axes: bottom-left quarter"},
      {{0.5f, 0.5f}, {0, 0}, 10, true, true, true, true, "no change rate: always whole"},
      {{0, 1}, {0, 1}, 0, false, false, false, false, "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root_->removeAllChildren();
    ProgressTimer* t = timer();
    t->setType(ProgressTimer::Type::BAR);
    t->setMidpoint(c.midpoint);
    t->setBarChangeRate(c.rate);
    t->setPercentage(c.percent);
    render();
    expectAt(-25, 25, c.tl);
    expectAt(25, 25, c.tr);
    expectAt(-25, -25, c.bl);
    expectAt(25, -25, c.br);
  }
  // The edge of a 25 % hit-point bar: x from 75 to 100 of the picture.
  root_->removeAllChildren();
  ProgressTimer* hp = timer(true);
  hp->setType(ProgressTimer::Type::BAR);
  hp->setMidpoint(Vec2(1, 0));
  hp->setBarChangeRate(Vec2(1, 0));
  hp->setPercentage(25);
  render();
  expectAt(26, 10, true);
  expectAt(24, 10, false);
}

// A bar on a mirrored parent (the end enemy's) fills from the mirrored side.
TEST_F(ProgressTest, BarOnAMirroredParentFillsFromTheOtherSide) {
  ProgressTimer* t = timer();
  t->setType(ProgressTimer::Type::BAR);
  t->setMidpoint(Vec2(1, 0));
  t->setBarChangeRate(Vec2(1, 0));
  t->setPercentage(25);
  t->setPosition(0, 0);
  Node* mirror = Node::create();
  mirror->setScaleX(-1);
  mirror->setPosition(100, 100);
  t->retain();
  t->removeFromParent();
  mirror->addChild(t);
  t->release();
  root_->addChild(mirror);
  render();
  // The picture's right quarter (green above, yellow below) lands on the left.
  EXPECT_TRUE(near(probe(100 - 40, 120), kTR, 12)) << str(probe(60, 120));
  EXPECT_TRUE(near(probe(100 - 40, 80), kBR, 12));
  EXPECT_TRUE(near(probe(100 + 40, 120), kBlack));
}

TEST_F(ProgressTest, OpacityAndMissingSprite) {
  ProgressTimer* t = timer();
  t->setPercentage(100);
  t->setOpacity(170);
  render();
  const Color4B p = probe(125, 125);  // green at 170/255 over black
  EXPECT_NEAR(p.g, 170, 4);

  ProgressTimer* empty = ProgressTimer::create(nullptr);
  ASSERT_NE(empty, nullptr);
  empty->setPercentage(50);
  root_->addChild(empty);
  render();  // draws nothing, no crash

  t->setPercentage(250);
  EXPECT_EQ(t->getPercentage(), 100);
  t->setPercentage(-3);
  EXPECT_EQ(t->getPercentage(), 0);
  t->setPercentage(std::nanf(""));
  EXPECT_EQ(t->getPercentage(), 0);
}

TEST_F(ProgressTest, ProgressActionsRunThePercentage) {
  ProgressTimer* t = timer();
  t->setPercentage(20);
  RefPtr<ProgressTo> to = ProgressTo::create(1.0f, 100);
  to->startWithTarget(t);
  to->step(0.5f);
  EXPECT_FLOAT_EQ(t->getPercentage(), 60);
  to->step(0.5f);
  EXPECT_FLOAT_EQ(t->getPercentage(), 100);
  EXPECT_TRUE(to->isDone());

  RefPtr<ProgressFromTo> fromTo = ProgressFromTo::create(2.0f, 80, 40);
  fromTo->startWithTarget(t);
  fromTo->step(1.0f);
  EXPECT_FLOAT_EQ(t->getPercentage(), 60);
  RefPtr<ProgressFromTo> back = fromTo->reverse();
  back->startWithTarget(t);
  back->step(2.0f);
  EXPECT_FLOAT_EQ(t->getPercentage(), 80);

  LogCapture logs;
  RefPtr<ProgressTo> wrong = ProgressTo::create(1.0f, 50);
  RefPtr<Node> plain = Node::create();
  wrong->startWithTarget(plain.get());
  wrong->step(1.0f);
  EXPECT_TRUE(logs.has("ProgressTimer"));
}

// ---- DrawNode and triangulation ----

float polygonArea(const std::vector<Vec2>& p) {
  float sum = 0;
  for (std::size_t i = 0; i < p.size(); ++i) sum += p[i].cross(p[(i + 1) % p.size()]);
  return std::fabs(sum) * 0.5f;
}

TEST(TriangulationTest, CoversExactlyTheOutline) {
  const std::vector<std::vector<Vec2>> shapes = {
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}},                                          // square
      {{0, 0}, {0, 10}, {10, 10}, {10, 0}},                                          // square, clockwise
      {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}},                      // L
      {{0, 0}, {10, 20}, {20, 0}, {20, 30}, {0, 30}},                                // notched from below
      {{0, 30}, {20, 30}, {20, 0}, {10, 20}, {0, 0}},                                // the same, clockwise
      {{0, 0}, {40, 0}, {40, 40}, {30, 40}, {30, 10}, {10, 10}, {10, 40}, {0, 40}},  // U
      {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}},                                  // a flat vertex
  };
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    const auto& p = shapes[s];
    const std::vector<int> tri = triangulatePolygon(p.data(), p.size());
    ASSERT_EQ(tri.size() % 3, 0u);
    float area = 0;
    for (std::size_t i = 0; i < tri.size(); i += 3) {
      const auto corner = [&](std::size_t k) -> const Vec2& { return p[static_cast<std::size_t>(tri[k])]; };
      const Vec2 &a = corner(i), &b = corner(i + 1), &c = corner(i + 2);
      area += std::fabs((b - a).cross(c - a)) * 0.5f;
    }
    EXPECT_NEAR(area, polygonArea(p), 1e-3f) << "shape " << s;
  }
  const Vec2 line[] = {{0, 0}, {5, 5}, {10, 10}};
  EXPECT_TRUE(triangulatePolygon(line, 3).empty());
  EXPECT_TRUE(triangulatePolygon(line, 2).empty());
  const Vec2 bowtie[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  const std::vector<int> crossed = triangulatePolygon(bowtie, 4);  // no proper answer; must not hang or overrun
  for (int i : crossed) EXPECT_LT(i, 4);
}

TEST_F(EffectsTest, DrawNodeFillsConcavePolygonsAndBorders) {
  DrawNode* node = DrawNode::create();
  root_->addChild(node);
  // A U shape: the gap between the arms stays empty.
  const std::vector<Vec2> u = {{20, 20}, {140, 20}, {140, 140}, {110, 140}, {110, 50}, {50, 50}, {50, 140}, {20, 140}};
  node->drawPolygon(u, Color4F(1, 0, 0, 1), 0, Color4F(0, 0, 0, 0));
  render();
  EXPECT_TRUE(near(probe(35, 100), {255, 0, 0, 255}));
  EXPECT_TRUE(near(probe(125, 100), {255, 0, 0, 255}));
  EXPECT_TRUE(near(probe(80, 35), {255, 0, 0, 255}));
  EXPECT_TRUE(near(probe(80, 100), kBlack));
  EXPECT_TRUE(near(probe(150, 100), kBlack));

  node->clear();
  render();
  EXPECT_TRUE(near(probe(35, 100), kBlack));

  // A square with a 6-point border centred on its edges.
  node->drawPolygon({{40, 40}, {160, 40}, {160, 160}, {40, 160}}, Color4F(0, 0, 1, 1), 6, Color4F(0, 1, 0, 1));
  render();
  EXPECT_TRUE(near(probe(100, 100), {0, 0, 255, 255}));
  EXPECT_TRUE(near(probe(100, 41), {0, 255, 0, 255}));
  EXPECT_TRUE(near(probe(100, 38), {0, 255, 0, 255}));
  EXPECT_TRUE(near(probe(162, 162), {0, 255, 0, 255}));  // the mitred corner
  EXPECT_TRUE(near(probe(100, 35), kBlack));
}

// The tutorial's hole: a 100-vertex circle polygon in a node at the centre.
TEST_F(EffectsTest, DrawNodeCirclePolygonFillsTheDisc) {
  DrawNode* node = DrawNode::create();
  std::vector<Vec2> circle;
  for (int i = 0; i < 100; ++i) {
    const float a = static_cast<float>(i) * 2.0f * kPi / 100.0f;
    circle.emplace_back(57 * std::cos(a), 57 * std::sin(a));
  }
  node->drawPolygon(circle, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
  node->setPosition(100, 100);
  root_->addChild(node);
  render();
  EXPECT_TRUE(near(probe(100, 100), Color4B::WHITE));
  EXPECT_TRUE(near(probe(100 + 54, 100), Color4B::WHITE));
  EXPECT_TRUE(near(probe(100 + 38, 100 + 38), Color4B::WHITE));
  EXPECT_TRUE(near(probe(100 + 42, 100 + 42), kBlack));
  EXPECT_TRUE(near(probe(100, 100 - 60), kBlack));
}

TEST_F(EffectsTest, DrawNodeSegmentsDotsRectsAndCircles) {
  DrawNode* node = DrawNode::create();
  root_->addChild(node);
  const Color4F white(1, 1, 1, 1);
  node->drawSegment({30, 30}, {130, 30}, 5, white);         // round caps
  node->drawSegment({30, 60}, {130, 60}, 5, white, false);  // square ends at the points
  node->drawDot({170, 170}, 8, white);
  node->drawSolidRect({20, 100}, {60, 130}, white);
  node->drawRect({80, 100}, {120, 130}, white);
  node->drawCircle({160, 80}, 20, 48, white);
  render();
  EXPECT_TRUE(near(probe(80, 30), Color4B::WHITE));
  EXPECT_TRUE(near(probe(80, 33), Color4B::WHITE));
  EXPECT_TRUE(near(probe(80, 37), kBlack));
  EXPECT_TRUE(near(probe(27, 30), Color4B::WHITE));  // inside the left cap
  EXPECT_TRUE(near(probe(27, 60), kBlack));          // no cap
  EXPECT_TRUE(near(probe(131, 60), kBlack));
  EXPECT_TRUE(near(probe(170, 170), Color4B::WHITE));
  EXPECT_TRUE(near(probe(170, 180), kBlack));
  EXPECT_TRUE(near(probe(40, 115), Color4B::WHITE));
  EXPECT_TRUE(near(probe(100, 115), kBlack));  // only the outline
  // One-point lines centred on whole coordinates cover half of two pixels
  // each; the rasteriser fills one of them.
  auto either = [&](float x0, float y0, float x1, float y1) { return std::max(probe(x0, y0).r, probe(x1, y1).r); };
  EXPECT_GT(either(79, 115, 80, 115), 100);
  EXPECT_GT(either(100, 129, 100, 130), 100);
  EXPECT_GT(either(179, 80, 180, 80), 100);  // on the ring
  EXPECT_TRUE(near(probe(160, 80), kBlack));

  // The node's opacity scales its shapes.
  node->clear();
  node->drawSolidRect({0, 0}, {50, 50}, Color4F(0, 1, 0, 1));
  node->setOpacity(128);
  render();
  EXPECT_NEAR(probe(25, 25).g, 128, 4);
}

}  // namespace
