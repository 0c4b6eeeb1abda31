// UIHelper: depth-first searches of widget trees.
#include "engine/ui/UIHelper.h"

namespace engine::ui {
namespace {

template <class Match>
Widget* seek(Widget* widget, const Match& match) {
  if (match(*widget)) return widget;
  // Node's own list: a scroll view's inner container is searched too.
  for (Node* child : widget->Node::getChildren()) {
    auto* childWidget = dynamic_cast<Widget*>(child);
    if (!childWidget) continue;
    if (Widget* found = seek(childWidget, match)) return found;
  }
  return nullptr;
}

}  // namespace

Widget* UIHelper::seekWidgetByName(Widget* root, const std::string& name) {
  if (!root) return nullptr;
  return seek(root, [&](const Widget& w) { return w.getName() == name; });
}

Widget* UIHelper::seekWidgetByTag(Widget* root, int tag) {
  if (!root) return nullptr;
  return seek(root, [&](const Widget& w) { return w.getTag() == tag; });
}

}  // namespace engine::ui
