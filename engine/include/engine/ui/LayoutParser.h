// LayoutParser: reads the text of a layout file into a LayoutFileDef. The
// text is refused (with the reason) when it is not JSON, has no supported
// "version" or no usable "widgetTree"; anything smaller that is wrong — an
// unknown widget type or field, a value of the wrong kind — is skipped and
// noted in the definition's warnings.
#pragma once

#include <string_view>

#include "engine/formats/ParseResult.h"
#include "engine/ui/LayoutDef.h"

namespace engine::ui {

inline constexpr int kLayoutFormatVersion = 1;

ParseResult<LayoutFileDef> parseLayoutFile(std::string_view text);

}  // namespace engine::ui
