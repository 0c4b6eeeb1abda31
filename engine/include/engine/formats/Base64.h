// Base64: the standard alphabet (A-Z a-z 0-9 + /, '=' padding) used by TMX
// layer data and property-list <data>. Not the game's own base-64 variant,
// which lives with CryptMgr.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Padded standard base64 of `bytes`.
std::string base64Encode(std::string_view bytes);

// The bytes of `text`, or nothing when it holds a character outside the
// alphabet, misplaced padding, or a dangling final character. Whitespace is
// skipped (TMX indents its data); missing final padding is accepted.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace engine
