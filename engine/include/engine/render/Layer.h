// Layer: a full-screen node that screens and overlays are built on. Its
// origin, not its anchor, sits at its position, and it covers the visible
// design area. A layer can take touches — one at a time as a targeted
// delegate, or all at once as a standard one — at a priority, and the
// back key; it registers when it enters the running scene and unregisters
// when it leaves.
#pragma once

#include <functional>

#include "engine/base/CreateFunc.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchRegistration.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
 public:
  WF_CREATE_FUNC(Layer)
  Layer();
  ~Layer() override;
  const char* getClassName() const override { return "Layer"; }
  // Content size = the director's visible design size.
  bool init() override;

  void onEnter() override;
  void onExit() override;

  // ---- touches ----
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  // Default: all at once (a standard delegate).
  void setTouchMode(TouchMode mode);
  TouchMode getTouchMode() const { return touchMode_; }
  // Lower values see touches first. Default 0.
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }
  // One-by-one layers swallow the touches they claim unless told otherwise.
  void setSwallowsTouches(bool swallows);
  bool isSwallowsTouches() const { return swallowsTouches_; }
  // Registers this layer with the touch dispatcher for its mode, priority and
  // swallowing; layers with their own rules override it.
  virtual void registerWithTouchDispatcher();
  void unregisterFromTouchDispatcher();

  // Targeted: return true to claim the touch. The default claims nothing.
  bool onTouchBegan(Touch* touch) override;

  // ---- the back key ----
  void setKeypadEnabled(bool enabled);
  bool isKeypadEnabled() const { return keypadEnabled_; }
  // Escape in a window; consumed when the layer listens. The default runs
  // the handler set below, if any.
  virtual void keyBackClicked() {
    if (backKeyHandler_) backKeyHandler_();
  }
  // What the back key does for a layer that needs no subclass for it; also
  // turns the keypad on.
  void setBackKeyHandler(std::function<void()> handler) {
    backKeyHandler_ = std::move(handler);
    setKeypadEnabled(true);
  }

 protected:
  TouchRegistration& touchRegistration() { return touchRegistration_; }

 private:
  void updateKeyListener();
  void listenForKeys();

  TouchRegistration touchRegistration_;
  bool touchEnabled_ = false;
  TouchMode touchMode_ = TouchMode::AllAtOnce;
  int touchPriority_ = 0;
  bool swallowsTouches_ = true;
  bool keypadEnabled_ = false;
  std::function<void()> backKeyHandler_;
};

}  // namespace engine
