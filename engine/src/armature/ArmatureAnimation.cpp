// ArmatureAnimation: the playhead, loops, blending and event reporting.
#include "engine/armature/ArmatureAnimation.h"

#include <cmath>

#include "engine/armature/Armature.h"
#include "armature/TweenEasing.h"
#include "engine/base/Log.h"

namespace engine {

// Plays one movement at a time on an armature's bones. play() selects it and records the current
// poses; advance() first blends from those, then moves the playhead, fires frame events, handles
// loops and the end, and has applyPose() write the result into the bones. Callbacks may start or
// stop movements while advance() is running, so play and stop bump a generation counter, and a
// step that sees it changed returns at once.
ArmatureAnimation::ArmatureAnimation(Armature& armature) : armature_(armature) {}

void ArmatureAnimation::setAnimationData(std::shared_ptr<const AnimationData> data) { data_ = std::move(data); }

// Null until a movement has been played, and whenever there is no animation data.
const MovementData* ArmatureAnimation::movement() const {
  if (!data_ || movementIndex_ < 0) return nullptr;
  return &data_->movements[static_cast<std::size_t>(movementIndex_)];
}

int ArmatureAnimation::getMovementCount() const { return data_ ? static_cast<int>(data_->movements.size()) : 0; }

bool ArmatureAnimation::hasMovement(const std::string& name) const { return data_ && data_->findMovement(name) >= 0; }

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
  std::vector<std::string> names;
  if (data_) {
    for (const MovementData& m : data_->movements) names.push_back(m.name);
  }
  return names;
}

// Empty once the movement has completed or was stopped; a paused movement still reports its name.
const std::string& ArmatureAnimation::getCurrentMovementID() const {
  static const std::string kNone;
  const MovementData* m = movement();
  return m && active_ && !complete_ ? m->name : kNone;
}

// An unknown name only logs a warning; whatever is playing goes on.
void ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop, int tweenEasing) {
  const int index = data_ ? data_->findMovement(name) : -1;
  if (index < 0) {
    WF_LOG_WARN("armature", "armature '%s' has no movement '%s'", armature_.getArmatureName().c_str(), name.c_str());
    return;
  }
  playWithIndex(index, durationTo, durationTween, loop, tweenEasing);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int durationTween, int loop, int tweenEasing) {
  if (!data_ || index < 0 || index >= getMovementCount()) {
    WF_LOG_WARN("armature", "armature '%s' has no movement number %d", armature_.getArmatureName().c_str(), index);
    return;
  }
  const MovementData& m = data_->movements[static_cast<std::size_t>(index)];
  ++generation_;
  movementIndex_ = index;
  active_ = true;
  paused_ = false;
  complete_ = false;
  // START is sent by the next advance(), not from here, so callbacks set right after play() still
  // receive it.
  startPending_ = true;
  // A negative loop takes the movement's own setting, 0 plays once and a positive value repeats.
  loop_ = loop < 0 ? m.loop : loop > 0;
  easingOverride_ = (tweenEasing >= kTweenEasingLinear && tweenEasing <= kMaxTweenEasing) ? tweenEasing
                                                                                          : kTweenEasingInherit;
  // Stretches the movement to durationTween frames: 30 frames played over 60 give 0.5, so the
  // playhead moves at half speed.
  timeScale_ = durationTween > 0 ? static_cast<double>(m.duration) / durationTween : 1.0;
  frame_ = 0.0;
  eventCursor_ = 0;
  // -1 stands for no keyframe yet, so the first applyPose() applies the display of the keyframe it
  // lands on.
  lastKeyframe_.assign(m.bones.size(), -1);
  keyframeHint_.assign(m.bones.size(), -1);

  // Bones the movement leaves alone go back to the setup pose on every step.
  const auto& bones = armature_.getBones();
  std::vector<char> animated(bones.size(), 0);
  for (const MovementBoneData& timeline : m.bones) animated[static_cast<std::size_t>(timeline.boneIndex)] = 1;
  restingBones_.clear();
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (!animated[i]) restingBones_.push_back(i);

  // The blend starts from whatever the bones show now.
  const int blendFrames = durationTo < 0 ? m.durationTo : durationTo;
  // Zero blend frames mean no blend: the elapsed time is never below the total, and the movement's
  // pose applies at full weight.
  blendTotal_ = static_cast<double>(blendFrames);
  blendElapsed_ = 0.0;
  blendFrom_.resize(bones.size());
  for (std::size_t i = 0; i < bones.size(); ++i) blendFrom_[i] = bones[i]->getAnimatedPose();
  // Takes effect before the next step. With a blend the weight is 0, so poses stay where they
  // were; without one the bones jump to the first frame.
  applyPose();
}

// The bones keep the pose they last had. A START still pending is dropped, and a step in progress
// ends when it sees the new generation.
void ArmatureAnimation::stop() {
  ++generation_;
  active_ = false;
  paused_ = false;
  complete_ = false;
  startPending_ = false;
  blendTotal_ = blendElapsed_ = 0.0;
}

void ArmatureAnimation::pause() {
  if (active_) paused_ = true;
}

void ArmatureAnimation::resume() { paused_ = false; }

// Zero, negative and non-finite values all become 0, which holds the playhead still.
void ArmatureAnimation::setSpeedScale(float scale) { speedScale_ = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f; }

// Returns false when the callback started or stopped a movement. The caller must then return
// without touching the playhead, which now belongs to the new state.
bool ArmatureAnimation::emitMovementEvent(MovementEventType type) {
  const unsigned generation = generation_;
  if (movementCallback_) {
    // A copy: the callback may replace itself.
    MovementEventCallback callback = movementCallback_;
    const std::string name = movement()->name;
    callback(&armature_, type, name);
  }
  return generation == generation_;
}

// Fires the events not yet reported up to and including this frame, in stored order. Returns false
// when a callback changed the movement.
bool ArmatureAnimation::fireEventsUpTo(double frame) {
  const MovementData* m = movement();
  const unsigned generation = generation_;
  while (eventCursor_ < m->events.size() && static_cast<double>(m->events[eventCursor_].frame) <= frame) {
    // The cursor moves on before the callback runs, because play() inside the callback resets it
    // to 0.
    const FrameEventData& event = m->events[eventCursor_++];
    if (!frameCallback_) continue;
    FrameEventCallback callback = frameCallback_;
    Bone* bone = event.boneIndex >= 0 ? armature_.getBones()[static_cast<std::size_t>(event.boneIndex)].get() : nullptr;
    const std::string name = event.name;  // the data outlives the call; the name is copied for the callee
    callback(bone, name, event.frame, static_cast<int>(std::floor(frame_)));
    if (generation != generation_) return false;
    m = movement();
  }
  return true;
}

void ArmatureAnimation::advance(float dt) {
  if (!active_ || paused_ || complete_) return;
  const MovementData* m = movement();
  if (!m) return;
  if (startPending_) {
    startPending_ = false;
    if (!emitMovementEvent(MovementEventType::START)) return;
  }
  // A negative or non-finite step counts as zero time.
  const double seconds = std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) : 0.0;
  // Played frames (the blend runs at the movement's rate, unstretched).
  double played = seconds * speedScale_ * m->frameRate;
  // The playhead stands still during the blend and no frame events fire.
  if (blendElapsed_ < blendTotal_) {
    blendElapsed_ += played;
    if (blendElapsed_ < blendTotal_) {
      applyPose();
      return;
    }
    // What is left of the step goes to the movement: with a blend of 4 frames, 3 already done and
    // 3 more played, 2 carry over.
    played = blendElapsed_ - blendTotal_;
  }
  frame_ += played * timeScale_;

  const double duration = static_cast<double>(m->duration);
  // Capped at the duration, so the events of this pass fire before the end is reported and those
  // of the next pass wait for it.
  if (!fireEventsUpTo(std::min(frame_, duration))) return;
  int loops = 0;
  // One long step can cross the end several times. With a duration of 10 and the playhead at 23,
  // LOOP_COMPLETE is sent twice, each pass fires its own events, and the playhead ends at 3.
  while (frame_ >= duration) {
    if (!loop_) {
      frame_ = duration;
      // State and pose are final before COMPLETE is sent, so the callback sees the last frame and
      // may start another movement; in that case onMovementFinished() is skipped.
      complete_ = true;
      applyPose();
      if (!emitMovementEvent(MovementEventType::COMPLETE)) return;
      armature_.onMovementFinished();
      return;
    }
    frame_ -= duration;
    // Limits the callbacks after a huge step: once the cap is reached, the remaining whole passes
    // are skipped and only the remainder is kept.
    if (++loops >= kMaxLoopsPerStep) frame_ = std::fmod(frame_, duration);
    eventCursor_ = 0;
    lastKeyframe_.assign(m->bones.size(), -1);  // keyframe displays apply again on the new pass
    if (!emitMovementEvent(MovementEventType::LOOP_COMPLETE)) return;
    if (!fireEventsUpTo(std::min(frame_, duration))) return;
  }
  applyPose();
}

// Samples each timeline at the playhead and writes the poses to the bones, mixed with the recorded
// ones while a blend runs.
void ArmatureAnimation::applyPose() {
  const MovementData* m = movement();
  if (!m) return;
  const auto& bones = armature_.getBones();
  const bool blending = blendElapsed_ < blendTotal_;
  const float blend = blending ? static_cast<float>(blendElapsed_ / blendTotal_) : 1.0f;

  for (std::size_t t = 0; t < m->bones.size(); ++t) {
    const MovementBoneData& timeline = m->bones[t];
    Bone& bone = *bones[static_cast<std::size_t>(timeline.boneIndex)];
    const TimelineSample sample =
        sampleTimeline(timeline.frames, frame_, m->tweenEasing, easingOverride_, keyframeHint_[t]);
    // Handed back to the sampler on the next step as its starting hint.
    keyframeHint_[t] = sample.keyframe;
    const FrameData& key = timeline.frames[static_cast<std::size_t>(sample.keyframe)];
    BonePose pose = sample.pose;
    if (blending) pose = BonePose::lerp(blendFrom_[static_cast<std::size_t>(timeline.boneIndex)], pose, blend);
    // Only the pose is blended; the z of the keyframe applies at once.
    bone.setAnimatedPose(pose, key.z);
    // A keyframe's display is applied when the timeline reaches that keyframe, not again on every
    // step.
    if (sample.keyframe != lastKeyframe_[t]) {
      lastKeyframe_[t] = sample.keyframe;
      if (key.hasDisplayIndex) bone.applyAnimatedDisplay(key.displayIndex);
    }
  }
  // Bones without a timeline blend to a default pose, which adds nothing to their setup, and then
  // stay there.
  for (const std::size_t i : restingBones_) {
    const BonePose rest = blending ? BonePose::lerp(blendFrom_[i], BonePose{}, blend) : BonePose{};
    bones[i]->setAnimatedPose(rest, 0);
  }
  // Without this, updateBoneTransforms() would return early and the bones would be drawn in their
  // old places.
  armature_.markTransformsDirty();
}

}  // namespace engine
