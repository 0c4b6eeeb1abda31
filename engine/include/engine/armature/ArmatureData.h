// ArmatureData and AnimationData: the checked, immutable contents of one
// armature description (".ExportJson") — the skeleton in its setup pose and
// its named movements. Live armatures share these through shared_ptr, so
// unloading a file never pulls the data from under a running animation.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

// One picture a bone can show, or an empty slot that shows nothing.
struct DisplayData {
  enum class Type { Frame, Empty };
  Type type = Type::Empty;
  std::string frameName;          // sprite-frame name (Frame only)
  Vec2 anchor{0.5f, 0.5f};        // fraction of the frame's untrimmed size placed on the bone
  Vec2 offset;                    // the anchor's place in bone space
  Size frameSize;                 // untrimmed size from the sheet (bounding boxes without textures)
};

// A bone in its setup pose, relative to its parent bone (or the armature).
struct BoneData {
  std::string name;
  std::string parent;             // "" for a root bone
  int parentIndex = -1;           // into ArmatureData::bones; parents come first
  Vec2 position;
  float rotation = 0.0f;          // clockwise degrees, like node rotation
  float scaleX = 1.0f, scaleY = 1.0f;
  int z = 0;                      // draw order among the armature's bones
  std::vector<DisplayData> displays;
  int displayIndex = -1;          // shown in the setup pose; -1 = nothing
};

struct ArmatureData {
  std::string name;
  // Sorted so that every parent precedes its children (file order otherwise).
  std::vector<BoneData> bones;

  // Index of the bone `name`, or -1.
  int findBone(const std::string& name) const;
};

// Easing of a keyframe segment: -1 holds the value (step), 0 is linear,
// 1..kMaxTweenEasing pick the curves of TweenEasing.h.
inline constexpr int kTweenEasingStep = -1;
inline constexpr int kTweenEasingLinear = 0;
inline constexpr int kMaxTweenEasing = 13;
// A keyframe without its own easing uses the movement's.
inline constexpr int kTweenEasingInherit = -2;

// Offsets from the setup pose at one frame of a movement.
struct FrameData {
  int frame = 0;
  float x = 0.0f, y = 0.0f;       // added to the setup position
  float rotation = 0.0f;          // added, clockwise degrees
  float scaleX = 1.0f, scaleY = 1.0f;  // multiplied
  float opacity = 255.0f;         // 0..255, multiplied into the bone's opacity
  int z = 0;                      // added to the setup z (held, not tweened)
  bool hasDisplayIndex = false;   // the keyframe changes the display
  int displayIndex = -1;
  int tweenEasing = kTweenEasingInherit;  // of the segment starting here
};

// The keyframes of one bone in one movement, sorted by frame.
struct MovementBoneData {
  int boneIndex = -1;
  std::vector<FrameData> frames;
};

struct FrameEventData {
  int frame = 0;
  std::string name;
  int boneIndex = -1;             // the bone reported with the event, or -1
};

struct MovementData {
  std::string name;
  int duration = 1;               // frames
  float frameRate = 24.0f;        // frames per second at speed scale 1
  bool loop = true;
  int tweenEasing = kTweenEasingLinear;
  int durationTo = 0;             // blend frames from the previous pose
  std::vector<MovementBoneData> bones;
  std::vector<FrameEventData> events;  // sorted by frame, file order within a frame
};

struct AnimationData {
  std::string armatureName;
  std::vector<MovementData> movements;  // file order (playWithIndex)

  // Index of the movement `name`, or -1.
  int findMovement(const std::string& name) const;
};

}  // namespace engine
