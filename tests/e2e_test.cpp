// The out-of-battle road, played end to end by the real game binary in
// headless runs: first launch and the daily reward, the opening cut-scene,
// the launches after it on the same and the next day, and the world map with
// its stage dialog. Every tap aims at a widget found by name or tag in the
// state dump of an earlier run of the same, deterministic, launch.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "common/CryptMgr.h"
#include "engine/platform/UserDefault.h"

namespace fs = std::filesystem;

namespace {

constexpr long long kFirstDay = 1'800'000'000;  // 15 January 2027
constexpr long long kOneDay = 86'400;
// Frames: a dialog has bounced in by kSettled; a 0.8-second scene fade is over kFade frames later.
constexpr int kSettled = 60;
constexpr int kFade = 60;
// The daily reward rises and leaves within this many frames of its collection.
constexpr int kRewardLeaves = 120;

struct Point {
  float x = 0, y = 0;
};

// ---- the state dump ----

using NodeTest = std::function<bool(const Json::Value&)>;

// The first node of the subtree (depth first) that passes; null also under a null subtree.
const Json::Value* findNode(const Json::Value* node, const NodeTest& test) {
  if (!node) return nullptr;
  if (test(*node)) return node;
  for (const Json::Value& child : (*node)["children"])
    if (const Json::Value* hit = findNode(&child, test)) return hit;
  return nullptr;
}
const Json::Value* byName(const Json::Value* tree, const std::string& name) {
  return findNode(tree, [&](const Json::Value& n) { return n["name"].asString() == name; });
}
const Json::Value* byClass(const Json::Value* tree, const std::string& cls) {
  return findNode(tree, [&](const Json::Value& n) { return n["class"].asString() == cls; });
}
const Json::Value* byTag(const Json::Value* tree, int tag) {
  return findNode(tree, [&](const Json::Value& n) { return n["tag"].isInt() && n["tag"].asInt() == tag; });
}
Point centre(const Json::Value& node) {
  const Json::Value& b = node["bbox"];
  return {b[0].asFloat() + b[2].asFloat() / 2, b[1].asFloat() + b[3].asFloat() / 2};
}
bool onScreen(const Json::Value& node) {
  const Point c = centre(node);
  return c.x > 0 && c.x < 960 && c.y > 0 && c.y < 640;
}
// The digits of a reward text such as "+150".
int amountIn(const Json::Value& text) { return std::atoi(text["text"].asString().c_str() + 1); }

// ---- scripted input ----

class Script {
 public:
  // Down at `frame`, up where it went down `held` frames later.
  Script& tap(int frame, Point p, int held = 2) {
    line(frame, "down", p);
    return line(frame + held, "up", p);
  }
  // A finger drawn from `from` to `to` over `frames` frames.
  Script& drag(int frame, Point from, Point to, int frames) {
    line(frame, "down", from);
    for (int i = 1; i <= frames; ++i)
      {
      const float step = static_cast<float>(i), steps = static_cast<float>(frames);
      line(frame + i, "move", {from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
    }
    return line(frame + frames + 1, "up", to);
  }
  const std::string& text() const { return text_; }

 private:
  Script& line(int frame, const char* what, Point p) {
    text_ += std::to_string(frame) + " " + what + " 0 " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    return *this;
  }
  std::string text_;
};

// ---- the binary ----

struct Launch {
  int status = -1;
  Json::Value dump;
  std::string log;
  const Json::Value* tree() const { return &dump["tree"]; }
  const Json::Value& player() const { return dump["player"]; }
  // The screen layer the scene holds (the scene's first child).
  std::string screen() const { return dump["tree"]["children"][0]["class"].asString(); }
};

class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "wf-e2e-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    settings_ = dir_ / "settings.json";
    ASSERT_TRUE(fs::exists(fs::path(WF_BINARY_DIR) / "wagonfire")) << "build the wagonfire target first";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // One launch on `settings` at `epoch`, `frames` long, with `script`; the
  // dump is of its last frame.
  Launch launch(const fs::path& settings, long long epoch, int frames, const Script& script = {},
                const std::string& extra = "") {
    const fs::path input = dir_ / "input.txt";
    const fs::path dump = dir_ / "dump.json";
    std::ofstream(input) << script.text();
    fs::remove(dump);
    const std::string cmd = std::string(WF_BINARY_DIR) + "/wagonfire --headless --seed 7 --time " +
                            std::to_string(epoch) + " --frames " + std::to_string(frames) + " --settings " +
                            settings.string() + " --input " + input.string() + " --dump-state " + dump.string() +
                            " " + extra + " 2>&1";
    Launch run;
    if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.log.append(buffer, n);
      const int raw = ::pclose(pipe);
      run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::ifstream in(dump);
    std::string errors;
    if (in) Json::parseFromStream(Json::CharReaderBuilder(), in, &run.dump, &errors);
    return run;
  }
  Launch launch(long long epoch, int frames, const Script& script = {}, const std::string& extra = "") {
    return launch(settings_, epoch, frames, script, extra);
  }

  // What a launch on the current settings looks like after `frames` frames,
  // without keeping anything it saves: taps are aimed from such a look.
  Launch peek(long long epoch, int frames, const Script& script = {}) {
    const fs::path copy = dir_ / "peek.json";
    fs::remove(copy);
    if (fs::exists(settings_)) fs::copy_file(settings_, copy);
    return launch(copy, epoch, frames, script);
  }

  // The text the settings file keeps under "userData".
  std::string storedUserData() const {
    engine::UserDefault::destroyInstance();
    engine::UserDefault::getInstance()->setFilePath(settings_.string());
    const std::string text = engine::UserDefault::getInstance()->getStringForKey("userData");
    engine::UserDefault::destroyInstance();
    return text;
  }

  // The first launch up to the map: collect day 1, play, the cut-scene's
  // three pictures. Returns that run; `look` gets the title as it came up.
  Launch firstLaunchToTheMap(Launch* look = nullptr) {
    const Launch title = peek(kFirstDay, kSettled);
    const Json::Value* collect = byName(title.tree(), "btn_award");
    const Json::Value* play = byTag(title.tree(), 59);
    if (look) *look = title;
    if (!collect || !play) return title;
    const Point screenMiddle = centre(*title.tree());
    const int playAt = kSettled + kRewardLeaves;
    const int cutScene = playAt + kFade;
    Script road;
    road.tap(kSettled, centre(*collect)).tap(playAt, centre(*play));
    for (int picture = 0; picture < 3; ++picture) road.tap(cutScene + picture * 20, screenMiddle);
    return launch(kFirstDay, cutScene + 40 + kFade, road);
  }

  fs::path dir_;
  fs::path settings_;
};

// The day pages of the daily reward: the marker of `day` (from 1) is shown
// and no other day's.
void expectDayOffered(const Json::Value* tree, int day) {
  const Json::Value* dialog = byClass(tree, "NDayLoginUILayer");
  ASSERT_NE(dialog, nullptr) << "the daily reward is up";
  for (int d = 1; d <= 7; ++d) {
    const Json::Value* page = byTag(dialog, 22 + d - 1);
    ASSERT_NE(page, nullptr) << "day page " << d;
    const Json::Value* marker = byName(page, "today");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ((*marker)["visible"].asBool(), d == day) << "day " << d;
  }
}

TEST_F(RoadTest, FirstLaunchCollectsDayOnePlaysTheCutSceneAndReachesTheMap) {
  Launch title;
  const Launch first = firstLaunchToTheMap(&title);

  // The title came up with the daily reward offering day 1.
  ASSERT_EQ(title.status, 0) << title.log;
  EXPECT_EQ(title.screen(), "startUILayer");
  expectDayOffered(title.tree(), 1);
  const Json::Value* award = byName(title.tree(), "btn_award");
  ASSERT_NE(award, nullptr);
  EXPECT_TRUE((*award)["touchable"].asBool());
  const Json::Value* dayOne = byName(byTag(title.tree(), 22), "txt_money");
  ASSERT_NE(dayOne, nullptr);
  const int money = title.player()["Money"].asInt();
  EXPECT_TRUE(title.player()["IsFristPlay"].asBool());

  // Collected, played, through the cut-scene: the map, first play over.
  ASSERT_EQ(first.status, 0) << first.log;
  EXPECT_EQ(first.screen(), "BigMapUILayer");
  EXPECT_EQ(byClass(first.tree(), "CGLayer"), nullptr);
  EXPECT_EQ(first.player()["Money"].asInt(), money + amountIn(*dayOne));
  EXPECT_FALSE(first.player()["IsFristPlay"].asBool());
  EXPECT_EQ(first.player()["NDayLoginInfo"]["PlayDays"].asInt(), 1);
  EXPECT_EQ(first.player()["NDayLoginInfo"]["Day"].asInt(), 15);

  // The settings file holds the profile encoded, not as plain JSON.
  const std::string stored = storedUserData();
  ASSERT_FALSE(stored.empty());
  Json::Value parsed;
  std::istringstream plain(stored);
  EXPECT_FALSE(Json::parseFromStream(Json::CharReaderBuilder(), plain, &parsed, nullptr)) << stored.substr(0, 80);
  std::istringstream decoded(CryptMgr::getInstance()->decode(stored));
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), decoded, &parsed, nullptr));
  EXPECT_EQ(parsed["Money"].asInt(), money + amountIn(*dayOne));
  EXPECT_FALSE(parsed["IsFristPlay"].asBool());
  EXPECT_EQ(parsed["NDayLoginInfo"]["PlayDays"].asInt(), 1);
  EXPECT_FALSE(parsed["NDayLoginInfo"]["IsGet"].asBool());
}

// A press that stays where it began is a press, whatever the button does
// meanwhile: it shrinks to 0.9 while held (so a finger near its edge ends up
// beside it), and while the panel bounces in it moves away from the finger.
TEST_F(RoadTest, CollectTakesEveryPressThatStaysWhereItBegan) {
  constexpr int kBouncing = 9;  // the panel is still swelling past its size
  constexpr float kInset = 2;   // inside the button, within the shrink's margin
  using Aim = Point (*)(float left, float bottom, float width, float height);
  const struct {
    const char* where;
    int aimedAt;  // the frame whose look the press aims at; it begins on the next
    int held;     // frames until the finger lifts
    Aim aim;
  } presses[] = {
      {"middle", kSettled, 2, [](float l, float b, float w, float h) { return Point{l + w / 2, b + h / 2}; }},
      {"left edge", kSettled, 2, [](float l, float b, float, float h) { return Point{l + kInset, b + h / 2}; }},
      {"right edge", kSettled, 2, [](float l, float b, float w, float h) { return Point{l + w - kInset, b + h / 2}; }},
      {"bottom edge", kSettled, 2, [](float l, float b, float w, float) { return Point{l + w / 2, b + kInset}; }},
      {"top edge", kSettled, 2, [](float l, float b, float w, float h) { return Point{l + w / 2, b + h - kInset}; }},
      {"held while bouncing in", kBouncing, 7,
       [](float l, float b, float w, float h) { return Point{l + w / 2, b + h / 2}; }},
  };
  std::map<int, Launch> looks;
  int fresh = 0;
  for (const auto& press : presses) {
    SCOPED_TRACE(press.where);
    if (!looks.count(press.aimedAt)) looks[press.aimedAt] = peek(kFirstDay, press.aimedAt);
    const Launch& look = looks[press.aimedAt];
    const Json::Value* award = byName(look.tree(), "btn_award");
    ASSERT_NE(award, nullptr) << look.log;
    const Json::Value& b = (*award)["bbox"];
    const Point at = press.aim(b[0].asFloat(), b[1].asFloat(), b[2].asFloat(), b[3].asFloat());
    const fs::path settings = dir_ / ("fresh-" + std::to_string(++fresh) + ".json");
    const int from = press.aimedAt + 1;
    const Launch run = launch(settings, kFirstDay, kSettled + 20, Script().tap(from, at, press.held));
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_GT(run.player()["Money"].asInt(), look.player()["Money"].asInt()) << "collected";
  }
}

TEST_F(RoadTest, LaterLaunchesKeepTheProfileAndOfferTheNextDayOnlyOnTheNextDay) {
  const Launch first = firstLaunchToTheMap();
  ASSERT_EQ(first.status, 0) << first.log;
  ASSERT_EQ(first.screen(), "BigMapUILayer");
  const int money = first.player()["Money"].asInt();

  // The same day, later: the title without the daily reward; money and the
  // tutorial step as they were left.
  const Launch again = launch(kFirstDay + 3 * 3600, kSettled);
  ASSERT_EQ(again.status, 0) << again.log;
  EXPECT_EQ(again.screen(), "startUILayer");
  EXPECT_EQ(byClass(again.tree(), "NDayLoginUILayer"), nullptr);
  EXPECT_EQ(again.player()["Money"].asInt(), money);
  EXPECT_EQ(again.player()["GuideSN"].asInt(), first.player()["GuideSN"].asInt());
  EXPECT_FALSE(again.player()["IsFristPlay"].asBool());

  // The next day: day 2 is offered, day 1 shows its stamp, and collecting pays day 2.
  const Launch nextDay = peek(kFirstDay + kOneDay, kSettled);
  ASSERT_EQ(nextDay.status, 0) << nextDay.log;
  expectDayOffered(nextDay.tree(), 2);
  const Json::Value* dayOneMarks = byName(byTag(nextDay.tree(), 22), "marks");
  ASSERT_NE(dayOneMarks, nullptr);
  EXPECT_NE(findNode(dayOneMarks,
                     [](const Json::Value& n) { return n["name"].asString() == "stamp" && n["visible"].asBool(); }),
            nullptr)
      << "day 1 is stamped";
  const Json::Value* award = byName(nextDay.tree(), "btn_award");
  const Json::Value* dayTwo = byName(byTag(nextDay.tree(), 23), "txt_money");
  ASSERT_TRUE(award && dayTwo);
  const Launch collected =
      launch(kFirstDay + kOneDay, kSettled + kRewardLeaves, Script().tap(kSettled, centre(*award)));
  ASSERT_EQ(collected.status, 0) << collected.log;
  EXPECT_EQ(collected.player()["Money"].asInt(), money + amountIn(*dayTwo));
  EXPECT_EQ(collected.player()["NDayLoginInfo"]["PlayDays"].asInt(), 2);
  EXPECT_EQ(byClass(collected.tree(), "NDayLoginUILayer"), nullptr) << "the dialog left";
}

TEST_F(RoadTest, TheMapOpensTheStageDialogOnlyForAnOpenStage) {
  const Launch first = firstLaunchToTheMap();
  ASSERT_EQ(first.status, 0) << first.log;

  // Not a first play any more: "play" leads straight to the map.
  const Launch title = peek(kFirstDay, kSettled);
  const Json::Value* play = byTag(title.tree(), 59);
  ASSERT_NE(play, nullptr);
  const int atMap = 10 + kFade;
  const Script toMap = Script().tap(10, centre(*play));
  const fs::path leftShot = dir_ / "map-left.png";
  const Launch onMap =
      launch(kFirstDay, atMap, toMap, "--screenshot-at " + std::to_string(atMap) + ":" + leftShot.string());
  ASSERT_EQ(onMap.status, 0) << onMap.log;
  ASSERT_EQ(onMap.screen(), "BigMapUILayer");

  // The markers: the first stage open, the others locked.
  const Json::Value* scroll = byName(onMap.tree(), "ScrollView");
  ASSERT_NE(scroll, nullptr);
  const Json::Value* open = byTag(scroll, 30045);
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE((*open)["touchable"].asBool());
  const Json::Value* locked = findNode(scroll, [](const Json::Value& n) {
    return n["class"].asString() == "Button" && !n["touchable"].asBool() && onScreen(n);
  });
  ASSERT_NE(locked, nullptr) << "a locked stage on screen";
  const Json::Value* openLabel = byClass(open, "Text");
  ASSERT_NE(openLabel, nullptr) << "the marker's stage name";

  // The open stage: its dialog names it and previews its unlocks and rewards.
  const Launch dialog = launch(kFirstDay, atMap + 90, Script(toMap).tap(atMap, centre(*open)));
  ASSERT_EQ(dialog.status, 0) << dialog.log;
  const Json::Value* tips = byClass(dialog.tree(), "BigWorldTipsLayer");
  ASSERT_NE(tips, nullptr) << "the stage dialog opened";
  const Json::Value* name = byName(tips, "tips");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ((*name)["text"].asString(), (*openLabel)["text"].asString());
  EXPECT_FALSE((*name)["text"].asString().empty());
  for (const char* preview : {"panelUnlock", "grid_weapon", "grid_equip", "panelItem", "item1", "item2"}) {
    const Json::Value* widget = byName(tips, preview);
    ASSERT_NE(widget, nullptr) << preview;
    EXPECT_TRUE((*widget)["visible"].asBool()) << preview;
  }
  const Json::Value* errorTips = byName(tips, "errorTips");
  ASSERT_NE(errorTips, nullptr);
  EXPECT_FALSE((*errorTips)["visible"].asBool()) << "enough energy";

  // A locked stage: nothing opens.
  const Launch refused = launch(kFirstDay, atMap + 90, Script(toMap).tap(atMap, centre(*locked)));
  ASSERT_EQ(refused.status, 0) << refused.log;
  EXPECT_EQ(refused.screen(), "BigMapUILayer");
  EXPECT_EQ(byClass(refused.tree(), "BigWorldTipsLayer"), nullptr);

  // Dragged to the left, the map scrolls on to later stages.
  const fs::path scrolledShot = dir_ / "map-scrolled.png";
  const int dragged = atMap + 60;
  const Launch scrolled = launch(kFirstDay, dragged + 60, Script(toMap).drag(atMap, {900, 360}, {300, 360}, 30),
                                 "--screenshot-at " + std::to_string(dragged + 60) + ":" + scrolledShot.string());
  ASSERT_EQ(scrolled.status, 0) << scrolled.log;
  const Json::Value* moved = byTag(byName(scrolled.tree(), "ScrollView"), 30045);
  ASSERT_NE(moved, nullptr);
  EXPECT_LT(centre(*moved).x, centre(*open).x - 300) << "the map followed the finger";
  EXPECT_EQ(byClass(scrolled.tree(), "BigWorldTipsLayer"), nullptr) << "a drag opens nothing";

  for (const fs::path& shot : {leftShot, scrolledShot}) {
    ASSERT_TRUE(fs::exists(shot)) << shot;
    EXPECT_GT(fs::file_size(shot), 10'000u) << shot;
    // Kept for a look when asked for.
    if (const char* keep = std::getenv("WF_E2E_SHOTS"))
      fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
  }
}

// The map's upgrade button, the tutorial's first step on the upgrade screen
// (train the hero), a purchase the player cannot pay leading to the
// money-missing notice and on to the free-money dialog, and back to the map.
TEST_F(RoadTest, TheUpgradeScreenTrainsTheHeroAndLeadsAShortPurseToFreeMoney) {
  const Launch first = firstLaunchToTheMap();
  ASSERT_EQ(first.status, 0) << first.log;
  const int money = first.player()["Money"].asInt();

  const Launch title = peek(kFirstDay, kSettled);
  const Json::Value* play = byTag(title.tree(), 59);
  ASSERT_NE(play, nullptr);
  const int atMap = 10 + kFade;
  Script road = Script().tap(10, centre(*play));
  const Launch onMap = peek(kFirstDay, atMap, road);
  const Json::Value* upgrade = byName(onMap.tree(), "btn_upLevel");
  ASSERT_NE(upgrade, nullptr) << onMap.log;

  // The upgrade screen, its hero page in and the tutorial pointing at "Train".
  const int atUpgrade = atMap + 10 + kFade + 40;
  road.tap(atMap + 10, centre(*upgrade));
  const Launch onUpgrade = peek(kFirstDay, atUpgrade, road);
  ASSERT_EQ(onUpgrade.screen(), "uplevel") << onUpgrade.log;
  EXPECT_EQ(onUpgrade.player()["GuideSN"].asInt(), 12) << "the tutorial's hero step";
  const Json::Value* train = byName(onUpgrade.tree(), "btn_shengji");
  const Json::Value* weapons = byTag(onUpgrade.tree(), 14);
  ASSERT_TRUE(train && weapons);
  const int price = 800;  // the hero's second level, from the shipped data

  // Trained, then the weapons page, where the mortar is still locked.
  const int atWeapons = atUpgrade + 20 + 80;
  road.tap(atUpgrade, centre(*train)).tap(atUpgrade + 20, centre(*weapons));
  const Launch onWeapons = peek(kFirstDay, atWeapons, road);
  ASSERT_EQ(onWeapons.status, 0) << onWeapons.log;
  EXPECT_EQ(onWeapons.player()["Heroes"][0]["Level"].asInt(), 2);
  EXPECT_EQ(onWeapons.player()["Money"].asInt(), money - price);
  EXPECT_EQ(onWeapons.player()["GuideSN"].asInt(), 21) << "the step ended with the training";
  const Json::Value* lock = findNode(onWeapons.tree(), [](const Json::Value& n) {
    // A card at the back of the carousel is shrunk to nothing.
    return n["name"].asString() == "lock" && n["visible"].asBool() && onScreen(n) && n["bbox"][2].asFloat() > 20;
  });
  ASSERT_NE(lock, nullptr);

  // The unlock dialog asks more than the purse holds: the notice, then its shop.
  road.tap(atWeapons, centre(*lock));
  const Launch unlock = peek(kFirstDay, atWeapons + 70, road);
  const Json::Value* yes = byName(byClass(unlock.tree(), "lock_layer"), "btn_yes");
  ASSERT_NE(yes, nullptr) << unlock.log;
  road.tap(atWeapons + 70, centre(*yes));
  const Launch notice = peek(kFirstDay, atWeapons + 140, road);
  const Json::Value* shop = byName(byClass(notice.tree(), "money_not_enough"), "btn_shop");
  ASSERT_NE(shop, nullptr) << notice.log;
  EXPECT_EQ(notice.player()["Weapons"].size(), 1u) << "nothing unlocked";
  road.tap(atWeapons + 140, centre(*shop));
  const Launch freeMoney = peek(kFirstDay, atWeapons + 210, road);
  const Json::Value* dialog = byClass(freeMoney.tree(), "freeMoneyUILayer");
  ASSERT_NE(dialog, nullptr) << freeMoney.log;

  // Closed, closed, and back to the map with the training kept.
  const Json::Value* closeFree = byName(dialog, "btn_no");
  const Json::Value* closeNotice = byName(byClass(freeMoney.tree(), "money_not_enough"), "guanbi");
  const Json::Value* closeUnlock = byTag(byClass(freeMoney.tree(), "lock_layer"), 87);
  const Json::Value* back = byTag(freeMoney.tree(), 46);
  ASSERT_TRUE(closeFree && closeNotice && closeUnlock && back);
  const int end = atWeapons + 210;
  road.tap(end, centre(*closeFree)).tap(end + 30, centre(*closeNotice)).tap(end + 60, centre(*closeUnlock));
  road.tap(end + 90, centre(*back));
  // Looks only: the launch at the end plays the whole road once.
  const Launch backOnMap = peek(kFirstDay, end + 100 + kFade, road);
  ASSERT_EQ(backOnMap.status, 0) << backOnMap.log;
  EXPECT_EQ(backOnMap.screen(), "BigMapUILayer");
  EXPECT_EQ(backOnMap.player()["Heroes"][0]["Level"].asInt(), 2);
  EXPECT_EQ(backOnMap.player()["Money"].asInt(), money - price);

  // The trained hero rides into the first stage with his new hit points.
  const int onMapAgain = end + 100 + kFade;
  const Json::Value* marker = byTag(byName(backOnMap.tree(), "ScrollView"), 30045);
  ASSERT_NE(marker, nullptr);
  road.tap(onMapAgain, centre(*marker));
  const Launch stage = peek(kFirstDay, onMapAgain + 70, road);
  const Json::Value* move = byName(byClass(stage.tree(), "BigWorldTipsLayer"), "move");
  ASSERT_NE(move, nullptr) << stage.log;
  road.tap(onMapAgain + 70, centre(*move));
  const int atLoadout = onMapAgain + 70 + kFade + 20;
  const Launch loadout = peek(kFirstDay, atLoadout, road);
  const Json::Value* rideOut = byTag(loadout.tree(), 302);
  ASSERT_NE(rideOut, nullptr) << loadout.log;
  road.tap(atLoadout, centre(*rideOut));
  const Launch battle = launch(kFirstDay, atLoadout + kFade + 240, road);
  ASSERT_EQ(battle.status, 0) << battle.log;
  ASSERT_TRUE(battle.dump.isMember("battle")) << battle.log;
  EXPECT_EQ(battle.dump["battle"]["hero"]["maxHp"].asInt(), 700) << "level 2's hit points in the shipped data";
  EXPECT_EQ(battle.player()["Heroes"][0]["Level"].asInt(), 2);
}

// From the map through the stage dialog to the loadout: a second gun dragged
// from its grid into the second slot rides in the saved loadout.
TEST_F(RoadTest, TheStageDialogLeadsToTheLoadoutWhereASecondGunIsTakenAlong) {
  const Launch first = firstLaunchToTheMap();
  ASSERT_EQ(first.status, 0) << first.log;
  // A second gun in the saddlebag, as the first stage's win would give it.
  {
    Json::Value profile;
    std::istringstream in(CryptMgr::getInstance()->decode(storedUserData()));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &profile, nullptr));
    Json::Value mortar;
    mortar["SN"] = 40002;
    mortar["Level"] = 1;
    profile["Weapons"].append(mortar);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::getInstance()->setFilePath(settings_.string());
    engine::UserDefault::getInstance()->setStringForKey(
        "userData", CryptMgr::getInstance()->encode(Json::writeString(Json::StreamWriterBuilder(), profile)));
    engine::UserDefault::destroyInstance();
  }

  const Launch title = peek(kFirstDay, kSettled);
  const Json::Value* play = byTag(title.tree(), 59);
  ASSERT_NE(play, nullptr);
  const int atMap = 10 + kFade;
  Script road = Script().tap(10, centre(*play));
  const Launch onMap = peek(kFirstDay, atMap, road);
  const Json::Value* marker = byTag(byName(onMap.tree(), "ScrollView"), 30045);
  ASSERT_NE(marker, nullptr) << onMap.log;
  road.tap(atMap, centre(*marker));
  const Launch dialog = peek(kFirstDay, atMap + 70, road);
  const Json::Value* move = byName(byClass(dialog.tree(), "BigWorldTipsLayer"), "move");
  ASSERT_NE(move, nullptr) << dialog.log;

  const int atLoadout = atMap + 70 + kFade + 20;
  road.tap(atMap + 70, centre(*move));
  const Launch loadout = peek(kFirstDay, atLoadout, road);
  ASSERT_EQ(loadout.screen(), "configurationUILayer") << loadout.log;
  const Json::Value* mortar = byTag(loadout.tree(), 10000 + 10 + 10 + 1);  // the second gun's grid icon
  const Json::Value* slot = byName(loadout.tree(), "slots_weapon_1");

  const Json::Value* rideOut = byTag(loadout.tree(), 302);
  ASSERT_TRUE(mortar && slot && rideOut);
  const int energy = loadout.player()["PlayerEnergy"].asInt();
  road.drag(atLoadout, centre(*mortar), centre(*slot), 20);
  const int end = atLoadout + 60;

  // Ride out (twice, quickly): the battle starts with both guns, the energy charged once.
  Script toBattle = road;
  toBattle.tap(end, centre(*rideOut)).tap(end + 4, centre(*rideOut));
  const Launch battle = peek(kFirstDay, end + kFade + 240, toBattle);
  ASSERT_EQ(battle.status, 0) << battle.log;
  ASSERT_TRUE(battle.dump.isMember("battle")) << battle.log;
  EXPECT_EQ(battle.dump["battle"]["stage"].asInt(), 30045);
  int guns = 0;
  findNode(battle.tree(), [&guns](const Json::Value& n) {
    guns += n["class"].asString() == "Weapon";
    return false;
  });
  EXPECT_EQ(guns, 2) << "both guns ride along";
  EXPECT_EQ(battle.player()["EquippedWeapons"].size(), 2u);
  EXPECT_EQ(battle.player()["PlayerEnergy"].asInt(), energy - 5) << "stage 30045 costs 5, charged once";

  // The loadout itself is saved the moment the gun is in its slot.
  const fs::path shot = dir_ / "loadout.png";
  const Launch taken = launch(kFirstDay, end, road, "--screenshot-at " + std::to_string(end) + ":" + shot.string());
  ASSERT_EQ(taken.status, 0) << taken.log;
  const Json::Value& equipped = taken.player()["EquippedWeapons"];
  ASSERT_EQ(equipped.size(), 2u);
  EXPECT_EQ(equipped[0]["SN"].asInt(), 40001);
  EXPECT_EQ(equipped[1]["SN"].asInt(), 40002);
  Json::Value saved;
  std::istringstream in(CryptMgr::getInstance()->decode(storedUserData()));
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &saved, nullptr));
  EXPECT_EQ(saved["EquippedWeapons"].size(), 2u) << "saved at once";
  if (const char* keep = std::getenv("WF_E2E_SHOTS"))
    fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
}

}  // namespace
