// Registration held by its delegate, removed on destruction.
#include "engine/input/TouchRegistration.h"

#include "engine/input/TouchDispatcher.h"

namespace engine {

// Ties one delegate's entry in a touch dispatcher to this object, which remembers the pair only
// once the dispatcher has accepted it. Registering again drops the earlier entry first, so a
// refused second attempt leaves nothing registered. The dispatcher must stay alive until reset()
// has run.
bool TouchRegistration::registerTargeted(TouchDispatcher& dispatcher, TargetedTouchDelegate* delegate, int priority,
                                         bool swallowsTouches) {
  reset();
  if (!dispatcher.addTargetedDelegate(delegate, priority, swallowsTouches)) return false;
  dispatcher_ = &dispatcher;
  delegate_ = delegate;
  return true;
}

bool TouchRegistration::registerStandard(TouchDispatcher& dispatcher, StandardTouchDelegate* delegate, int priority) {
  reset();
  if (!dispatcher.addStandardDelegate(delegate, priority)) return false;
  dispatcher_ = &dispatcher;
  delegate_ = delegate;
  return true;
}

void TouchRegistration::reset() {
  if (dispatcher_ != nullptr) dispatcher_->removeDelegate(delegate_);
  dispatcher_ = nullptr;
  delegate_ = nullptr;
}

bool TouchRegistration::isRegistered() const {
  // Asks the dispatcher too, so a delegate removed there directly counts as unregistered.
  return dispatcher_ != nullptr && dispatcher_->isRegistered(delegate_);
}

}  // namespace engine
