// OutputTree: writes a run's files below the resource root — atomically,
// leaving unchanged files alone and removing what an earlier run made but
// this one no longer does.
#pragma once

#include <filesystem>

#include "assetgen/gen/AssetSet.h"

namespace assetgen {

// The list of files the last run wrote, kept in the output root.
inline constexpr const char* kManifestName = ".assetgen-files";

struct WriteSummary {
  int written = 0;
  int unchanged = 0;
  int removed = 0;
};

// Each file goes to a temporary file beside it and is renamed over the old
// one, so an interrupted run never leaves a half-written picture. A file whose
// bytes are already there is not touched. Files named in the previous
// manifest that this run did not make are deleted (nothing else is).
// Throws std::runtime_error naming the file that could not be written.
WriteSummary writeOutputTree(const std::filesystem::path& root, const FileMap& files);

}  // namespace assetgen
