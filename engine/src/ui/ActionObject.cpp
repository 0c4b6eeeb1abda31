// ActionObject: playback of one widget action.
#include "engine/ui/ActionObject.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scheduler/Scheduler.h"
#include "ui/ActionTimeline.h"
#include "engine/ui/UIHelper.h"

namespace engine::ui {

void ActionObject::setUnitTime(float seconds) {
  if (seconds > 0 && std::isfinite(seconds)) def_.unitTime = seconds;
}

float ActionObject::getTotalTime() const { return static_cast<float>(lastActionFrame(def_)) * def_.unitTime; }

void ActionObject::setDefinition(ActionDef def) {
  stop();
  def_ = std::move(def);
}

void ActionObject::bind(Widget* root) {
  if (root == root_) return;
  stop();
  root_ = root;
}

void ActionObject::play(Callback callback) {
  callback_ = std::move(callback);
  play();
}

void ActionObject::play() {
  if (!root_) {
    WF_LOG_WARN("ui", "widget action \"%s\" has no widget tree to play on", def_.name.c_str());
    return;
  }
  elapsed_ = 0;
  playing_ = true;
  applyAt(0);
  RefPtr<ActionObject> self(this);
  // Re-using the key restarts the timer; the closure keeps this object alive.
  root_->schedule([self](float dt) { self->tick(dt); }, timerKey());
}

void ActionObject::stop() {
  if (!playing_) return;
  playing_ = false;
  if (root_) root_->unschedule(timerKey());
}

void ActionObject::tick(float dt) {
  if (!playing_) return;
  RefPtr<ActionObject> keep(this);  // the callback may release the actions
  const double total = getTotalTime();
  elapsed_ += dt;
  if (elapsed_ + Scheduler::kTimeEpsilon < total) {
    applyAt(elapsed_);
    return;
  }
  if (def_.loop && total > 0) {
    elapsed_ = std::fmod(elapsed_, total);
    applyAt(elapsed_);
    return;
  }
  if (def_.loop) return;  // a one-frame loop holds its frame
  elapsed_ = total;
  applyAt(total);
  stop();
  if (callback_) {
    Callback callback = callback_;
    callback();
  }
}

void ActionObject::applyAt(double seconds) {
  if (!root_) return;
  const double frame = seconds / def_.unitTime;
  for (const ActionNodeDef& node : def_.nodes) {
    // Looked up each time: widgets may have left the tree since the last frame.
    Widget* widget = node.widget.empty() ? UIHelper::seekWidgetByTag(root_, node.tag)
                                         : UIHelper::seekWidgetByName(root_, node.widget);
    if (widget) applyActionPose(evaluateActionFrames(node.frames, frame), *widget);
  }
}

}  // namespace engine::ui
