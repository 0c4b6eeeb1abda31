// GUIReader: loads a layout file (".ExportJson", or ".json") into a widget
// tree: reads and parses it, loads the sprite sheets it names, builds the
// widgets and hands its widget actions to ActionManagerEx, bound to the new
// tree. See docs/layout-format.md.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Widget.h"

namespace engine::ui {

class GUIReader {
 public:
  // The root widget, autoreleased; null when the file is missing or
  // malformed (one error line naming the file). Skipped unknown types and
  // fields are logged as warnings naming the file.
  static Widget* widgetFromJsonFile(const std::string& file);
  // The same from the file's text; `file` names it in the log and keys its
  // actions.
  static Widget* widgetFromJsonText(std::string_view text, const std::string& file);
};

}  // namespace engine::ui
