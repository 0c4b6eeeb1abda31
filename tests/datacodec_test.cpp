// The datacodec tool as the build and a developer run it: encode/decode
// through files and pipes, its failures, packing a records directory, and the
// data file the build ships.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/CryptMgr.h"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// tool runs with the test's own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Joined from string literals at compile time, so the tool has to be built at this place before
// the tests run.
const char* const kTool = WF_BINARY_DIR "/tools/datacodec";

// Returns the bytes unchanged. A file that cannot be opened reads as an empty string, so a test
// that has to tell the two apart checks for existence or for content itself.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes missing parent directories, which lets tests name nested files such as
// data/kinds/heroes.json directly. The stream is a temporary that closes at the end of its
// statement, so the data is written out before a tool run begins.
void writeFile(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

Json::Value parseJson(const std::string& text) {
  Json::CharReaderBuilder b;
  b["allowComments"] = true;
  Json::Value v;
  std::string errs;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  // Not fatal: after a parse error the test goes on with whatever was read, and its later
  // comparisons may fail as well.
  EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errs)) << errs;
  return v;
}

// An exitCode of -1 means the tool did not start or was ended by a signal; a normal exit gives 0
// to 255, so the two cannot be confused.
struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

// A scratch directory per test; the tool runs with its streams on files in it.
class DataCodecTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "datacodec_test.XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer. dir_ is set only after this has succeeded.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path path(const std::string& name) const { return dir_ / name; }

  // Runs the tool once and waits for it to end. The streams are files, not pipes, so a large
  // output cannot fill a pipe and block both processes. The names start with a dot and lie in dir_
  // itself, beside the files a test makes.
  ToolRun run(const std::vector<std::string>& args, const std::string& stdinData = "") {
    writeFile(path(".stdin"), stdinData);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, path(".stdin").c_str(), O_RDONLY, 0);
    // Truncating matters when a test runs the tool repeatedly: a shorter output would otherwise
    // keep the tail of the one before it.
    posix_spawn_file_actions_addopen(&actions, 1, path(".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, path(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn takes pointers to non-const char, hence the casts. The pointers refer to the
    // strings in args, which outlive the call. By convention the first entry is the program
    // itself.
    std::vector<char*> argv{const_cast<char*>(kTool)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The argument list has to end with a null pointer; that is how its length is found.
    argv.push_back(nullptr);
    pid_t pid = 0;
    ToolRun r;
    // Returns an error number directly, with 0 for success.
    const int spawned = posix_spawn(&pid, kTool, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << kTool;
      return r;
    }
    int status = 0;
    // The output files are complete only once the tool has ended, so they are read after this
    // wait.
    waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, so that is tested first.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(path(".stdout"));
    r.err = readFile(path(".stderr"));
    return r;
  }

  // The names in directory `sub`, sorted.
  std::vector<std::string> listing(const fs::path& sub) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sub)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes the list comparable. Names starting with a dot
    // are included, so a hidden temporary file would show up too.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// True only if the single newline is the last character and something stands before it: "x\n"
// passes, while "\n", "x" and "a\nb\n" do not.
bool isOneLine(const std::string& s) { return s.size() > 1 && s.find('\n') == s.size() - 1; }

TEST_F(DataCodecTool, RoundTripsThroughFilesAndStandardStreams) {
  // Bytes a text-mode copy would damage: CR LF, high bytes, no final newline.
  const std::string text = "{\"1.js\": {\"sn\": 1}}\r\n\xc3\xa9\xff\x01 tail";
  writeFile(path("plain"), text);

  ASSERT_EQ(run({"encode", path("plain"), path("enc")}).exitCode, 0);
  const std::string encoded = readFile(path("enc"));
  // The tool writes exactly what the game's codec writes, so the game reads it.
  EXPECT_EQ(encoded, CryptMgr::getInstance()->encode(text));
  ASSERT_EQ(run({"decode", path("enc"), path("back")}).exitCode, 0);
  EXPECT_EQ(readFile(path("back")), text);

  // A dash in place of a path selects standard input or standard output.
  const ToolRun enc = run({"encode", "-", "-"}, text);
  ASSERT_EQ(enc.exitCode, 0) << enc.err;
  EXPECT_EQ(enc.out, encoded);
  const ToolRun dec = run({"decode", "-", "-"}, enc.out);
  ASSERT_EQ(dec.exitCode, 0) << dec.err;
  EXPECT_EQ(dec.out, text);
  // With the result on standard output, a successful run has to leave the error stream empty.
  EXPECT_EQ(dec.err, "");
}

TEST_F(DataCodecTool, FailuresExitNonZeroWithOneLineAndNoOutput) {
  writeFile(path("plain.json"), "{\"sn\": 1, \"ShowName\": \"plain json\"}\n");
  writeFile(path("empty"), "");
  // The length is given because the literal would otherwise end at its zero byte and only "abc"
  // would be written.
  writeFile(path("zero"), std::string("abc\0def", 7));
  const struct {
    std::vector<std::string> args;
    // mention is the part of the error line that tells the user which input or output was at
    // fault, or why.
    std::string stdinData, mention;
  } cases[] = {
      {{"decode", path("plain.json"), path("out")}, "", "plain.json"},
      {{"decode", "-", path("out")}, "{\"sn\": 1}", "standard input"},
      {{"decode", path("empty"), path("out")}, "", "empty"},
      {{"encode", path("empty"), path("out")}, "", "empty"},
      {{"encode", "-", path("out")}, "", "standard input"},
      // The codec ends a text at its first zero byte; that must not pass silently.
      {{"encode", path("zero"), path("out")}, "", "zero byte"},
      {{"encode", path("missing"), path("out")}, "", "missing"},
      {{"decode", dir_, path("out")}, "", dir_.string()},
      {{"encode", path("plain.json"), path("no/such/dir/out")}, "", "no/such/dir/out"},
  };
  for (const auto& c : cases) {
    const ToolRun r = run(c.args, c.stdinData);
    EXPECT_NE(r.exitCode, 0) << c.args[0] << " " << c.args[1];
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    // Every case names the same output file and none may create it, so even an empty file left by
    // a failed run is caught.
    EXPECT_FALSE(fs::exists(path("out"))) << c.args[1];
  }
}

TEST_F(DataCodecTool, BadArgumentsPrintUsageAndExitTwo) {
  // In order: no command, too few arguments, too many arguments, and an unknown command with the
  // right number of them.
  const std::vector<std::string> cases[] = {{}, {"encode", "a"}, {"pack", "a", "b", "c"}, {"frob", "a", "b"}};
  for (const auto& args : cases) {
    const ToolRun r = run(args);
    // Exit code 2 marks a wrong call, apart from the 1 that pack gives for bad records. The
    // argument count printed on failure identifies the case, since the four counts 0, 2, 4 and 3
    // differ.
    EXPECT_EQ(r.exitCode, 2) << args.size();
    EXPECT_NE(r.err.find("usage: datacodec"), std::string::npos) << r.err;
  }
}

TEST_F(DataCodecTool, PackBuildsTheDataDocumentKeepingNumberKinds) {
  writeFile(path("data/game.json"), R"(// the game-wide record
[
  { "sn": 1, "Speed": 2.0, "Count": 2, /* a real that must not gain digits */ "Tiny": 0.1,
    "Name": "caf\u00e9", "List": [1, 2.5, "3"], "Big": 1e20 }
])");
  // A file in a subdirectory, with its records out of numeric order: pack has to search below the
  // top directory and take the member names from sn, not from a record's position.
  writeFile(path("data/kinds/heroes.json"), R"([
  {"sn": 100, "HP": "12", "Scale": -0.5},
  {"sn": 7, "Nested": {"a": [true, null]}}
])");
  // This text is not valid JSON, so pack would fail if it read files of other kinds in the data
  // directory.
  writeFile(path("data/notes.txt"), "not data [");
  // A directory of its own for the output, so the listing below shows just what pack left there.
  fs::create_directories(path("out"));
  const ToolRun ok = run({"pack", path("data"), path("out/data.dat")});
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  EXPECT_EQ(listing(path("out")), std::vector<std::string>{"data.dat"});  // no temporary left

  // Decoded with the game's own codec, not with the tool, so an error shared by the tool's two
  // directions could not hide.
  const std::string decoded = CryptMgr::getInstance()->decode(readFile(path("out/data.dat")));
  const Json::Value doc = parseJson(decoded);
  // Json::Value equality compares kinds too, so 2 against 2.0 would differ.
  const Json::Value expected = parseJson(R"({
    "1.js": {"sn": 1, "Speed": 2.0, "Count": 2, "Tiny": 0.1, "Name": "caf\u00e9", "List": [1, 2.5, "3"], "Big": 1e20},
    "7.js": {"sn": 7, "Nested": {"a": [true, null]}},
    "100.js": {"sn": 100, "HP": "12", "Scale": -0.5}
  })");
  EXPECT_EQ(doc, expected) << decoded;
  EXPECT_EQ(doc["1.js"]["Speed"].type(), Json::realValue);
  EXPECT_EQ(doc["1.js"]["Count"].type(), Json::intValue);
  EXPECT_EQ(doc["1.js"]["Big"].type(), Json::realValue);
  // Exact equality is intended: the number has to be written with enough digits to read back as
  // the very same double.
  EXPECT_EQ(doc["1.js"]["Tiny"].asDouble(), 0.1);
}

TEST_F(DataCodecTool, PackRejectsBadRecordsNamingTheFileAndRecord) {
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    // Every entry has to occur in the one error line. Records are counted from 0 within their
    // file, so "sub/b.json record 1" is the second record there.
    std::vector<std::string> mentions;
  } cases[] = {
      {"duplicate across files",
       {{"a.json", R"([{"sn": 5}])"}, {"sub/b.json", R"([{"sn": 6}, {"sn": 5}])"}},
       {"duplicate sn 5", "a.json record 0", "sub/b.json record 1"}},
      {"duplicate in one file", {{"a.json", R"([{"sn": 3}, {"sn": 3}])"}}, {"a.json record 0", "a.json record 1"}},
      {"no sn", {{"a.json", R"([{"sn": 1}, {"Name": "x"}])"}}, {"a.json record 1", "\"sn\""}},
      {"real sn", {{"a.json", R"([{"sn": 4.0}])"}}, {"a.json record 0", "real"}},
      {"string sn", {{"a.json", R"([{"sn": "4"}])"}}, {"a.json record 0", "string"}},
      {"zero sn", {{"a.json", R"([{"sn": 0}])"}}, {"a.json record 0", "above 0"}},
      {"sn beyond int", {{"a.json", R"([{"sn": 4294967297}])"}}, {"a.json record 0", "4294967297"}},
      {"record not an object", {{"a.json", R"([{"sn": 1}, 2])"}}, {"a.json record 1", "not an object"}},
      {"object instead of array", {{"a.json", R"({"sn": 1})"}}, {"a.json", "array"}},
      {"parse error", {{"a.json", "[{\"sn\": 1,\n \"x\": 1 \"y\": 2}]"}}, {"a.json", "Line 2"}},
      {"duplicate key", {{"a.json", R"([{"sn": 1, "x": 1, "x": 2}])"}}, {"a.json", "'x'"}},
      {"empty file", {{"a.json", ""}}, {"a.json"}},
  };
  for (const auto& c : cases) {
    // Removes the files of the case before. Otherwise sub/b.json from the first case would be
    // packed again in the later ones and could cause an error of its own.
    fs::remove_all(path("data"));
    for (const auto& [name, text] : c.files) writeFile(path("data") / name, text);
    // A failed pack leaves the previous data file as it was.
    writeFile(path("data.dat"), "previous");
    const ToolRun r = run({"pack", path("data"), path("data.dat")});
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_TRUE(isOneLine(r.err)) << c.what << ": " << r.err;
    for (const auto& m : c.mentions) EXPECT_NE(r.err.find(m), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(readFile(path("data.dat")), "previous") << c.what;
  }
}

TEST(ShippedData, DecodesToTheGameRecord) {
  // GTEST_SKIP returns from the test, so nothing below runs when the sources hold no game record
  // to ship.
  if (!fs::exists(WF_SOURCE_DIR "/content/data/game.json")) GTEST_SKIP() << "content/data has no game record yet";
  const std::string encoded = readFile(WF_TEST_RES_DIR "/data/data.dat");
  ASSERT_FALSE(encoded.empty()) << WF_TEST_RES_DIR "/data/data.dat";
  const std::string decoded = CryptMgr::getInstance()->decode(encoded);
  ASSERT_FALSE(decoded.empty());
  const Json::Value doc = parseJson(decoded);
  // Looking up a member by name is valid only on an object or null, so the root's kind is settled
  // first. As doc is const, a missing "1.js" then reads as null and fails the next check without
  // being added.
  ASSERT_TRUE(doc.isObject());
  ASSERT_TRUE(doc["1.js"].isObject());
  // The kind is checked apart from the value because asInt() would also turn a real 1.0 into 1.
  EXPECT_EQ(doc["1.js"]["sn"].type(), Json::intValue);
  EXPECT_EQ(doc["1.js"]["sn"].asInt(), 1);
}

}  // namespace
