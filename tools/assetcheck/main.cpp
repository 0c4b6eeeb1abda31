// assetcheck FILE... | --all DIR: one summary line per game file; exits 1
// when any file fails, 2 on bad arguments.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetCheck.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit code for bad arguments, so main can print the help and leave in one statement.
int usage() {
  std::fputs("usage: assetcheck [--resources DIR] FILE...\n"
             "       assetcheck --all DIR      (every known file below DIR, DIR as the resource root)\n",
             stderr);
  return 2;
}

// The resource name of `path` below `root`, or "" when it lies outside.
std::string relativeTo(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  // Both paths are made canonical first, so symbolic links and ".." parts don't hide that one lies
  // below the other. With root /game/res, /game/res/ui/a.png gives "ui/a.png", while /game/b.png
  // gives "../b.png" and is rejected below.
  const fs::path rel = fs::relative(fs::weakly_canonical(path, ec), fs::weakly_canonical(root, ec), ec);
  // Compares the whole first component, so a file inside the root whose name merely starts with
  // two dots is still accepted.
  if (ec || rel.empty() || *rel.begin() == "..") return "";
  // The generic form uses forward slashes on every platform, as resource names do.
  return rel.generic_string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  fs::path root;
  std::vector<std::string> names;
  if (args.size() == 2 && args[0] == "--all") {
    root = args[1];
    std::error_code ec;
    // Stepping with increment(ec) rather than ++ turns a listing error into a code that ends the
    // loop and is reported below, not an exception.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file() && assetcheck::isCheckable(it->path().string()))
        names.push_back(relativeTo(root, it->path()));
    if (ec) {
      std::fprintf(stderr, "assetcheck: cannot list %s: %s\n", args[1].c_str(), ec.message().c_str());
      return 2;
    }
    // Directory iteration has no defined order; sorting keeps the report the same from run to run.
    std::sort(names.begin(), names.end());
  } else {
    size_t i = 0;
    if (args.size() >= 2 && args[0] == "--resources") {
      root = args[1];
      i = 2;
    }
    // Catches both an empty command line and "--resources DIR" with no file after it, where i is 2
    // and so is the argument count.
    if (i >= args.size()) return usage();
    for (; i < args.size(); ++i) {
      if (root.empty()) {
        // Without a root each file is read from its own directory.
        names.push_back(args[i]);
      } else {
        const std::string rel = relativeTo(root, args[i]);
        // A file outside the root keeps the name as typed, leaving it to the resource lookup to
        // find it or fail.
        names.push_back(rel.empty() ? args[i] : rel);
      }
    }
  }

  engine::log::setLevel(engine::LogLevel::Error);
  IMG_Init(IMG_INIT_PNG);
  int failures = 0;
  for (const auto& name : names) {
    std::string resource = name;
    if (root.empty()) {
      const fs::path p = fs::absolute(name);
      // The root changes for each file: "art/hero.png" sets it to the absolute art directory and
      // asks for "hero.png". The report still prints the name as typed.
      engine::FileUtils::getInstance()->setResourceRoot(p.parent_path().string());
      resource = p.filename().string();
    } else {
      engine::FileUtils::getInstance()->setResourceRoot(root.string());
    }
    const auto outcome = assetcheck::check(resource);
    std::printf("%s: %s%s\n", name.c_str(), outcome.ok ? "" : "ERROR ", outcome.summary.c_str());
    // A bad file is counted and the run goes on, so one pass reports every failure.
    if (!outcome.ok) ++failures;
  }
  IMG_Quit();
  SDL_Quit();
  if (names.empty()) std::printf("assetcheck: no files\n");
  return failures ? 1 : 0;
}
