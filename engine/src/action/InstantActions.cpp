// Show, Hide, ToggleVisibility, Place and RemoveSelf.
#include "engine/action/InstantActions.h"

#include "engine/base/CreateFunc.h"
#include "engine/scene/Node.h"

namespace engine {

// Changes a node in a single update: its visibility, its position or its place in the tree. The
// fraction passed to update() is ignored, and without a target nothing happens. Show and Hide
// reverse into each other without looking at the earlier state.
Show* Show::create() { return createAutoreleased<Show>(); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::update(float) {
  // The state is read when the action fires, so two toggles in a row cancel out.
  if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }
bool Place::init(const Vec2& position) {
  position_ = position;
  return true;
}
Place* Place::clone() const { return create(position_); }
void Place::update(float) {
  if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }
bool RemoveSelf::init(bool cleanup) {
  cleanup_ = cleanup;
  return true;
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(float) {
  // This can drop the parent's reference to the node. ActionManager::update() holds both the node
  // and the running action during the step, so neither is destroyed in mid-call.
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
