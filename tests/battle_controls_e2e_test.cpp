// A stage played to its end in the real game, headless, with scripted touches
// only: a finger aims and sweeps, another taps a weapon, an item, the pause
// panel's buttons and the super-skill button, and strokes slash while the
// super skill runs. The stage is won and the result screen shows the unlock
// and the spoils; the profile has them.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/CryptMgr.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStage = 30035;
constexpr int kUnlocked = 40004;  // the weapon stage 30035 unlocks
constexpr int kMedkit = 43001;
// The stage falls at about frame 7700; the other finger stops tapping by
// then, so the result screen (which leaves on a tap after 5 s) stays up.
constexpr int kTapsEnd = 7000;
constexpr int kFrames = 9600;

struct Point {
  float x, y;
};

// Where the controls are, for a hero carrying two weapons and one item.
constexpr Point kFirstWeapon{52, 465};
constexpr Point kSecondWeapon{52, 365};
constexpr Point kFirstItem{555, 50};
constexpr Point kPause{910, 594};
constexpr Point kResume{480, 390};
constexpr Point kSuperSkill{878, 86};

class Script {
 public:
  Script& at(int frame, const char* what, int id, Point p) {
    text_ << frame << " " << what << " " << id << " " << p.x << " " << p.y << "\n";
    return *this;
  }
  Script& tap(int frame, int id, Point p) { return at(frame, "down", id, p).at(frame + 2, "up", id, p); }
  // A V: down to `via`, then on to `to`, `frames` moves each leg.
  Script& stroke(int frame, int id, Point from, Point via, Point to, int frames) {
    at(frame, "down", id, from);
    for (int leg = 0; leg < 2; ++leg) {
      const Point a = leg == 0 ? from : via, b = leg == 0 ? via : to;
      for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        at(frame + leg * frames + i, "move", id, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      }
    }
    return at(frame + 2 * frames + 1, "up", id, to);
  }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

const Json::Value* findNode(const Json::Value& node, int tag) {
  if (node["tag"].isInt() && node["tag"].asInt() == tag && node["class"].asString().find("Image") != std::string::npos)
    return &node;
  for (const Json::Value& child : node["children"])
    if (const Json::Value* hit = findNode(child, tag)) return hit;
  return nullptr;
}

int count(const Json::Value& record, const std::string& prefix) {
  return static_cast<int>(std::count_if(record.begin(), record.end(), [&](const Json::Value& line) {
    return line.asString().rfind(prefix, 0) == 0;
  }));
}

class BattleControlsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir("wf-controls-e2e");
    ASSERT_FALSE(dir_.empty());
    settings_ = dir_ / "settings.json";
  }
  void TearDown() override {
    if (!std::getenv("WF_KEEP_E2E")) fs::remove_all(dir_);
  }

  int run(const std::string& args, Json::Value& dump) {
    const fs::path dumpFile = dir_ / "dump.json";
    fs::remove(dumpFile);
    const std::string cmd = std::string(WF_BINARY_DIR) + "/wagonfire --headless --seed 7 --time 1800000000 --settings " +
                            settings_.string() + " --dump-state " + dumpFile.string() + " " + args + " > " +
                            (dir_ / "log.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dumpFile);
    if (in) Json::parseFromStream(Json::CharReaderBuilder(), in, &dump, nullptr);
    return status;
  }

  // The starting profile, then a loadout of two weapons and a medkit.
  void makeProfile() {
    Json::Value dump;
    ASSERT_EQ(run("--start map --frames 2", dump), 0);
    Json::Value profile = dump["player"];
    ASSERT_TRUE(profile.isObject());
    Json::Value sprayer(Json::objectValue);
    sprayer["SN"] = 40003;
    sprayer["Level"] = 1;
    profile["Weapons"].append(sprayer);
    profile["EquippedWeapons"].append(sprayer);
    profile["MaxWeaponCount"] = 2;
    for (Json::Value& item : profile["Items"])
      if (item["SN"].asInt() == kMedkit) item["UseTime"] = 1;
    Json::Value medkit(Json::objectValue);
    medkit["SN"] = kMedkit;
    profile["EquippedItems"].append(medkit);
    auto* store = engine::UserDefault::getInstance();
    store->setFilePath(settings_.string());
    store->setStringForKey("userData", CryptMgr::getInstance()->encode(Json::writeString(Json::StreamWriterBuilder(), profile)));
    store->flush();
    engine::UserDefault::destroyInstance();
  }

  fs::path dir_;
  fs::path settings_;
};

}  // namespace

TEST_F(BattleControlsE2eTest, EveryControlPlaysAStageToVictory) {
  makeProfile();
  Script script;
  // One finger aims the whole battle, sweeping over the ground and the sky.
  script.at(150, "down", 0, {700, 200});
  for (int f = 160; f < kFrames; f += 20) {
    // Mostly along the ground, where the riders and the stage's boss come.
    constexpr Point kSweep[] = {{640, 150}, {700, 180}, {760, 140}, {820, 200}, {700, 260}, {760, 420}, {820, 160}};
    script.at(f, "move", 0, kSweep[(f / 20) % 7]);
    if (f == 780) script.at(f + 5, "up", 0, {650, 140}).at(f + 10, "down", 0, {700, 200});  // aim again after the pause
  }
  script.tap(400, 1, kSecondWeapon).tap(460, 1, kFirstWeapon);
  script.tap(500, 1, kFirstItem);
  script.tap(700, 1, kPause).tap(760, 1, kResume);
  // The super-skill button until the power is full; strokes all along (they
  // slash only while the super skill runs).
  for (int f = 1200; f < kTapsEnd; f += 240) script.tap(f, 1, kSuperSkill);
  for (int f = 1230; f < kTapsEnd; f += 40) script.stroke(f, 2, {420, 520}, {640, 130}, {900, 480}, 8);
  const fs::path input = dir_ / "input.txt";
  std::ofstream(input) << script.text();

  // Paused a moment after the pause button: the panel is up, the loop frozen.
  Json::Value paused;
  ASSERT_EQ(run("--start battle:" + std::to_string(kStage) + " --frames 740 --input " + input.string(), paused), 0);
  const std::string tree = Json::writeString(Json::StreamWriterBuilder(), paused["tree"]);
  EXPECT_NE(tree.find("PauseUILayer"), std::string::npos);
  EXPECT_EQ(count(paused["audio"]["record"], "effect play sound/weapon_switch.wav"), 2);
  EXPECT_EQ(count(paused["audio"]["record"], "effect play sound/item_use.wav"), 1);
  EXPECT_EQ(paused["battle"]["hero"]["weapon"].asInt(), 0) << "switched and back";

  Json::Value done;
  ASSERT_EQ(run("--start battle:" + std::to_string(kStage) + " --frames 9600 --input " + input.string(), done), 0)
      << std::ifstream(dir_ / "log.txt").rdbuf();
  ASSERT_EQ(done["scene"].asString(), "GameResultScene") << "the stage is won and settled";
  // The super skill was fired, and its strokes rang at their corners.
  EXPECT_GE(count(done["audio"]["record"], "effect play sound/power_release.wav"), 1);
  EXPECT_GE(count(done["audio"]["record"], "effect play sound/blade.wav"), 1);
  // The result panel shows the unlocked weapon, and whichever spoils the
  // stage's reward rolls gave (the rolls follow the fixed clock, so a run may
  // win none); a reward beat rings for the unlock and for each spoil shown.
  const Json::Value* unlock = findNode(done["tree"], 22);
  ASSERT_NE(unlock, nullptr);
  EXPECT_TRUE((*unlock)["visible"].asBool());
  const Json::Value* spoil1 = findNode(done["tree"], 18);
  const Json::Value* spoil2 = findNode(done["tree"], 19);
  ASSERT_TRUE(spoil1 && spoil2);
  const int spoils = int{(*spoil1)["visible"].asBool()} + int{(*spoil2)["visible"].asBool()};
  EXPECT_GE(count(done["audio"]["record"], "effect play sound/result_reward.wav"), 1 + spoils);
  // The profile has the stage, the weapon and the spent medkit.
  const Json::Value& player = done["player"];
  const auto has = [](const Json::Value& list, int sn) {
    return std::any_of(list.begin(), list.end(),
                       [sn](const Json::Value& v) { return (v.isObject() ? v["SN"].asInt() : v.asInt()) == sn; });
  };
  EXPECT_TRUE(has(player["Weapons"], kUnlocked));
  EXPECT_FALSE(has(player["EquippedItems"], kMedkit));
  EXPECT_TRUE(has(player["PassedRounds"], kStage));
}
