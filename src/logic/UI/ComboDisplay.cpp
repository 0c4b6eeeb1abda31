// The combo display's sequence: burst and number at a new combo, a popping
// copy at each further kill, nothing once the combo breaks.
#include "logic/UI/ComboDisplay.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

namespace {

// Null, or a widget that is not a TextAtlas, is left as it is, because the cast gives null for
// both.
void setText(engine::ui::Widget* widget, int value) {
  if (auto* label = dynamic_cast<engine::ui::TextAtlas*>(widget)) label->setStringValue(std::to_string(value));
}

}  // namespace

// The anchor only marks the place and carries the template, so it stays hidden. Without a widget
// as first child template_ stays null and update() draws nothing.
ComboDisplay::ComboDisplay(engine::ui::Widget* anchor) : anchor_(anchor) {
  if (!anchor_) return;
  anchor_->setVisible(false);
  const auto& children = anchor_->getChildren();
  if (!children.empty()) template_ = dynamic_cast<engine::ui::Widget*>(children.at(0));
}

// Acts on changes of the count. With counts 0, 1, 1, 2 the 0 arms restarted_, the first 1 builds
// burst and number, the second 1 returns early and the 2 pops a copy.
void ComboDisplay::update(int combo) {
  if (combo == 0) {
    restarted_ = true;
    // Forgotten, so a new combo that again starts at 1 is shown.
    lastShown_ = 0;
    if (armature_) {
      armature_->removeFromParent();
      if (number_) number_->removeFromParent();
      armature_.reset();
      number_.reset();
    }
    return;
  }
  // This runs every frame, so without the check an unchanged count would add another copy each
  // frame.
  if (combo == lastShown_) return;
  lastShown_ = combo;
  if (!anchor_ || !template_ || !anchor_->getParent()) return;
  engine::Node* parent = anchor_->getParent();
  const engine::Vec2 at = anchor_->getPosition();
  if (restarted_) {
    restarted_ = false;
    if (armature_) armature_->removeFromParent();
    if (number_) number_->removeFromParent();
    armature_ = engine::Armature::create(kArmature);
    if (auto* burst = dynamic_cast<engine::Armature*>(armature_.get())) {
      burst->getAnimation().playWithIndex(0);
      burst->setPosition(at + engine::Vec2(0.0f, -50.0f));
      parent->addChild(burst, kArmatureZ);
    }
    number_ = template_->clone();
    parent->addChild(number_.get(), kArmatureZ + 1);
    number_->setRotation(-15.0f);
    number_->setPosition(at + engine::Vec2(150.0f, -10.0f));
    number_->setVisible(true);
    setText(number_.get(), combo);
    pop(number_.get(), false);
  } else if (number_) {
    setText(number_.get(), combo);
    // The number hides while its copy pops in the same spot; clearCombo() shows it again when the
    // pop ends.
    number_->setVisible(false);
    engine::ui::Widget* copy = number_->clone();
    parent->addChild(copy, kArmatureZ + 1);
    copy->setRotation(number_->getRotation());
    copy->setPosition(number_->getPosition());
    copy->setVisible(true);
    setText(copy, combo);
    pop(copy, true);
  }
}

void ComboDisplay::pop(engine::Node* node, bool thenClear) {
  engine::FiniteTimeAction* grow = engine::Sequence::create(engine::ScaleTo::create(0.2f, 6.0f),
                                                            engine::ScaleTo::create(0.1f, 1.0f));
  // Chained behind the scaling, so the copy goes after 0.2 + 0.1 = 0.3 s, when the fade running
  // beside it has also reached full opacity.
  if (thenClear) {
    grow = engine::Sequence::create(grow, engine::CallFunc::create([this, node] { clearCombo(node); }));
  }
  node->runAction(grow);
  node->runAction(engine::Sequence::create(engine::FadeTo::create(0.2f, 80), engine::FadeTo::create(0.1f, 255)));
}

void ComboDisplay::clearCombo(engine::Node* copy) {
  if (copy) copy->removeFromParent();
  if (number_) number_->setVisible(true);
}
