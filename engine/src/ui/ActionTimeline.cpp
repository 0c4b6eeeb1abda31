// ActionTimeline: keyframe lookup and blending per property.
#include "ui/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
namespace {

// The value of one property at `frame`. `field` picks it from a keyframe.
template <class Field>
std::optional<float> blend(const std::vector<ActionFrameDef>& frames, double frame, Field field) {
  const ActionFrameDef* reached = nullptr;
  const ActionFrameDef* next = nullptr;
  for (const ActionFrameDef& key : frames) {
    // Keys that don't set this property are skipped before their frame is compared, so a key for
    // another property never cuts a blend short.
    if (!field(key)) continue;
    // With equal frames the later key wins, as it overwrites the earlier one.
    if (key.frame <= frame) {
      reached = &key;
    } else {
      next = &key;
      break;
    }
  }
  if (!reached) return std::nullopt;
  const float from = *field(*reached);
  if (!next || !reached->tween) return from;
  // The divisor is above zero, because next lies after `frame` and reached does not. With x = 10
  // at frame 0 and x = 30 at frame 10, frame 4 gives t = 0.4 and x = 18.
  const double t = (frame - reached->frame) / static_cast<double>(next->frame - reached->frame);
  return lerpExact(from, *field(*next), static_cast<float>(t));
}

}  // namespace

ActionPose evaluateActionFrames(const std::vector<ActionFrameDef>& frames, double frame) {
  ActionPose pose;
  pose.x = blend(frames, frame, [](const ActionFrameDef& k) { return k.x; });
  pose.y = blend(frames, frame, [](const ActionFrameDef& k) { return k.y; });
  pose.scaleX = blend(frames, frame, [](const ActionFrameDef& k) { return k.scaleX; });
  pose.scaleY = blend(frames, frame, [](const ActionFrameDef& k) { return k.scaleY; });
  pose.rotation = blend(frames, frame, [](const ActionFrameDef& k) { return k.rotation; });
  pose.opacity = blend(frames, frame, [](const ActionFrameDef& k) { return k.opacity; });
  for (const ActionFrameDef& key : frames) {
    // Stopping here relies on the keys being sorted by frame.
    if (key.frame > frame) break;
    if (key.visible) pose.visible = key.visible;
  }
  return pose;
}

void applyActionPose(const ActionPose& pose, Widget& widget) {
  // The setter takes both axes, so an axis without a value is filled with the widget's current
  // one.
  if (pose.x || pose.y) {
    widget.setPosition(pose.x.value_or(widget.getPositionX()), pose.y.value_or(widget.getPositionY()));
  }
  if (pose.scaleX || pose.scaleY) {
    widget.setScale(pose.scaleX.value_or(widget.getScaleX()), pose.scaleY.value_or(widget.getScaleY()));
  }
  if (pose.rotation) widget.setRotation(*pose.rotation);
  if (pose.opacity) {
    // Clamping comes before the cast, so the rounded value fits a byte; 127.5 becomes 128.
    widget.setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(*pose.opacity, 0.0f, 255.0f))));
  }
  if (pose.visible) widget.setVisible(*pose.visible);
}

int lastActionFrame(const ActionDef& action) {
  // An action with no keys has length 0, just like one whose only key is at frame 0.
  int last = 0;
  for (const ActionNodeDef& node : action.nodes) {
    for (const ActionFrameDef& key : node.frames) last = std::max(last, key.frame);
  }
  return last;
}

}  // namespace engine::ui
