// WidgetStateDump: the "widgets" node describer.
#include "ui/WidgetStateDump.h"

#include <json/json.h>

#include "engine/app/StateDump.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace engine::ui {
namespace {

// Adds widget fields to a node's entry in the state dump. registerWidgetStateDump hands describe
// over under the name "widgets", and describe picks the extra fields by testing the node's type.
// Nodes that are no widgets leave the output as it is.
void describe(const Node& node, Json::Value& out) {
  const auto* widget = dynamic_cast<const Widget*>(&node);
  if (!widget) return;
  out["touchable"] = widget->isTouchEnabled();
  out["enabled"] = widget->isEnabled();
  out["bright"] = widget->isBright();
  if (const auto* text = dynamic_cast<const Text*>(widget)) out["text"] = text->getStringValue();
  if (const auto* atlas = dynamic_cast<const TextAtlas*>(widget)) out["text"] = atlas->getStringValue();
  // A button without a title gets no text field at all.
  if (const auto* button = dynamic_cast<const Button*>(widget); button && !button->getTitleText().empty()) {
    out["text"] = button->getTitleText();
  }
  if (const auto* bar = dynamic_cast<const LoadingBar*>(widget)) out["percent"] = bar->getPercent();
  if (const auto* scroll = dynamic_cast<const ScrollView*>(widget)) {
    // Horizontal comes first, vertical second.
    Json::Value percent(Json::arrayValue);
    percent.append(scroll->getScrolledPercentHorizontal());
    percent.append(scroll->getScrolledPercentVertical());
    out["scrollPercent"] = percent;
  }
  if (const auto* pages = dynamic_cast<const PageView*>(widget)) out["page"] = pages->getCurPageIndex();
}

}  // namespace

// Widget's constructor calls this through a static local, so that call runs once however many
// widgets are made.
void registerWidgetStateDump() { state_dump::registerNodeDescriber("widgets", describe); }

}  // namespace engine::ui
