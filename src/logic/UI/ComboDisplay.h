// ComboDisplay: the combo counter of the battle UI — the "combo111" burst
// and the number beside it. A new combo brings the burst and pops the
// number in; each further kill pops a copy of the number; a broken combo
// takes both away.
#pragma once

#include "engine/base/RefPtr.h"

namespace engine {
class Node;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class ComboDisplay {
 public:
  static constexpr const char* kArmature = "combo111";
  static constexpr int kArmatureZ = 10000;

  // `anchor` is the hidden "img_combo" widget; its first child is the
  // number to clone. Both stay owned by their tree.
  explicit ComboDisplay(engine::ui::Widget* anchor);

  // Called every frame with the battle's combo count.
  void update(int combo);
  // End of a pop: the copy goes and the number shows again.
  void clearCombo(engine::Node* copy);

  engine::Node* getArmature() const { return armature_.get(); }
  engine::ui::Widget* getNumber() const { return number_.get(); }
  int getLastShown() const { return lastShown_; }

 private:
  void pop(engine::Node* node, bool thenClear);

  engine::ui::Widget* anchor_ = nullptr;
  engine::ui::Widget* template_ = nullptr;
  engine::RefPtr<engine::ui::Widget> number_;
  engine::RefPtr<engine::Node> armature_;
  int lastShown_ = 0;
  bool restarted_ = false;
};
