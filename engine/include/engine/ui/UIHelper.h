// UIHelper: finds widgets in a widget tree by name or by tag — the contract
// between the game's code and its layout files.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

class UIHelper {
 public:
  // The first widget (the root itself included) with that name / tag, depth
  // first in child order, through every level of the tree; null when there
  // is none or `root` is null. Nodes that are not widgets are not matched,
  // nor searched below.
  static Widget* seekWidgetByName(Widget* root, const std::string& name);
  static Widget* seekWidgetByTag(Widget* root, int tag);
};

}  // namespace engine::ui
