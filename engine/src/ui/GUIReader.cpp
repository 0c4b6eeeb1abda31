// GUIReader: file -> definition -> sheets, widgets and actions.
#include "engine/ui/GUIReader.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/LayoutParser.h"
#include "engine/ui/WidgetBuilder.h"

namespace engine::ui {

// Turns a layout file into a widget tree with its sprite sheets loaded and its actions registered.
// The file's text is read here, then parsed into a definition from which the sheets, the tree and
// the actions are taken in that order. A missing file, refused text or a failed build gives null,
// while parser warnings and sheets that don't load are only logged.
Widget* GUIReader::widgetFromJsonFile(const std::string& file) {
  if (!FileUtils::getInstance()->isFileExist(file)) {
    WF_LOG_ERROR("ui", "layout file \"%s\" not found", file.c_str());
    return nullptr;
  }
  const std::optional<std::string> text = FileUtils::getInstance()->getDataFromFile(file);
  if (!text) return nullptr;  // FileUtils logged it, naming the file
  return widgetFromJsonText(*text, file);
}

Widget* GUIReader::widgetFromJsonText(std::string_view text, const std::string& file) {
  ParseResult<LayoutFileDef> parsed = parseLayoutFile(text);
  if (!parsed) {
    WF_LOG_ERROR("ui", "layout file \"%s\" refused: %s", file.c_str(), parsed.error.c_str());
    return nullptr;
  }
  for (const std::string& warning : parsed->warnings) {
    WF_LOG_WARN("ui", "layout file \"%s\": %s", file.c_str(), warning.c_str());
  }
  // Sheets come before the tree, so that pictures named by frame can be found while the widgets
  // are built.
  for (const std::string& sheet : parsed->textures) {
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) {
      WF_LOG_WARN("ui", "layout file \"%s\": sprite sheet \"%s\" not loaded", file.c_str(), sheet.c_str());
    }
  }
  Widget* root = buildWidgetTree(parsed->root, true);
  if (!root) {
    WF_LOG_ERROR("ui", "layout file \"%s\": the widget tree could not be built", file.c_str());
    return nullptr;
  }
  // Actions are registered last because they need the finished root to play on.
  ActionManagerEx::getInstance()->setActions(file, parsed->actions, root);
  return root;
}

}  // namespace engine::ui
