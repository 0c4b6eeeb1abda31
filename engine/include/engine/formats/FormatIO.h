// FormatIO: how the format readers reach the files they name (a tile map's
// external tilesets, a sheet's texture) — through a replaceable reader so
// tests can parse from memory, and with names resolved beside the naming file.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

// Returns the whole file, or nothing when it cannot be read.
using FormatFileReader = std::function<std::optional<std::string>(const std::string& name)>;

// Reads through FileUtils (which logs a missing or refused file itself).
FormatFileReader resourceFileReader();

// `name` as seen from the directory of `baseFile`: ("picture/edge.plist",
// "edge.png") -> "picture/edge.png". Absolute names and an empty name are
// returned unchanged; "a/../b" is folded. Whether the result stays inside the
// resource root is FileUtils' decision when the file is opened.
std::string resolveBeside(const std::string& baseFile, const std::string& name);

}  // namespace engine
