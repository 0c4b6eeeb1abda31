// PlistGeometry: the brace notation texture-atlas plists use for geometry,
// "{x,y}" for points and sizes and "{{x,y},{w,h}}" for rectangles.
#pragma once

#include <optional>
#include <string_view>

#include "engine/formats/FormatGeometry.h"

namespace engine {

// Each gives nothing unless the whole text is exactly that shape of finite
// numbers (spaces anywhere are allowed).
std::optional<DefPoint> parsePlistPoint(std::string_view text);
std::optional<DefSize> parsePlistSize(std::string_view text);
std::optional<DefRect> parsePlistRect(std::string_view text);

}  // namespace engine
