// ScratchResourceRoot: a fresh scratch directory that is the resource root
// for as long as the object lives; the previous root comes back and the
// files go when it ends. Tests write the files a reader should find in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/platform/FileUtils.h"
#include "TempDir.h"

class ScratchResourceRoot {
 public:
  explicit ScratchResourceRoot(const std::string& prefix) {
    const std::filesystem::path made = makeTempDir(prefix);
    if (made.empty()) return;
    path_ = std::filesystem::canonical(made);
    saved_ = engine::FileUtils::getInstance()->getResourceRoot();
    engine::FileUtils::getInstance()->setResourceRoot(path_.string());
  }
  ~ScratchResourceRoot() {
    if (path_.empty()) return;
    engine::FileUtils::getInstance()->setResourceRoot(saved_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchResourceRoot(const ScratchResourceRoot&) = delete;
  ScratchResourceRoot& operator=(const ScratchResourceRoot&) = delete;

  // False when the directory could not be made (the root is then unchanged).
  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

  // `bytes` as the file `name` under the root, its directories made.
  void write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
  std::string saved_;
};
