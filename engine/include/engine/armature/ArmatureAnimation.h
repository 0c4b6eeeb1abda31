// ArmatureAnimation: the movement player of one armature. It runs one named
// movement at a time (looping or once, eased between keyframes, blended in
// from the previous pose), poses the bones, and reports movement and frame
// events. Callbacks may play another movement, stop, remove or release the
// armature: the player notices and drops the rest of the old step.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/armature/BonePose.h"

namespace engine {

class Armature;
class Bone;

enum class MovementEventType {
  START,          // a movement began (reported by the first step after play)
  COMPLETE,       // a movement played once reached its end; its last pose holds
  LOOP_COMPLETE,  // a looping movement finished one pass
};

class ArmatureAnimation {
 public:
  using MovementEventCallback =
      std::function<void(Armature* armature, MovementEventType type, const std::string& movementName)>;
  using FrameEventCallback =
      std::function<void(Bone* bone, const std::string& event, int originFrame, int currentFrame)>;

  // play() arguments that mean "as the movement says".
  static constexpr int kFromMovement = -1;
  static constexpr int kEasingFromMovement = 10000;  // the same, for the easing argument
  // A step long enough for more loops than this drops the surplus passes.
  static constexpr int kMaxLoopsPerStep = 8;

  explicit ArmatureAnimation(Armature& armature);
  ArmatureAnimation(const ArmatureAnimation&) = delete;
  ArmatureAnimation& operator=(const ArmatureAnimation&) = delete;

  // Starts movement `name` from its first frame (an unknown name is logged
  // and changes nothing). durationTo: frames to blend from the current pose
  // to the first frame; durationTween: frames the whole movement is stretched
  // to; loop: > 0 loops, 0 plays once; tweenEasing: 0..13 replaces every
  // keyframe's easing. -1 (and 10000 for the easing) keep the movement's own
  // values. Playing also ends a pause.
  void play(const std::string& name, int durationTo = kFromMovement, int durationTween = kFromMovement,
            int loop = kFromMovement, int tweenEasing = kFromMovement);
  // The same by position in the file; an index out of range is logged.
  void playWithIndex(int index, int durationTo = kFromMovement, int durationTween = kFromMovement,
                     int loop = kFromMovement, int tweenEasing = kFromMovement);
  // Ends the movement where it is, without an event; the pose holds.
  void stop();
  // Holds the playhead (the pose stays) until resume() or play().
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  // Multiplies the playback rate; 1 is the movement's frame rate. Negative
  // or non-finite values are taken as 0.
  void setSpeedScale(float scale);
  float getSpeedScale() const { return speedScale_; }

  // The movement playing (or paused); "" when none, after stop() and once a
  // movement played once has completed.
  const std::string& getCurrentMovementID() const;
  int getMovementCount() const;
  bool hasMovement(const std::string& name) const;
  std::vector<std::string> getMovementNames() const;
  // A movement is running: started, neither stopped, paused nor complete.
  bool isPlaying() const { return active_ && !paused_ && !complete_; }
  // The last movement played once and reached its end.
  bool isComplete() const { return complete_; }
  // The playhead in movement frames (0 while blending in).
  float getCurrentFrame() const { return static_cast<float>(frame_); }
  bool isBlending() const { return active_ && blendElapsed_ < blendTotal_; }

  void setMovementEventCallFunc(MovementEventCallback callback) { movementCallback_ = std::move(callback); }
  // Events are reported with the bone they name, or null.
  void setFrameEventCallFunc(FrameEventCallback callback) { frameCallback_ = std::move(callback); }

 private:
  friend class Armature;
  void setAnimationData(std::shared_ptr<const AnimationData> data);
  // One step of dt seconds (Armature::update).
  void advance(float dt);
  // Poses every bone for the playhead (and the blend in progress).
  void applyPose();
  // Reports the events with frames up to `frame` not yet reported; false
  // when a callback replaced or stopped the movement.
  bool fireEventsUpTo(double frame);
  bool emitMovementEvent(MovementEventType type);
  const MovementData* movement() const;

  Armature& armature_;
  std::shared_ptr<const AnimationData> data_;
  int movementIndex_ = -1;
  bool active_ = false;
  bool paused_ = false;
  bool complete_ = false;
  bool startPending_ = false;
  bool loop_ = false;
  int easingOverride_ = kTweenEasingInherit;
  double frame_ = 0.0;
  double timeScale_ = 1.0;  // movement frames per played frame (durationTween)
  double blendTotal_ = 0.0, blendElapsed_ = 0.0;
  std::vector<BonePose> blendFrom_;  // per bone, the pose when play() was called
  std::vector<int> lastKeyframe_;    // per timeline, the keyframe whose display and z are applied
  std::vector<int> keyframeHint_;    // per timeline, the keyframe sampled last (speeds the next search)
  std::vector<std::size_t> restingBones_;  // bones the movement has no timeline for
  std::size_t eventCursor_ = 0;
  unsigned generation_ = 0;          // bumped by play() and stop()
  float speedScale_ = 1.0f;
  MovementEventCallback movementCallback_;
  FrameEventCallback frameCallback_;
};

}  // namespace engine
