// makeTempDir: a fresh, private scratch directory per call, so test programs
// running side by side never share files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// Creates "<tmp>/<prefix>-XXXXXX" with a unique suffix; empty on failure.
inline std::filesystem::path makeTempDir(const std::string& prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(templ.data())) return {};
  return templ;
}
