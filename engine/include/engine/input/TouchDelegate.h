// The two ways an object can take touches from the TouchDispatcher: one touch
// at a time with the right to claim it (targeted), or every unclaimed touch of
// an event as one set (standard). Both share TouchDelegate, the identity the
// dispatcher registers and removes, so one object may implement both.
#pragma once

#include <vector>

namespace engine {

class Touch;

class TouchDelegate {
 public:
  virtual ~TouchDelegate() = default;
};

class TargetedTouchDelegate : public virtual TouchDelegate {
 public:
  // True claims the touch: its moved/ended/cancelled events then come here.
  virtual bool onTouchBegan(Touch* touch) = 0;
  // Only for touches this delegate claimed.
  virtual void onTouchMoved(Touch* touch) { (void)touch; }
  virtual void onTouchEnded(Touch* touch) { (void)touch; }
  virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

class StandardTouchDelegate : public virtual TouchDelegate {
 public:
  // The touches of one event that no swallowing targeted delegate took, in
  // the order the event listed them. Never called with an empty set.
  virtual void onTouchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
  virtual void onTouchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
  virtual void onTouchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
  virtual void onTouchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }
};

}  // namespace engine
