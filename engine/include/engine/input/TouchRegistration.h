// TouchRegistration: a delegate's place in a TouchDispatcher, held as a member
// of the delegate so the registration ends, at the latest, when the delegate
// is destroyed. The dispatcher must outlive it.
#pragma once

#include "engine/input/TouchDelegate.h"

namespace engine {

class TouchDispatcher;

class TouchRegistration {
 public:
  TouchRegistration() = default;
  ~TouchRegistration() { reset(); }
  TouchRegistration(const TouchRegistration&) = delete;
  TouchRegistration& operator=(const TouchRegistration&) = delete;

  // Each drops the current registration first, then registers; false when
  // the dispatcher refused (null or already-registered delegate).
  bool registerTargeted(TouchDispatcher& dispatcher, TargetedTouchDelegate* delegate, int priority,
                        bool swallowsTouches);
  bool registerStandard(TouchDispatcher& dispatcher, StandardTouchDelegate* delegate, int priority);

  // Removes the delegate from its dispatcher; nothing when not registered.
  void reset();
  // False too when someone else removed the delegate from the dispatcher.
  bool isRegistered() const;

 private:
  TouchDispatcher* dispatcher_ = nullptr;
  TouchDelegate* delegate_ = nullptr;
};

}  // namespace engine
