// BackKey: the one way screens and dialogs answer the back key (Escape, the
// phone's back key): while the layer runs, the key taps its back or close
// button exactly as a player's tap would. The newest running layer hears the
// key first, so the topmost dialog answers before the screen under it.
#pragma once

namespace engine {
class Layer;
namespace ui {
class Widget;
}
}  // namespace engine

namespace BackKey {

// The back key taps `button` while `layer` is running (a null button: the
// key is taken and does nothing, so screens below do not react). A layer
// that takes touches when bound (a dialog) ignores the key once it stops
// taking them (it is closing).
void bind(engine::Layer* layer, engine::ui::Widget* button);

}  // namespace BackKey
