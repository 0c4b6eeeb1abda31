// The back key as a tap on a layer's back button.
#include "logic/UI/BackKey.h"

#include "engine/base/RefPtr.h"
#include "engine/render/Layer.h"
#include "engine/ui/Widget.h"

namespace BackKey {

void bind(engine::Layer* layer, engine::ui::Widget* button) {
  if (!layer) return;
  layer->setBackKeyHandler([held = engine::RefPtr<engine::ui::Widget>(button)] {
    if (held) held->simulateTap();
  });
}

}  // namespace BackKey
