// Bone: display changes, pose offsets and transform queries.
#include "engine/armature/Bone.h"

#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

Bone::Bone(Armature* armature, std::shared_ptr<const ArmatureData> data, int index)
    : armature_(armature), data_(std::move(data)), index_(index) {
  // `this->` is needed: the parameter `data` hides the member function and has already been moved
  // from.
  displayIndex_ = this->data().displayIndex;
}

Bone::~Bone() = default;

// A bone may still be held after this: the methods here test armature_, and the transform queries
// return the last transform known.
void Bone::detach() {
  armature_ = nullptr;
  parent_ = nullptr;
}

void Bone::setRotationOffset(float radians) {
  if (!std::isfinite(radians)) return;
  rotationOffset_ = radians;
  if (armature_) armature_->markTransformsDirty();
}

void Bone::changeDisplayWithIndex(int index, bool force) {
  const int count = static_cast<int>(data().displays.size());
  if (index < -1 || index >= count) {
    WF_LOG_WARN("armature", "bone '%s' has no display %d (it has %d)", getName().c_str(), index, count);
    return;
  }
  // A forced display holds against applyAnimatedDisplay() until a later valid call passes force as
  // false. An index out of range changes neither the display nor this flag.
  displayForced_ = force;
  showDisplay(index);
}

void Bone::applyAnimatedDisplay(int index) {
  if (!displayForced_) showDisplay(index);
}

void Bone::showDisplay(int index) {
  if (index == displayIndex_) return;
  displayIndex_ = index;
  // The cached frame belongs to the old display; getDisplayFrame() looks up the new one when
  // asked.
  frame_.reset();
}

const DisplayData* Bone::getDisplay() const {
  if (displayIndex_ < 0) return nullptr;
  return &data().displays[static_cast<std::size_t>(displayIndex_)];
}

SpriteFrame* Bone::getDisplayFrame() const {
  if (frame_) return frame_.get();
  const DisplayData* display = getDisplay();
  if (!display || display->type != DisplayData::Type::Frame) return nullptr;
  // Not remembered when missing: the sheet may still be on its way.
  frame_.reset(SpriteFrameCache::getInstance()->findSpriteFrame(display->frameName));
  return frame_.get();
}

void Bone::setAnimatedPose(const BonePose& pose, int zOffset) {
  pose_ = pose;
  // Only a changed z offset marks the draw order, so ordinary pose updates do not.
  if (zOffset != zOffset_) {
    zOffset_ = zOffset;
    if (armature_) armature_->markDrawOrderDirty();
  }
}

AffineTransform Bone::getArmatureTransform() const {
  // Pending changes, such as a new rotation offset, are worked in before the stored transform is
  // read.
  if (armature_) armature_->updateBoneTransforms();
  return armatureTransform_;
}

AffineTransform Bone::getWorldTransform() const {
  if (!armature_) return armatureTransform_;
  // Applied from the inside out: bone to armature, armature to its node, node to world.
  return getArmatureTransform()
      .concat(armature_->getArmatureToNodeTransform())
      .concat(armature_->getNodeToWorldTransform());
}

Vec2 Bone::convertToWorldSpace(const Vec2& bonePoint) const { return getWorldTransform().applyToPoint(bonePoint); }

}  // namespace engine
