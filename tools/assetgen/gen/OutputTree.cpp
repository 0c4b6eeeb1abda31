/*
 * Brings a folder in line with a FileMap: changed files are replaced, then files listed in the old
 * manifest but absent from the map are removed, and the new manifest is written last. If a write
 * throws, the old manifest is still in place for the next run.
 */
#include "assetgen/gen/OutputTree.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// An empty result means the file could not be opened; an existing empty file gives an empty vector
// instead.
std::optional<std::vector<uint8_t>> readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) throw std::runtime_error("cannot create " + path.parent_path().string() + ": " + ec.message());
  // The temporary file sits in the same folder so that the rename stays within one file system.
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out so that a late write error shows in the check below. The enclosing
    // block then closes the stream before the rename.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    // A separate code, so that the clean-up does not overwrite the rename error reported below.
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw std::runtime_error("cannot replace " + path.string() + ": " + ec.message());
  }
}

}  // namespace

WriteSummary writeOutputTree(const fs::path& root, const FileMap& files) {
  WriteSummary summary;
  for (const auto& [name, bytes] : files) {
    const fs::path path = root / name;
    const std::optional<std::vector<uint8_t>> existing = readWhole(path);
    if (existing && *existing == bytes) {
      ++summary.unchanged;
      continue;
    }
    writeAtomically(path, bytes);
    ++summary.written;
  }

  const fs::path manifest = root / kManifestName;
  const std::optional<std::vector<uint8_t>> old = readWhole(manifest);
  if (old) {
    std::string line;
    // Runs one step past the end so that a last line without a newline still counts. After a final
    // newline that step yields an empty line, which isSafeAssetPath rejects.
    for (size_t i = 0; i <= old->size(); ++i) {
      if (i < old->size() && (*old)[i] != '\n') {
        line += static_cast<char>((*old)[i]);
        continue;
      }
      // Only plain relative names we could have written are ever removed.
      if (isSafeAssetPath(line) && files.find(line) == files.end()) {
        std::error_code ec;
        // Missing files, folders and failed deletions are passed over without an error and are not
        // counted.
        if (fs::is_regular_file(root / line, ec) && fs::remove(root / line, ec)) ++summary.removed;
      }
      line.clear();
    }
  }
  std::string list;
  // The map is sorted, so the same set of names gives the same bytes and the manifest is left
  // untouched.
  for (const auto& entry : files) list += entry.first + "\n";
  const std::vector<uint8_t> listBytes(list.begin(), list.end());
  if (!old || *old != listBytes) writeAtomically(manifest, listBytes);
  return summary;
}

}  // namespace assetgen
