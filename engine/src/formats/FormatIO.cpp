// Resource reading and sibling-name resolution for the format readers.
#include "engine/formats/FormatIO.h"

#include <filesystem>

#include "engine/platform/FileUtils.h"

namespace engine {

// Supplies a reader backed by FileUtils and resolves names found inside a file against that file's
// directory.
FormatFileReader resourceFileReader() {
  return [](const std::string& name) { return FileUtils::getInstance()->getDataFromFile(name); };
}

std::string resolveBeside(const std::string& baseFile, const std::string& name) {
  namespace fs = std::filesystem;
  if (name.empty()) return name;
  const fs::path p(name);
  if (p.is_absolute()) return name;
  // Normalising folds dot segments: "../c.png" named in "fx/a.plist" becomes "c.png".
  const fs::path joined = (fs::path(baseFile).parent_path() / p).lexically_normal();
  return joined.generic_string();
}

}  // namespace engine
