// The user-settings store: typed values and defaults, persistence, broken
// files set aside, long profile texts, and the file surviving a killed writer.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/UserDefault.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs the settings store against real files in a temporary folder of its own. The usual pattern
// is to write through one store and read through a second one on the same path, so the checks see
// the file and not the first store's memory. The clock is fixed at this time, which makes the
// names of set-aside files predictable: the path, ".broken-" and this number. Log captures are
// opened before the store they watch, because loading is what reports a bad file.
constexpr std::int64_t kNow = 1'800'000'000;

// Reads bytes unchanged. A file that cannot be opened gives an empty string, so a missing file and
// an empty one look the same to the caller.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

class UserDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir("wf-settings");
    ASSERT_FALSE(dir_.empty());
    path_ = (dir_ / "settings.json").string();
    // Backup names contain the time, so a running clock would make them impossible to predict.
    engine::Clock::setFixed(kNow);
  }
  void TearDown() override {
    // The fixed time is process-wide and would otherwise leak into later tests.
    engine::Clock::useSystem();
    std::error_code ec;
    // The error_code form keeps a failed clean-up from throwing out of TearDown().
    fs::remove_all(dir_, ec);
  }
  // Lists only the names directly in the folder. They are sorted because directory_iterator
  // promises no order. Tests use it to show that no temporary or backup file was left behind.
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::string path_;
};

// Every byte value and some UTF-8: the profile text must come back unchanged.
std::string allBytes() {
  // The zero byte shows that lengths are kept and not cut at the first terminator. Bytes from 128
  // up are not valid UTF-8 in this order, while the three appended ones are.
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s + "\xe8\xbd\xa6";
}

TEST_F(UserDefaultTest, TypedValuesSurviveReloadExactly) {
  {
    engine::UserDefault store(path_);
    EXPECT_TRUE(store.setIntegerForKey("width", 960));
    EXPECT_TRUE(store.setIntegerForKey("low", INT_MIN));
    EXPECT_TRUE(store.setIntegerForKey("high", INT_MAX));
    // 0.1 has no exact binary form, and the check after the reload asks for the very same float,
    // so the file must keep enough digits.
    EXPECT_TRUE(store.setFloatForKey("EffectsVolume", 0.1f));
    EXPECT_TRUE(store.setFloatForKey("whole", 1.0f));
    // Smaller than the smallest normal float, about 1.18e-38, so this also covers a subnormal
    // value.
    EXPECT_TRUE(store.setFloatForKey("tiny", 1e-38f));
    EXPECT_TRUE(store.setStringForKey("scene", "10"));
    EXPECT_TRUE(store.setStringForKey("empty", ""));
    EXPECT_TRUE(store.setStringForKey("bytes", allBytes()));
    EXPECT_TRUE(store.setBoolForKey("phyDebugDraw", true));
    EXPECT_TRUE(store.setBoolForKey("off", false));
  }
  engine::UserDefault store(path_);
  // Each default differs from the stored value, so a silent fallback to the default would be
  // noticed.
  EXPECT_EQ(store.getIntegerForKey("width", 7), 960);
  EXPECT_EQ(store.getIntegerForKey("low", 7), INT_MIN);
  EXPECT_EQ(store.getIntegerForKey("high", 7), INT_MAX);
  EXPECT_EQ(store.getFloatForKey("EffectsVolume", 7), 0.1f);
  // A whole float stays a float, not an int.
  EXPECT_EQ(store.getFloatForKey("whole", 7), 1.0f);
  EXPECT_EQ(store.getIntegerForKey("whole", 7), 7);
  EXPECT_EQ(store.getFloatForKey("tiny", 7), 1e-38f);
  EXPECT_EQ(store.getStringForKey("scene", "x"), "10");
  EXPECT_TRUE(store.hasKey("empty"));
  EXPECT_EQ(store.getStringForKey("empty", "x"), "");
  EXPECT_EQ(store.getStringForKey("bytes", "x"), allBytes());
  EXPECT_TRUE(store.getBoolForKey("phyDebugDraw", false));
  EXPECT_FALSE(store.getBoolForKey("off", true));
}

TEST_F(UserDefaultTest, AbsentKeysGiveTheDefaultAndReadsWriteNothing) {
  engine::UserDefault store(path_);
  EXPECT_FALSE(store.hasKey("width"));
  EXPECT_EQ(store.getIntegerForKey("width"), 0);
  EXPECT_EQ(store.getIntegerForKey("width", -3), -3);
  EXPECT_EQ(store.getFloatForKey("BackgroundMusicVolume", 1.0f), 1.0f);
  EXPECT_EQ(store.getStringForKey("userData"), "");
  EXPECT_EQ(store.getStringForKey("userData", "d"), "d");
  EXPECT_TRUE(store.getBoolForKey("phyDebugDraw", true));
  // With nothing set, flush() has nothing to save: it succeeds and still creates no file.
  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(UserDefaultTest, ReadingAnotherTypeGivesTheDefault) {
  engine::UserDefault store(path_);
  store.setIntegerForKey("i", 5);
  store.setFloatForKey("f", 2.0f);
  store.setStringForKey("s", "5");
  store.setBoolForKey("b", true);
  struct Case {
    const char* key;
    // True means that this getter must return its default for the key. Each row has one false,
    // under the key's own type.
    bool intDefault, floatDefault, stringDefault, boolDefault;
  };
  for (const Case c : {Case{"i", false, true, true, true}, Case{"f", true, false, true, true},
                       Case{"s", true, true, false, true}, Case{"b", true, true, true, false}}) {
    SCOPED_TRACE(c.key);
    // The default -1 differs from the stored 5, so getting -1 back can only mean the default. The
    // other getters are checked the same way.
    EXPECT_EQ(store.getIntegerForKey(c.key, -1) == -1, c.intDefault);
    EXPECT_EQ(store.getFloatForKey(c.key, -1.0f) == -1.0f, c.floatDefault);
    EXPECT_EQ(store.getStringForKey(c.key, "dflt") == "dflt", c.stringDefault);
    EXPECT_EQ(store.getBoolForKey(c.key, false) == false, c.boolDefault);
  }
  // A set of another type replaces the value and its type.
  store.setStringForKey("i", "now text");
  // Read while the first store is still alive and without a flush(), so each set must already have
  // reached the file.
  engine::UserDefault reread(path_);
  EXPECT_EQ(reread.getIntegerForKey("i", -1), -1);
  EXPECT_EQ(reread.getStringForKey("i"), "now text");
}

TEST_F(UserDefaultTest, DeleteAndRefusedFloatReachTheFile) {
  engine::UserDefault store(path_);
  store.setIntegerForKey("width", 960);
  store.setFloatForKey("EffectsVolume", 0.5f);
  EXPECT_TRUE(store.deleteValueForKey("width"));
  // Deleting a key that does not exist counts as success.
  EXPECT_TRUE(store.deleteValueForKey("never there"));
  // JSON has no form for NaN or infinity. Refusing them must leave the earlier 0.5 in place, both
  // here and in the file.
  EXPECT_FALSE(store.setFloatForKey("EffectsVolume", NAN));
  EXPECT_FALSE(store.setFloatForKey("EffectsVolume", INFINITY));
  engine::UserDefault reread(path_);
  EXPECT_FALSE(reread.hasKey("width"));
  EXPECT_EQ(reread.getFloatForKey("EffectsVolume"), 0.5f);
}

TEST_F(UserDefaultTest, LongProfileTextRoundTrips) {
  std::string profile;
  // Cycles through the 94 printable characters from '!' (33) to '~' (126). Quote and backslash are
  // among them, and JSON has to escape both.
  for (int i = 0; profile.size() < 300 * 1024; ++i) profile += static_cast<char>('!' + i % 94);
  engine::UserDefault store(path_);
  ASSERT_TRUE(store.setStringForKey("userData", profile));
  // Saving another key afterwards must not lose or shorten the long text.
  ASSERT_TRUE(store.setIntegerForKey("width", 1));
  EXPECT_EQ(engine::UserDefault(path_).getStringForKey("userData"), profile);
}

TEST_F(UserDefaultTest, MalformedFileIsSetAsideAndDefaultsUsed) {
  // Covers text cut short, an empty file, a root that is no object, values that are no object, and
  // text after the end, besides the deep nesting.
  const std::string cases[] = {
      "{ \"values\": { \"width\": ",
      "",
      "[1, 2]",
      "{\"values\": 3}",
      "{\"values\": {}} trailing",
      // Nested beyond the reader's limit: its exception is a parse failure too.
      std::string(5000, '[') + std::string(5000, ']'),
      "{\"values\": " + std::string(2000, '[') + std::string(2000, ']') + "}",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    writeFile(path_, text);
    LogCapture capture;
    engine::UserDefault store(path_);
    // The read comes before the checks on the files, so the load has happened by then.
    EXPECT_EQ(store.getIntegerForKey("width", 4), 4);
    EXPECT_TRUE(capture.mentions(path_, engine::LogLevel::Error));
    const fs::path backup = path_ + ".broken-" + std::to_string(kNow);
    EXPECT_EQ(readFile(backup), text);
    // The broken file was moved and not copied, which leaves the path free for the fresh one.
    EXPECT_FALSE(fs::exists(path_));
    // New values go to a fresh file; the backup stays as it was.
    EXPECT_TRUE(store.setIntegerForKey("width", 960));
    EXPECT_EQ(engine::UserDefault(path_).getIntegerForKey("width"), 960);
    EXPECT_EQ(readFile(backup), text);
    // The clock stands still, so the next case would find this name taken and its backup would get
    // a suffix.
    fs::remove(backup);
  }
}

TEST_F(UserDefaultTest, LaterBrokenFilesNeverOverwriteEarlierBackups) {
  const std::string stem = path_ + ".broken-" + std::to_string(kNow);
  writeFile(path_, "first {");
  // This store lives only for the one read, which is enough to load the broken file and set it
  // aside.
  engine::UserDefault(path_).getIntegerForKey("width");
  writeFile(path_, "second {");
  engine::UserDefault(path_).getIntegerForKey("width");
  EXPECT_EQ(readFile(stem), "first {");
  // Set aside at the same fixed time, so the name is taken and "-1" is added.
  EXPECT_EQ(readFile(stem + "-1"), "second {");

  // With no free backup name left, the broken file is kept and never written over.
  for (int n = 2; n < 100; ++n) writeFile(stem + "-" + std::to_string(n), "old");
  writeFile(path_, "third {");
  LogCapture capture;
  engine::UserDefault store(path_);
  // Saving would destroy the only copy of the broken text, so both the set and the flush must
  // fail.
  EXPECT_FALSE(store.setIntegerForKey("width", 960));
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(readFile(path_), "third {");
  EXPECT_TRUE(capture.mentions(path_, engine::LogLevel::Error));
}

TEST_F(UserDefaultTest, AWrongTypedKeyIsDroppedAndTheRestKept) {
  const std::string good = "\"height\": {\"type\": \"int\", \"value\": 640}";
  // Each entry is valid JSON but no valid setting: no type and value pair, text where a number
  // belongs, 5000000000 above the int limit of 2147483647, 1e300 above the float limit of about
  // 3.4e38, and an unknown type.
  const std::string cases[] = {
      "\"width\": \"wide\"",
      "\"width\": 960",
      "\"width\": {\"type\": \"int\", \"value\": \"960\"}",
      "\"width\": {\"type\": \"int\", \"value\": 5000000000}",
      "\"width\": {\"type\": \"float\", \"value\": 1e300}",
      "\"width\": {\"type\": \"double\", \"value\": 1}",
  };
  for (const std::string& bad : cases) {
    SCOPED_TRACE(bad);
    const std::string text = "{\"values\": {" + bad + ", " + good + "}}";
    writeFile(path_, text);
    LogCapture capture;
    engine::UserDefault store(path_);
    EXPECT_EQ(store.getIntegerForKey("height"), 640);
    EXPECT_FALSE(store.hasKey("width"));
    EXPECT_TRUE(capture.mentions("\"width\"", engine::LogLevel::Warn));
    // The file stays in use; the text as it was is kept beside it.
    const fs::path copy = path_ + ".broken-" + std::to_string(kNow);
    // Unlike a malformed file, this one is copied and not moved, because its good keys are still
    // in use.
    EXPECT_EQ(readFile(copy), text);
    EXPECT_TRUE(store.setIntegerForKey("width", 960));
    EXPECT_EQ(engine::UserDefault(path_).getIntegerForKey("height"), 640);
    fs::remove(copy);
  }
}

// Only a file read whole and found malformed is set aside: whatever else is at
// the path stays as it is, and nothing is written over it.
TEST_F(UserDefaultTest, WhatIsNotARegularFileIsLeftAloneAndNothingIsSaved) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"directory", [](const std::string& p) { fs::create_directory(p); writeFile(fs::path(p) / "mine", "x"); }},
      {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(path_);
    LogCapture capture;
    engine::UserDefault store(path_);
    // Opening a FIFO for reading normally blocks until a writer opens it, so the store has to find
    // out what the path is before it reads.
    EXPECT_FALSE(store.hasKey("width"));  // a FIFO must not hang here
    EXPECT_TRUE(capture.mentions(path_, engine::LogLevel::Error));
    EXPECT_TRUE(capture.mentions("cannot be saved", engine::LogLevel::Error));
    EXPECT_FALSE(store.setIntegerForKey("width", 960));
    EXPECT_FALSE(store.whyUnsaved().empty());
    EXPECT_FALSE(fs::exists(path_ + ".broken-" + std::to_string(kNow)));
    // A single name means that neither a backup nor a temporary file appeared beside it.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json"});
    fs::remove_all(path_);
  }
  EXPECT_TRUE(fs::exists(dir_));
}

TEST_F(UserDefaultTest, ALinkIsWrittenThroughToItsTarget) {
  const fs::path realDir = dir_ / "real";
  fs::create_directory(realDir);
  const fs::path target = realDir / "mine.json";
  ASSERT_TRUE(engine::UserDefault(target.string()).setIntegerForKey("width", 1));
  // The link's text is relative, so it resolves against the folder that holds the link and not
  // against the working directory.
  fs::create_symlink(fs::path("real") / "mine.json", path_);
  engine::UserDefault store(path_);
  EXPECT_EQ(store.getIntegerForKey("width"), 1);
  EXPECT_TRUE(store.setIntegerForKey("width", 2));
  // Renaming a new file onto the link's own path would replace the link, so the save has to go to
  // the resolved target.
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(engine::UserDefault(target.string()).getIntegerForKey("width"), 2);
  // A broken target is set aside in its own folder, and the link stays.
  writeFile(target, "{ broken");
  engine::UserDefault broken(path_);
  EXPECT_FALSE(broken.hasKey("width"));
  // The backup name is built from the target's path, so it lands beside the real file.
  EXPECT_TRUE(fs::exists(realDir / ("mine.json.broken-" + std::to_string(kNow))));
  EXPECT_TRUE(broken.setIntegerForKey("width", 3));
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(engine::UserDefault(target.string()).getIntegerForKey("width"), 3);
}

// A read-only file or folder (by its mode bits: the tests may run as root),
// and a disk that refuses the write: the game goes on, says so, and the old
// file stays whole.
TEST_F(UserDefaultTest, HostileStorageKeepsTheOldFileAndSaysWhy) {
  ASSERT_TRUE(engine::UserDefault(path_).setIntegerForKey("width", 1));
  const std::string before = readFile(path_);
  // First the file alone is locked, then the folder, in which no new file should then be created.
  for (const fs::path& locked : {fs::path(path_), dir_}) {
    SCOPED_TRACE(locked.string());
    const auto mode = fs::status(locked).permissions();
    // Only the write bits go, so loading still works. Root can write in spite of them, so a trial
    // write would not notice the lock and the bits have to be looked at.
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    LogCapture capture;
    engine::UserDefault store(path_);
    EXPECT_EQ(store.getIntegerForKey("width"), 1);
    EXPECT_FALSE(store.setIntegerForKey("width", 2));
    EXPECT_NE(store.whyUnsaved().find("read-only"), std::string::npos) << store.whyUnsaved();
    EXPECT_TRUE(capture.mentions("cannot be saved", engine::LogLevel::Error));
    EXPECT_EQ(store.getIntegerForKey("width"), 2);  // the run goes on with it
    // Restored before the end of the round, or the later parts of the test and the clean-up of the
    // folder could not write there.
    fs::permissions(locked, mode);
    EXPECT_EQ(readFile(path_), before);
  }

  // A full disk: the write fails part way (the file-size limit stands in for it).
  {
    engine::UserDefault store(path_);
    // Still 1: the stores in the loop held 2 in memory and went out of scope after the permissions
    // were back, so destroying a store must not write an unsaved value.
    EXPECT_EQ(store.getIntegerForKey("width"), 1);
    // Writing past the file-size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it turns into an ordinary write error.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    // Only the soft limit is lowered, so the process may raise it again. At 64 bytes the text of
    // 4096 cannot fit.
    tiny.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    // The result is kept and checked later, because the limit covers every file the process
    // writes, including test output sent to a file.
    const bool saved = store.setStringForKey("userData", std::string(4096, 'p'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(store.whyUnsaved().empty());
    EXPECT_EQ(readFile(path_), before);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json"});
    // With the limit gone, flush() tries the pending value again, and success also clears the
    // stored reason.
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.whyUnsaved().empty());
  }
}

TEST_F(UserDefaultTest, FailedWriteIsReportedAndRetried) {
  const fs::path sub = dir_ / "profile";
  const std::string path = (sub / "settings.json").string();
  fs::create_directory(sub);
  engine::UserDefault store(path);
  ASSERT_TRUE(store.setIntegerForKey("width", 1));
  // The directory gives way to a plain file: nothing can be written there.
  fs::remove_all(sub);
  writeFile(sub, "in the way");
  EXPECT_FALSE(store.setIntegerForKey("width", 2));
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(store.getIntegerForKey("width"), 2);
  fs::remove(sub);
  // No value is set again here: the store must remember that its 2 never reached the disk.
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(engine::UserDefault(path).getIntegerForKey("width"), 2);
}

TEST_F(UserDefaultTest, DefaultFileFollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied at once, because setenv() may invalidate the pointers that getenv() returned. The
  // pointers serve afterwards only to tell an unset variable from an empty one.
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/home/player", 1);
  engine::UserDefault::setDataFolder("wagonfire");
  struct Case {
    const char* xdg;
    const char* expected;
  };
  // Only an absolute XDG_DATA_HOME is used. A relative, empty or unset one falls back to
  // .local/share under HOME.
  for (const Case c : {Case{"/data", "/data/wagonfire/settings.json"},
                       Case{"relative/dir", "/home/player/.local/share/wagonfire/settings.json"},
                       Case{"", "/home/player/.local/share/wagonfire/settings.json"},
                       Case{nullptr, "/home/player/.local/share/wagonfire/settings.json"}}) {
    if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1);
    else ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::UserDefault::defaultFilePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");
}

TEST_F(UserDefaultTest, ProcessStoreMovedBeforeUseNeverTouchesTheDefaultFile) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  engine::UserDefault::setDataFolder("wagonfire");
  const fs::path defaultFile = dir_ / "wagonfire" / "settings.json";
  fs::create_directories(defaultFile.parent_path());
  // Loading this text would set the file aside, so finding it unchanged at the end shows that the
  // default file was never loaded.
  writeFile(defaultFile, "not settings");

  engine::UserDefault::destroyInstance();
  // The path has to be changed before the first get or set, since that is what would load the
  // default file.
  engine::UserDefault::getInstance()->setFilePath(path_);
  EXPECT_TRUE(engine::UserDefault::getInstance()->setIntegerForKey("width", 960));
  // Dropping the instance forces the next one to read the value from the file.
  engine::UserDefault::destroyInstance();
  engine::UserDefault::getInstance()->setFilePath(path_);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("width"), 960);
  engine::UserDefault::destroyInstance();
  EXPECT_EQ(readFile(defaultFile), "not settings");

  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

// The profile text of generation `gen`: its number, then a body that differs
// from every other generation's.
std::string profileText(long gen) {
  // Neighbouring generations differ by one letter at each place in the body, so a file mixing two
  // successive writes matches neither.
  std::string s = std::to_string(gen) + ":";
  s.reserve(150 * 1024);
  while (s.size() < 150 * 1024) s += static_cast<char>('A' + (gen + static_cast<long>(s.size())) % 26);
  return s;
}

// stol() stops at the colon after the number. An empty text means that nothing has been saved yet
// and counts as generation 0, so the first writer starts with 1.
long generationOf(const std::string& text) { return text.empty() ? 0 : std::stol(text); }

TEST_F(UserDefaultTest, KilledWriterLeavesTheOldOrTheNewFile) {
  // A fixed seed repeats the same delays in each run, although the scheduling of the processes
  // still varies.
  engine::Random::seed(17);
  long last = 0;
  for (int round = 0; round < 30; ++round) {
    int ready[2];
    // Made before the fork so that both processes hold it. The child uses it to report its first
    // finished write.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      // Each writer carries on from the generation it finds.
      engine::UserDefault store(path_);
      long gen = generationOf(store.getStringForKey("userData"));
      // Far more writes than fit before the kill. Should they run out, the child leaves through
      // _exit() and never returns into the parent's test run.
      for (int i = 0; i < 100000; ++i) {
        store.setStringForKey("userData", profileText(++gen));
        if (i == 0) {
          [[maybe_unused]] const ssize_t n = ::write(ready[1], "w", 1);
          ::close(ready[1]);
        }
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    // The kill comes a random while after the first write, however slowly
    // the writer started, so every round lands somewhere in later writes.
    pollfd wait{ready[0], POLLIN, 0};
    // A result of 1 means that the byte came or that the child's end was closed, 0 that 20 seconds
    // passed. The parent closes its own write end beforehand, or it could not notice a child that
    // died early.
    const bool started = ::poll(&wait, 1, 20000) == 1;
    ::close(ready[0]);
    if (started) ::usleep(static_cast<useconds_t>(engine::Random::roll(5000)));
    ::kill(child, SIGKILL);
    int status = 0;
    // The child is killed and collected before any check on started, so a failed round leaves no
    // writer behind.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "writer never wrote, round " << round;
    // The child must have died from the signal. A normal exit would mean that the kill hit no
    // write at all.
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture capture;
    engine::UserDefault store(path_);
    const std::string text = store.getStringForKey("userData");
    // A half-written file would be reported as an error while loading.
    ASSERT_TRUE(capture.texts(engine::LogLevel::Error).empty()) << capture.texts(engine::LogLevel::Error).front();
    const long gen = generationOf(text);
    // Strictly greater, because the byte was sent only after the first write had returned: at
    // least last + 1 must be on disk.
    ASSERT_GT(gen, last) << "round " << round;
    ASSERT_EQ(text, profileText(gen)) << "round " << round;
    last = gen;
  }
  // Loading swept away the temporaries of the killed writers.
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"settings.json"});
}

}  // namespace
