// Whole stages played by the game binary headless: the bot (--autoplay)
// plays every stage of the campaign from --start battle:SN with a profile a
// player would have at that point of the road and wins it; a battle where
// nobody fires is lost; the profile afterwards holds the passed round and
// the money; the same flags replay to the same dump.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/CryptMgr.h"
#include "engine/platform/UserDefault.h"
#include "support/ContentData.h"
#include "support/GameProcess.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr long long kEpoch = 1'800'000'000;

// The stages in road order, with the step of the road each stands at (the
// two stages of a fork share a step).
struct RoadStage {
  int sn;
  int step;
  int timespan;
};

std::vector<RoadStage> road() {
  const Json::Value scenes = readContentData("scenes.json");
  std::vector<RoadStage> stages;
  int step = 0;
  int forkPre = -1;
  for (const Json::Value& s : scenes) {
    const int pre = s["PreRound"].asInt();
    // The second branch of a fork has the same stage before it as the first.
    if (pre != forkPre) ++step;
    forkPre = pre;
    stages.push_back({s["sn"].asInt(), step, s["timespan"].asInt()});
  }
  return stages;
}

Json::Value readJson(const fs::path& path) {
  std::ifstream in(path);
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (in) Json::parseFromStream(builder, in, &value, &errors);
  return value;
}

// What a player who has come this far along the road owns and carries:
// every stage before passed, the hero, weapons and equipment levelled
// with the road, the three strongest weapons and pieces of equipment
// equipped, three items with a few uses.
Json::Value campaignProfile(const std::vector<RoadStage>& stages, const RoadStage& at) {
  Json::Value p = readJson(fs::path(WF_SOURCE_DIR) / "content" / "config.json");
  const int steps = stages.back().step;
  const auto grow = [&](int top) {
    return std::max(1, std::min(top, static_cast<int>(std::lround(1.0 + (top - 1.0) * (at.step - 1) / (steps - 1.0)))));
  };
  std::vector<int> passed;
  for (const RoadStage& s : stages)
    if (s.step < at.step) passed.push_back(s.sn);
  const auto unlocked = [&](int round) {
    return round == 0 || std::find(passed.begin(), passed.end(), round) != passed.end();
  };
  p["IsFristPlay"] = false;
  p["GuideSN"] = 0;  // the tutorial is over for a profile this far along
  p["MaxWeaponCount"] = 3;
  p["MaxItemCount"] = 3;
  p["MaxEquipCount"] = 3;
  p["PlayingSceneSN"] = at.sn;
  p["PassedRounds"] = Json::Value(Json::arrayValue);
  for (int sn : passed) {
    Json::Value r;
    r["SN"] = sn;
    p["PassedRounds"].append(r);
  }
  const int heroLevel = grow(10);
  p["Heroes"][0]["Level"] = heroLevel;
  p["EquippedHero"][0]["Level"] = heroLevel;
  const int level = grow(10);
  const auto owned = [&](const char* file, const char* key, const char* equipped, int keep) {
    Json::Value all(Json::arrayValue);
    for (const Json::Value& r : readContentData(file))
      if (unlocked(r["UnlockRound"].asInt())) {
        Json::Value e;
        e["SN"] = r["sn"];
        e["Level"] = level;
        all.append(e);
      }
    p[key] = all;
    // The latest unlocked are the strongest.
    Json::Value carried(Json::arrayValue);
    for (int i = static_cast<int>(all.size()) - 1; i >= 0 && static_cast<int>(carried.size()) < keep; --i) {
      Json::Value e;
      e["SN"] = all[i]["SN"];
      if (std::string(key) == "Weapons") e["Level"] = level;
      carried.append(e);
    }
    p[equipped] = carried;
  };
  owned("weapons.json", "Weapons", "EquippedWeapons", 3);
  owned("equipment.json", "Equipments", "EquippedEquipments", 3);
  p["Items"] = Json::Value(Json::arrayValue);
  p["EquippedItems"] = Json::Value(Json::arrayValue);
  for (const Json::Value& r : readContentData("items.json")) {
    Json::Value e;
    e["SN"] = r["sn"];
    e["UseTime"] = 2;
    p["Items"].append(e);
    if (p["EquippedItems"].size() < 3) {
      Json::Value q;
      q["SN"] = r["sn"];
      p["EquippedItems"].append(q);
    }
  }
  return p;
}

struct StageRun {
  int status = -1;
  std::string log;
  Json::Value dump;
  std::string dumpText;
};

class BattleE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir("wf-battle-e2e");
    ASSERT_TRUE(fs::exists(fs::path(WF_BINARY_DIR) / "wagonfire"));
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path settingsWith(const std::string& name, const Json::Value* profile) {
    const fs::path settings = dir_ / (name + ".json");
    fs::remove(settings);
    if (profile) {
      engine::UserDefault::destroyInstance();
      engine::UserDefault::getInstance()->setFilePath(settings.string());
      engine::UserDefault::getInstance()->setStringForKey(
          "userData", CryptMgr::getInstance()->encode(Json::writeString(Json::StreamWriterBuilder(), *profile)));
      engine::UserDefault::getInstance()->flush();
      engine::UserDefault::destroyInstance();
    }
    return settings;
  }

  StageRun play(int sn, int frames, const fs::path& settings, const std::string& extra = "--autoplay") {
    const fs::path dump = dir_ / "dump.json";
    fs::remove(dump);
    const GameRun game = runGameBinary("--headless " + extra + " --start battle:" + std::to_string(sn) +
                                       " --seed 7 --time " + std::to_string(kEpoch) + " --frames " +
                                       std::to_string(frames) + " --settings " + settings.string() +
                                       " --dump-state " + dump.string());
    StageRun run;
    run.status = game.status;
    run.log = game.output;
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    run.dumpText = text.str();
    run.dump = readJson(dump);
    return run;
  }

  static bool passedRound(const Json::Value& player, int sn) {
    for (const Json::Value& r : player["PassedRounds"])
      if (r["SN"].asInt() == sn) return true;
    return false;
  }

  fs::path dir_;
};

// Enough frames for the whole stage, the slow motion, the victory's wait and
// the fade into the result.
int framesFor(const RoadStage& s) { return (s.timespan / 1000 + 240) * 60; }

TEST_F(BattleE2ETest, TheBotWinsTheRoadWithAProfileFitForEachPointOfIt) {
  const std::vector<RoadStage> stages = road();
  ASSERT_EQ(stages.size(), 18u);
  for (const RoadStage& stage : stages) {
    SCOPED_TRACE("stage " + std::to_string(stage.sn));
    // The first two stages are played with the starting profile.
    const Json::Value profile = campaignProfile(stages, stage);
    const fs::path settings = settingsWith("s" + std::to_string(stage.sn), stage.step <= 2 ? nullptr : &profile);
    const StageRun run = play(stage.sn, framesFor(stage), settings);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.dump["scene"].asString(), "GameResultScene") << "end enemy " << run.dump["battle"]["endEnemy"].toStyledString() << "hero " << run.dump["battle"]["hero"].toStyledString() << "enemies " << run.dump["battle"]["enemies"].size() << " kills " << run.dump["battle"]["kills"].asInt();
    EXPECT_TRUE(passedRound(run.dump["player"], stage.sn)) << "won";
  }
}

TEST_F(BattleE2ETest, AStageWonByTheBotPaysAndRecordsAndReplaysExactly) {
  const fs::path first = settingsWith("first", nullptr);
  const StageRun a = play(30045, 600, first);
  ASSERT_EQ(a.status, 0) << a.log;
  const Json::Value& battle = a.dump["battle"];
  ASSERT_TRUE(battle.isObject()) << "the battle section while it runs";
  EXPECT_EQ(battle["stage"].asInt(), 30045);
  EXPECT_EQ(battle["outcome"].asString(), "running");
  EXPECT_GT(battle["playTime"].asFloat(), 8000.0f);
  EXPECT_TRUE(battle["hero"]["hp"].isNumeric());
  EXPECT_TRUE(battle["enemies"].isArray());
  for (const Json::Value& e : battle["enemies"]) {
    EXPECT_TRUE(e["sn"].isInt() && e["x"].isNumeric() && e["y"].isNumeric() && e["hp"].isNumeric());
    EXPECT_GE(e["state"].asInt(), 1);
  }
  EXPECT_TRUE(battle["endEnemy"].isObject());

  const fs::path again = settingsWith("again", nullptr);
  EXPECT_EQ(play(30045, 600, again).dumpText, a.dumpText) << "the same flags replay to the same dump";

  const fs::path whole = settingsWith("whole", nullptr);
  const StageRun won = play(30045, framesFor({30045, 1, 90000}), whole);
  EXPECT_EQ(won.dump["scene"].asString(), "GameResultScene");
  const Json::Value& player = won.dump["player"];
  EXPECT_TRUE(passedRound(player, 30045));
  const Json::Value start = readJson(fs::path(WF_SOURCE_DIR) / "content" / "config.json");
  EXPECT_GT(player["Money"].asInt(), start["Money"].asInt()) << "coins and the stage bonus were credited";
  // And what reached the disk says the same.
  engine::UserDefault::destroyInstance();
  engine::UserDefault::getInstance()->setFilePath(whole.string());
  const Json::Value stored = storedProfile();
  engine::UserDefault::destroyInstance();
  EXPECT_TRUE(passedRound(stored, 30045));
  EXPECT_EQ(stored["Money"].asInt(), player["Money"].asInt());
}

TEST_F(BattleE2ETest, ABattleNobodyFightsIsLostAndRecordsNoPassedRound) {
  const fs::path settings = settingsWith("lost", nullptr);
  // No bot, no touches: the hero never fires. 30052's crowd overwhelms him.
  const StageRun lost = play(30052, 200 * 60, settings, "");
  ASSERT_EQ(lost.status, 0) << lost.log;
  EXPECT_EQ(lost.dump["scene"].asString(), "GameResultScene");
  EXPECT_FALSE(passedRound(lost.dump["player"], 30052));
}

}  // namespace
