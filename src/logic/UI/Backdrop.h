// coverWithBackdrop: a screen's backdrop picture centred and scaled up so
// it covers a visible area of any width.
#pragma once

#include "engine/math/Size.h"

namespace engine::ui {
class Widget;
}  // namespace engine::ui

void coverWithBackdrop(engine::ui::Widget* picture, const engine::Size& area);
