// UILayer: the layer that holds widget trees and gives them touches. It
// takes touches one by one (a targeted delegate of the director's
// dispatcher, registered while it is on the running scene) at its touch
// priority (default 0), swallowing what it claims; touches are on from the
// start. A touch goes to the topmost touchable widget under it that is
// shown (visible and enabled, with all its ancestors); the layer claims the
// touch only when such a widget takes it, so touches on empty screen go on
// to lower-priority handlers. Touches that begin on a widget inside a scroll
// or page view pass to that view once the finger has moved far enough.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Layer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class UILayer : public Layer {
 public:
  static UILayer* create();
  UILayer();
  const char* getClassName() const override { return "UILayer"; }

  // ---- widget roots ----
  void addWidget(Widget* widget);
  void removeWidget(Widget* widget);
  // Searched through every root's tree, roots in child order.
  Widget* getWidgetByName(const std::string& name) const;
  Widget* getWidgetByTag(int tag) const;
  // Removes every widget root.
  void clear();

  // ---- touches ----
  // Priority and the on/off switch are the layer's (setTouchPriority,
  // setTouchEnabled). The widget a touch beginning at `worldPoint` would go
  // to, or null.
  Widget* findTouchTarget(const Vec2& worldPoint) const;

  void onExit() override;

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;

 private:
  // One touch a widget took.
  struct Tracked {
    RefPtr<Widget> target;
    // Scroll containers around the target that watch the touch, innermost first.
    std::vector<RefPtr<Widget>> containers;
    RefPtr<Widget> takenBy;  // the container that took the touch over
    bool targetDone = false;  // the target already had its end (cancelled)
  };

  bool isShownOnScreen() const;
  // Whether `widget` is still in this layer's tree and shown.
  bool stillReachable(const Widget* widget) const;
  // Drops the containers the target has left (it was moved elsewhere).
  void dropLeftContainers(Tracked& tracked, const Vec2& point);
  void finish(int touchId, const Vec2& point, bool cancelled);

  // Shared so a handler that ends the touch (a nested cancel) cannot pull
  // the entry from under the routing code.
  std::map<int, std::shared_ptr<Tracked>> tracked_;
};

}  // namespace engine::ui
