// The back key as a tap on a layer's back button.
#include "logic/UI/BackKey.h"

#include "engine/base/RefPtr.h"
#include "engine/render/Layer.h"
#include "engine/ui/Widget.h"

namespace BackKey {

void bind(engine::Layer* layer, engine::ui::Widget* button) {
  if (!layer) return;
  // A dialog that stopped taking touches is on its way out: a second press
  // must not close it twice.
  const bool modal = layer->isTouchEnabled();
  layer->setBackKeyHandler([layer, modal, held = engine::RefPtr<engine::ui::Widget>(button)] {
    if (held && (!modal || layer->isTouchEnabled())) held->simulateTap();
  });
}

}  // namespace BackKey
