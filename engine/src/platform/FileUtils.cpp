// Resource lookup below one root, refusing names that escape it.
#include "engine/platform/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

// Turns resource names into paths of regular files below one root directory and reads them whole.
// A name must first pass isSafeName(), which judges its text without touching the disk; a relative
// one is then tried under the root itself and after that under the search paths, in the order they
// were added. Changing the root keeps the search paths.
FileUtils* FileUtils::getInstance() {
  static FileUtils instance;
  return &instance;
}

FileUtils::FileUtils() { setResourceRoot("res"); }

void FileUtils::setResourceRoot(const std::string& dir) {
  std::error_code ec;
  // An absolute root survives a later change of working directory, and weakly_canonical() accepts
  // a directory that does not exist yet.
  fs::path p = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  root_ = p.lexically_normal().string();
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

void FileUtils::addSearchPath(const std::string& relativeDir) {
  if (!isSafeName(relativeDir)) {
    WF_LOG_ERROR("FileUtils", "search path \"%s\" leaves the resource root; ignored", relativeDir.c_str());
    return;
  }
  for (const auto& s : searchPaths_)
    if (s == relativeDir) return;
  searchPaths_.push_back(relativeDir);
}

bool FileUtils::isSafeName(const std::string& name) const {
  if (name.empty()) return false;
  if (name.find('\0') != std::string::npos) return false;
  fs::path p(name);
  if (p.is_absolute()) {
    const std::string norm = p.lexically_normal().string();
    // The added slash keeps siblings out: with root /app/res, /app/res2/x is refused.
    return norm == root_ || norm.rfind(root_ + "/", 0) == 0;
  }
  // Relative: no component may climb out.
  int depth = 0;
  // Normalizing folds inner climbs first: a/../b becomes b and passes, while a/../../b becomes
  // ../b, takes depth to -1 and fails.
  for (const auto& part : p.lexically_normal()) {
    const std::string s = part.string();
    if (s == "..") {
      if (--depth < 0) return false;
    } else if (s != "." && !s.empty()) {
      ++depth;
    }
  }
  return true;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (!isSafeName(name)) return "";
  fs::path p(name);
  std::error_code ec;
  if (p.is_absolute()) return fs::is_regular_file(p, ec) ? p.lexically_normal().string() : "";
  const fs::path root(root_);
  fs::path direct = (root / p).lexically_normal();
  if (fs::is_regular_file(direct, ec)) return direct.string();
  for (const auto& sp : searchPaths_) {
    fs::path candidate = (root / sp / p).lexically_normal();
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return "";
}

std::optional<std::string> FileUtils::getDataFromFile(const std::string& name) const {
  // Tested here as well so the log can tell a refused name from a missing file;
  // fullPathForFilename() returns an empty path for both.
  if (!isSafeName(name)) {
    WF_LOG_ERROR("FileUtils", "refused to read \"%s\": the name leaves the resource root", name.c_str());
    return std::nullopt;
  }
  const std::string path = fullPathForFilename(name);
  if (path.empty()) {
    WF_LOG_ERROR("FileUtils", "file \"%s\" not found under %s", name.c_str(), root_.c_str());
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    WF_LOG_ERROR("FileUtils", "cannot open \"%s\"", path.c_str());
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // Copying nothing sets failbit on ss, which is not tested, so an empty file yields an empty
  // string rather than nullopt.
  if (in.bad()) {
    WF_LOG_ERROR("FileUtils", "read error in \"%s\"", path.c_str());
    return std::nullopt;
  }
  return ss.str();
}

}  // namespace engine
