// Armature: a skeletal-animation node. It builds its bones from registered
// armature data (ArmatureDataManager), plays the data's movements through its
// ArmatureAnimation, and draws each bone's current display as one quad in
// bone z order. Its content size is the box of the setup pose's displays,
// with the anchor placed so that the node's position is the armature's
// origin; scale, rotation, colour and opacity of the node apply on top.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class Armature : public Node {
 public:
  // The armature registered as `name`; null, logged, for an unknown name.
  static Armature* create(const std::string& name);

  Armature();
  ~Armature() override;
  const char* getClassName() const override { return "Armature"; }
  std::string getDescription() const override;

  using Node::init;
  // Builds the bones of the armature `name`, gives the node its content size
  // and schedules its per-frame update. False (logged) for an unknown name
  // or a second call.
  virtual bool init(const std::string& name);

  // The armature data's name (the node's name is set to it too).
  const std::string& getArmatureName() const;
  const std::shared_ptr<const ArmatureData>& getArmatureData() const { return data_; }
  // The bone `name`, or null.
  Bone* getBone(const std::string& name) const;
  const std::vector<RefPtr<Bone>>& getBones() const { return bones_; }

  ArmatureAnimation& getAnimation() { return animation_; }
  const ArmatureAnimation& getAnimation() const { return animation_; }

  // When on, the armature removes itself from its parent (with cleanup) once
  // a movement played once completes, after the COMPLETE callback.
  void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

  // Advances the animation by dt seconds. Scheduled every frame; may also be
  // called directly (the battle steps the hero a second time).
  void update(float dt) override;
  void draw(DrawContext& context, const AffineTransform& worldTransform) override;

  // The box of the displays in the current pose, in armature space (the
  // setup pose's box is the content size).
  Rect getPoseBox() const;
  // Armature space (origin at the node's position) to the node's own space
  // (origin at the content box's bottom-left).
  AffineTransform getArmatureToNodeTransform() const;

 private:
  friend class Bone;
  friend class ArmatureAnimation;

  void markTransformsDirty() { transformsDirty_ = true; }
  void markDrawOrderDirty() { drawOrderDirty_ = true; }
  // Brings every bone's armature transform up to date.
  void updateBoneTransforms() const;
  void updateDrawOrder() const;
  // Called by the animation after COMPLETE.
  void onMovementFinished();
  // The box of every shown display through each bone's armature transform.
  Rect displayBox() const;

  std::shared_ptr<const ArmatureData> data_;
  std::vector<RefPtr<Bone>> bones_;  // in data order: parents first
  ArmatureAnimation animation_;
  Vec2 boxOrigin_;                   // setup box's bottom-left in armature space
  bool autoRemoveOnFinish_ = false;
  mutable bool transformsDirty_ = true;
  mutable bool drawOrderDirty_ = true;
  mutable std::vector<int> drawOrder_;  // bone indices by (z, data order)
};

}  // namespace engine
