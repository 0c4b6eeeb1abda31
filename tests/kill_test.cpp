// Killed at any moment: the real game runs headless on a stored profile and
// is killed with SIGKILL at random moments, several runs side by side. A run
// either collects the daily reward and goes on to the map, or has the bot
// win the first stage, whose settling and result save several times. After
// every kill the settings file must load as it is and its profile decode to
// the state before the run or one the run saved. WF_KILLS sets the number of
// kills (tools/kill-test runs 10,000) and the tally is printed.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/CryptMgr.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long long kDay = 1'800'000'000;
// The daily reward has bounced in by this frame; the route is over by kFrames.
constexpr int kSettled = 60;
constexpr int kFrames = 420;
// The bot has won the first stage and the result is up by this frame.
constexpr int kBattleFrames = 8000;

// The game on `settings` with `extra` flags, its output dropped; the child's pid (or -1).
pid_t startGame(const fs::path& settings, const std::vector<std::string>& extra, const fs::path& dump, int frames) {
  std::vector<std::string> args = {std::string(WF_BINARY_DIR) + "/wagonfire", "--headless", "--seed", "7", "--time",
                                   std::to_string(kDay), "--frames", std::to_string(frames), "--settings",
                                   settings.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  if (!dump.empty()) args.insert(args.end(), {"--dump-state", dump.string()});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

Json::Value readDump(const fs::path& dump) {
  Json::Value root;
  std::ifstream in(dump);
  Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr);
  return root;
}

// The centre of the first node named `name` in a dumped tree, or false.
bool centreOf(const Json::Value& node, const std::string& name, float& x, float& y) {
  if (node["name"].asString() == name) {
    const Json::Value& b = node["bbox"];
    x = b[0].asFloat() + b[2].asFloat() / 2;
    y = b[1].asFloat() + b[3].asFloat() / 2;
    return true;
  }
  for (const Json::Value& child : node["children"])
    if (centreOf(child, name, x, y)) return true;
  return false;
}

// The parts of a profile the routes change, each as a comparable text: one
// for each entry of the lists a stage's end adds to or changes.
std::map<std::string, std::string> partsOf(const Json::Value& profile) {
  std::map<std::string, std::string> parts = {
      {"Money", std::to_string(profile["Money"].asInt())},
      {"PlayDays", std::to_string(profile["NDayLoginInfo"]["PlayDays"].asInt())},
      {"IsFristPlay", profile["IsFristPlay"].asBool() ? "first" : "seen"}};
  for (const char* list : {"PassedRounds", "Weapons", "Equipments", "Items"})
    for (Json::ArrayIndex i = 0; i < profile[list].size(); ++i)
      parts[list + std::to_string(i)] = Json::FastWriter().write(profile[list][i]);
  return parts;
}

std::string stateOf(const Json::Value& profile) {
  std::string text;
  for (const auto& [name, value] : partsOf(profile)) text += name + "=" + value + " ";
  return text;
}

// A stage's end saves one change after another (the money, each reward, the
// unlocks): a profile there has each part as before the run or as at its end.
bool between(const Json::Value& profile, const Json::Value& before, const Json::Value& after) {
  std::map<std::string, std::string> now = partsOf(profile), old = partsOf(before), saved = partsOf(after);
  for (const auto& source : {now, old, saved})
    for (const auto& part : source)
      if (now[part.first] != old[part.first] && now[part.first] != saved[part.first]) return false;
  return true;
}

// Calls `started` for each save (a writer's new temporary) the folder that
// `watch` looks at has queued since the last call.
template <class F>
void eachWrite(int watch, F started) {
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if (event->len > 0 && std::string(event->name).find(".tmp-") != std::string::npos) started();
      p += sizeof(inotify_event) + event->len;
    }
  }
}

// A way through the game the kills fall into, and what its run to the end leaves.
struct Route {
  std::vector<std::string> flags;
  int frames = 0;
  bool steps = false;  // saves several changes one after another
  Json::Value end;
  std::chrono::microseconds runTime{0};
  int writes = 0;
};

struct Tally {
  int kills = 0;
  int midWrite = 0;  // a writer's temporary was left behind: killed while saving
  int oldState = 0;
  int newState = 0;
  int battles = 0;
  int corrupt = 0;
};

}  // namespace

TEST(KillAtAnyMoment, EveryKillLeavesTheOldOrTheNewProfile) {
  const char* wanted = std::getenv("WF_KILLS");
  const int kills = wanted ? std::atoi(wanted) : 200;
  const int sideBySide = 4;
  const fs::path dir = makeTempDir("wf-kill");
  ASSERT_FALSE(dir.empty());
  engine::log::setLevel(engine::LogLevel::Error);

  // The stored profile before the runs: a first launch that saved and ended.
  const fs::path seed = dir / "seed.json";
  ASSERT_EQ(waitFor(startGame(seed, {}, dir / "look.json", kSettled)), 0);
  float ax = 0, ay = 0;
  ASSERT_TRUE(centreOf(readDump(dir / "look.json")["tree"], "btn_award", ax, ay)) << "the daily reward is up";
  const std::string oldText = engine::UserDefault(seed.string()).getStringForKey("userData");
  Json::Value oldProfile;
  ASSERT_TRUE(Json::Reader().parse(CryptMgr::getInstance()->decode(oldText), oldProfile));

  // The daily route: collect the reward, then whatever the title offers next.
  const fs::path input = dir / "input.txt";
  std::ofstream(input) << kSettled << " down 0 " << ax << " " << ay << "\n"
                       << kSettled + 2 << " up 0 " << ax << " " << ay << "\n";
  Route routes[2];
  routes[0].flags = {"--input", input.string()};
  routes[0].frames = kFrames;
  routes[1].flags = {"--autoplay", "--start", "battle:30045"};
  routes[1].frames = kBattleFrames;
  routes[1].steps = true;
  // One run of each to the end gives its new state, how long it takes and how often it saves.
  for (Route& route : routes) {
    const fs::path whole = dir / "whole" / "settings.json";
    fs::remove_all(whole.parent_path());
    fs::create_directories(whole.parent_path());
    fs::copy_file(seed, whole);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(watch, whole.parent_path().c_str(), IN_CREATE);
    const auto started = Clock::now();
    ASSERT_EQ(waitFor(startGame(whole, route.flags, dir / "end.json", route.frames)), 0);
    route.runTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    eachWrite(watch, [&] { ++route.writes; });
    ::close(watch);
    route.end = readDump(dir / "end.json")["player"];
    ASSERT_NE(stateOf(route.end), stateOf(oldProfile)) << "the route saves a change";
    ASSERT_GE(route.writes, 1);
  }
  ASSERT_EQ(routes[1].end["PassedRounds"].size(), 1u) << "the bot won the stage";
  const std::set<std::string> keys = [&] {
    const auto names = oldProfile.getMemberNames();
    return std::set<std::string>(names.begin(), names.end());
  }();

  struct Slot {
    int index = 0;
    pid_t pid = -1;
    fs::path settings;
    Clock::time_point killAt;
    int watch = -1;      // inotify descriptor on the run's folder
    int killOnWrite = 0;  // kill just after this write starts; 0: at killAt
    int writes = 0;
    const Route* route = nullptr;
  };
  engine::Random::seed(16);
  Tally tally;
  auto launch = [&](Slot& slot) {
    slot.settings = dir / ("run" + std::to_string(slot.index)) / "settings.json";
    fs::remove_all(slot.settings.parent_path());
    fs::create_directories(slot.settings.parent_path());
    fs::copy_file(seed, slot.settings);
    if (slot.watch >= 0) ::close(slot.watch);
    slot.watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(slot.watch, slot.settings.parent_path().c_str(), IN_CREATE);
    slot.writes = 0;
    // One run in four plays the stage.
    slot.route = &routes[engine::Random::roll(4) == 0 ? 1 : 0];
    const Route& route = *slot.route;
    // Most kills fall while a save is being written (the first or the
    // second of the daily route, any of a stage's end); the rest at any
    // moment of a run.
    const int writeChoices = route.steps ? route.writes : 2;
    slot.killOnWrite =
        engine::Random::roll(10) < 6 ? 1 + static_cast<int>(engine::Random::roll(writeChoices)) : 0;
    const double share = slot.killOnWrite ? 3.0 : 1.1 * engine::Random::nextDouble();
    // A busy machine may refuse a process for a moment: try again shortly.
    slot.pid = startGame(slot.settings, route.flags, {}, route.frames * 4);
    for (int attempt = 0; slot.pid < 0 && attempt < 50; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      slot.pid = startGame(slot.settings, route.flags, {}, route.frames * 4);
    }
    slot.killAt = Clock::now() + std::chrono::microseconds(static_cast<long long>(share * static_cast<double>(route.runTime.count())));
  };
  // Notes each new writer's temporary; the chosen one arms the kill a moment later.
  auto watchWrites = [&](Slot& slot) {
    eachWrite(slot.watch, [&] {
      if (++slot.writes == slot.killOnWrite)
        slot.killAt = Clock::now() + std::chrono::microseconds(engine::Random::roll(1500));
    });
  };
  auto check = [&](const Slot& slot) {
    ++tally.kills;
    tally.battles += slot.route->steps ? 1 : 0;
    bool leftover = false;
    for (const auto& e : fs::directory_iterator(slot.settings.parent_path()))
      if (e.path().filename().string().find(".tmp-") != std::string::npos) leftover = true;
    tally.midWrite += leftover ? 1 : 0;
    Json::Value profile;
    const std::string text = engine::UserDefault(slot.settings.string()).getStringForKey("userData");
    bool sound = Json::Reader().parse(CryptMgr::getInstance()->decode(text), profile) && profile.isObject();
    for (const auto& e : fs::directory_iterator(slot.settings.parent_path()))
      if (e.path().filename().string().find(".broken-") != std::string::npos) sound = false;
    if (sound) {
      const auto names = profile.getMemberNames();
      sound = std::set<std::string>(names.begin(), names.end()) == keys && profile["Heroes"] == oldProfile["Heroes"];
    }
    const std::string state = sound ? stateOf(profile) : "";
    if (sound && state == stateOf(oldProfile)) ++tally.oldState;
    else if (sound && (state == stateOf(slot.route->end) ||
                       (slot.route->steps && between(profile, oldProfile, slot.route->end))))
      ++tally.newState;
    else {
      ++tally.corrupt;
      ADD_FAILURE() << "kill " << tally.kills << " left " << (sound ? state : std::string("a broken file"));
    }
  };

  std::vector<Slot> slots(static_cast<size_t>(std::min(sideBySide, kills)));
  int launched = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i].index = static_cast<int>(i);
    launch(slots[i]);
    ++launched;
  }
  while (tally.kills < kills) {
    std::vector<pollfd> fds;
    Clock::time_point soonest = Clock::time_point::max();
    for (Slot& slot : slots) {
      if (slot.pid <= 0) continue;
      fds.push_back({slot.watch, POLLIN, 0});
      soonest = std::min(soonest, slot.killAt);
    }
    if (fds.empty()) {
      ADD_FAILURE() << "the game could not be started after " << tally.kills << " kills";
      break;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - Clock::now()).count();
    if (wait > 0) ::poll(fds.data(), fds.size(), static_cast<int>(wait));
    for (Slot& slot : slots)
      if (slot.pid > 0) watchWrites(slot);
    for (Slot& slot : slots) {
      if (slot.pid <= 0) continue;
      if (Clock::now() < slot.killAt) {
        if (slot.killAt - Clock::now() < std::chrono::milliseconds(1)) std::this_thread::sleep_until(slot.killAt);
        else continue;
      }
      ::kill(slot.pid, SIGKILL);
      waitFor(slot.pid);
      slot.pid = -1;
      check(slot);
      if (launched < kills) {
        launch(slot);
        ++launched;
      }
    }
  }
  for (Slot& slot : slots)
    if (slot.watch >= 0) ::close(slot.watch);
  std::printf(
      "kill tally: %d kills (%d in a stage's run), %d while saving, %d left the old state, %d a saved state, %d corrupt\n",
      tally.kills, tally.battles, tally.midWrite, tally.oldState, tally.newState, tally.corrupt);
  EXPECT_EQ(tally.corrupt, 0);
  fs::remove_all(dir);
}
