// DataPack: gathers the design records of a content directory into the data
// document the game loads — one JSON object whose member "<sn>.js" is the
// record with that serial number.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace datacodec {

struct PackResult {
  bool ok = false;
  std::string document;  // the data document as compact JSON text, when ok
  std::string error;     // one line naming the file (and record) at fault
  std::size_t files = 0;
  std::size_t records = 0;
};

// Reads every "*.json" file below `dir` (recursively, in path order). Each
// must hold a JSON array of objects, comments allowed, and every object an
// integer "sn" above 0 that no other record uses. Number kinds survive as
// written: 2 stays an integer and 2.0 a real, because the game's field
// readers tell them apart.
PackResult buildDataDocument(const std::filesystem::path& dir);

// The member name of record `sn` in the data document.
std::string recordKey(int sn);

}  // namespace datacodec
