// The world map and its stage dialog: which markers are passed, open or
// locked for a profile, the lines between stages, where the map opens, the
// top bar, the dialog's energy check and previews, entering a stage with its
// tutorial hooks, bad map files and set-up failures, and one walk through
// the shipped map. Rule tests run on small maps of their own over the built
// resources and the shipped data plus a few test records.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/CryptMgr.h"
#include "common/SoundMgr.h"
#include "engine/app/Scene.h"
#include "engine/app/ScreenRegistry.h"
#include "engine/armature/Armature.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TMXTiledMap.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "logic/Player.h"
#include "logic/TeachLayer.h"
#include "logic/UI/BigMapUILayer.h"
#include "logic/UI/BigWorldTipsLayer.h"
#include "logic/UI/Game.h"
#include "logic/UI/configurationUILayer.h"
#include "logic/UI/uplevel.h"
#include "logic/UI/freeMoneyUILayer.h"
#include "logic/UI/MapScreens.h"
#include "logic/UI/NoticeToast.h"
#include "logic/UI/startUILayer.h"
#include "support/LogCapture.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"
#include "template/TemplateMgr.h"
#include "template/TemplateScene.h"

namespace fs = std::filesystem;

namespace {

// SetUp registers the bridge methods under this class name, so it has to match the class the
// game's calls name, or the call log in TopBarButtons stays empty.
constexpr const char* kJavaClass = "com/Palvek/Orrin/Brask/gav52817/showAdHelper";
// Equals the 20 rows of 32 pixels that tmxText writes. It is also used there to turn heights
// measured from the bottom into the file's heights measured from the top.
constexpr float kMapHeight = 640.0f;

// Where the loadout and the upgrade screen will be.
class StandIn : public engine::Scene {
 public:
  // Supplies the static create() that the factories in SetUp call.
  WF_CREATE_FUNC(StandIn)
  const char* getClassName() const override { return "StandIn"; }
  // Filled by the screen factory in SetUp with the text the screen was opened with.
  std::string argument;
};

// One stage to place on a test map. The fields stay in this order because the tests fill them by
// position and leave out the trailing next values.
struct StageAt {
  int sn;
  float x, y;  // y up, as the game sees it
  // Next stages by sn; 0 means there is none, which is why stages that lead nowhere can omit both.
  int next0 = 0;
  int next1 = 0;
};

// A map `tilesWide` 32-pixel tiles wide and 640 pixels high with no tile
// layers, holding the stages in an object group named `group`.
std::string tmxText(int tilesWide, const std::vector<StageAt>& stages, const std::string& group = "object") {
  // The whole document is built as text, so a test can hand it to writeMap, or keep it and pass it
  // on by pointer as UnusableMapShowsTheTopBarAndAMessage does.
  std::ostringstream out;
  out << "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"" << tilesWide
      << "\" height=\"20\" tilewidth=\"32\" tileheight=\"32\">\n <objectgroup id=\"1\" name=\"" << group << "\">\n";
  // Object ids only have to differ within the file; the tests find stages by their sn property
  // instead.
  int id = 1;
  for (const StageAt& s : stages) {
    // The file counts y downwards from the top, so a stage wanted at height 500 is written as 640
    // - 500 = 140 and comes back as 500 once the loader flips it.
    out << "  <object id=\"" << id++ << "\" x=\"" << s.x << "\" y=\"" << kMapHeight - s.y << "\"><properties>"
        << "<property name=\"sn\" type=\"int\" value=\"" << s.sn << "\"/>"
        << "<property name=\"next0\" type=\"int\" value=\"" << s.next0 << "\"/>"
        << "<property name=\"next1\" type=\"int\" value=\"" << s.next1 << "\"/>"
        << "<property name=\"normal\" value=\"map/marker_normal.png\"/>"
        << "<property name=\"selected\" value=\"map/marker_selected.png\"/>"
        << "<property name=\"disabled\" value=\"map/marker_disabled.png\"/>"
        << "</properties><point/></object>\n";
  }
  out << " </objectgroup>\n</map>\n";
  return out.str();
}

// Reads one JSON file. A failed parse is reported with EXPECT, since ASSERT cannot be used in a
// function that returns a value, and the caller still gets whatever was parsed.
Json::Value parseFile(const fs::path& path) {
  std::ifstream in(path);
  Json::Value value;
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << path << ": " << errors;
  return value;
}

// The same for JSON written in the test itself; it takes arrays as well as objects, as the
// catalogue lists in testDocument need.
Json::Value record(const std::string& json) {
  Json::Value value;
  std::istringstream in(json);
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << errors;
  return value;
}

// The shipped records plus stages, weapons and equipment made for the
// preview rules; the catalogues list only the test pieces, and the sounds are
// ones the build makes.
std::string testDocument() {
  // One object keyed by file name, such as "30901.js", which is the form TemplateMgr::loadFromText
  // is given in loadTestData.
  Json::Value doc(Json::objectValue);
  for (const auto& entry : fs::directory_iterator(fs::path(WF_SOURCE_DIR) / "content" / "data")) {
    if (entry.path().extension() != ".json") continue;
    // Each data file is an array of records. The key comes from the record's own sn, so two
    // records with the same sn would leave only the later one.
    for (const Json::Value& r : parseFile(entry.path())) doc[std::to_string(r["sn"].asInt()) + ".js"] = r;
  }
  const char* extra[] = {
      R"({"sn": 30901, "ShowName": "Test Ford", "costEnergy": 8,
          "GainItems": [{"Item": 43001, "Probability": 10}, {"Item": 43002, "Probability": 10},
                        {"Item": 43003, "Probability": 10}]})",
      R"({"sn": 30902, "ShowName": "Test Gulch", "costEnergy": 3,
          "GainItems": [{"Item": 0, "Probability": 10}, {"Item": 43002, "Probability": 10}]})",
      R"({"sn": 30903, "ShowName": "Empty Flats", "costEnergy": 0, "GainItems": []})",
      R"({"sn": 30904, "ShowName": "Gun Rock", "costEnergy": 1, "GainItems": []})",
      R"({"sn": 30905, "ShowName": "Supply Camp", "costEnergy": 1, "GainItems": [{"Item": 43003, "Probability": 5}]})",
      R"({"sn": 40901, "ShowName": "Test Pistol", "IconPath": "icon/weapon/six_shooter.png", "UnlockRound": 30901})",
      R"({"sn": 40902, "ShowName": "Test Shotgun", "IconPath": "icon/weapon/scattergun.png", "UnlockRound": 30901})",
      R"({"sn": 40903, "ShowName": "Test Lance", "IconPath": "icon/weapon/frost_lance.png", "UnlockRound": 30904})",
      R"({"sn": 44901, "ShowName": "Test Coat", "IconPath": "icon/equip/leather_duster.png", "UnlockRound": 30902})",
  };
  // Added after the shipped records, so a test record wins if both carry the same sn.
  for (const char* json : extra) {
    const Json::Value r = record(json);
    doc[std::to_string(r["sn"].asInt()) + ".js"] = r;
  }
  // A reference into the document: the assignments below change the shipped game record in place
  // and leave its other fields as they were.
  Json::Value& game = doc["1.js"];
  // The order matters to the preview test: 40901 and 40902 both unlock at stage 30901, and the
  // earlier one is expected to be shown first.
  game["AllWeapons"] = record("[40901, 40902, 40903]");
  game["AllEquips"] = record("[44901]");
  game["ChangUIAudio"] = "sound/click.wav";
  game["MoneyAudio"] = record(R"(["sound/coin.wav", "sound/hit.wav"])");
  game["UIBGMusic"] = "music/trail_theme.wav";
  return Json::writeString(Json::StreamWriterBuilder(), doc);
}

// Gives each test a temporary resource folder, its own settings file, a silent audio backend and a
// renderer without a window. A test first loads design data, then puts a map in place, then makes
// a profile, and only then shows a screen, because the screen reads all three when it is built.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings, resources and the map all live under this folder, so tests cannot see each other's
    // saves.
    dir_ = makeTempDir("wf-map");
    ASSERT_FALSE(dir_.empty());
    // The built resources, but a map folder of the test's own (with the
    // shipped marker pictures).
    const fs::path built(WF_TEST_RES_DIR);
    root_ = dir_ / "res";
    fs::create_directories(root_ / "map");
    // Everything but the map folder is linked rather than copied. The map folder is a real
    // directory, so a test can replace its world file without touching the built one.
    for (const auto& entry : fs::directory_iterator(built)) {
      if (entry.path().filename() != "map") fs::create_symlink(entry.path(), root_ / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(built / "map")) {
      // Leaving out the world file means a test has no map until it calls writeMap or
      // useShippedMap.
      if (entry.path().filename() != "world.tmx")
        fs::create_symlink(entry.path(), root_ / "map" / entry.path().filename());
    }
    // The file utilities are shared by the whole process, so the earlier root is kept for TearDown
    // to put back.
    oldRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(root_.string());
    engine::UserDefault::getInstance()->setFilePath((dir_ / "settings.json").string());
    // The null backend plays nothing but keeps a text record of calls, which soundRecord and
    // played read.
    engine::AudioEngine::init(engine::AudioEngine::Backend::Null);
    harness_ = std::make_unique<SceneHarness>();
    // The size matches the 960 x 640 design resolution, so one design unit is one pixel in the
    // screenshots.
    renderer_ = engine::Renderer::createOffscreen(960, 640);
    ASSERT_NE(renderer_, nullptr);
    // Loaded at start-up: the tutorial's arrow and tips box come from it.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("vorn0.plist"));
    SoundMgr::getInstance();
    // Drops anything an earlier test left registered before this fixture adds its own methods.
    engine::JavaBridge::getInstance()->clear();
    for (const char* method : {"showBannerAd", "linkToScore", "linkToMoreGame"}) {
      // The bodies do nothing; the tests look only at the bridge's call log.
      engine::JavaBridge::getInstance()->registerStaticMethod(kJavaClass, method, "()V", [] {});
    }
    registerMapScreens();
    for (const char* name : {"loadout", "upgrade"}) {
      engine::screens::add(name, [](const std::string& argument) {
        StandIn* scene = StandIn::create();
        scene->argument = argument;
        return scene;
      });
    }
  }
  void TearDown() override {
    // The scenes go first, while the singletons their nodes use still exist.
    harness_.reset();
    // Objects waiting in the autorelease pool are let go here, before the managers below are
    // destroyed.
    engine::drainCurrentPool();
    engine::ui::ActionManagerEx::destroyInstance();
    TeachLayer::TeachLayerRelease();
    SoundMgr::purge();
    // Released only if freshProfile made a profile; a test that failed earlier has none.
    if (profileLoaded_) Player::release();
    Game::gameRelease();
    TemplateMgr::release();
    // A second drain for whatever the releases above put into the pool, while the renderer is
    // still there.
    engine::drainCurrentPool();
    renderer_.reset();
    engine::JavaBridge::getInstance()->clear();
    engine::AudioEngine::end();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setResourceRoot(oldRoot_);
    // Removing the tree deletes the links themselves and does not follow them, so the built
    // resources stay.
    fs::remove_all(dir_);
  }

  // Design data, then the shipped starting profile (a fresh one each call).
  void loadTestData() { ASSERT_NE(TemplateMgr::loadFromText(testDocument()), nullptr); }
  // Uses the manager's own loading instead of a test document, for tests that walk the shipped
  // map.
  void loadShippedData() { ASSERT_NE(TemplateMgr::getInstance(), nullptr); }
  // Starts over from the shipped profile and then marks the given stages as passed. Design data
  // must be loaded first. Any Player pointer from an earlier call is stale afterwards.
  Player* freshProfile(const std::vector<int>& passed = {}) {
    if (profileLoaded_) Player::release();
    // Without this the new Player could pick up the save left by the previous case instead of
    // starting fresh.
    engine::UserDefault::getInstance()->deleteValueForKey("userData");
    Player* player = Player::getInstance();
    player->init();
    // Tells TearDown, and the next call of this method, that there is a Player to release.
    profileLoaded_ = true;
    // Energy regenerates from here on, not since the epoch.
    player->setTimeRecord(static_cast<long>(engine::Clock::wallSeconds()));
    // Passed stages go in before any screen is shown, since the map decides its markers from them.
    for (int sn : passed) player->addPassedRound(sn);
    return player;
  }

  // The temporary stream closes at the end of the statement, so the text is on disk before the map
  // is loaded. Do not call this after useShippedMap in one test: the stream would follow the link
  // and write into the built map.
  void writeMap(const std::string& text) { std::ofstream(root_ / "map" / "world.tmx") << text; }
  void useShippedMap() {
    // A link cannot be created over an existing file, so an earlier map is removed first; removing
    // a missing one is harmless.
    fs::remove(root_ / "map" / "world.tmx");
    fs::create_symlink(fs::path(WF_TEST_RES_DIR) / "map" / "world.tmx", root_ / "map" / "world.tmx");
  }

  // A new map screen, shown and entered.
  BigMapUILayer* showMap() { return harness_->showScreen("map") ? map() : nullptr; }
  // The map layer of the screen now showing, without opening a new one.
  BigMapUILayer* map() { return harness_->screenLayer<BigMapUILayer>(); }
  // Markers carry their stage's sn as their tag. The result is null when no such marker exists,
  // which the tests for unusable maps rely on.
  static engine::ui::Button* marker(BigMapUILayer* layer, int sn) {
    return dynamic_cast<engine::ui::Button*>(engine::ui::UIHelper::seekWidgetByTag(layer->getMapContainer(), sn));
  }
  // Looks at direct children only and recognises the ring by its type, since an open marker is the
  // one with an armature on it.
  static bool hasRing(engine::Node* node) {
    const auto& children = node->getChildren();
    return std::any_of(children.begin(), children.end(),
                       [](engine::Node* c) { return dynamic_cast<engine::Armature*>(c) != nullptr; });
  }
  // The path lines in the order the container holds them; LinesJoinEachStageToItsNonZeroNextStages
  // compares them by index.
  static std::vector<engine::ui::Widget*> lines(BigMapUILayer* layer) {
    std::vector<engine::ui::Widget*> out;
    for (engine::Node* child : layer->getMapContainer()->getChildren()) {
      // The cast is unchecked, so this name must be kept for widgets.
      if (child->getName() == "img_path") out.push_back(static_cast<engine::ui::Widget*>(child));
    }
    return out;
  }

  template <class T>
  T* find() {
    // Searches what the harness is showing and gives null when there is none, so tests also use it
    // to prove a dialog has gone.
    return harness_->findOfType<T>();
  }
  engine::ui::Widget* widget(const std::string& name) {
    // Null when the name is missing or belongs to a node that is not a widget; tapOn then reports
    // it as a failure.
    return dynamic_cast<engine::ui::Widget*>(harness_->find(name));
  }
  void tapOn(engine::Node* node) {
    // A fatal check leaves only this helper, not the test that called it, so the test goes on
    // without the tap.
    ASSERT_NE(node, nullptr);
    // World coordinates take the map's scrolling into account, but the node must be on the screen
    // for the tap to reach it.
    const engine::Rect box = node->getWorldBoundingBox();
    harness_->tap(box.getMidX(), box.getMidY());
    harness_->step();
  }

  // A stage dialog over an empty scene, its entry animation done.
  BigWorldTipsLayer* showDialog(int sn) {
    BigWorldTipsLayer* dialog = BigWorldTipsLayer::create(sn);
    // Reported without ASSERT because the function returns a pointer; callers check for null
    // themselves.
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(dialog);
    harness_->show(scene);
    // Longer than the 0.9 seconds after which a dialog refused for lack of energy removes itself,
    // so callers give the player enough energy first.
    harness_->stepSeconds(1.1f);
    return dialog;
  }

  static std::string stageName(int sn) {
    // The manager hands over a new template object, and the pointer deletes it once the name is
    // copied. The sn must be a stage in the loaded data.
    const std::unique_ptr<TemplateScene> stage(TemplateMgr::getInstance()->get<TemplateScene>(sn));
    return stage->showName;
  }
  // Returns a copy, so later sounds do not change a record already taken.
  std::vector<std::string> soundRecord() { return engine::AudioEngine::getInstance()->getNullBackend()->record(); }
  bool played(const std::string& name) {
    const auto record = soundRecord();
    // Matches from the start of the entry and includes the space after the name, so a longer name
    // that begins the same way does not count.
    return std::any_of(record.begin(), record.end(),
                       [&](const std::string& l) { return l.rfind("effect play " + name + " ", 0) == 0; });
  }

  // With WF_SCREENSHOT_DIR set, the running scene as a PNG there.
  void screenshot(const std::string& name) {
    const char* out = std::getenv("WF_SCREENSHOT_DIR");
    // Without the variable the pictures are skipped, and a normal run writes nothing outside its
    // temporary folder.
    if (!out) return;
    renderer_->beginFrame();
    // Draws the scene as it stands without advancing time, so taking a picture does not disturb
    // the timing a test is checking.
    renderer_->drawScene(harness_->director().getRunningScene());
    renderer_->endFrame();
    EXPECT_TRUE(renderer_->saveScreenshot((fs::path(out) / name).string()));
  }

  // Temporary folder of this test, deleted in TearDown.
  fs::path dir_;
  // The resource root inside dir_, holding the links and the test's own map folder.
  fs::path root_;
  // The process-wide resource root as it was before SetUp.
  std::string oldRoot_;
  // True once freshProfile has created the Player singleton.
  bool profileLoaded_ = false;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<SceneHarness> harness_;
};

// A -> B; B -> C and D; D -> C; C leads nowhere; E is off the trail.
const std::vector<StageAt> kTrail = {{30045, 100, 300, 30035, 0},
                                     {30035, 400, 300, 30036, 30037},
                                     {30036, 700, 500, 0, 0},
                                     {30037, 700, 100, 30036, 0},
                                     {30038, 1000, 300, 0, 0}};

// Builds a new profile and map screen per case and reads each marker's state back from its look.
// Stages 30045, 30035, 30036, 30037 and 30038 are A to E of kTrail.
TEST_F(MapTest, MarkersArePassedOpenOrLockedByTheOpeningRule) {
  loadTestData();
  writeMap(tmxText(60, kTrail));
  enum State { Passed, Open, Locked };
  struct Case {
    const char* what;
    std::vector<int> passed;
    State a, b, c, d, e;
  };
  // In the fourth case both B and D lead to C, and C is simply open. In the last case the profile
  // has a win, so the rule that opens the first stage for an empty profile no longer applies, and
  // no marker on the map is reached by the won stage.
  const Case cases[] = {
      {"fresh profile: only the first stage", {}, Open, Locked, Locked, Locked, Locked},
      {"after the first win", {30045}, Passed, Open, Locked, Locked, Locked},
      {"a passed next stage gets no ring", {30045, 30035}, Passed, Passed, Open, Open, Locked},
      {"two roads to one stage", {30045, 30035, 30037}, Passed, Passed, Open, Passed, Locked},
      {"a won stage not on the map opens nothing", {30999}, Locked, Locked, Locked, Locked, Locked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made before the screen, because the markers take their state when the map is built.
    freshProfile(c.passed);
    BigMapUILayer* layer = showMap();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->hasStageMap());
    const std::pair<int, State> expected[] = {{30045, c.a}, {30035, c.b}, {30036, c.c}, {30037, c.d}, {30038, c.e}};
    for (const auto& [sn, state] : expected) {
      SCOPED_TRACE(sn);
      engine::ui::Button* m = marker(layer, sn);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->isBright(), state != Locked);
      EXPECT_EQ(m->isTouchEnabled(), state != Locked);
      // The ring sets open stages apart from passed ones, as both are bright and can be touched.
      EXPECT_EQ(hasRing(m), state == Open);
      // A passed marker uses the selected picture as its normal one. A locked marker keeps the
      // normal picture and is told apart by not being bright.
      EXPECT_EQ(m->getNormalTextureName(), state == Passed ? "map/marker_selected.png" : "map/marker_normal.png");
    }
  }
}

TEST_F(MapTest, MarkersSitOnTheirObjectsWithTheStageNameBelow) {
  loadTestData();
  writeMap(tmxText(60, kTrail));
  freshProfile();
  BigMapUILayer* layer = showMap();
  ASSERT_NE(layer, nullptr);
  engine::ui::Button* m = marker(layer, 30045);
  ASSERT_NE(m, nullptr);
  // tmxText wrote this object at y = 640 - 300 = 340, so reading 300 here shows that the loader
  // turned the axis back.
  EXPECT_EQ(m->getPosition(), engine::Vec2(100, 300));
  EXPECT_EQ(m->getLocalZOrder(), BigMapUILayer::kMarkerZ);
  auto* label = dynamic_cast<engine::ui::Text*>(m->getChildByTag(BigMapUILayer::kLabelTag));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->getString(), stageName(30045));
  const engine::Rect mb = m->getWorldBoundingBox();
  const engine::Rect lb = label->getWorldBoundingBox();
  EXPECT_FLOAT_EQ(lb.getMidX(), mb.getMidX());
  // The label's top edge meets the marker's bottom edge, with no gap and no overlap.
  EXPECT_FLOAT_EQ(lb.getMaxY(), mb.getMinY()) << "just below the marker";
  // The ring circles the marker at its width.
  engine::Armature* ring = nullptr;
  for (engine::Node* child : m->getChildren())
    if (auto* a = dynamic_cast<engine::Armature*>(child)) ring = a;
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->getLocalZOrder(), BigMapUILayer::kRingZ);
  // The ring is scaled, so its own width times the scale has to give the marker's width.
  EXPECT_FLOAT_EQ(ring->getContentSize().width * ring->getScaleX(), m->getContentSize().width);
}

// Checks number, order, place, length and angle of the lines, using two extra stages that must not
// gain any.
TEST_F(MapTest, LinesJoinEachStageToItsNonZeroNextStages) {
  loadTestData();
  // A copy, so the shared trail stays as it is for the other tests.
  std::vector<StageAt> stages = kTrail;
  stages.push_back({30039, 1300, 300, 30777, 0});  // leads to a stage not on the map
  stages.push_back({0, 1600, 300});                // an object without a stage: no "next" of 0 reaches it
  writeMap(tmxText(60, stages));
  freshProfile();
  BigMapUILayer* layer = showMap();
  ASSERT_NE(layer, nullptr);
  struct Line {
    engine::Vec2 from, to;
  };
  // In the order of the stages in the file, next0 before next1. Stage D's line to C comes last,
  // and C, E and the two added objects contribute none.
  const Line expected[] = {
      {{100, 300}, {400, 300}}, {{400, 300}, {700, 500}}, {{400, 300}, {700, 100}}, {{700, 100}, {700, 500}}};
  const std::vector<engine::ui::Widget*> drawn = lines(layer);
  // Fatal, since the loop below indexes expected by the number of lines drawn.
  ASSERT_EQ(drawn.size(), std::size(expected));
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    engine::ui::Widget* line = drawn[i];
    // From A to B this is (300, 0), so length 300 and angle 0. From B to C it is (300, 200), so
    // length about 360.6 and rotation about -33.7 degrees.
    const engine::Vec2 d = expected[i].to - expected[i].from;
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->getPosition(), expected[i].from);
    // Anchored at the middle of its left edge, a line starts exactly on its position and turns
    // around the first stage's point.
    EXPECT_EQ(line->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_NEAR(line->getSize().width, std::hypot(d.x, d.y), 1e-3);
    EXPECT_EQ(line->getSize().height, 2.0f);
    // The engine counts rotation clockwise, while atan2 counts the other way with y up, hence the
    // minus sign.
    EXPECT_NEAR(line->getRotation(), -std::atan2(d.y, d.x) * 180.0 / std::numbers::pi, 1e-3);
    // Lines stay under the markers they join.
    EXPECT_LT(line->getLocalZOrder(), BigMapUILayer::kMarkerZ);
    // Markers are looked up by tag, so a tagged line could be mistaken for a stage.
    EXPECT_EQ(line->getTag(), engine::Node::INVALID_TAG);
  }
  screenshot("map_lines.png");
  // The far end of a line is where the next marker is.
  const engine::Rect far = drawn[1]->getWorldBoundingBox();
  // drawn[1] runs from B to C. The box of the turned line reaches a little past its end, by about
  // half its 2 pixel height times the sine of the angle, which the tolerance of 1.5 covers.
  EXPECT_NEAR(far.getMaxX(), marker(layer, 30036)->getWorldBoundingBox().getMidX(), 1.5);
}

TEST_F(MapTest, MapOpensWhereTheCurrentStageIs) {
  loadTestData();
  // Map 1920 wide, screen 960: half a screen is 480.
  struct Case {
    const char* what;
    float x;
    bool jump;
    float percent;
  };
  // The percentage is (x - 480) / (1920 - 960) * 100, held to 100 at most: x = 481 gives about
  // 0.104, 960 gives 50, 1440 gives 100, and 1800 would give 137.5 and is cut to 100.
  const Case cases[] = {
      {"within the first half screen", 480, false, 0},
      {"just past it", 481, true, 100.0f / 960},
      {"in between", 960, true, 50},
      {"at the last half screen", 1440, true, 100},
      {"beyond it", 1800, true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the current stage's x changes between cases; the others are there so that it is not
    // simply the first or the last object.
    writeMap(tmxText(60, {{30045, 100, 300}, {30035, c.x, 300}, {30036, 1500, 300}}));
    // Set before the map is shown, because the opening position is worked out while the screen is
    // built.
    freshProfile()->setPlayingSceneSN(30035);
    BigMapUILayer* layer = showMap();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->isScrollJump(), c.jump);
    EXPECT_NEAR(layer->getScrollJumpPercent(), c.percent, 1e-3);
    // The computed value alone is not enough; the scroll view must really have moved there.
    EXPECT_NEAR(layer->getScrollView()->getScrolledPercentHorizontal(), c.percent, 1e-3);
  }
  // A current stage that is not on the map leaves the map at its left end.
  freshProfile()->setPlayingSceneSN(30999);
  BigMapUILayer* layer = showMap();
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->isScrollJump());
  EXPECT_EQ(layer->getScrollView()->getScrolledPercentHorizontal(), 0.0f);
}

TEST_F(MapTest, TopBarShowsCappedMoneyAndEnergyAndFollowsChanges) {
  loadTestData();
  writeMap(tmxText(60, kTrail));
  Player* player = freshProfile();
  // moneyChange takes a difference, so the starting money is subtracted to land on exactly
  // 123456789.
  player->moneyChange(123456789 - player->getMoney());
  player->setPlayerEnergy(45);
  showMap();
  auto* money = dynamic_cast<engine::ui::TextAtlas*>(widget("LabelAtlas_money"));
  auto* energy = dynamic_cast<engine::ui::TextAtlas*>(widget("LabelAtlas_jingli"));
  ASSERT_NE(money, nullptr);
  ASSERT_NE(energy, nullptr);
  // The label stops at eight nines while the player keeps the full amount, as the next change
  // shows: 123456789 - 123456000 leaves 789.
  EXPECT_EQ(money->getStringValue(), "99999999");
  EXPECT_EQ(energy->getStringValue(), "45");
  // A purchase in a dialog over the map shows on the next frame.
  player->moneyChange(-123456000);
  player->setPlayerEnergy(7);
  // One frame is enough, with the same label objects still in place.
  harness_->step();
  EXPECT_EQ(money->getStringValue(), "789");
  EXPECT_EQ(energy->getStringValue(), "7");
  // The name comes from UIBGMusic in testDocument, not from the shipped record.
  EXPECT_EQ(SoundMgr::getInstance()->getCurrentMusic(), "music/trail_theme.wav");
}

TEST_F(MapTest, TopBarButtons) {
  loadTestData();
  writeMap(tmxText(60, kTrail));
  freshProfile();
  showMap();
  // Kept to tell whether a button left the map or only put something on top of it.
  engine::Scene* mapScene = harness_->director().getRunningScene();

  // The money buttons ring a coin and say, in a passing notice, that there is
  // no shop on the desktop; no dialog opens.
  for (const char* name : {"shop", "Button_add_money"}) {
    SCOPED_TRACE(name);
    // Cleared for each button, so the first button's coin cannot count for the second.
    engine::AudioEngine::getInstance()->getNullBackend()->clearRecord();
    tapOn(widget(name));
    harness_->stepSeconds(1.0f);
    EXPECT_TRUE(played("sound/coin.wav"));
    EXPECT_EQ(harness_->director().getRunningScene(), mapScene);
    EXPECT_NE(mapScene->getChildByName(NoticeToast::kName), nullptr);
    // The two children are the map layer and the notice. The second button has to find the same
    // count, so notices must not pile up.
    EXPECT_EQ(mapScene->getChildrenCount(), 2u) << "no dialog";
  }
  // The free-money button is where a player short of money finds the
  // free-money dialog.
  engine::ui::Widget* freeMoney = widget("btn_free");
  ASSERT_NE(freeMoney, nullptr);
  EXPECT_TRUE(freeMoney->isVisible());
  EXPECT_TRUE(freeMoney->isTouchEnabled());
  tapOn(freeMoney);
  harness_->stepSeconds(1.0f);
  freeMoneyUILayer* dialog = find<freeMoneyUILayer>();
  ASSERT_NE(dialog, nullptr);
  // Taken away by hand so that the dialog does not catch the taps on the buttons below.
  dialog->removeFromParent();

  // Earlier bridge calls would otherwise appear in front of the two expected ones.
  engine::JavaBridge::getInstance()->clearCallLog();
  tapOn(widget("btnScore"));
  tapOn(widget("btnMoreGame"));
  EXPECT_EQ(engine::JavaBridge::getInstance()->getCallLog(),
            (std::vector<std::string>{"linkToScore", "linkToMoreGame"}));

  tapOn(widget("btn_start"));
  // Time for the change of scene to finish before looking for the new screen.
  harness_->stepSeconds(1.0f);
  EXPECT_NE(find<startUILayer>(), nullptr) << "back at the title";
}

TEST_F(MapTest, UpgradeButtonRunsTheMapsTutorialStepsOnTheWay) {
  loadTestData();
  writeMap(tmxText(60, kTrail));
  struct Case {
    int step;
    int stepAfter;
    bool shown;
  };
  // 11 ends and leads to 12, shown on the upgrade screen; 12 is shown as it
  // is; 31 belongs to the loadout and stays.
  const Case cases[] = {{11, 12, true}, {12, 12, true}, {31, 31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    freshProfile()->setGuideSN(c.step);
    // The tutorial layer is one shared object. Releasing it makes the next getInstance start from
    // the step just stored, not from the previous case.
    TeachLayer::TeachLayerRelease();
    showMap();
    tapOn(widget("btn_upLevel"));
    harness_->stepSeconds(1.0f);
    // Taken after the wait, when the upgrade screen is the running scene.
    engine::Scene* upgrade = harness_->director().getRunningScene();
    ASSERT_NE(find<uplevel>(), nullptr);
    TeachLayer* teach = TeachLayer::getInstance();
    EXPECT_EQ(teach->getCurrTeachStep(), c.stepAfter);
    // The step is shown when the tutorial layer hangs on the new scene; otherwise the layer exists
    // but is not attached there.
    EXPECT_EQ(teach->getParent() == upgrade, c.shown);
    // Taken off the scene, so the next case starts with the layer attached nowhere.
    if (teach->getParent()) teach->removeFromParent();
  }
}

TEST_F(MapTest, EnergyCheckRefusesOnePointShortAndTheNoticeGoesAway) {
  loadTestData();
  freshProfile();
  // Must stay equal to the costEnergy of that record in testDocument.
  const int cost = 8;  // stage 30901
  struct Case {
    int energy;
    bool refused;
  };
  // With a cost of 8, having 8 is enough and having 7 is refused, which pins the comparison at its
  // edge.
  for (const Case& c : {Case{cost, false}, Case{cost - 1, true}}) {
    SCOPED_TRACE(c.energy);
    Player::getInstance()->setPlayerEnergy(c.energy);
    // Held, so the dialog can be asked where it is once it has removed itself.
    const engine::RefPtr<BigWorldTipsLayer> dialog(BigWorldTipsLayer::create(30901));
    ASSERT_NE(dialog, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(dialog.get());
    harness_->show(scene);
    engine::ui::UILayer* inner = dialog->getInnerLayer();
    // Read right after the dialog is shown, before its timed removal can run.
    EXPECT_EQ(inner->getWidgetByName("errorTips")->isVisible(), c.refused);
    EXPECT_EQ(inner->getWidgetByName("itemTips")->isEnabled(), !c.refused);
    EXPECT_EQ(inner->getWidgetByName("jinglibuzu")->isVisible(), c.refused);
    EXPECT_FALSE(inner->getWidgetByName("disable")->isVisible());
    auto* title = dynamic_cast<engine::ui::Text*>(inner->getWidgetByName("tips"));
    ASSERT_NE(title, nullptr);
    // A refused dialog is not held to any particular title.
    if (!c.refused) {
      EXPECT_EQ(title->getString(), "Test Ford");
    }
    // The two waits bracket the 0.9 seconds: at 0.85 the refused dialog is still there, at 0.95 it
    // is gone.
    harness_->stepSeconds(0.85f);
    EXPECT_EQ(dialog->getParent(), scene);
    harness_->stepSeconds(0.1f);
    EXPECT_EQ(dialog->getParent() == scene, !c.refused) << "the notice removes itself after 0.9 s";
    EXPECT_EQ(Player::getInstance()->getPlayerEnergy(), c.energy) << "nothing is taken here";
  }
}

// Each case sets up a stage and the weapons already owned, then checks which pictures appear and
// how wide the row of panels becomes.
TEST_F(MapTest, PreviewsShowTheFirstUnownedUnlocksAndTwoRewards) {
  loadTestData();
  struct Case {
    const char* what;
    int stage;
    std::vector<int> owned;
    const char* weapon;  // shown icon, or "" for a hidden frame
    const char* equip;
    const char* item1;
    const char* item2;
    float rowWidth;
  };
  // A visible panel adds 270 to the row, so both give 540, one gives 270 and none gives 0. Stage
  // 30901 has three rewards, of which the third is left out. Stage 30902 has item 0 first, which
  // leaves slot one hidden while dynamite stays in slot two.
  const Case cases[] = {
      {"two unlocks, three rewards",
       30901,
       {},
       "icon/weapon/six_shooter.png",
       "",
       "icon/item/medkit.png",
       "icon/item/dynamite.png",
       540},
      {"an owned unlock gives way to the next",
       30901,
       {40901},
       "icon/weapon/scattergun.png",
       "",
       "icon/item/medkit.png",
       "icon/item/dynamite.png",
       540},
      {"every unlock owned", 30901, {40901, 40902}, "", "", "icon/item/medkit.png", "icon/item/dynamite.png", 270},
      {"item 0 hides its slot", 30902, {}, "", "icon/equip/leather_duster.png", "", "icon/item/dynamite.png", 540},
      {"unlock only", 30904, {}, "icon/weapon/frost_lance.png", "", "", "", 270},
      {"rewards only", 30905, {}, "", "", "icon/item/frost_flask.png", "", 270},
      {"nothing to show", 30903, {}, "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player* player = freshProfile();
    // More than any of these stages costs, so the dialog shows its previews and not the energy
    // notice.
    player->setPlayerEnergy(30);
    for (int sn : c.owned)
      player->addWeapon(engine::RefPtr<Weapon>::adopt(TemplateMgr::getInstance()->get<Weapon>(sn)).get());
    BigWorldTipsLayer* dialog = showDialog(c.stage);
    ASSERT_NE(dialog, nullptr);
    engine::ui::UILayer* inner = dialog->getInnerLayer();
    // Compares one preview slot with its icon. A fatal check in here ends only this call, and the
    // remaining slots are still tested.
    const auto shows = [inner](const char* image, const char* grid, const char* icon) {
      SCOPED_TRACE(image);
      auto* view = dynamic_cast<engine::ui::ImageView*>(inner->getWidgetByName(image));
      ASSERT_NE(view, nullptr);
      const bool shown = *icon != '\0';
      // Asks for the parents as well, because a slot inside a hidden panel is not seen even if it
      // is visible itself.
      EXPECT_EQ(view->isShownInTree(), shown);
      if (!shown) return;
      EXPECT_EQ(view->getTextureName(), icon);
      // The icon is scaled to the height of its grid, whatever the size of the picture.
      EXPECT_FLOAT_EQ(view->getContentSize().height * view->getScaleY(),
                      inner->getWidgetByName(grid)->getContentSize().height);
    };
    shows("weapon", "grid_weapon", c.weapon);
    shows("equip", "grid_equip", c.equip);
    shows("item1", "grid_item_1", c.item1);
    shows("item2", "grid_item_2", c.item2);
    engine::ui::Widget* row = inner->getWidgetByName("cenerLayer");
    EXPECT_EQ(row->getSize().width, c.rowWidth);
    EXPECT_EQ(row->getSize().height, 176.0f) << "the height stays";
    for (const char* panel : {"panelUnlock", "panelItem"}) {
      engine::ui::Widget* p = inner->getWidgetByName(panel);
      if (!p->isVisible()) {
        // A hidden panel gives up its size too, or it would leave a gap in the row.
        EXPECT_EQ(p->getSize(), engine::Size(0, 0)) << panel;
      }
    }
  }
}

TEST_F(MapTest, RideOutStoresTheStageAndOpensItsLoadoutWithItsTutorialStep) {
  loadTestData();
  struct Case {
    int stage;
    int step;
    bool shown;
  };
  // Step 31 appears on the loadout of stage 30035, while step 12 does not. Step 71 appears for
  // stage 30040 only, so the same step with 30041 stays hidden.
  const Case cases[] = {{30035, 31, true}, {30035, 12, false}, {30040, 71, true}, {30041, 71, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << " at step " << c.step);
    Player* player = freshProfile();
    player->setPlayerEnergy(30);
    player->setGuideSN(c.step);
    // Something to drag for the swap step, and the weapon slot still to buy.
    Weapon* second = TemplateMgr::getInstance()->get<Weapon>(40901);
    // The profile takes its own reference, which is why the one received from the manager is given
    // back on the next line.
    player->addWeapon(second);
    second->release();
    // One slot, so that a further slot is still for sale.
    player->setMaxWeaponCount(1);
    TeachLayer::TeachLayerRelease();
    BigWorldTipsLayer* dialog = showDialog(c.stage);
    ASSERT_NE(dialog, nullptr);
    tapOn(dialog->getInnerLayer()->getWidgetByName("move"));
    // Checked before waiting for the new scene: the stage must be stored by the tap itself, both
    // under its own key and in the profile.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("scene"), c.stage);
    EXPECT_EQ(player->getPlayingSceneSN(), c.stage);
    Json::Value stored;
    // The profile is stored encoded, so it has to be decoded before it can be read as JSON.
    std::istringstream in(
        CryptMgr::getInstance()->decode(engine::UserDefault::getInstance()->getStringForKey("userData")));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &stored, nullptr));
    EXPECT_EQ(stored["PlayingSceneSN"].asInt(), c.stage) << "saved";
    harness_->stepSeconds(1.0f);
    engine::Scene* loadout = harness_->director().getRunningScene();
    auto* screen = find<configurationUILayer>();
    ASSERT_NE(screen, nullptr);
    // Shows that the stage number travelled along with the change of screen.
    EXPECT_EQ(screen->getRoundSN(), c.stage);
    TeachLayer* teach = TeachLayer::getInstance();
    EXPECT_EQ(teach->getParent() == loadout, c.shown);
    if (teach->getParent()) teach->removeFromParent();
  }
}

TEST_F(MapTest, CloseFliesTheDialogOutAndTheMapBeneathIsUntouchedMeanwhile) {
  loadTestData();
  writeMap(tmxText(60, kTrail));
  // Passing the first stage opens 30035, and the energy keeps its dialog from being refused and
  // removing itself.
  freshProfile({30045})->setPlayerEnergy(30);
  BigMapUILayer* layer = showMap();
  ASSERT_NE(layer, nullptr);
  tapOn(marker(layer, 30035));
  harness_->stepSeconds(1.1f);
  BigWorldTipsLayer* dialog = find<BigWorldTipsLayer>();
  ASSERT_NE(dialog, nullptr);
  // The dialog is a sibling of the map layer and not its child, placed above it by its z order.
  EXPECT_EQ(dialog->getParent(), layer->getParent());
  EXPECT_EQ(dialog->getLocalZOrder(), BigMapUILayer::kDialogZ);

  // The passed stage's marker lies under the mask: the dialog takes the tap.
  tapOn(marker(layer, 30045));
  harness_->step();
  // Counted instead of searched for, because find would not tell one dialog from two.
  std::size_t dialogs = 0;
  for (engine::Node* child : layer->getParent()->getChildren())
    dialogs += dynamic_cast<BigWorldTipsLayer*>(child) != nullptr;
  EXPECT_EQ(dialogs, 1u);

  tapOn(dialog->getInnerLayer()->getWidgetByName("close"));
  // Still flying out after 0.3 seconds. The next wait brings the total to 0.5, past the 0.4
  // seconds the exit takes.
  harness_->stepSeconds(0.3f);
  EXPECT_NE(find<BigWorldTipsLayer>(), nullptr);
  harness_->stepSeconds(0.2f);
  EXPECT_EQ(find<BigWorldTipsLayer>(), nullptr) << "gone 0.4 s after the tap";
}

TEST_F(MapTest, UnusableMapShowsTheTopBarAndAMessage) {
  loadTestData();
  struct Case {
    const char* what;
    const char* text;  // null: no map file
    const char* logged;
  };
  const Case cases[] = {
      {"no map file", nullptr, "map/world.tmx"},
      {"not a map", "<?xml version=\"1.0\"?><nonsense/>", "map/world.tmx"},
      {"not XML", "\x01\x02 garbage", "map/world.tmx"},
  };
  // Kept in a variable that outlives the loop, because the case below holds only a pointer to its
  // characters.
  const std::string noGroup = tmxText(60, kTrail, "stages");
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({"no object group", noGroup.c_str(), "no object group \"object\""});
  for (const Case& c : all) {
    SCOPED_TRACE(c.what);
    // Removes the map of the previous case, without which the case with no file would load that
    // one.
    fs::remove(root_ / "map" / "world.tmx");
    if (c.text) writeMap(c.text);
    freshProfile();
    // Opened before the screen, since the message is logged while the map loads.
    LogCapture log;
    BigMapUILayer* layer = showMap();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->hasStageMap());
    EXPECT_TRUE(log.has(c.logged));
    EXPECT_TRUE(widget(BigMapUILayer::kMapErrorLabel)->isVisible());
    // No half-built map: without a usable file there are no markers at all.
    EXPECT_EQ(marker(layer, 30045), nullptr);
    // The top bar does not depend on the map file, so money is still shown.
    EXPECT_NE(widget("LabelAtlas_money"), nullptr);
  }
  screenshot("map_bad.png");
  // Runs on the screen left by the last case, the map without its object group.
  tapOn(widget("btn_start"));
  harness_->stepSeconds(1.0f);
  EXPECT_NE(find<startUILayer>(), nullptr) << "the way back still works";
}

TEST_F(MapTest, DialogSetUpFailuresGiveNoDialog) {
  loadTestData();
  freshProfile();
  {
    LogCapture log;
    // This stage has no record in the test data, so creation ends at the missing template.
    EXPECT_EQ(BigWorldTipsLayer::create(30999), nullptr);
    EXPECT_TRUE(log.has("Assert failed:  nSceneSN error"));
  }
  // Removes just the link in the test's own root. A real, empty directory takes its place, so the
  // dialog's layout file cannot be found.
  fs::remove(root_ / "ui");
  fs::create_directories(root_ / "ui" / "BigWorldTips");
  {
    LogCapture log;
    EXPECT_EQ(BigWorldTipsLayer::create(30045), nullptr);
    EXPECT_TRUE(log.has("Assert failed: invalid file BigWorldTips_1.json.json "));
  }
  // A layout that loads but has no widget named jinglibuzu, so creation gets past the file and
  // fails on that widget.
  std::ofstream(root_ / "ui" / "BigWorldTips" / "BigWorldTips.ExportJson")
      << R"({"version": 1, "widgetTree": {"type": "Layout", "children": [
            {"type": "Button", "name": "move"}, {"type": "Button", "name": "close"},
            {"type": "Panel", "name": "itemTips"}, {"type": "Panel", "name": "errorTips"},
            {"type": "ImageView", "name": "disable"}]}})";
  {
    LogCapture log;
    EXPECT_EQ(BigWorldTipsLayer::create(30045), nullptr);
    EXPECT_TRUE(log.has("Assert failed: invalid jinglibuzou BigWorldTips_1.json "));
  }
}

// Escape (the back key) closes the stage dialog as its close button would,
// then takes the map back to the title as its back button does.
TEST_F(MapTest, TheBackKeyClosesTheStageDialogThenLeavesForTheTitle) {
  loadShippedData();
  useShippedMap();
  freshProfile();
  BigMapUILayer* layer = showMap();
  ASSERT_NE(layer, nullptr);
  tapOn(marker(layer, 30045));
  harness_->stepSeconds(1.1f);
  ASSERT_NE(find<BigWorldTipsLayer>(), nullptr);
  // The same key is sent twice in this test, and what it does depends on what is on top at that
  // moment.
  engine::defaultKeyDispatcher().dispatch("back");
  // Longer than the 0.4 second exit of the dialog, so the second press meets the map alone.
  harness_->stepSeconds(0.6f);
  EXPECT_EQ(find<BigWorldTipsLayer>(), nullptr);
  EXPECT_NE(find<BigMapUILayer>(), nullptr) << "one press closes one thing";
  engine::defaultKeyDispatcher().dispatch("back");
  harness_->stepSeconds(1.0f);
  EXPECT_EQ(find<BigMapUILayer>(), nullptr);
  EXPECT_NE(find<startUILayer>(), nullptr);
}

// Walks the shipped map as a new player would: a locked stage, the first stage's dialog, closing
// it, and the same stage without energy.
TEST_F(MapTest, ShippedMapFirstStageOpensItsDialogLockedStageDoesNothing) {
  loadShippedData();
  useShippedMap();
  freshProfile();
  BigMapUILayer* layer = showMap();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(layer->hasStageMap());
  screenshot("map_left.png");

  // A touch on a locked marker must not open the dialog even after the time its entry would take.
  tapOn(marker(layer, 30035));  // locked on a fresh profile
  harness_->stepSeconds(1.1f);
  EXPECT_EQ(find<BigWorldTipsLayer>(), nullptr);
  // ... but it says which stage opens it.
  const auto* hint = dynamic_cast<NoticeToast*>(harness_->director().getRunningScene()->getChildByName(NoticeToast::kName));
  ASSERT_NE(hint, nullptr);
  // The name is read from the data, so renaming the stage does not break the test.
  EXPECT_NE(hint->getText().find("Win " + stageName(30045) + " first"), std::string::npos) << hint->getText();

  tapOn(marker(layer, 30045));
  harness_->stepSeconds(1.1f);
  BigWorldTipsLayer* dialog = find<BigWorldTipsLayer>();
  ASSERT_NE(dialog, nullptr);
  engine::ui::UILayer* inner = dialog->getInnerLayer();
  EXPECT_EQ(dynamic_cast<engine::ui::Text*>(inner->getWidgetByName("tips"))->getString(), stageName(30045));
  EXPECT_TRUE(inner->getWidgetByName("panelItem")->isVisible());
  EXPECT_TRUE(inner->getWidgetByName("item1")->isShownInTree());
  EXPECT_TRUE(inner->getWidgetByName("panelUnlock")->isVisible());
  // Only the start of the text is compared, leaving the shipped cost free to change.
  EXPECT_EQ(dynamic_cast<engine::ui::Text*>(inner->getWidgetByName("lbl_cost"))->getString().rfind("Costs ", 0), 0u);
  screenshot("map_dialog.png");
  tapOn(inner->getWidgetByName("close"));
  // Past the 0.4 second exit, so the next tap reaches the marker and not the closing dialog.
  harness_->stepSeconds(0.5f);

  // Not enough energy, as it looks.
  Player::getInstance()->setPlayerEnergy(0);
  tapOn(marker(layer, 30045));
  // Early enough that the refusal notice is still up for the picture; the further 0.7 seconds
  // carry it past its 0.9 second life.
  harness_->stepSeconds(0.3f);
  screenshot("map_no_energy.png");
  harness_->stepSeconds(0.7f);
  EXPECT_EQ(find<BigWorldTipsLayer>(), nullptr);

  // The rest of the trail, further along.
  layer->getScrollView()->jumpToPercentHorizontal(60);
  harness_->step();
  screenshot("map_scrolled.png");
}

// The map's tiles are copied from one cached picture where that gives the
// same pixels: at 960 x 640 and 1280 x 720 (whole-pixel tiles) it is used, at
// 1024 x 768 (tiles of 34.13 pixels) it cannot be. Scrolled to fractions, and
// while a drag and its glide move it, the frame with the cached picture and
// the frame drawn tile by tile agree pixel for pixel.
TEST_F(MapTest, CachedTilesLookTheSameScrolledAndWhileScrolling) {
  loadShippedData();
  useShippedMap();
  freshProfile();
  struct Window {
    int width, height;
    bool cached;
  };
  // The smaller of the two ratios sets the scale. 1280 x 720 gives 720 / 640 = 1.125 and tiles of
  // 36 pixels, while 1024 x 768 gives 1024 / 960 and tiles of about 34.13.
  for (const Window& window : {Window{960, 640, true}, Window{1280, 720, true}, Window{1024, 768, false}}) {
    SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
    // Each window has its own renderer, so its counts and cached picture start from nothing.
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::createOffscreen(window.width, window.height);
    ASSERT_NE(renderer, nullptr);
    renderer->setDesignResolution(960, 640);
    harness_->director().setFrameSize(engine::Size(static_cast<float>(window.width), static_cast<float>(window.height)));
    // Shown again for every window, so the layout is built for the new frame size.
    BigMapUILayer* layer = showMap();
    ASSERT_NE(layer, nullptr);
    auto* tiles = find<engine::TMXTiledMap>();
    ASSERT_NE(tiles, nullptr);
    // Adds up, over every comparison in this window, how often the cached picture had to be drawn
    // again.
    std::size_t redrawn = 0;
    // Draws the current state without stepping time, so repeated calls show the same moment and
    // can be compared.
    const auto draw = [&] {
      renderer->beginFrame();
      renderer->drawScene(harness_->director().getRunningScene());
      renderer->endFrame();
      return renderer->readPixels();
    };
    // Draws one moment three ways: tile by tile, from the cached picture, and from the cached
    // picture with the frame cache on. The first is the reference for the other two.
    const auto expectSame = [&](const std::string& when) {
      tiles->setCached(false);
      const std::vector<std::uint32_t> byTile = draw();
      tiles->setCached(true);
      const std::vector<std::uint32_t> cached = draw();
      // The statistics describe the latest frame, so they must be read before the next draw.
      EXPECT_EQ(renderer->getFrameStats().canvases, window.cached ? 1u : 0u) << when;
      // The frame's clear and the scroll view's background lie under the opaque tiles.
      EXPECT_EQ(renderer->getFrameStats().covered, window.cached ? 2u : 0u) << when;
      redrawn += renderer->getFrameStats().redrawn;
      // As the game draws: a frame may start from a snapshot of the one before.
      renderer->setFrameCache(true);
      const std::vector<std::uint32_t> snapshot = draw();
      // Switched off again, so that the next reference frame is not started from a snapshot.
      renderer->setFrameCache(false);
      redrawn += renderer->getFrameStats().redrawn;
      ASSERT_EQ(byTile.size(), cached.size());
      ASSERT_EQ(byTile.size(), snapshot.size());
      std::size_t differ = 0, differFromSnapshot = 0;
      // Each comparison adds 0 or 1, so the totals are numbers of differing pixels.
      for (std::size_t i = 0; i < byTile.size(); ++i) {
        differ += byTile[i] != cached[i];
        differFromSnapshot += byTile[i] != snapshot[i];
      }
      EXPECT_EQ(differ, 0u) << "pixels differ " << when;
      EXPECT_EQ(differFromSnapshot, 0u) << "pixels differ with the frame cache " << when;
    };
    engine::ui::Layout* inner = layer->getScrollView()->getInnerContainer();
    // Negative x moves the map to the left. The values are fractions on purpose, as rounding is
    // where a copied picture and single tiles could drift apart.
    for (float x : {-0.25f, -317.3f, -1000.75f, -1777.55f}) {
      inner->setPosition(engine::Vec2(x, 0.0f));
      expectSame("at " + std::to_string(x));
    }
    // Every fast path against the plain one: the top bar's stretched middles
    // drawn as repeats, the opaque copies and the cached tiles give the same
    // pixels; the labels' pre-tinted copies blend within 2 of 255 of the
    // modulated ones.
    renderer->setFastPaths(false);
    const std::vector<std::uint32_t> plain = draw();
    renderer->setFastPaths(true);
    const std::vector<std::uint32_t> fast = draw();
    ASSERT_EQ(plain.size(), fast.size());
    // Largest difference found in any one colour channel of any pixel.
    int worst = 0;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      differ += plain[i] != fast[i];
      // Compares the three low bytes of each pixel one at a time and leaves the top byte out.
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((plain[i] >> shift) & 0xffu) -
                                         static_cast<int>((fast[i] >> shift) & 0xffu)));
    }
    EXPECT_LE(worst, 2) << differ << " pixels differ";
    // A fiftieth of the frame: at 960 x 640 that is fewer than 12288 of 614400 pixels.
    EXPECT_LT(differ, plain.size() / 50) << "only text pixels may differ";
    // From here on the harness moves the map by touch, so the positions come from the scroll
    // view's own drag handling.
    harness_->down(700, 300);
    for (int i = 1; i <= 6; ++i) {
      // Steps of 23.7 pixels keep landing on fractions, and the slight change in y checks that a
      // slanted drag still scrolls.
      harness_->move(700.0f - 23.7f * static_cast<float>(i), 300.0f + 0.3f * static_cast<float>(i));
      harness_->step();
      expectSame("dragged " + std::to_string(i));
    }
    // Noted before the finger lifts, so that movement afterwards can only come from the glide.
    const float dragged = inner->getPosition().x;
    harness_->up(700.0f - 23.7f * 7.0f, 302);
    for (int i = 1; i <= 12; ++i) {
      harness_->step();
      expectSame("gliding " + std::to_string(i));
    }
    EXPECT_LT(inner->getPosition().x, dragged) << "the drag glides on";
    // Standing still, a frame starts from a snapshot that holds the cached tiles.
    renderer->setFrameCache(true);
    draw();
    // The earlier frames give the cache a still picture to start from; only the third is examined.
    draw();
    const std::vector<std::uint32_t> still = draw();
    EXPECT_GT(renderer->getFrameStats().cached, 0u);
    renderer->setFrameCache(false);
    tiles->setCached(false);
    // Compared as a plain truth value, so a mismatch does not print two whole frames of pixels.
    EXPECT_TRUE(still == draw()) << "the frame from a snapshot differs";
    tiles->setCached(true);
    // Drawn once; scrolling only moves the copy.
    EXPECT_EQ(redrawn, window.cached ? 1u : 0u);
  }
}

}  // namespace
