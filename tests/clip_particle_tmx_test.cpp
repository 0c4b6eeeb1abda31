// Clipping nodes, scissor nodes, particle systems, tile maps and textured
// strips, drawn by the offscreen renderer and probed pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/action/MoveActions.h"
#include "engine/app/Scene.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScissorNode.h"
#include "engine/render/TMXTiledMap.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TexturedStrip.h"
#include "support/SceneHarness.h"
#include "support/ScratchResourceRoot.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Opaque green that makeRoot() lays under everything a test draws. A probe that reads (0, 160, 0)
// therefore shows that nothing covered that point, while the frame itself is cleared to black
// first.
constexpr Color4B kBackground{0, 160, 0, 255};
// The size of the offscreen target as well as of the design area, so one design unit is one pixel.
// at() uses kHeight to turn the y axis round.
constexpr int kWidth = 960, kHeight = 640;

// A wanted colour without alpha, since colorNear() compares only the three colour channels.
struct Rgb {
  int r, g, b;
};

::testing::AssertionResult colorNear(const Color4B& got, Rgb want, int tolerance = 10) {
  // Each channel is judged alone and the tolerance is inclusive: with the default of 10, a wanted
  // 160 accepts 150 to 170. Slack in one channel can't make up for an error in another.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  // The casts make the channels print as numbers; a byte-sized channel would be streamed as a
  // character.
  return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                       << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The deleter is part of the pointer type, so the surface is freed on every way out of a test.
// RGBA32 names the byte order in memory, red first, whatever the machine's endianness.
SurfacePtr makeSurface(int w, int h) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
}

// Coordinates are surface pixels with y counted down from the top, the opposite of design points.
// The fill overwrites alpha along with the colour instead of blending. Channels must lie in 0 to
// 255, because the casts would wrap other values.
void fillRect(SDL_Surface* s, int x, int y, int w, int h, Rgb c, int alpha = 255) {
  const SDL_Rect r{x, y, w, h};
  SDL_FillRect(s, &r, SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b),
                                    static_cast<Uint8>(alpha)));
}

// Gives each test its own resource directory, error log and offscreen renderer. A test either
// draws a bare node tree with render() and probes it with at(), or shows a scene through harness()
// and steps time. The two ways are separate: a tree given to render() isn't shown by the harness,
// so the drawing tests with particles call update() themselves before they draw.
class ClipParticleTmxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_.emplace("wf-clip");
    // A fatal failure here skips the test body, but TearDown() still runs. Its resets therefore
    // have to work when the later members were never created.
    ASSERT_TRUE(resources_->ok());
    root_ = resources_->path();
    // The sink captures this, so it must be taken out before the fixture is destroyed. Only errors
    // are kept, which lets tests count error lines without being upset by lower log levels.
    log::setSink([this](LogLevel l, const std::string&, const std::string& text) {
      if (l == LogLevel::Error) errors_.push_back(text);
    });
    renderer_ = Renderer::createOffscreen(kWidth, kHeight);
    ASSERT_NE(renderer_, nullptr);
    // A fixed seed makes whatever draws from Random repeat the same sequence in each run.
    Random::seed(7);
  }
  // The harness and the renderer go while the sink is still installed, so an error logged during
  // their destruction still finds a live errors_. The sink goes next, and the scratch directory
  // last.
  void TearDown() override {
    harness_.reset();
    renderer_.reset();
    log::setSink({});
    resources_.reset();
  }

  void write(const std::string& name, const std::string& text) {
    resources_->write(name, text);
  }
  void writePng(const std::string& name, SDL_Surface* surface) {
    // Creating directories that already exist is not an error, so several files can share a
    // folder. The assertion below leaves only this helper: the test is marked as failed but
    // carries on.
    fs::create_directories((root_ / name).parent_path());
    ASSERT_EQ(IMG_SavePNG(surface, (root_ / name).c_str()), 0) << IMG_GetError();
  }
  // Four 32 x 32 tiles: red, green, blue, and one of four coloured quarters
  // (top-left red, top-right green, bottom-left blue, bottom-right white).
  void writeTileset(const std::string& name) {
    // With two columns and a first id of 1, as mapText() declares, a tile's id is 1 + row * 2 +
    // column. Red is 1, green 2, blue 3 and the quartered tile at (32, 32) is 1 + 2 + 1 = 4.
    SurfacePtr s = makeSurface(64, 64);
    fillRect(s.get(), 0, 0, 32, 32, {255, 0, 0});
    fillRect(s.get(), 32, 0, 32, 32, {0, 255, 0});
    fillRect(s.get(), 0, 32, 32, 32, {0, 0, 255});
    // Four different quarters make the tile look different under each flip or turn, so a wrong
    // orientation can't pass for the right one.
    fillRect(s.get(), 32, 32, 16, 16, {255, 0, 0});
    fillRect(s.get(), 48, 32, 16, 16, {0, 255, 0});
    fillRect(s.get(), 32, 48, 16, 16, {0, 0, 255});
    fillRect(s.get(), 48, 48, 16, 16, {255, 255, 255});
    writePng(name, s.get());
  }

  // A root holding a full-screen background; what a test adds goes above it.
  Node* makeRoot() {
    Node* root = Node::create();
    root->addChild(LayerColor::create(kBackground, kWidth, kHeight));
    return root;
  }
  // Draws one complete frame. Pixels, frame statistics and drawn tile counts are read after it
  // returns, and they describe this frame until the next call.
  void render(Node* root) {
    renderer_->beginFrame(Color4B::BLACK);
    renderer_->drawScene(root);
    renderer_->endFrame();
  }
  // The pixel under design point (x, y); the target is design-sized.
  Color4B at(float x, float y) const {
    // Design y grows upwards and pixel rows grow downwards: (320, 250) reads column 320, row 640 -
    // 250 = 390. Keep y above 0, since y = 0 would give row 640, one past the last row.
    return renderer_->readPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(kHeight - y)));
  }
  // Looks for a piece of text, usually a file name, anywhere in an error, so the tests don't
  // depend on the exact wording. It searches everything since errors_ was last cleared.
  bool loggedAbout(const std::string& what) const {
    for (const std::string& line : errors_) {
      if (line.find(what) != std::string::npos) return true;
    }
    return false;
  }

  // Built on first use, so tests that only render never create a harness. Later calls return the
  // same one until TearDown() drops it.
  SceneHarness& harness() {
    if (!harness_) harness_ = std::make_unique<SceneHarness>();
    return *harness_;
  }

  // Optional because the directory is made in SetUp() and removed in TearDown(), not with the
  // fixture object.
  std::optional<ScratchResourceRoot> resources_;
  fs::path root_;
  // Error texts in the order they were logged. Tests with several failing inputs clear it between
  // them, so that each count covers one input only.
  std::vector<std::string> errors_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<SceneHarness> harness_;
};

// ------------------------------------------------------------ clipping ----

// The tutorial's hole: a dark layer over the screen, clipped by a stencil.
Node* makeCircleStencil(const Vec2& centre, float radius, float alpha) {
  DrawNode* stencil = DrawNode::create();
  std::vector<Vec2> points;
  // The points are 3.6 degrees apart, and with a radius of 80 the straight sides stray less than
  // 0.05 pixels from the true circle. Index 100 would repeat the first point, so the loop stops
  // before it.
  for (int i = 0; i < 100; ++i) {
    const float t = static_cast<float>(i) * 2.0f * kPi / 100.0f;
    points.emplace_back(radius * std::cos(t), radius * std::sin(t));
  }
  // Zero border width and a clear border colour leave only the fill, so the stencil's alpha is
  // exactly the one passed in.
  stencil->drawPolygon(points, Color4F(1, 1, 1, alpha), 0, Color4F(0, 0, 0, 0));
  stencil->setPosition(centre);
  return stencil;
}

Node* makeRectStencil(const Rect& r) {
  DrawNode* stencil = DrawNode::create();
  // The corners go round the rectangle: bottom left, top left, top right, bottom right. Listing
  // them crosswise would make a shape that intersects itself. They are already in the clipping
  // node's space, so the stencil needs no position.
  const std::vector<Vec2> points{r.origin, Vec2(r.getMinX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMaxY()),
                                 Vec2(r.getMaxX(), r.getMinY())};
  stencil->drawPolygon(points, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
  return stencil;
}

// Runs one table of stencils through the same drawing and probes. Black at 200 of 255 leaves 55 /
// 255 of the green, 160 * 55 / 255 = 34 in whole numbers, which is far enough from 160 for the
// tolerance to tell them apart.
TEST_F(ClipParticleTmxTest, ClippingNodeShowsItsChildrenInsideOrOutsideTheStencil) {
  // Black at 200 of 255 over the background.
  const Rgb dark{0, 160 * 55 / 255, 0};
  const Rgb clear{kBackground.r, kBackground.g, kBackground.b};
  struct Case {
    const char* what;
    bool circle;
    bool inverted;
    float stencilAlpha;
    float threshold;
    bool holeCountsAsInside;  // does the stencil area count for the test?
  };
  // The threshold decides which stencil pixels count. At 1 even a fill of alpha 0.3 counts; at 0.5
  // a fill of 0.3 drops out and one of 0.6 stays.
  const Case cases[] = {
      {"inverted circle: a hole", true, true, 1.0f, 1.0f, true},
      {"circle: a dark disc", true, false, 1.0f, 1.0f, true},
      {"inverted rectangle: a hole", false, true, 1.0f, 1.0f, true},
      {"rectangle: a dark box", false, false, 1.0f, 1.0f, true},
      {"faint stencil, threshold 1: every drawn pixel counts", true, true, 0.3f, 1.0f, true},
      {"faint stencil below the threshold", true, true, 0.3f, 0.5f, false},
      {"faint stencil above the threshold", true, true, 0.6f, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* root = makeRoot();
    ClippingNode* clip = ClippingNode::create(c.circle ? makeCircleStencil(Vec2(480, 320), 80, c.stencilAlpha)
                                                       : makeRectStencil(Rect(400, 280, 160, 80)));
    ASSERT_NE(clip, nullptr);
    clip->setInverted(c.inverted);
    clip->setAlphaThreshold(c.threshold);
    clip->addChild(LayerColor::create(Color4B(0, 0, 0, 200), kWidth, kHeight));
    root->addChild(clip);
    render(root);

    // A counted area shows the children unless the node is inverted. For the plain hole, true !=
    // true gives a clear inside. For the stencil below its threshold, false != true gives a dark
    // inside, and as the outside is dark too, the hole vanishes.
    const bool darkInside = c.holeCountsAsInside != c.inverted;
    const bool darkOutside = c.inverted;
    // Inside, near the edge, and outside just past the edge.
    for (const Vec2& p : c.circle ? std::vector<Vec2>{{480, 320}, {480 + 74, 320}, {480, 320 - 74}}
                                  : std::vector<Vec2>{{480, 320}, {403, 283}, {556, 356}}) {
      EXPECT_TRUE(colorNear(at(p.x, p.y), darkInside ? dark : clear)) << "inside at " << p.x << "," << p.y;
    }
    // These points lie just past the edge: 86 against a radius of 80, and 4 units left of and
    // above the rectangle that spans 400 to 560 and 280 to 360. A clip that is slightly too large
    // would reach them.
    for (const Vec2& p : c.circle ? std::vector<Vec2>{{480 + 86, 320}, {100, 100}, {900, 600}}
                                  : std::vector<Vec2>{{396, 320}, {480, 364}, {100, 600}}) {
      EXPECT_TRUE(colorNear(at(p.x, p.y), darkOutside ? dark : clear)) << "outside at " << p.x << "," << p.y;
    }
  }
}

TEST_F(ClipParticleTmxTest, ClippingNodeWithoutStencilDrawsItsChildrenEverywhere) {
  Node* root = makeRoot();
  ClippingNode* clip = ClippingNode::create(makeRectStencil(Rect(0, 0, 10, 10)));
  clip->setInverted(true);
  clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), kWidth, kHeight));
  root->addChild(clip);
  // Taking the stencil away has to end the inversion as well. The point (5, 5) lies inside the old
  // 10 x 10 stencil and would stay green if the inverted clip were still in force.
  clip->setStencil(nullptr);
  render(root);
  EXPECT_TRUE(colorNear(at(5, 5), {255, 0, 0}));
  EXPECT_TRUE(colorNear(at(480, 320), {255, 0, 0}));
}

TEST_F(ClipParticleTmxTest, StencilEntersAndExitsWithTheClippingNodeAndRunsItsActions) {
  Scene* scene = Scene::create();
  Node* first = DrawNode::create();
  ClippingNode* clip = ClippingNode::create(first);
  scene->addChild(clip);
  harness().show(scene);
  // The stencil was handed to create() and never added as a child, so it runs only if the clipping
  // node passes the scene's entry on to it.
  EXPECT_TRUE(first->isRunning());

  first->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
  // Twice the action's length, so the move has certainly ended and the position is its final one,
  // not a point on the way.
  harness().stepSeconds(1.0f);
  EXPECT_NEAR(first->getPositionX(), 100.0f, 0.01f);

  // A replaced stencil leaves the scene; the new one joins it.
  RefPtr<Node> keep(first);
  Node* second = DrawNode::create();
  // The extra reference in keep lets the test go on asking the first stencil about its state after
  // the clipping node has let go of it.
  clip->setStencil(second);
  EXPECT_FALSE(first->isRunning());
  EXPECT_TRUE(second->isRunning());

  clip->removeFromParent();
  EXPECT_FALSE(second->isRunning());
}

TEST_F(ClipParticleTmxTest, ScissorNodeClipsItsChildrenToItsRectangle) {
  Node* root = makeRoot();
  Node* holder = Node::create();
  holder->setPosition(50, 50);  // the clip follows the ancestors' transforms
  // The holder's 50 and the scissor's own 100 add up to 150, so the clip covers x from 150 to 350
  // and y from 150 to 250. The probes sit 5 units to either side of its edges.
  ScissorNode* scissor = ScissorNode::create();
  scissor->setContentSize(Size(200, 100));
  scissor->setPosition(100, 100);
  // The layer is far larger than the clip and would also cover the points above and to the right,
  // so only the scissor can keep those green.
  scissor->addChild(LayerColor::create(Color4B(255, 0, 0, 255), kWidth, kHeight));
  holder->addChild(scissor);
  root->addChild(holder);
  render(root);
  EXPECT_TRUE(colorNear(at(155, 155), {255, 0, 0}));
  EXPECT_TRUE(colorNear(at(345, 245), {255, 0, 0}));
  EXPECT_TRUE(colorNear(at(145, 200), {0, 160, 0}));
  EXPECT_TRUE(colorNear(at(200, 255), {0, 160, 0}));
  EXPECT_TRUE(colorNear(at(355, 200), {0, 160, 0}));

  // With clipping off the same child shows at (600, 500), which proves that it was the clip, not
  // the layer's size, that bounded it.
  scissor->setClippingEnabled(false);
  render(root);
  EXPECT_TRUE(colorNear(at(600, 500), {255, 0, 0}));
}

// ------------------------------------------------------------ particles ----

ParticleDef steadyDef() {
  // Emission has no end and a particle lives for 10 seconds, longer than any test that keeps this
  // lifespan runs. No particle dies there, so the particle count equals the number born.
  ParticleDef d;
  d.maxParticles = 1000;
  d.emissionRate = 60;
  d.lifespan = 10;
  d.duration = -1;
  d.startSize = 8;
  return d;
}

TEST_F(ClipParticleTmxTest, ParticleSystemEmitsAtItsRateUntilItsDurationEnds) {
  Scene* scene = Scene::create();
  ParticleDef def = steadyDef();
  def.duration = 0.5f;
  ParticleSystem* system = ParticleSystem::createWithDef(def);
  ASSERT_NE(system, nullptr);
  scene->addChild(system);
  harness().show(scene);

  harness().stepSeconds(0.25f);
  EXPECT_TRUE(system->isActive());
  // 60 a second for a quarter of a second makes 15. The margin of 1.5 allows for a birth falling
  // on one side or the other of a frame boundary.
  EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 60 * 0.25, 1.5);

  // One second has now passed, but emission ended at 0.5, so 30 particles were born instead of 60,
  // and all of them are still alive.
  harness().stepSeconds(0.75f);
  EXPECT_FALSE(system->isActive());
  EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 60 * 0.5, 1.5);

  // A reset both empties the system and restarts its duration; otherwise the count could not climb
  // from 0 to 15 again.
  system->resetSystem();
  EXPECT_TRUE(system->isActive());
  EXPECT_EQ(system->getParticleCount(), 0u);
  harness().stepSeconds(0.25f);
  EXPECT_NEAR(static_cast<double>(system->getParticleCount()), 60 * 0.25, 1.5);

  // Never more than the description allows at once.
  def = steadyDef();
  def.maxParticles = 10;
  ParticleSystem* small = ParticleSystem::createWithDef(def);
  scene->addChild(small);
  // At 60 a second the limit of 10 is reached early in this second, and the rest of the time shows
  // that it holds.
  harness().stepSeconds(1.0f);
  EXPECT_EQ(small->getParticleCount(), 10u);
}

TEST_F(ClipParticleTmxTest, FinishedParticleSystemRemovesItselfWhenAsked) {
  Scene* scene = Scene::create();
  ParticleDef def = steadyDef();
  def.duration = 0.2f;
  def.lifespan = 0.3f;
  ParticleSystem* removing = ParticleSystem::createWithDef(def);
  removing->setAutoRemoveOnFinish(true);
  ParticleSystem* staying = ParticleSystem::createWithDef(def);
  // Keeps the system readable after it has removed itself from the scene. The one named staying
  // has the same description and no removal flag, as a comparison.
  RefPtr<ParticleSystem> watch(removing);
  scene->addChild(removing);
  scene->addChild(staying);
  harness().show(scene);

  // Emission ends at 0.2 and a particle lives for 0.3, so the last ones die at about 0.5. At 0.3
  // the system is inactive but not empty, and being inactive alone must not remove it.
  harness().stepSeconds(0.3f);  // stopped, particles still alive
  EXPECT_FALSE(removing->isActive());
  EXPECT_GT(removing->getParticleCount(), 0u);
  EXPECT_EQ(removing->getParent(), scene);

  // Now at 0.7, past the last death at about 0.5, so both systems are empty and only the flagged
  // one has left its parent.
  harness().stepSeconds(0.4f);
  EXPECT_EQ(removing->getParticleCount(), 0u);
  EXPECT_EQ(removing->getParent(), nullptr);
  EXPECT_EQ(staying->getParent(), scene);
  EXPECT_EQ(staying->getParticleCount(), 0u);
}

TEST_F(ClipParticleTmxTest, ParticlesMoveUnderGravityAndByTheirPositionType) {
  ParticleDef def = steadyDef();
  def.emissionRate = 10;
  def.angle = 0;
  def.speed = 100;
  def.gravityY = -200;
  ParticleSystem* system = ParticleSystem::createWithDef(def);
  RefPtr<ParticleSystem> keep(system);
  // The system has no parent and no harness, so time moves only through these calls. At 10
  // particles a second, one step of 0.1 gives exactly one birth.
  system->update(0.1f);  // one particle born at the emitter
  ASSERT_EQ(system->getParticleCount(), 1u);
  for (int i = 0; i < 10; ++i) system->update(0.1f);
  // The first particle flew right and fell: about (100, -100) after one second.
  Vec2 oldest = system->getParticlePosition(0);
  for (std::size_t i = 1; i < system->getParticleCount(); ++i) {
    // No storage order is assumed. All particles fly right at the same speed, so the one with the
    // largest x is the oldest.
    if (system->getParticlePosition(i).x > oldest.x) oldest = system->getParticlePosition(i);
  }
  EXPECT_NEAR(oldest.x, 100.0f, 1.0f);
  // The exact fall after one second is 200 / 2 = 100. Ten coarse steps that change the speed
  // before the position give 110, so the band leaves room for the way the motion is stepped.
  EXPECT_LT(oldest.y, -90.0f);
  EXPECT_GT(oldest.y, -130.0f);

  // Free particles stay where they were born when the emitter moves;
  // relative ones go along with it.
  def.gravityY = 0;
  def.speed = 0;
  for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Relative}) {
    ParticleSystem* moving = ParticleSystem::createWithDef(def);
    RefPtr<ParticleSystem> hold(moving);
    moving->setPositionType(type);
    moving->setPosition(100, 100);
    moving->update(0.1f);
    ASSERT_EQ(moving->getParticleCount(), 1u);
    moving->setPosition(300, 150);
    // Positions are reported relative to the emitter, which moved by (200, 50). A particle that
    // stayed behind therefore reads (-200, -50), and one that went along reads (0, 0). With speed
    // and gravity at zero nothing else can shift it.
    const Vec2 expected = type == ParticleSystem::PositionType::Free ? Vec2(-200, -50) : Vec2(0, 0);
    EXPECT_TRUE(moving->getParticlePosition(0).fuzzyEquals(expected, 0.01f));
  }
}

TEST_F(ClipParticleTmxTest, ParticlesAreDrawnAsTintedDotsWithTheirBlend) {
  ParticleDef def = steadyDef();
  def.startSize = 40;
  // Start and finish colours are equal, so the particle's age has no say in the colour that is
  // probed.
  def.startColor = {1, 0, 0, 1};
  def.finishColor = {1, 0, 0, 1};
  // The value 1 is expected to blend additively, where red adds to the green below and gives (255,
  // 160, 0). With 771 the dot covers the background and gives plain red.
  for (int blendDestination : {771, 1}) {
    def.blendDestination = blendDestination;
    ParticleSystem* system = ParticleSystem::createWithDef(def);
    system->setPosition(480, 320);
    system->update(1.0f / 60.0f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    Node* root = makeRoot();
    root->addChild(system);
    render(root);
    if (blendDestination == 1) {
      EXPECT_TRUE(system->isBlendAdditive());
      EXPECT_TRUE(colorNear(at(480, 320), {255, 160, 0}, 16)) << "additive";
    } else {
      EXPECT_TRUE(colorNear(at(480, 320), {255, 0, 0}, 16)) << "normal";
    }
    // A size of 40 means a radius of 20, so a point 25 from the centre must be untouched under
    // either blend.
    EXPECT_TRUE(colorNear(at(480 + 25, 320), {0, 160, 0})) << "outside the dot";
  }
}

TEST_F(ClipParticleTmxTest, ParticleFileThatIsMissingOrBrokenGivesNullAndOneLogLine) {
  // The count after this call also shows that the fixture's own setup logged no error.
  EXPECT_EQ(ParticleSystem::create("particle/none.plist"), nullptr);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(loggedAbout("particle/none.plist"));

  // The text stops in the middle of a dictionary, so the file can be opened but not parsed, a
  // different failure from a missing file.
  write("particle/bad.plist", "<plist><dict><key>maxParticles</key>");
  errors_.clear();
  EXPECT_EQ(ParticleSystem::create("particle/bad.plist"), nullptr);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(loggedAbout("particle/bad.plist"));

  // A description whose picture is missing names it and draws the dot.
  write("particle/ok.plist",
        "<plist><dict><key>textureFileName</key><string>gone.png</string>"
        "<key>emissionRate</key><real>60</real><key>startParticleSize</key><real>30</real></dict></plist>");
  errors_.clear();
  ParticleSystem* system = ParticleSystem::create("particle/ok.plist");
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(loggedAbout("gone.png"));
  system->setPosition(200, 200);
  system->update(1.0f / 60.0f);
  Node* root = makeRoot();
  root->addChild(system);
  render(root);
  // The description gives no colour, so the dot appears in the default white.
  EXPECT_TRUE(colorNear(at(200, 200), {255, 255, 255}, 16));
}

// ------------------------------------------------------------ tile maps ----

constexpr std::uint32_t kH = 0x80000000u, kV = 0x40000000u, kD = 0x20000000u;

// Builds a complete map around one layer. The list needs width * height ids and no trailing comma.
// The image path is relative to the map, so the tileset belongs beside it. Whatever is in extra is
// inserted as raw elements after the ground layer, which puts further layers above it.
std::string mapText(const std::string& csv, int width, int height, const std::string& extra = "") {
  return "<?xml version=\"1.0\"?>\n"
         "<map version=\"1.2\" orientation=\"orthogonal\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" tilewidth=\"32\" tileheight=\"32\">\n"
         " <properties><property name=\"theme\" value=\"desert\"/></properties>\n"
         " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"4\" columns=\"2\">\n"
         "  <image source=\"tiles.png\" width=\"64\" height=\"64\"/>\n"
         " </tileset>\n"
         " <layer name=\"ground\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">\n  <data encoding=\"csv\">" + csv +
         "</data>\n </layer>\n" + extra + "</map>\n";
}

// The flip flags occupy the top three bits, so the id must stay unsigned to print properly: 4 | kH
// becomes 2147483652.
std::string gid(std::uint32_t id) { return std::to_string(id); }

TEST_F(ClipParticleTmxTest, TileMapDrawsTilesWhereTheyBelongWithTheirFlips) {
  writeTileset("map/tiles.png");
  const std::string csv = "1,2,0,4,\n" + gid(4 | kH) + "," + gid(4 | kV) + "," + gid(4 | kD) + "," +
                          gid(4 | kD | kH) + ",\n3,0,0,0";
  // The hidden layer is red in every cell, so drawing it by mistake would spoil the cells expected
  // to be green, blue or empty.
  const std::string extra =
      " <layer name=\"hidden\" width=\"4\" height=\"3\" visible=\"0\">\n"
      "  <data encoding=\"csv\">1,1,1,1,1,1,1,1,1,1,1,1</data>\n </layer>\n"
      " <objectgroup name=\"object\">\n"
      "  <object id=\"1\" name=\"stage\" type=\"marker\" x=\"32\" y=\"16\" width=\"10\" height=\"20\">\n"
      "   <properties><property name=\"sn\" value=\"30045\"/><property name=\"next0\" value=\"30046\"/>"
      "</properties>\n  </object>\n"
      " </objectgroup>\n";
  write("map/world.tmx", mapText(csv, 4, 3, extra));

  TMXTiledMap* map = TMXTiledMap::create("map/world.tmx");
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(map->getMapSize(), Size(4, 3));
  EXPECT_EQ(map->getTileSize(), Size(32, 32));
  EXPECT_EQ(map->getContentSize(), Size(128, 96));
  EXPECT_EQ(map->getProperty("theme"), "desert");
  ASSERT_NE(map->getLayer("ground"), nullptr);
  // The file stores this cell as 4 | kD | kH; the lookup returns the bare tile id with the flags
  // taken off.
  EXPECT_EQ(map->getLayer("ground")->getTileGIDAt(Vec2(3, 1)), 4u);
  EXPECT_FALSE(map->getLayer("hidden")->isVisible());
  EXPECT_EQ(map->getLayer("none"), nullptr);

  map->setPosition(100, 200);
  Node* root = makeRoot();
  root->addChild(map);
  render(root);

  // The quarter centres of cell (col, row), rows counted from the top.
  auto quarter = [&](int col, int row, int qx, int qy) {
    // Rows count down while design y counts up, hence 2 - row for three rows. The top-right
    // quarter of column 3, row 0 is at x = 100 + 96 + 8 + 16 = 220 and y = 200 + 64 + 24 = 288,
    // which is 8 units inside both edges.
    return at(static_cast<float>(100 + col * 32 + 8 + qx * 16), static_cast<float>(200 + (2 - row) * 32 + 24 - qy * 16));
  };
  const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255}, bg{0, 160, 0};
  struct Cell {
    const char* what;
    int col, row;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
  };
  // The diagonal flip swaps the top-right and bottom-left quarters and comes before the others.
  // For the clockwise turn it gives red, blue, green, white, and the horizontal flip then makes
  // that blue, red, white, green.
  const Cell cells[] = {
      {"plain red", 0, 0, red, red, red, red},
      {"plain green", 1, 0, green, green, green, green},
      {"empty", 2, 0, bg, bg, bg, bg},
      {"quarters", 3, 0, red, green, blue, white},
      {"flipped horizontally", 0, 1, green, red, white, blue},
      {"flipped vertically", 1, 1, blue, white, red, green},
      {"flipped diagonally", 2, 1, red, blue, green, white},
      {"turned a quarter clockwise", 3, 1, blue, red, white, green},
      {"blue in the bottom row", 0, 2, blue, blue, blue, blue},
      {"hidden layer not drawn", 1, 2, bg, bg, bg, bg},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(colorNear(quarter(c.col, c.row, 0, 0), c.topLeft)) << "top-left";
    EXPECT_TRUE(colorNear(quarter(c.col, c.row, 1, 0), c.topRight)) << "top-right";
    EXPECT_TRUE(colorNear(quarter(c.col, c.row, 0, 1), c.bottomLeft)) << "bottom-left";
    EXPECT_TRUE(colorNear(quarter(c.col, c.row, 1, 1), c.bottomRight)) << "bottom-right";
  }

  // Objects come out as dictionaries in y-up map pixels.
  TMXObjectGroup* group = map->getObjectGroup("object");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(map->getObjectGroup("other"), nullptr);
  ASSERT_EQ(group->getObjects().size(), 1u);
  const TMXObjectGroup::ValueMap& stage = group->getObjects()[0];
  EXPECT_EQ(stage.at("x"), "32");
  EXPECT_EQ(stage.at("y"), "60");  // 96 - 16 - 20
  EXPECT_EQ(stage.at("width"), "10");
  EXPECT_EQ(stage.at("height"), "20");
  EXPECT_EQ(stage.at("name"), "stage");
  EXPECT_EQ(stage.at("type"), "marker");
  EXPECT_EQ(stage.at("sn"), "30045");
  EXPECT_EQ(group->getObject("stage").at("next0"), "30046");
  // An unknown object name gives an empty dictionary, whereas an unknown group or layer gives
  // null.
  EXPECT_TRUE(group->getObject("nobody").empty());
}

TEST_F(ClipParticleTmxTest, TileMapDrawsOnlyTheVisibleTilesWhereverItIsScrolled) {
  writeTileset("map/tiles.png");
  constexpr int kColumns = 200;
  std::string csv;
  // Even columns are red and odd ones green. Taking i % kColumns first makes both rows alike, so a
  // probe's colour depends on its column alone.
  for (int i = 0; i < kColumns * 2; ++i) csv += (i % kColumns) % 2 == 0 ? "1," : "2,";
  csv.pop_back();
  write("map/long.tmx", mapText(csv, kColumns, 2));
  TMXTiledMap* map = TMXTiledMap::create("map/long.tmx");
  ASSERT_NE(map, nullptr);
  // Tile by tile: a cached map copies one picture and counts no tiles.
  map->setCached(false);
  Node* root = makeRoot();
  root->addChild(map);
  TMXLayer* layer = map->getLayer("ground");

  // The left end, the middle and the right end of the map. The last is -(6400 - 960) = -5440,
  // where column 170 starts at the screen's left edge.
  for (float x : {0.0f, -3200.0f, -(kColumns * 32.0f - kWidth)}) {
    SCOPED_TRACE(x);
    map->setPosition(x, 0);
    render(root);
    // About a screenful: 30 columns (and one each side) of two rows.
    EXPECT_LE(layer->getDrawnTileCount(), 2u * 33u);
    EXPECT_GE(layer->getDrawnTileCount(), 2u * 30u);
    // The screen's edges are covered: column parity gives the colour.
    const int leftColumn = static_cast<int>(-x / 32.0f);
    EXPECT_TRUE(colorNear(at(2, 10), leftColumn % 2 == 0 ? Rgb{255, 0, 0} : Rgb{0, 255, 0}));
    // At the right end this is (5440 + 958) / 32, cut down to 199, the map's last column. It is
    // odd, so green is expected there.
    const int rightColumn = static_cast<int>((-x + kWidth - 2) / 32.0f);
    EXPECT_TRUE(colorNear(at(kWidth - 2, 60), rightColumn % 2 == 0 ? Rgb{255, 0, 0} : Rgb{0, 255, 0}));
  }

  // Scrolled off by more than a tile, on every side.
  for (const Vec2& off : {Vec2(-kColumns * 32.0f - 100.0f, 0), Vec2(kWidth + 100.0f, 0), Vec2(0, kHeight + 100.0f),
                          Vec2(0, -164.0f)}) {
    // The map is 6400 x 64, so each offset leaves a gap of 100 to the screen. In the last one, for
    // instance, the map's top edge is at -164 + 64 = -100.
    map->setPosition(off);
    render(root);
    EXPECT_EQ(layer->getDrawnTileCount(), 0u) << off.x << ", " << off.y;
  }
}

TEST_F(ClipParticleTmxTest, TileMapCachedInOnePictureLooksAsDrawnTileByTile) {
  writeTileset("map/tiles.png");
  constexpr int kColumns = 40;
  std::string ground, detail, holed, turned;
  for (int i = 0; i < kColumns * 3; ++i) {
    // Index 77 is column 37 of row 1. At the x of -10 used below, that column lies beyond the
    // screen's right edge, yet the case still expects the map to be drawn tile by tile.
    turned += i == 77 ? gid(2 | kD) + "," : "0,";
    // The result always lies between 1 and 4, so the ground has no empty cell. The holed map
    // differs in just that respect, with its gap at index 50.
    ground += std::to_string(1 + (i * 7 + i / kColumns) % 4) + ",";
    detail += (i % 5 == 0 ? gid(4 | kH) : i % 7 == 0 ? gid(3 | kV) : "0") + ",";
    holed += i == 50 ? "0," : "1,";
  }
  ground.pop_back();
  detail.pop_back();
  holed.pop_back();
  turned.pop_back();
  const auto layer = [](const std::string& name, const std::string& csv) {
    return " <layer name=\"" + name + "\" width=\"40\" height=\"3\">\n  <data encoding=\"csv\">" + csv +
           "</data>\n </layer>\n";
  };
  write("map/cached.tmx", mapText(ground, kColumns, 3, layer("detail", detail)));
  write("map/holed.tmx", mapText(holed, kColumns, 3, layer("detail", detail)));
  write("map/turned.tmx", mapText(ground, kColumns, 3, layer("detail", turned)));

  // The picture with the cache and tile by tile: they must agree pixel for
  // pixel; returns whether the cached picture was used.
  const auto drawBothWays = [this](Node* root, TMXTiledMap* map) {
    // The uncached frame comes first as the reference. The map is left with caching on and the
    // cached frame as the last one drawn, so statistics read after this call belong to that frame.
    map->setCached(false);
    render(root);
    const std::vector<std::uint32_t> tiles = renderer_->readPixels();
    EXPECT_EQ(renderer_->getFrameStats().canvases, 0u);
    map->setCached(true);
    render(root);
    const std::vector<std::uint32_t> cached = renderer_->readPixels();
    EXPECT_EQ(tiles.size(), cached.size());
    std::size_t differ = 0;
    // Each comparison adds 0 or 1. Stopping at the shorter length keeps the loop within both
    // pictures if the size check above has failed.
    for (std::size_t i = 0; i < std::min(tiles.size(), cached.size()); ++i) differ += tiles[i] != cached[i];
    EXPECT_EQ(differ, 0u) << "pixels differ";
    return renderer_->getFrameStats().canvases == 1;
  };
  struct Case {
    const char* what;
    const char* file;
    float scale, rotation, x, y;
    std::uint8_t opacity;
    bool cached;
  };
  // The last column says whether the cache may be used. Fractional scrolling allows it, and so
  // does a scale of 1.5, which makes tiles 48 pixels wide. A scale of 1.1 gives 35.2 and rules it
  // out, as do fading, rotation, a hole in the ground and a diagonally flipped tile.
  const Case cases[] = {
      {"at a whole pixel", "map/cached.tmx", 1.0f, 0.0f, -64.0f, 10.0f, 255, true},
      {"scrolled to fractions", "map/cached.tmx", 1.0f, 0.0f, -317.3f, 20.7f, 255, true},
      {"on a 48-pixel grid", "map/cached.tmx", 1.5f, 0.0f, -41.6f, 3.45f, 255, true},
      {"on a grid off whole pixels", "map/cached.tmx", 1.1f, 0.0f, -41.6f, 3.45f, 255, false},
      {"faded", "map/cached.tmx", 1.0f, 0.0f, -10.0f, 0.0f, 128, false},
      {"turned", "map/cached.tmx", 1.0f, 90.0f, 200.0f, 300.0f, 255, false},
      {"with a hole in the ground", "map/holed.tmx", 1.0f, 0.0f, -10.0f, 0.0f, 255, false},
      {"with a tile turned by a diagonal flip", "map/turned.tmx", 1.0f, 0.0f, -10.0f, 0.0f, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMXTiledMap* map = TMXTiledMap::create(c.file);
    ASSERT_NE(map, nullptr);
    Node* root = makeRoot();
    root->addChild(map);
    map->setScale(c.scale);
    map->setRotation(c.rotation);
    map->setPosition(c.x, c.y);
    map->setOpacity(c.opacity);
    EXPECT_EQ(drawBothWays(root, map), c.cached);
  }

  // Scrolling only moves the copy; a layer shown or hidden draws it afresh.
  TMXTiledMap* map = TMXTiledMap::create("map/cached.tmx");
  ASSERT_NE(map, nullptr);
  Node* root = makeRoot();
  root->addChild(map);
  EXPECT_TRUE(drawBothWays(root, map));
  // The first cached frame has to paint the picture once; the counts below are measured against
  // this.
  EXPECT_EQ(renderer_->getFrameStats().redrawn, 1u);
  // Nine positions, mostly at fractions of a pixel. Each pass also switches caching off and on
  // again, so a redraw count of 0 shows that the picture survives that too.
  for (float x = 0.0f; x > -300.0f; x -= 37.37f) {
    map->setPosition(x, -x / 9.0f);
    EXPECT_TRUE(drawBothWays(root, map)) << x;
    EXPECT_EQ(renderer_->getFrameStats().redrawn, 0u) << x;
  }
  map->getLayer("detail")->setVisible(false);
  EXPECT_TRUE(drawBothWays(root, map));
  EXPECT_EQ(renderer_->getFrameStats().redrawn, 1u);
  // The renderer's switch overrides the map's own setting, which drawBothWays() still turns on. It
  // needs no restoring, because each test creates its own renderer.
  renderer_->setFastPaths(false);
  EXPECT_FALSE(drawBothWays(root, map)) << "the plain path draws tile by tile";
}

TEST_F(ClipParticleTmxTest, TileMapThatIsMissingOrBrokenGivesNullAndOneLogLine) {
  EXPECT_EQ(TMXTiledMap::create("map/none.tmx"), nullptr);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(loggedAbout("map/none.tmx"));

  // Cut off inside a tag, so the file is found but can't be parsed.
  write("map/bad.tmx", "<map width=\"4\" height=");
  errors_.clear();
  EXPECT_EQ(TMXTiledMap::create("map/bad.tmx"), nullptr);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(loggedAbout("map/bad.tmx"));

  // A tileset picture that is gone: logged by name, the map still stands.
  write("map/nopic.tmx", mapText("1,1,1,1", 2, 2));
  errors_.clear();
  TMXTiledMap* map = TMXTiledMap::create("map/nopic.tmx");
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(loggedAbout("tiles.png"));
  Node* root = makeRoot();
  root->addChild(map);
  render(root);
  // The layer exists and can be asked for its count, but without a picture it draws no tiles. The
  // point (16, 16) is inside the 64 x 64 map and still shows the background.
  EXPECT_EQ(map->getLayer("ground")->getDrawnTileCount(), 0u);
  EXPECT_TRUE(colorNear(at(16, 16), {0, 160, 0}));
}

// ------------------------------------------------------------ strips ----

TEST_F(ClipParticleTmxTest, TexturedStripDrawsWhereItsVerticesAre) {
  // Left half red, right half blue.
  SurfacePtr s = makeSurface(2, 1);
  fillRect(s.get(), 0, 0, 1, 1, {255, 0, 0});
  fillRect(s.get(), 1, 0, 1, 1, {0, 0, 255});
  Texture2D* texture = TextureCache::getInstance()->addSurface(s.get(), "test:strip");
  ASSERT_NE(texture, nullptr);
  // Without smoothing, each half of the two-pixel texture keeps its pure colour; with it, red and
  // blue would mix across the band.
  texture->setAliasTexParameters();

  TexturedStrip* strip = TexturedStrip::create(texture);
  // The texture's pixels are opaque, so their premultiplied colours equal their plain ones.
  strip->setBlendMode(BlendMode::PremultipliedAlpha);
  // A 200 x 100 band as a strip of six vertices, bottom and top alternating.
  const std::vector<Vec2> positions{{0, 0}, {0, 100}, {100, 0}, {100, 100}, {200, 0}, {200, 100}};
  // Texture rows run downwards, so the bottom vertices take v = 1 and the top ones v = 0. Each
  // entry belongs to the position with the same index.
  const std::vector<Vec2> uvs{{0, 1}, {0, 0}, {0.5f, 1}, {0.5f, 0}, {1, 1}, {1, 0}};
  strip->setStrip(positions, uvs);
  // In a strip, each vertex after the first two adds a triangle: 6 - 2 = 4.
  EXPECT_EQ(strip->getTriangleCount(), 4u);
  strip->setPosition(300, 200);
  Node* root = makeRoot();
  root->addChild(strip);
  render(root);
  // The band now covers x from 300 to 500 and y from 200 to 300. This probe falls at u = 20 / 200
  // = 0.1, in the red half, and the next one at 0.9, in the blue half.
  EXPECT_TRUE(colorNear(at(320, 250), {255, 0, 0}));
  EXPECT_TRUE(colorNear(at(480, 250), {0, 0, 255}));
  EXPECT_TRUE(colorNear(at(290, 250), {0, 160, 0}));
  EXPECT_TRUE(colorNear(at(400, 310), {0, 160, 0}));

  // Two vertices make no triangle and draw nothing.
  strip->setStrip(positions.data(), uvs.data(), 2);
  EXPECT_EQ(strip->getTriangleCount(), 0u);
  // The strip is still in the tree, so the green at a point that was red shows that the old
  // vertices are no longer drawn.
  render(root);
  EXPECT_TRUE(colorNear(at(320, 250), {0, 160, 0}));
}

}  // namespace
