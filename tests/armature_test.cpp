// Armatures: the description reader, the data registry, keyframe playback,
// movement and frame events, bone transforms, display changes and drawing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/StateDump.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureFileReader.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "support/ScratchResourceRoot.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// kHero lists this same path under "sheets", so the two must change together.
constexpr const char* kSheet = "armature/test/test0.plist";
constexpr const char* kFile = "armature/test/hero.ExportJson";

// Three 16 x 16 frames side by side in a 48 x 16 picture.
const char* kSheetText = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>test/red.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string>
      <key>offset</key><string>{0,0}</string><key>rotated</key><false/>
      <key>sourceSize</key><string>{16,16}</string></dict>
    <key>test/blue.png</key><dict><key>frame</key><string>{{16,0},{16,16}}</string>
      <key>offset</key><string>{0,0}</string><key>rotated</key><false/>
      <key>sourceSize</key><string>{16,16}</string></dict>
    <key>test/green.png</key><dict><key>frame</key><string>{{32,0},{16,16}}</string>
      <key>offset</key><string>{0,0}</string><key>rotated</key><false/>
      <key>sourceSize</key><string>{16,16}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>size</key><string>{48,16}</string><key>textureFileName</key><string>test0.png</string></dict>
</dict></plist>)";

// Setup pose in armature space: body at (10, 20) shows red centred; arm at
// (15, 20) turned 90 degrees clockwise (its x axis points down) shows blue
// from its origin along that axis; firepos1 lies 10 along the arm, at (15, 10);
// "mirror" at (-30, 0) is mirrored and turned, so its child tip lands at (-30, 10).
// Every movement runs at 10 frames per second: 0.1 s per frame.
const char* kHero = R"({
  "version": 1,
  "sheets": ["armature/test/test0.plist"],
  "armatures": [{
    "name": "hero",
    "bones": [
      {"name": "root"},
      {"name": "body", "parent": "root", "x": 10, "y": 20,
       "displays": [{"type": "frame", "name": "test/red.png"}]},
      {"name": "arm", "parent": "body", "x": 5, "rotation": 90, "z": 1,
       "displays": [{"type": "frame", "name": "test/blue.png", "anchorX": 0, "anchorY": 0.5},
                    {"type": "frame", "name": "test/green.png", "anchorX": 0, "anchorY": 0.5},
                    {"type": "empty"}]},
      {"name": "firepos1", "parent": "arm", "x": 10},
      {"name": "tip", "parent": "mirror", "x": 10},
      {"name": "mirror", "parent": "root", "x": -30, "scaleX": -1, "rotation": 90}
    ]
  }],
  "animations": [{
    "armature": "hero",
    "movements": [
      {"name": "walk", "duration": 10, "frameRate": 10, "loop": true,
       "bones": {"body": [{"frame": 0}, {"frame": 10, "x": 10, "opacity": 55}]},
       "events": [{"frame": 5, "name": "step", "bone": "body"}]},
      {"name": "eased", "duration": 10, "frameRate": 10, "loop": false, "tweenEasing": 4,
       "bones": {"body": [{"frame": 0}, {"frame": 10, "x": 10}],
                 "arm": [{"frame": 0, "tweenEasing": 5}, {"frame": 10, "rotation": 10}]}},
      {"name": "attack", "duration": 4, "frameRate": 10, "loop": false, "tweenEasing": -1,
       "bones": {"arm": [{"frame": 0, "displayIndex": 0}, {"frame": 2, "displayIndex": 1, "y": 4},
                         {"frame": 4, "displayIndex": 2, "y": 8}]},
       "events": [{"frame": 2, "name": "fire"}]},
      {"name": "stand", "duration": 2, "frameRate": 10,
       "bones": {"body": [{"frame": 0, "x": -10}]}}
    ]
  }]
})";

// Swaps the first occurrence only. When the searched text is absent the test fails, so editing
// kHero cannot quietly turn a malformed case into an unchanged, valid file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each test gets its own resource root holding the sheet description and the hero file. The
// picture is left out, since just the tests with a renderer need it, and they call
// writeSheetPicture themselves.
class ArmatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_.emplace("wf-armature");
    ASSERT_TRUE(resources_->ok());
    root_ = resources_->path();
    write(kSheet, kSheetText);
    write(kFile, kHero);
    log::setSink([this](LogLevel level, const std::string&, const std::string& text) {
      // Lower levels are dropped, so an empty errors_ means that no error was logged, not that
      // nothing was logged.
      if (level == LogLevel::Error) errors_.push_back(text);
    });
    // The registry is a singleton that skips files it already knows. Without the purge, a file
    // loaded by an earlier test would not be read again.
    manager().purge();
  }
  void TearDown() override {
    // Purging comes first, while the sink and the resource root still exist.
    manager().purge();
    log::setSink({});
    resources_.reset();
  }

  static ArmatureDataManager& manager() { return *ArmatureDataManager::getInstance(); }

  void write(const std::string& name, const std::string& text) {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << text;
  }

  // The sheet's picture: red, blue and green squares.
  void writeSheetPicture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // SDL_MapRGBA packs each colour for this surface's own pixel format, which is what
    // SDL_FillRect expects.
    const Uint32 colours[3] = {SDL_MapRGBA(s->format, 255, 0, 0, 255), SDL_MapRGBA(s->format, 0, 0, 255, 255),
                               SDL_MapRGBA(s->format, 0, 255, 0, 255)};
    for (int i = 0; i < 3; ++i) {
      // The squares start at x = 0, 16 and 32, matching the red, blue and green frame rectangles
      // in kSheetText.
      SDL_Rect r{i * 16, 0, 16, 16};
      SDL_FillRect(s, &r, colours[i]);
    }
    EXPECT_EQ(IMG_SavePNG(s, (root_ / "armature/test/test0.png").c_str()), 0);
    SDL_FreeSurface(s);
  }

  // A hero armature held only by the returned handle.
  RefPtr<Armature> makeHero() {
    EXPECT_TRUE(manager().addArmatureFileInfo(kFile));
    // The handle takes its reference before the pool is drained at the end of the function. The
    // pool's reference is then gone, and resetting the handle really destroys an armature that has
    // no parent. The result is empty when creation fails, so callers test it.
    AutoreleasePool pool;
    return RefPtr<Armature>(Armature::create("hero"));
  }

  bool errorNames(const std::string& what) const {
    for (const std::string& e : errors_) {
      if (e.find(what) != std::string::npos) return true;
    }
    return false;
  }

  std::optional<ScratchResourceRoot> resources_;
  fs::path root_;
  std::vector<std::string> errors_;
};

// ------------------------------------------------------------ loading ----

TEST_F(ArmatureTest, RegistersArmaturesAndMovementsOnce) {
  ASSERT_TRUE(manager().addArmatureFileInfo(kFile));
  EXPECT_TRUE(manager().addArmatureFileInfo(kFile));  // again: nothing read
  ASSERT_NE(manager().getArmatureData("hero"), nullptr);
  ASSERT_NE(manager().getAnimationData("hero"), nullptr);
  EXPECT_EQ(manager().getAnimationData("hero")->movements.size(), 4u);
  EXPECT_TRUE(errors_.empty());

  // Parents come before their children whatever the file order.
  const auto data = manager().getArmatureData("hero");
  // In the file tip stands before its parent mirror, so keeping the file order would fail here.
  // With parents first, one forward pass over the bones can build the transforms.
  EXPECT_LT(data->findBone("mirror"), data->findBone("tip"));

  RefPtr<Armature> hero = makeHero();
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->getName(), "hero");
  ArmatureAnimation& anim = hero->getAnimation();
  EXPECT_EQ(anim.getMovementCount(), 4);
  EXPECT_TRUE(anim.hasMovement("stand"));
  EXPECT_FALSE(anim.hasMovement("dead_physics"));
  anim.playWithIndex(2);
  EXPECT_EQ(anim.getCurrentMovementID(), "attack");
  // Valid indices run from 0 to 3 for the four movements.
  anim.playWithIndex(9);  // logged, nothing changes
  EXPECT_EQ(anim.getCurrentMovementID(), "attack");
  const Json::Value dumped = state_dump::describeTree(*hero);
  EXPECT_EQ(dumped["armature"], "hero");
  EXPECT_EQ(dumped["movement"], "attack");

  // Unloading leaves live armatures working.
  manager().removeArmatureFileInfo(kFile);
  EXPECT_EQ(manager().getArmatureData("hero"), nullptr);
  EXPECT_FALSE(manager().isArmatureFileLoaded(kFile));
  // The registry has dropped its entries by now, so the armature must hold on to what it needs for
  // posing by itself.
  hero->update(0.1f);
  EXPECT_NE(hero->getBone("arm"), nullptr);
}

TEST_F(ArmatureTest, UnknownArmatureIsNull) {
  AutoreleasePool pool;
  EXPECT_EQ(Armature::create("nobody"), nullptr);
  EXPECT_TRUE(errorNames("nobody"));
}

TEST_F(ArmatureTest, RefusesMalformedFiles) {
  const std::string good = kHero;
  struct Case {
    const char* what;
    std::string text;
  };
  // Each row makes one edit to the good file, so a refusal can be traced to that edit. The cycle
  // row gives root the parent tip, closing root, mirror, tip. Index 3 is one past the arm's three
  // displays, frame 5 lies past the attack's duration of 4, and the out-of-order row repeats frame
  // 0, so equal frames are refused too.
  const std::vector<Case> cases = {
      {"bad JSON", good.substr(0, good.size() / 2)},
      {"not an object", "[1, 2]"},
      {"wrong version", replaced(good, "\"version\": 1", "\"version\": 2")},
      {"missing bones", replaced(good, R"("bones": [)", R"("bonez": [)")},
      {"unknown parent", replaced(good, R"("parent": "body", "x": 5)", R"("parent": "elbow", "x": 5)")},
      {"cyclic parents", replaced(good, R"({"name": "root"})", R"({"name": "root", "parent": "tip"})")},
      {"self parent", replaced(good, R"({"name": "root"})", R"({"name": "root", "parent": "root"})")},
      {"duplicate bone", replaced(good, R"({"name": "root"})", R"({"name": "root"}, {"name": "root"})")},
      {"frame missing from sheets", replaced(good, "test/green.png", "test/purple.png")},
      {"sheet missing", replaced(good, "test0.plist", "nothere.plist")},
      {"display index out of range", replaced(good, R"("z": 1,)", R"("z": 1, "displayIndex": 3,)")},
      {"number as text", replaced(good, R"("x": 10, "y": 20)", R"("x": "ten", "y": 20)")},
      {"unknown display type", replaced(good, R"({"type": "empty"})", R"({"type": "mesh"})")},
      {"movement of unknown bone", replaced(good, R"({"body": [{"frame": 0, "x": -10}]})",
                                            R"({"leg": [{"frame": 0}]})")},
      {"keyframe past the end", replaced(good, R"({"frame": 4, "displayIndex": 2)", R"({"frame": 5, "displayIndex": 2)")},
      {"keyframes out of order", replaced(good, R"({"frame": 2, "displayIndex": 1)", R"({"frame": 0, "displayIndex": 1)")},
      {"keyframe display out of range", replaced(good, R"("displayIndex": 2, "y": 8)", R"("displayIndex": 3, "y": 8)")},
      {"unknown easing", replaced(good, R"("tweenEasing": 4)", R"("tweenEasing": 99)")},
      {"zero duration", replaced(good, R"("duration": 2)", R"("duration": 0)")},
      {"event of unknown bone", replaced(good, R"("bone": "body")", R"("bone": "leg")")},
      {"animation of unknown armature", replaced(good, R"("armature": "hero")", R"("armature": "villain")")},
  };
  for (const Case& c : cases) {
    errors_.clear();
    // Starting each case from an empty registry means that a hero found afterwards can have come
    // from the bad file alone.
    manager().purge();
    write(kFile, c.text);
    EXPECT_FALSE(manager().addArmatureFileInfo(kFile)) << c.what;
    EXPECT_TRUE(errorNames(kFile)) << c.what;
    // A refused file must leave nothing behind, even when its fault sits in the animations, after
    // the bones have been read.
    EXPECT_EQ(manager().getArmatureData("hero"), nullptr) << c.what;
    EXPECT_FALSE(manager().isArmatureFileLoaded(kFile)) << c.what;
  }
  errors_.clear();
  EXPECT_FALSE(manager().addArmatureFileInfo("armature/none.ExportJson"));
  EXPECT_TRUE(errorNames("armature/none.ExportJson"));
}

// Seeded mutations of a good file: the reader refuses or accepts, never crashes.
TEST_F(ArmatureTest, ReaderSurvivesMutatedInput) {
  // Thousands of refusals would otherwise pile up in errors_.
  log::setSink([](LogLevel, const std::string&, const std::string&) {});
  const auto sheet = loadSpriteSheet(kSheet);
  ASSERT_TRUE(sheet);
  // Returns a pointer into the sheet above, which therefore has to outlive every parse in this
  // test.
  const SheetLookup lookup = [&](const std::string& name) { return name == kSheet ? &*sheet : nullptr; };
  // The unchanged text must parse first; otherwise a broken lookup would refuse everything and the
  // mutations would prove nothing.
  ASSERT_TRUE(parseArmatureFile(kHero, lookup));
  const std::string good = kHero;
  const std::string alphabet = "{}[]\":,-0123456789.eE tnfalsrue\\x";
  // A fixed seed repeats the same mutations on every run, so a crash can be reproduced.
  Random::seed(20240611);
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = good;
    const long edits = 1 + Random::roll(4);
    // Erasing can use up the whole text. The loop stops then, because there is no position left to
    // pick and text[at] needs a valid index.
    for (long e = 0; e < edits && !text.empty(); ++e) {
      const auto at = static_cast<std::size_t>(Random::roll(static_cast<long>(text.size())));
      const auto len = static_cast<std::size_t>(1 + Random::roll(12));
      switch (Random::roll(4)) {
        case 0: text[at] = alphabet[static_cast<std::size_t>(Random::roll(static_cast<long>(alphabet.size())))]; break;
        // erase and substr cut the length at the end of the string, so a position near the end
        // needs no special care.
        case 1: text.erase(at, len); break;
        case 2: text.insert(at, text.substr(at, len)); break;
        default: text.insert(at, 1, alphabet[static_cast<std::size_t>(Random::roll(static_cast<long>(alphabet.size())))]);
      }
    }
    if (parseArmatureFile(text, lookup)) ++accepted;
  }
  // Also guards the test itself: a reader that refused everything would survive too, without its
  // later stages being exercised.
  EXPECT_GT(accepted, 0);  // some mutations only touch numbers
}

TEST_F(ArmatureTest, AsyncLoadReportsOncePerRequest) {
  auto renderer = Renderer::createOffscreen(64, 64);
  ASSERT_NE(renderer, nullptr);
  // The picture has to be on disk before the first request, because the load starts there.
  writeSheetPicture();
  std::vector<float> reports;
  auto record = [&](float progress) { reports.push_back(progress); };
  manager().addArmatureFileInfoAsync(kFile, record);
  manager().addArmatureFileInfoAsync(kFile, record);  // shares the load in flight
  // Completions are delivered from processAsyncCompletions, so the test has to pump it. The bound
  // of 2000 rounds ends the wait, and the assertion below then fails instead of hanging.
  for (int i = 0; i < 2000 && reports.size() < 2; ++i) {
    renderer->getTextureCache().processAsyncCompletions();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Progress is requests finished over requests made: 1 of 2 gives 0.5, then 2 of 2 gives 1.
  ASSERT_EQ(reports, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_NE(manager().getArmatureData("hero"), nullptr);

  // Known and unreadable files report at once, inside the request.
  reports.clear();
  manager().addArmatureFileInfoAsync(kFile, record);
  manager().addArmatureFileInfoAsync("armature/none.ExportJson", record);
  // The count starts afresh once everything is done, so each of these is 1 of 1. The unreadable
  // file reports 1 as well, so a caller waiting for full progress is not left hanging.
  EXPECT_EQ(reports, (std::vector<float>{1.0f, 1.0f}));
  EXPECT_TRUE(errorNames("armature/none.ExportJson"));
  // Done while the offscreen renderer still exists; it is destroyed at the end of this test,
  // before TearDown purges again.
  manager().purge();
}

// ----------------------------------------------------------- playback ----

TEST_F(ArmatureTest, InterpolatesKeyframes) {
  RefPtr<Armature> hero = makeHero();
  ASSERT_TRUE(hero);
  struct Case {
    const char* movement;
    int easing;  // play() argument
    float seconds;
    float bodyX, armRotation;
  };
  // At 10 frames per second, 0.25 s of walk is frame 2.5, a quarter of the way from x = 0 to 10,
  // so 2.5. At 0.5 s eased is halfway: quadratic in gives 0.25, or 2.5, for the body, and
  // quadratic out gives 0.75, or 7.5, for the arm. Cubic in gives 0.125, or 1.25. Passing 10000
  // leaves the file's easings in force, just as -1 does.
  const Case cases[] = {
      {"walk", -1, 0.25f, 2.5f, 0.0f},   // linear
      {"walk", -1, 0.75f, 7.5f, 0.0f},
      {"eased", -1, 0.5f, 2.5f, 7.5f},   // quadratic in; the arm's keyframe eases out
      {"eased", 10000, 0.5f, 2.5f, 7.5f},
      {"eased", 0, 0.5f, 5.0f, 5.0f},    // the argument replaces every easing
      {"eased", 7, 0.5f, 1.25f, 1.25f},  // cubic in
      {"eased", -1, 3.0f, 10.0f, 10.0f}, // played once: the end holds
  };
  for (const Case& c : cases) {
    // Playing restarts the movement at frame 0, so c.seconds counts from the start even when the
    // previous case ran the same one.
    hero->getAnimation().play(c.movement, -1, -1, -1, c.easing);
    hero->update(c.seconds);
    EXPECT_NEAR(hero->getBone("body")->getAnimatedPose().x, c.bodyX, 1e-4) << c.movement << " " << c.easing;
    EXPECT_NEAR(hero->getBone("arm")->getAnimatedPose().rotation, c.armRotation, 1e-4) << c.movement;
  }
  hero->getAnimation().play("walk");
  hero->update(0.5f);
  // The first keyframe gives no opacity and counts as 255, so halfway to 55 is 155.
  EXPECT_NEAR(hero->getBone("body")->getAnimatedPose().opacity, 155.0f, 1e-3);
  // The setup position stays under the offset.
  EXPECT_TRUE(hero->getBone("body")->getArmatureTransform().applyToPoint(Vec2::ZERO).fuzzyEquals(Vec2(15, 20), 1e-4f));
}

TEST_F(ArmatureTest, StepKeyframesChangeDisplaysAtTheirFrames) {
  RefPtr<Armature> hero = makeHero();
  ASSERT_TRUE(hero);
  Bone* arm = hero->getBone("arm");
  ArmatureAnimation& anim = hero->getAnimation();
  anim.play("attack");
  struct Step {
    float seconds;
    int display;
    float y;
  };
  // The steps add up to 0.15, 0.25, 0.35 and 0.55 s, or frames 1.5, 2.5, 3.5 and past the end at
  // 4. Display and y keep the values of the last keyframe reached, with no in-between values,
  // because the movement's easing is -1.
  for (const Step& s : {Step{0.15f, 0, 0.0f}, Step{0.1f, 1, 4.0f}, Step{0.1f, 1, 4.0f}, Step{0.2f, 2, 8.0f}}) {
    hero->update(s.seconds);
    EXPECT_EQ(arm->getDisplayIndex(), s.display) << anim.getCurrentFrame();
    EXPECT_FLOAT_EQ(arm->getAnimatedPose().y, s.y) << anim.getCurrentFrame();
  }
  EXPECT_TRUE(anim.isComplete());
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_EQ(anim.getCurrentMovementID(), "");

  // A forced display survives the keyframes; an unforced one lasts until the next.
  arm->changeDisplayWithIndex(1, true);
  anim.play("attack");
  // Half a second runs past the whole 0.4 s attack, whose keyframes would otherwise leave display
  // 2.
  hero->update(0.5f);
  EXPECT_EQ(arm->getDisplayIndex(), 1);
  // Index -1 shows nothing, and passing false also lifts the earlier force. The next play() can
  // therefore set display 0 from its first keyframe, before any update.
  arm->changeDisplayWithIndex(-1, false);
  EXPECT_EQ(arm->getDisplay(), nullptr);
  anim.play("attack");
  EXPECT_EQ(arm->getDisplayIndex(), 0);
  // The arm has displays 0 to 2; a refused index leaves the current one in place.
  arm->changeDisplayWithIndex(7, false);  // refused
  EXPECT_EQ(arm->getDisplayIndex(), 0);
}

TEST_F(ArmatureTest, ReportsEventsInOrderAndSurvivesReplayFromCallbacks) {
  RefPtr<Armature> hero = makeHero();
  ASSERT_TRUE(hero);
  ArmatureAnimation& anim = hero->getAnimation();
  std::vector<std::string> log;
  int loops = 0;
  anim.setMovementEventCallFunc([&](Armature* a, MovementEventType type, const std::string& name) {
    EXPECT_EQ(a, hero.get());
    const char* kinds[] = {"START", "COMPLETE", "LOOP"};
    // The names are picked by the enum's numeric value, so they must stay in the enum's order.
    log.push_back(std::string(kinds[static_cast<int>(type)]) + " " + name);
    // Starts another movement from inside the callback on the second loop, while update() is still
    // working on walk.
    if (type == MovementEventType::LOOP_COMPLETE && ++loops == 2) a->getAnimation().play("attack");
  });
  anim.setFrameEventCallFunc([&](Bone* bone, const std::string& event, int origin, int current) {
    // The "fire" event names no bone, so the pointer is null and is logged as "-".
    log.push_back("event " + event + " " + (bone ? bone->getName() : "-") + " " + std::to_string(origin) + " " +
                  std::to_string(current));
  });
  anim.play("walk");
  // Walk reaches frame 5 and reports the step, then frame 11, which wraps to 1. It next reaches 6,
  // reporting the step late as origin 5, current 6. At 10 the second loop starts attack, which
  // passes frames 1, 2 (fire) and 4 (complete). The final 0.3 s adds nothing, since the movement
  // has ended.
  for (float dt : {0.5f, 0.6f, 0.5f, 0.4f, 0.1f, 0.1f, 0.2f, 0.3f}) hero->update(dt);
  const std::vector<std::string> expected = {
      "START walk",  "event step body 5 5", "LOOP walk",         "event step body 5 6",
      "LOOP walk",   "START attack",        "event fire - 2 2", "COMPLETE attack",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(hero->getBone("arm")->getDisplayIndex(), 2);  // the last pose holds
}

TEST_F(ArmatureTest, CallbacksMayReleaseOrRemoveTheArmature) {
  // The only handle is dropped inside COMPLETE, together with the callback itself.
  RefPtr<Armature> hero = makeHero();
  ASSERT_TRUE(hero);
  int completes = 0;
  // The callback destroys its own function object and the last handle. The animation must
  // therefore keep both alive until the call returns, and the armature until update() is finished.
  hero->getAnimation().setMovementEventCallFunc([&](Armature* a, MovementEventType type, const std::string&) {
    if (type != MovementEventType::COMPLETE) return;
    ++completes;
    a->getAnimation().setMovementEventCallFunc(nullptr);
    hero.reset();
  });
  hero->getAnimation().play("attack");
  // hero is emptied during the update, so the call goes through a plain pointer, which must not be
  // used afterwards.
  Armature* raw = hero.get();
  raw->update(1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(hero);

  // Auto-removal after COMPLETE; a looping movement never finishes.
  AutoreleasePool pool;
  RefPtr<Node> parent(Node::create());
  RefPtr<Armature> effect = makeHero();
  effect->setAutoRemoveOnFinish(true);
  parent->addChild(effect.get());
  effect->getAnimation().play("walk");
  // 5 s is 50 frames, or five passes of walk; none of them counts as finishing.
  effect->update(5.0f);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  // A COMPLETE handler that plays on keeps it.
  effect->getAnimation().setMovementEventCallFunc([](Armature* a, MovementEventType type, const std::string&) {
    if (type == MovementEventType::COMPLETE) a->getAnimation().play("walk");
  });
  effect->getAnimation().play("attack");
  // Attack ends inside this update and the handler starts walk, so removal has to be decided after
  // the callback and not before it.
  effect->update(1.0f);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  EXPECT_EQ(effect->getAnimation().getCurrentMovementID(), "walk");

  effect->getAnimation().setMovementEventCallFunc(nullptr);
  effect->getAnimation().play("attack");
  // Once the handle is reset, the parent holds the last reference. Removal during this update can
  // destroy the armature, so the checks that follow look at the parent alone.
  Armature* weak = effect.get();
  effect.reset();
  weak->update(1.0f);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, SpeedScaleStretchesTime) {
  RefPtr<Armature> hero = makeHero();
  ASSERT_TRUE(hero);
  ArmatureAnimation& anim = hero->getAnimation();
  int loops = 0;
  anim.setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string&) {
    if (type == MovementEventType::LOOP_COMPLETE) ++loops;
  });
  anim.setSpeedScale(0.5f);
  anim.play("walk");
  hero->update(1.0f);
  // 1 s at 10 frames per second and half speed is 5 frames.
  EXPECT_NEAR(anim.getCurrentFrame(), 5.0f, 1e-4);
  anim.setSpeedScale(2.0f);
  hero->update(1.0f);  // 20 frames more: two passes end
  EXPECT_EQ(loops, 2);
  // 5 + 20 = 25 frames; less two passes of 10, that leaves frame 5.
  EXPECT_NEAR(anim.getCurrentFrame(), 5.0f, 1e-4);
  anim.pause();
  hero->update(1.0f);
  EXPECT_NEAR(anim.getCurrentFrame(), 5.0f, 1e-4);
  anim.resume();
  anim.setSpeedScale(-3.0f);  // taken as 0
  hero->update(1.0f);
  // At speed 0 the frame stays put; a negative scale does not play backwards.
  EXPECT_NEAR(anim.getCurrentFrame(), 5.0f, 1e-4);
}

TEST_F(ArmatureTest, BlendsFromTheCurrentPose) {
  RefPtr<Armature> hero = makeHero();
  ASSERT_TRUE(hero);
  ArmatureAnimation& anim = hero->getAnimation();
  Bone* body = hero->getBone("body");
  anim.play("walk");
  hero->update(0.5f);
  ASSERT_NEAR(body->getAnimatedPose().x, 5.0f, 1e-4);
  anim.play("stand", 4);  // four frames from x = 5 to stand's x = -10
  // play() poses the bones at once, so this checks that the blend begins at the old pose without a
  // jump, before any time has passed.
  EXPECT_NEAR(body->getAnimatedPose().x, 5.0f, 1e-4);
  EXPECT_TRUE(anim.isBlending());
  hero->update(0.2f);
  // 0.2 s is two of the four blend frames, so x is halfway between 5 and -10, which is -2.5.
  EXPECT_NEAR(body->getAnimatedPose().x, -2.5f, 1e-4);
  EXPECT_NEAR(body->getAnimatedPose().opacity, 205.0f, 1e-3);  // from walk's 155 back to 255
  hero->update(0.2f);
  EXPECT_NEAR(body->getAnimatedPose().x, -10.0f, 1e-4);
  EXPECT_FALSE(anim.isBlending());
  // Without a blend the new movement starts at its own first frame.
  anim.play("walk");
  EXPECT_NEAR(body->getAnimatedPose().x, 0.0f, 1e-4);
}

// ------------------------------------------------------ bones and boxes ----

TEST_F(ArmatureTest, BoneWorldTransformsFollowMirroredAndTurnedParents) {
  RefPtr<Armature> hero = makeHero();
  ASSERT_TRUE(hero);
  AutoreleasePool pool;
  RefPtr<Node> holder(Node::create());
  holder->addChild(hero.get());
  struct Case {
    const char* what;
    float scaleX, rotation, holderScaleX;
    Vec2 firepos, tip;
  };
  // In armature space firepos1 is (15, 10) and tip is (-30, 10). Plain adds (100, 50), giving
  // (115, 60) and (70, 60). Mirroring negates x first: -15 + 100 = 85. A clockwise quarter turn
  // maps (x, y) to (y, -x), so (15, 10) becomes (10, -15) and lands at (110, 35). The mirrored
  // holder negates x after the position is added, hence -115.
  const Case cases[] = {
      {"plain", 1, 0, 1, {115, 60}, {70, 60}},
      {"mirrored", -1, 0, 1, {85, 60}, {130, 60}},
      {"turned 90", 1, 90, 1, {110, 35}, {110, 80}},
      {"in a mirrored parent", 1, 0, -1, {-115, 60}, {-70, 60}},
  };
  for (const Case& c : cases) {
    hero->setPosition(100, 50);
    hero->setScale(c.scaleX, 1);
    hero->setRotation(c.rotation);
    holder->setScale(c.holderScaleX, 1);
    EXPECT_TRUE(hero->getBone("firepos1")->getWorldPosition().fuzzyEquals(c.firepos, 1e-3f)) << c.what;
    EXPECT_TRUE(hero->getBone("tip")->getWorldPosition().fuzzyEquals(c.tip, 1e-3f)) << c.what;
  }

  // The turn on top of the pose: a quarter counter-clockwise undoes the arm's
  // setup turn, and survives the animation's posing.
  hero->setScale(1, 1);
  hero->setRotation(0);
  holder->setScale(1, 1);
  // The offset is in radians and counter-clockwise, while setRotation takes degrees clockwise.
  // With the arm level again, firepos1 lies at (15 + 10, 20) = (25, 20), and at (125, 70) in the
  // world.
  hero->getBone("arm")->setRotationOffset(kPi / 2);
  EXPECT_TRUE(hero->getBone("firepos1")->getWorldPosition().fuzzyEquals(Vec2(125, 70), 1e-3f));
  hero->getAnimation().play("walk");
  hero->update(0.5f);  // body moves 5 right
  EXPECT_TRUE(hero->getBone("firepos1")->getWorldPosition().fuzzyEquals(Vec2(130, 70), 1e-3f));
}

TEST_F(ArmatureTest, ContentSizeComesFromTheSetupDisplays) {
  RefPtr<Armature> hero = makeHero();
  ASSERT_TRUE(hero);
  // Red (2,12)-(18,28) and the turned blue (7,4)-(23,20).
  EXPECT_TRUE(hero->getContentSize().fuzzyEquals(Size(21, 24), 1e-3f));
  hero->setPosition(100, 50);
  const Rect box = hero->getBoundingBox();
  // The two displays together span (2, 4) to (23, 28), which is the 21 by 24 size checked above.
  // The box starts at that corner and not at the armature's position, so 100 + 2 = 102 and 50 + 4
  // = 54.
  EXPECT_NEAR(box.origin.x, 102, 1e-4);
  EXPECT_NEAR(box.origin.y, 54, 1e-4);
  hero->setScale(2);
  EXPECT_NEAR(hero->getBoundingBox().size.width, 42, 1e-4);
}

// ------------------------------------------------------------ drawing ----

TEST_F(ArmatureTest, DrawsDisplaysWhereTheBonesAre) {
  // The target has the same size as the design area, so a design point maps to one pixel and
  // pixelAt has only to flip y.
  auto renderer = Renderer::createOffscreen(960, 640);
  ASSERT_NE(renderer, nullptr);
  writeSheetPicture();
  RefPtr<Armature> hero = makeHero();
  ASSERT_TRUE(hero);
  hero->setPosition(100, 50);
  // Draws a fresh frame for each sample, so a change made between two checks shows up in the next
  // one.
  auto pixelAt = [&](float x, float y) {  // design point -> target pixel (same size, y flipped)
    renderer->beginFrame(Color4B::BLACK);
    renderer->drawScene(hero.get());
    renderer->endFrame();
    return renderer->readPixel(static_cast<int>(x), static_cast<int>(640 - y));
  };
  const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  // (105, 75) lies on red only; (115, 64) on both, where the arm (z 1) is on top.
  EXPECT_EQ(pixelAt(105, 75), red);
  EXPECT_EQ(pixelAt(115, 64), blue);
  // Red spans x 102 to 118 here, so 95 lies left of it and keeps the clear colour.
  EXPECT_EQ(pixelAt(95, 75), Color4B::BLACK);
  hero->getBone("arm")->changeDisplayWithIndex(1, false);
  EXPECT_EQ(pixelAt(115, 64), green);
  hero->getBone("arm")->changeDisplayWithIndex(-1, false);
  // With the arm's display gone, the red square beneath it shows through at the same point.
  EXPECT_EQ(pixelAt(115, 64), red);
  // Mirrored, the red square's right half moves left of the position.
  hero->setScaleX(-1);
  // Mirroring about x = 100 moves red from 102-118 to 82-98, so 95 is now inside it and 105
  // outside.
  EXPECT_EQ(pixelAt(95, 75), red);
  EXPECT_EQ(pixelAt(105, 75), Color4B::BLACK);
  hero.reset();
}

}  // namespace
