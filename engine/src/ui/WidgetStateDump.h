// WidgetStateDump: adds the widget fields (touchable, enabled, bright, the
// text shown) to the nodes of the state dump.
#pragma once

namespace engine::ui {

// Registers the "widgets" node describer; widgets call it on first use.
void registerWidgetStateDump();

}  // namespace engine::ui
