// Bone: one joint of a live armature. It is not a scene node: the armature
// owns its bones, poses them from the running movement, composes their
// transforms down the chain (a general affine map, so mirrored and skewed
// parents carry through) and draws their displays in bone z order. Game code
// reads a bone's world position (where shots start), turns it on top of the
// animation and swaps the picture it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/armature/ArmatureData.h"
#include "engine/armature/BonePose.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Vec2.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Armature;

class Bone : public Ref {
 public:
  // Made by the armature for the bone `index` of `data`.
  Bone(Armature* armature, std::shared_ptr<const ArmatureData> data, int index);
  ~Bone() override;

  const std::string& getName() const { return data().name; }
  int getIndex() const { return index_; }
  const BoneData& getBoneData() const { return data(); }
  // Null for a root bone, and once the armature is gone.
  Bone* getParentBone() const { return parent_; }
  // Null once the armature is gone (a bone kept alive past it).
  Armature* getArmature() const { return armature_; }

  // ---- pose ----
  // A turn on top of the animated pose, in radians, counter-clockwise in the
  // parent bone's space (a mirrored ancestor mirrors it on screen). Kept
  // across movements until set again.
  void setRotationOffset(float radians);
  float getRotationOffset() const { return rotationOffset_; }
  // The offsets from the setup pose the running movement gives this bone.
  const BonePose& getAnimatedPose() const { return pose_; }
  // Setup z plus the movement's offset.
  int getZOrder() const { return data().z + zOffset_; }

  // ---- display ----
  // Shows display `index` of the bone's list; -1 shows nothing. With `force`
  // the bone keeps it: the movements' keyframes no longer change the display
  // until changeDisplayWithIndex is called again without force. An index
  // outside the list is refused with a log line.
  void changeDisplayWithIndex(int index, bool force);
  int getDisplayIndex() const { return displayIndex_; }
  bool isDisplayForced() const { return displayForced_; }
  // The display shown now, or null when the bone shows nothing.
  const DisplayData* getDisplay() const;
  // The sprite frame of the display shown now, from the sprite-frame cache;
  // null for an empty display or a frame not loaded (yet).
  SpriteFrame* getDisplayFrame() const;

  // Multiplies the drawn opacity (with the armature's and the keyframes').
  void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
  std::uint8_t getOpacity() const { return opacity_; }
  // A hidden bone draws nothing; its children still draw.
  void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }

  // ---- transforms ----
  // Bone space to armature space: the armature node's position is the
  // armature-space origin, its scale and rotation apply on top.
  AffineTransform getArmatureTransform() const;
  // Bone space to world space, through the armature node and its ancestors.
  AffineTransform getWorldTransform() const;
  Vec2 convertToWorldSpace(const Vec2& bonePoint) const;
  // The bone's origin in world space.
  Vec2 getWorldPosition() const { return convertToWorldSpace(Vec2::ZERO); }

 private:
  friend class Armature;
  friend class ArmatureAnimation;

  const BoneData& data() const { return data_->bones[static_cast<std::size_t>(index_)]; }
  // From the running movement: keyframes change the display unless forced.
  void setAnimatedPose(const BonePose& pose, int zOffset);
  void applyAnimatedDisplay(int index);
  void showDisplay(int index);
  // The armature goes away first.
  void detach();

  Armature* armature_;
  std::shared_ptr<const ArmatureData> data_;
  int index_;
  Bone* parent_ = nullptr;

  BonePose pose_;
  int zOffset_ = 0;
  float rotationOffset_ = 0.0f;
  int displayIndex_ = -1;
  bool displayForced_ = false;
  std::uint8_t opacity_ = 255;
  bool visible_ = true;
  AffineTransform armatureTransform_;  // kept up to date by the armature
  mutable RefPtr<SpriteFrame> frame_;  // resolved for displayIndex_
};

}  // namespace engine
