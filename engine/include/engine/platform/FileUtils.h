// FileUtils: the game's view of its resource files — one resource root, a list
// of search paths below it, full-path lookup and whole-file reads. Names that
// would leave the resource root are refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils* getInstance();

  // The directory every resource name is relative to (default: "res" beside
  // the working directory; the game sets it from --resources or the build).
  void setResourceRoot(const std::string& dir);
  const std::string& getResourceRoot() const { return root_; }

  // Sub-directories of the root searched, in order, after the root itself
  // ("ui" and "lua" are added at start-up).
  void addSearchPath(const std::string& relativeDir);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
  void clearSearchPaths() { searchPaths_.clear(); }

  // The absolute path of an existing resource, or "" when it does not exist
  // or its name is refused. An absolute name is accepted only inside the root.
  std::string fullPathForFilename(const std::string& name) const;
  bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

  // The whole file, or nothing when it is missing, refused or unreadable
  // (logged with the file's name).
  std::optional<std::string> getDataFromFile(const std::string& name) const;

  // True when `name` stays inside the root: no "..", no absolute path outside it.
  bool isSafeName(const std::string& name) const;

 private:
  FileUtils();
  std::string root_;
  std::vector<std::string> searchPaths_;
};

}  // namespace engine
