// ActionTimeline: what one widget's keyframes say at a moment — for each
// property, the value of the last keyframe reached, or a linear blend
// towards the next keyframe of that property when the reached one tweens.
// Visibility always steps. A property is left alone before its first keyframe.
#pragma once

#include <optional>

#include "engine/ui/LayoutDef.h"

namespace engine::ui {

class Widget;

struct ActionPose {
  std::optional<float> x, y, scaleX, scaleY, rotation, opacity;
  std::optional<bool> visible;
};

// `frame` is the time in unit times (fractions allowed); `frames` sorted.
ActionPose evaluateActionFrames(const std::vector<ActionFrameDef>& frames, double frame);

// Sets what the pose names on `widget`.
void applyActionPose(const ActionPose& pose, Widget& widget);

// The last keyframe index of an action (its length in unit times).
int lastActionFrame(const ActionDef& action);

}  // namespace engine::ui
