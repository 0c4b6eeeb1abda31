// The out-of-battle screens at window sizes of every shape, played by the
// real game binary headless: every button of the title, the map and their
// dialogs, and of the battle, lies inside the visible area the "view" section reports, and the
// view itself follows the window (more width on wide windows, bars on
// narrow ones).
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
};

Box boxOf(const Json::Value& node) {
  const Json::Value& b = node["bbox"];
  return {b[0].asFloat(), b[1].asFloat(), b[2].asFloat(), b[3].asFloat()};
}

// Every visible, touchable button of the tree (hidden subtrees skipped).
void visitButtons(const Json::Value& node, const std::function<void(const Json::Value&)>& visit) {
  if (!node["visible"].asBool()) return;
  if (node["enabled"].isBool() && !node["enabled"].asBool()) return;
  if (node["class"].asString() == "Button" && node["touchable"].asBool()) visit(node);
  for (const Json::Value& child : node["children"]) visitButtons(child, visit);
}

const Json::Value* findNamed(const Json::Value& node, const std::string& key, const Json::Value& value) {
  if (node[key] == value) return &node;
  for (const Json::Value& child : node["children"])
    if (const Json::Value* hit = findNamed(child, key, value)) return hit;
  return nullptr;
}

class WindowSizes : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wf-sizes-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A headless run at the parameter's window size; the dump of its last frame.
  Json::Value run(const std::string& start, int frames, const std::string& script) {
    const fs::path input = dir_ / "input.txt", dump = dir_ / "dump.json";
    std::ofstream(input) << script;
    fs::remove(dump);
    const GameRun r = runGameBinary("--headless --seed 3 --time 1800000000 --window " + std::string(GetParam()) +
                                    " --settings " + (dir_ / "settings.json").string() + " --start " + start +
                                    " --frames " + std::to_string(frames) + " --input " + input.string() +
                                    " --dump-state " + dump.string());
    EXPECT_EQ(r.status, 0) << r.output;
    Json::Value root;
    std::ifstream in(dump);
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    return root;
  }

  // Every button of the dump lies inside the visible rectangle; returns how many.
  int expectButtonsVisible(const Json::Value& dump, const std::string& what) {
    const Json::Value& v = dump["view"]["visible"];
    const float vx = v["x"].asFloat(), vy = v["y"].asFloat(), vw = v["width"].asFloat(), vh = v["height"].asFloat();
    int count = 0;
    visitButtons(dump["tree"], [&](const Json::Value& button) {
      ++count;
      const Box b = boxOf(button);
      const float slack = 0.5f;
      EXPECT_TRUE(b.x >= vx - slack && b.y >= vy - slack && b.x + b.w <= vx + vw + slack &&
                  b.y + b.h <= vy + vh + slack)
          << what << ": button \"" << button["name"].asString() << "\" at (" << b.x << ", " << b.y << ") " << b.w
          << " x " << b.h << " leaves the visible " << vw << " x " << vh;
    });
    return count;
  }

  static std::string tapAt(int frame, float x, float y) {
    return std::to_string(frame) + " down 0 " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 2) + " up 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  static std::string tapOn(int frame, const Json::Value* node) {
    if (!node) return "";
    const Box b = boxOf(*node);
    return tapAt(frame, b.x + b.w / 2, b.y + b.h / 2);
  }

  fs::path dir_;
  static inline int counter_ = 0;
};

TEST_P(WindowSizes, EveryButtonOfTheTitleTheMapAndTheirDialogsIsInView) {
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(GetParam(), "%dx%d", &w, &h), 2);

  // The title with the daily reward over it, on a first launch.
  const Json::Value title = run("title", 60, "");
  const Json::Value& view = title["view"];
  EXPECT_EQ(view["window"]["width"].asInt(), w);
  EXPECT_EQ(view["window"]["height"].asInt(), h);
  EXPECT_FLOAT_EQ(view["visible"]["height"].asFloat(), 640);
  if (w * 2 >= h * 3) EXPECT_NEAR(view["visible"]["width"].asFloat(), static_cast<float>(w) * 640.0f / static_cast<float>(h), 0.01f);
  else EXPECT_FLOAT_EQ(view["visible"]["width"].asFloat(), 960);
  EXPECT_GE(expectButtonsVisible(title, "title and daily reward"), 5);

  // Collect the reward; then the settings dialog, then the reset dialog over it.
  const Json::Value* award = findNamed(title["tree"], "name", "btn_award");
  ASSERT_NE(award, nullptr);
  const Json::Value* settingsButton = findNamed(title["tree"], "tag", 7);
  ASSERT_NE(settingsButton, nullptr);
  const std::string toSettings = tapOn(40, award) + tapOn(200, settingsButton);
  const Json::Value settings = run("title", 280, toSettings);
  ASSERT_NE(findNamed(settings["tree"], "class", "settingLayer"), nullptr);
  EXPECT_GE(expectButtonsVisible(settings, "settings"), 4);
  const std::string toReset = toSettings + tapOn(280, findNamed(settings["tree"], "name", "reset"));
  const Json::Value reset = run("title", 360, toReset);
  ASSERT_NE(findNamed(reset["tree"], "class", "clear_layer"), nullptr);
  EXPECT_GE(expectButtonsVisible(reset, "reset"), 2);

  // The map, and the first stage's dialog over it.
  const Json::Value map = run("map", 60, "");
  EXPECT_GE(expectButtonsVisible(map, "map"), 5);
  const Json::Value stage = run("map", 120, tapOn(60, findNamed(map["tree"], "tag", 30045)));
  ASSERT_NE(findNamed(stage["tree"], "class", "BigWorldTipsLayer"), nullptr);
  EXPECT_GE(expectButtonsVisible(stage, "stage dialog"), 2);

  // The quit question (the back key on the title) also fits.
  const Json::Value quit = run("title", 360, toSettings + "290 key back\n300 key back\n340 key back\n");
  ASSERT_NE(findNamed(quit["tree"], "class", "NoticeDialog"), nullptr) << "the back key closed the settings once, then asked";
  EXPECT_EQ(findNamed(quit["tree"], "class", "settingLayer"), nullptr);
  EXPECT_GE(expectButtonsVisible(quit, "quit question"), 2);
}

// The battle's buttons keep their distance to the window's edges: on a wide
// window the pause button stays in the top-right corner and the money board
// at the left, as on the design size, instead of in a centred 960 band.
TEST_P(WindowSizes, TheBattleHudKeepsToTheEdgesOfTheWindow) {
  const Json::Value battle = run("battle:30035", 150, "");
  EXPECT_GE(expectButtonsVisible(battle, "battle"), 1);
  const Json::Value& v = battle["view"]["visible"];
  const float left = v["x"].asFloat(), right = left + v["width"].asFloat();
  const Json::Value* pause = findNamed(battle["tree"], "name", "pause");
  const Json::Value* super = findNamed(battle["tree"], "name", "superskill");
  const Json::Value* money = findNamed(battle["tree"], "name", "img_money_board");
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(super, nullptr);
  ASSERT_NE(money, nullptr);
  const Box p = boxOf(*pause), s = boxOf(*super), m = boxOf(*money);
  EXPECT_NEAR(right - (p.x + p.w), 14, 1) << "pause button's gap to the right edge";
  EXPECT_NEAR(right - (s.x + s.w), 26, 1) << "super-skill button's gap to the right edge";
  EXPECT_NEAR(m.x - left, 15, 1) << "money board's gap to the left edge";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowSizes, ::testing::Values("1280x720", "1024x768", "800x800", "2560x1080"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
