// The game binary's command line and input scripts, and end-to-end headless runs.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"
#include "engine/app/InputScript.h"
#include "engine/app/KeyBindings.h"
#include "support/GameProcess.h"

namespace {

TEST(AppOptions, AcceptsEveryFlag) {
  auto r = engine::parseAppOptions({"--headless", "--frames", "120", "--input", "in.txt", "--dump-state", "o.json",
                                    "--start", "battle:30045", "--time", "1800000000", "--seed", "7", "--settings",
                                    "s.json", "--window", "1280x720", "--screenshot-at", "5:a.png",
                                    "--screenshot-at", "9:b.png", "--draw-every-frame", "--fullscreen"});
  ASSERT_EQ(r.error, "");
  const auto& o = r.options;
  EXPECT_TRUE(o.headless && o.fullscreen && o.drawEveryFrame);
  EXPECT_EQ(*o.frames, 120u);
  EXPECT_EQ(o.startScreen, "battle");
  // The value of --start is split at the colon: "battle:30045" gives the screen "battle" and the
  // argument "30045".
  EXPECT_EQ(o.startArgument, "30045");
  EXPECT_EQ(*o.fixedTime, 1800000000);
  EXPECT_EQ(*o.seed, 7);
  EXPECT_EQ(o.windowWidth, 1280);
  // --screenshot-at may be repeated, and the requests are kept in command-line order.
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].frame, 9u);
  EXPECT_EQ(o.screenshots[1].path, "b.png");
  // --gallery is a short form that sets the start screen by itself.
  EXPECT_EQ(engine::parseAppOptions({"--gallery"}).options.startScreen, "gallery");
}

TEST(AppOptions, RefusesUnknownFlagsAndBadValues) {
  // Some rows are well formed but out of range: "10x10" parses as a size and "0:a.png" as a frame
  // and path, yet both are refused. Others lack a part, such as ":arg" with no screen name or "5"
  // with no path.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--time", "x"},
      {"--window", "big"}, {"--window", "10x10"}, {"--screenshot-at", "5"}, {"--screenshot-at", "x:a.png"},
      {"--start", ":arg"}, {"--seed", "1.5"}, {"--settings", ""}, {"--screenshot-at", "0:a.png"}};
  for (const auto& args : bad) EXPECT_NE(engine::parseAppOptions(args).error, "") << args[0];
}

TEST(InputScript, ParsesEventsInFrameOrder) {
  std::string error;
  // The text is deliberately out of order. Sorting by frame gives 10, 10, 15, 20, and the two
  // events of frame 10 keep their order in the text, so down stays ahead of key. The key name is
  // lowered to "back", and the trailing "# drag" is dropped.
  auto s = engine::InputScript::parse("# comment\n\n20 up 0 5 6\n10 down 0 1.5 2\n10 key Back\n15 move 1 3 4 # drag\n",
                                      "in.txt", error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->events.size(), 4u);
  EXPECT_EQ(s->events[0].kind, engine::InputEvent::Kind::Down);
  EXPECT_FLOAT_EQ(s->events[0].x, 1.5f);
  EXPECT_EQ(s->events[1].key, "back");
  EXPECT_EQ(s->events[2].touchId, 1);
  EXPECT_EQ(s->events[3].frame, 20u);
}

TEST(InputScript, NamesTheLineOfABadEvent) {
  const struct {
    const char* text;
    const char* where;
  } rows[] = {{"x down 0 1 1", "in.txt:1:"}, {"1 down 0 1", "in.txt:1:"}, {"\n1 tap 0 1 1", "in.txt:2:"},
              {"0 down 0 1 1", "in.txt:1:"}, {"1 key", "in.txt:1:"}, {"1 up 0 1 1 extra", "in.txt:1:"},
              {"1 down -2 1 1", "in.txt:1:"}};
  for (const auto& r : rows) {
    std::string error;
    EXPECT_FALSE(engine::InputScript::parse(r.text, "in.txt", error)) << r.text;
    // rfind with position 0 can match at the very start alone, so this is a prefix test.
    EXPECT_EQ(error.rfind(r.where, 0), 0u) << error;
  }
  // A huge bad token is named by its start, not echoed whole.
  for (const std::string& line : {"1 " + std::string(1 << 20, 'z') + " 0 1 1", "1 up 0 1 1 " + std::string(1 << 20, 'z')}) {
    std::string error;
    EXPECT_FALSE(engine::InputScript::parse(line, "in.txt", error));
    // The bad token is 1 << 20, or 1048576, characters long, so a message under 200 can hold no
    // more than its beginning.
    EXPECT_LT(error.size(), 200u);
    EXPECT_NE(error.find("zzzz"), std::string::npos) << error;
  }
}

// ---- the real binary, headless ----

struct RunResult {
  int status = -1;
  Json::Value dump;
};

// Runs the binary in a scratch directory named by tag and process id, so runs with different tags
// or from parallel test processes do not share files. Settings go there as well, which keeps the
// player's own file out of the result. The caller's arguments come last on the command line.
RunResult runGame(const std::string& args, const std::string& tag) {
  const auto dir = std::filesystem::temp_directory_path() / ("wf-app-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto dump = dir / "out.json";
  RunResult r;
  r.status = runGameBinary("--headless --settings " + (dir / "s.json").string() + " --dump-state " + dump.string() +
                           " " + args)
                 .status;
  std::ifstream in(dump);
  // A run refused at start may leave no dump. The dump then stays null, and looking up a member of
  // it yields null instead of failing, so callers check the status first.
  if (in) {
    Json::CharReaderBuilder b;
    std::string errs;
    Json::parseFromStream(b, in, &r.dump, &errs);
  }
  // The directory can go now because the dump has already been read into memory.
  std::filesystem::remove_all(dir);
  return r;
}

// Searches depth first, a node before its children, and returns the first match or null. The
// pointer leads into the tree passed in, so the RunResult that owns it must stay alive while it is
// used.
const Json::Value* findNode(const Json::Value& node, const std::string& name) {
  if (node["name"].asString() == name) return &node;
  for (const auto& child : node["children"])
    if (const Json::Value* hit = findNode(child, name)) return hit;
  return nullptr;
}

TEST(HeadlessRun, RunsTheFramesAndDumpsTheTree) {
  const auto r = runGame("--frames 120 --start demo", "plain");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.dump["frames"].asUInt64(), 120u);
  EXPECT_EQ(r.dump["scene"].asString(), "DemoScene");
  EXPECT_NE(findNode(r.dump["tree"], "marker"), nullptr);
}

TEST(HeadlessRun, ScriptedTouchesMoveTheMarker) {
  const auto script = std::filesystem::temp_directory_path() / ("wf-input-" + std::to_string(::getpid()) + ".txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // script before the game opens it.
  std::ofstream(script) << "5 down 0 100 100\n10 move 0 300 200\n12 up 0 300 200\n";
  const auto r = runGame("--frames 30 --start demo --input " + script.string(), "input");
  std::filesystem::remove(script);
  ASSERT_EQ(r.status, 0);
  const Json::Value* marker = findNode(r.dump["tree"], "marker");
  ASSERT_NE(marker, nullptr);
  // The marker should rest at the last touch position, (300, 200), rather than at the first one,
  // (100, 100).
  EXPECT_FLOAT_EQ((*marker)["position"][0].asFloat(), 300);
  EXPECT_FLOAT_EQ((*marker)["position"][1].asFloat(), 200);
}

TEST(HeadlessRun, BadCommandLinesExitWithUsage) {
  EXPECT_EQ(runGame("--frames 1 --bogus", "bogus").status, 2);
  EXPECT_EQ(runGame("--frames 1 --input /nonexistent/input.txt", "noinput").status, 2);
  // runGame has already passed a valid --settings, so this adds a second, empty one that must
  // still be refused.
  EXPECT_EQ(runGame("--frames 1 --settings ''", "nosettings").status, 2);
  EXPECT_EQ(runGame("--frames 1 --screenshot-at 0:never.png", "shot0").status, 2);
  // A well-formed but unknown screen name exits with 1, whereas the refused command lines above
  // exit with 2.
  EXPECT_EQ(runGame("--frames 1 --start nosuchscreen", "noscreen").status, 1);
}

}  // namespace

namespace {

// Unlike findNode this matches any key. The type test comes first because the value under a key
// need not be a string.
bool treeHas(const Json::Value& node, const std::string& key, const std::string& value) {
  if (node[key].isString() && node[key].asString() == value) return true;
  for (const auto& child : node["children"])
    if (treeHas(child, key, value)) return true;
  return false;
}

TEST(Gallery, PagesThroughArmaturesAndLayoutsWithScreenshots) {
  const auto shot = std::filesystem::temp_directory_path() / ("wf-gallery-" + std::to_string(::getpid()) + ".png");
  // The picture is asked for on frame 40 of 40, so a run that quit before serving its last frame
  // would leave no file.
  const std::string samplePage = "--start gallery:1 --frames 40 --screenshot-at 40:" + shot.string();
  const auto first = runGame(samplePage, "gallery1");
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.dump["scene"].asString(), "GalleryScene");
  ASSERT_GE(first.dump["gallery"]["pages"].asInt(), 2);
  EXPECT_TRUE(treeHas(first.dump["tree"], "class", "Armature"));
  // file_size throws when the file is missing, so this check covers existence as well as a
  // plausible size. It does not look at the pixels.
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
  std::filesystem::remove(shot);

  // The right arrow key turns to the next page; the sample layout's widgets show up in the tree.
  const auto script = std::filesystem::temp_directory_path() / ("wf-gallery-" + std::to_string(::getpid()) + ".txt");
  const Json::Value list = first.dump["gallery"]["list"];
  // Stays -1 when the layout is not listed, which the assertion below the loop turns into a
  // failure.
  int layoutPage = -1;
  for (Json::ArrayIndex i = 0; i < list.size(); ++i)
    if (list[i].asString() == "ui/sample/sample.ExportJson") layoutPage = static_cast<int>(i);
  ASSERT_GE(layoutPage, 1) << "the sample layout is listed after the armatures";
  // Stage folders and then particle descriptions follow, one page each.
  ASSERT_GT(list.size(), 1u);
  // Walks back from the end over the particle entries. If there are none, the index stays at
  // list.size() and the next assertion fails.
  Json::ArrayIndex firstParticle = list.size();
  while (firstParticle > 0 && list[firstParticle - 1].asString().rfind("particle/", 0) == 0) --firstParticle;
  ASSERT_LT(firstParticle, list.size()) << "the particle pages come last";
  ASSERT_GT(firstParticle, 0u);
  // The entry just before the first particle must be a stage folder, which fixes the order of the
  // last two groups.
  EXPECT_EQ(list[firstParticle - 1].asString().rfind("map/", 0), 0u) << list[firstParticle - 1].asString();
  std::ofstream(script) << "2 key right\n";
  // The start argument counts pages from 1 while the list counts from 0. With the layout at index
  // 3, "gallery:3" opens index 2 and the right key then turns to 3.
  const auto turned = runGame("--start gallery:" + std::to_string(layoutPage) + " --frames 5 --input " + script.string(),
                              "gallery2");
  std::filesystem::remove(script);
  ASSERT_EQ(turned.status, 0);
  EXPECT_EQ(turned.dump["gallery"]["page"].asInt(), layoutPage);
  EXPECT_TRUE(treeHas(turned.dump["tree"], "name", "scroll"));
  EXPECT_TRUE(treeHas(turned.dump["tree"], "name", "pages"));
}

// The key table has one row per key, and docs/input.md tells players about
// every one of them.
TEST(KeyBindings, EveryKeyIsUniqueAndDocumented) {
  std::ifstream in(std::string(WF_SOURCE_DIR) + "/docs/input.md");
  std::stringstream doc;
  doc << in.rdbuf();
  // An unreadable document gives an empty string, so the test stops here with one failure instead
  // of one for each key.
  ASSERT_FALSE(doc.str().empty());
  std::set<std::int32_t> seen;
  for (const engine::KeyBinding& b : engine::keyBindings()) {
    EXPECT_TRUE(seen.insert(b.keycode).second) << b.keyName << " is bound twice";
    // The bars are part of the search, so the name must fill a table cell of its own and cannot
    // match inside a longer word.
    EXPECT_NE(doc.str().find(std::string("| ") + b.keyName + " |"), std::string::npos) << b.keyName;
    // Addresses are compared, so both functions must hand out the same stored row and not copies
    // of it.
    EXPECT_EQ(engine::findKeyBinding(b.keycode), &b);
    // A name for the scene is required just for keys that are dispatched to it; rows with other
    // window actions may leave it null.
    if (b.action == engine::WindowAction::Dispatch) {
      ASSERT_NE(b.key, nullptr) << b.keyName;
      EXPECT_NE(doc.str().find(std::string("`") + b.key + "`"), std::string::npos) << b.key;
    }
  }
  EXPECT_EQ(engine::findKeyBinding(-12345), nullptr);
}

// With no display to talk to, a windowed start says so and exits instead of
// running on without a window (SDL would fall back to its offscreen driver).
TEST(NoDisplay, AWindowedStartExitsWithTheMessage) {
  struct Saved {
    const char* name;
    std::string value;
    // Tells a variable that was unset from one set to an empty string, as both give an empty
    // value.
    bool set;
  };
  std::vector<Saved> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(name);
    // The value is copied before unsetenv, which may invalidate the pointer that getenv returned.
    saved.push_back({name, v ? v : "", v != nullptr});
    ::unsetenv(name);
  }
  const auto settings = std::filesystem::temp_directory_path() / ("wf-nodisplay-" + std::to_string(::getpid()) + ".json");
  // The game inherits this process's environment, so the variables must be gone before it starts.
  // They are put back before the checks, so later tests find them as they were.
  const GameRun run = runGameBinary("--frames 5 --settings " + settings.string());
  for (const Saved& s : saved)
    if (s.set) ::setenv(s.name, s.value.c_str(), 1);
  std::filesystem::remove(settings);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
}

}  // namespace
