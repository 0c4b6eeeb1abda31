// FileUtils: lookup order over the root and its search paths, names that
// would leave the root, and missing files; the graphics-device look of the
// device directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GpuDevice.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Checks name lookup in the engine's FileUtils singleton against a scratch tree on disk, and the
// GPU probe against a made-up device directory. The fixture builds the tree, points the singleton
// at it and collects logged errors through a sink. Each test then sets search paths and compares
// what lookups return. Since the singleton and the log sink are shared by the whole process, both
// are put back after each test.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A resource root "res" beside files that must stay out of reach; the
// singleton's root and search paths are restored afterwards.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path made = makeTempDir("wf-files");
    ASSERT_FALSE(made.empty());
    // The canonical form holds no symlinks, so paths built from root_ can be compared as plain
    // strings with what fullPathForFilename returns.
    base_ = fs::canonical(made);
    root_ = base_ / "res";
    writeFile(root_ / "a.txt", "root a");
    writeFile(root_ / "ui" / "a.txt", "ui a");
    writeFile(root_ / "ui" / "b.txt", "ui b");
    writeFile(root_ / "lua" / "b.txt", "lua b");
    writeFile(base_ / "secret.txt", "outside");
    // "res2" begins with the same letters as "res", so a check that only compared string prefixes
    // would take this file for one inside the root.
    writeFile(base_ / "res2" / "a.txt", "sibling");
    savedRoot_ = files().getResourceRoot();
    savedPaths_ = files().getSearchPaths();
    files().setResourceRoot(root_.string());
    files().clearSearchPaths();
    // The sink captures this fixture, so TearDown has to clear it before the object goes away.
    engine::log::setSink([this](engine::LogLevel l, const std::string&, const std::string& text) {
      if (l == engine::LogLevel::Error) errors_.push_back(text);
    });
  }
  void TearDown() override {
    engine::log::setSink({});
    files().setResourceRoot(savedRoot_);
    files().clearSearchPaths();
    // Order decides which file wins, so the saved paths go back in the order they were read.
    for (const auto& p : savedPaths_) files().addSearchPath(p);
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  static engine::FileUtils& files() { return *engine::FileUtils::getInstance(); }
  // The marker keeps a missing file distinct from one that is empty.
  std::string read(const std::string& name) { return files().getDataFromFile(name).value_or("<none>"); }

  fs::path base_, root_;
  std::string savedRoot_;
  std::vector<std::string> savedPaths_;
  std::vector<std::string> errors_;
};

TEST_F(FileUtilsTest, RootComesFirstThenSearchPathsInTheOrderAdded) {
  files().addSearchPath("lua");
  files().addSearchPath("ui");
  // Adding "lua" a second time neither duplicates it nor moves it behind "ui".
  files().addSearchPath("lua");
  EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{"lua", "ui"}));
  EXPECT_EQ(read("a.txt"), "root a");
  EXPECT_EQ(read("b.txt"), "lua b");
  EXPECT_EQ(files().fullPathForFilename("b.txt"), (root_ / "lua" / "b.txt").string());
  // The name is joined to the root first, giving res/ui/b.txt, so the "lua" search path does not
  // get to answer.
  EXPECT_EQ(read("ui/b.txt"), "ui b");

  files().clearSearchPaths();
  files().addSearchPath("ui");
  files().addSearchPath("lua");
  EXPECT_EQ(read("b.txt"), "ui b");

  // A search path that leaves the root is dropped, and the list stays as it was.
  files().addSearchPath("../");
  EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{"ui", "lua"}));
}

TEST_F(FileUtilsTest, NamesLeavingTheRootAreRefused) {
  files().addSearchPath("ui");
  // The last name needs its explicit length: 5 characters, a NUL and 13 more make 19. Built from a
  // plain C string it would shrink to "a.txt", which is a valid name.
  const std::string refused[] = {
      "../secret.txt",
      "a/../../secret.txt",
      "ui/../../secret.txt",
      "./../secret.txt",
      (base_ / "secret.txt").string(),
      (root_ / ".." / "secret.txt").string(),
      (base_ / "res2" / "a.txt").string(),
      "/etc/passwd",
      "",
      std::string("a.txt\0../secret.txt", 19),
  };
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    errors_.clear();
    EXPECT_FALSE(files().isSafeName(name));
    EXPECT_EQ(files().fullPathForFilename(name), "");
    EXPECT_FALSE(files().isFileExist(name));
    EXPECT_FALSE(files().getDataFromFile(name).has_value());
    // The four calls above leave one error line between them, not one each.
    EXPECT_EQ(errors_.size(), 1u);
  }
}

TEST_F(FileUtilsTest, NamesStayingInsideTheRootAreAccepted) {
  struct Case {
    std::string name, content;
  };
  for (const Case& c : {Case{"ui/../a.txt", "root a"}, Case{"./a.txt", "root a"},
                        Case{(root_ / "ui" / "a.txt").string(), "ui a"},
                        Case{(root_ / "lua" / ".." / "a.txt").string(), "root a"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(files().isSafeName(c.name));
    EXPECT_EQ(read(c.name), c.content);
  }
}

TEST_F(FileUtilsTest, MissingFileIsNothingWithALogLineNamingIt) {
  files().addSearchPath("ui");
  EXPECT_FALSE(files().isFileExist("nope.plist"));
  EXPECT_EQ(files().fullPathForFilename("nope.plist"), "");
  EXPECT_FALSE(files().getDataFromFile("nope.plist").has_value());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("nope.plist"), std::string::npos) << errors_[0];
  // A directory is no file.
  EXPECT_FALSE(files().getDataFromFile("ui").has_value());
}

// The window draws through GL only where a device directory shows a GPU.
TEST(GpuDeviceTest, ADrmNodeOrTheNvidiaDeviceCountsAndNothingElse) {
  const fs::path dev = makeTempDir("wf-dev");
  ASSERT_FALSE(dev.empty());
  EXPECT_FALSE(engine::gpuDevicePresent((dev / "missing").string()));
  EXPECT_FALSE(engine::gpuDevicePresent(dev.string()));
  fs::create_directories(dev / "dri");
  writeFile(dev / "null", "");
  EXPECT_FALSE(engine::gpuDevicePresent(dev.string())) << "an empty dri directory is no device";
  writeFile(dev / "dri" / "renderD128", "");
  EXPECT_TRUE(engine::gpuDevicePresent(dev.string()));
  // With the DRM node gone, only the file written next can turn the answer to true.
  fs::remove_all(dev / "dri");
  writeFile(dev / "nvidiactl", "");
  EXPECT_TRUE(engine::gpuDevicePresent(dev.string()));
  fs::remove_all(dev);
}

}  // namespace
