// WidgetBuilder: turns a parsed widget definition into a live widget tree.
#pragma once

#include "engine/ui/LayoutDef.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// The tree for `def`, autoreleased. Pictures that cannot be found are
// logged by the caches and left empty; the tree is still built. The root of
// a screen's file (`screenRoot`) centres the children that name no dock.
Widget* buildWidgetTree(const WidgetDef& def, bool screenRoot = false);

}  // namespace engine::ui
