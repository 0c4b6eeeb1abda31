// Armature: bone set-up, the bone transform chain and drawing.
#include "engine/armature/Armature.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/DrawContext.h"

namespace engine {

// Builds a node from named skeleton data and draws it as one textured quad per visible bone.
// init() creates the bones and sizes the node from the setup pose; after that update() advances
// the animation, which writes poses into the bones and marks the transforms dirty. Drawing
// recomputes bone transforms and draw order only when their flags are set, then combines bone,
// armature and node transforms for each quad.
Armature* Armature::create(const std::string& name) {
  auto* armature = new (std::nothrow) Armature();
  if (armature && armature->init(name)) {
    armature->autorelease();
    return armature;
  }
  delete armature;
  return nullptr;
}

Armature::Armature() : animation_(*this) {}

Armature::~Armature() {
  // A bone kept alive past its armature must not reach back into it.
  for (const RefPtr<Bone>& bone : bones_) bone->detach();
}

std::string Armature::getDescription() const {
  return Node::getDescription() + " movement=\"" + animation_.getCurrentMovementID() + "\"";
}

// Succeeds at most once per armature. A failed lookup leaves data_ empty, so init() can be tried
// again with another name.
bool Armature::init(const std::string& name) {
  if (data_) {
    WF_LOG_ERROR("armature", "armature '%s' is already set up; '%s' refused", data_->name.c_str(), name.c_str());
    return false;
  }
  ArmatureDataManager* manager = ArmatureDataManager::getInstance();
  std::shared_ptr<const ArmatureData> data = manager->getArmatureData(name);
  if (!data) {
    WF_LOG_ERROR("armature", "no armature named '%s' is loaded", name.c_str());
    return false;
  }
  data_ = data;
  setName(name);
  bones_.reserve(data->bones.size());
  for (std::size_t i = 0; i < data->bones.size(); ++i) {
    auto bone = RefPtr<Bone>::adopt(new Bone(this, data, static_cast<int>(i)));
    const int parent = data->bones[i].parentIndex;
    // Relies on the data listing parents before their children: only bones already pushed can be
    // looked up here. updateBoneTransforms() depends on the same order.
    if (parent >= 0) bone->parent_ = bones_[static_cast<std::size_t>(parent)].get();
    bones_.push_back(std::move(bone));
  }
  animation_.setAnimationData(manager->getAnimationData(name));

  // The setup box gives the node its size; the anchor keeps the armature's
  // origin on the node's position.
  const Rect box = displayBox();
  // With a setup box at (-50, -10) sized 100 by 200, the anchor becomes (0.5, 0.05), which is
  // where the armature's origin lies inside the box. A side of zero length gets origin and anchor
  // 0, avoiding a division by zero.
  boxOrigin_ = Vec2(box.size.width > 0.0f ? box.origin.x : 0.0f, box.size.height > 0.0f ? box.origin.y : 0.0f);
  setContentSize(box.size);
  setAnchorPoint(Vec2(box.size.width > 0.0f ? -boxOrigin_.x / box.size.width : 0.0f,
                      box.size.height > 0.0f ? -boxOrigin_.y / box.size.height : 0.0f));
  scheduleUpdate();
  return true;
}

const std::string& Armature::getArmatureName() const {
  static const std::string kNone;
  return data_ ? data_->name : kNone;
}

// Returns null for an unknown name and for an armature that was not set up.
Bone* Armature::getBone(const std::string& name) const {
  if (!data_) return nullptr;
  const int index = data_->findBone(name);
  return index < 0 ? nullptr : bones_[static_cast<std::size_t>(index)].get();
}

void Armature::update(float dt) {
  RefPtr<Armature> keep(this);  // a callback may drop the last reference
  animation_.advance(dt);
}

// Called by the animation as its last act after a movement completes, since removal may drop the
// parent's reference to this armature.
void Armature::onMovementFinished() {
  if (autoRemoveOnFinish_ && getParent()) removeFromParentAndCleanup(true);
}

AffineTransform Armature::getArmatureToNodeTransform() const {
  // Moves the lower left corner of the setup box to the node's (0, 0). For a box origin of (-50,
  // -10), the armature's origin lands at (50, 10). The shift stays fixed while the pose changes.
  return AffineTransform::translation(-boxOrigin_.x, -boxOrigin_.y);
}

// Setup values and animated pose are combined here: positions and rotations add, scales multiply.
// It must run before any armatureTransform_ is read, and does nothing while the cached results are
// current.
void Armature::updateBoneTransforms() const {
  if (!transformsDirty_) return;
  for (const RefPtr<Bone>& bone : bones_) {
    const BoneData& d = bone->data();
    const BonePose& pose = bone->pose_;
    // The offset is held in radians, the other two terms in degrees.
    const float degrees = d.rotation + pose.rotation - radiansToDegrees(bone->rotationOffset_);
    const float radians = degreesToRadians(degrees);
    const float sine = std::sin(radians), cosine = std::cos(radians);
    const float sx = d.scaleX * pose.scaleX, sy = d.scaleY * pose.scaleY;
    // Clockwise rotation, as nodes turn.
    const AffineTransform local(cosine * sx, -sine * sx, sine * sy, cosine * sy, d.position.x + pose.x,
                                d.position.y + pose.y);
    // The bone's own transform applies first, then its parent's, which this pass has already
    // computed because parents come earlier in the list.
    bone->armatureTransform_ = bone->parent_ ? local.concat(bone->parent_->armatureTransform_) : local;
  }
  transformsDirty_ = false;
}

void Armature::updateDrawOrder() const {
  if (!drawOrderDirty_) return;
  drawOrder_.resize(bones_.size());
  for (std::size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i] = static_cast<int>(i);
  // Bones of equal z keep their order in the data, so they do not swap places between sorts.
  std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [this](int a, int b) {
    return bones_[static_cast<std::size_t>(a)]->getZOrder() < bones_[static_cast<std::size_t>(b)]->getZOrder();
  });
  drawOrderDirty_ = false;
}

namespace {

// Where a display's frame rectangle lies in bone space.
Rect displayRect(const DisplayData& display, const Size& size) {
  // The anchor is a fraction of the size: with offset 10, anchor 0.5 and width 40, the rectangle
  // runs from -10 to 30.
  return Rect(display.offset.x - display.anchor.x * size.width, display.offset.y - display.anchor.y * size.height,
              size.width, size.height);
}

}  // namespace

// Joins the rectangles of all bones that show a frame, hidden bones included. It uses the size
// stored in the data, so no texture is needed. With no such bone the result is a default Rect.
Rect Armature::displayBox() const {
  updateBoneTransforms();
  bool any = false;
  Rect box;
  for (const RefPtr<Bone>& bone : bones_) {
    const DisplayData* display = bone->getDisplay();
    if (!display || display->type != DisplayData::Type::Frame) continue;
    const Rect r = bone->armatureTransform_.applyToRect(displayRect(*display, display->frameSize));
    // The first rectangle replaces the default box instead of being joined to it, which could
    // stretch the result to the origin.
    box = any ? box.unionWithRect(r) : r;
    any = true;
  }
  return box;
}

Rect Armature::getPoseBox() const { return displayBox(); }

void Armature::draw(DrawContext& context, const AffineTransform& worldTransform) {
  if (bones_.empty()) return;
  updateBoneTransforms();
  updateDrawOrder();
  // Applied from left to right: armature space to node space, then to the world.
  const AffineTransform toWorld = getArmatureToNodeTransform().concat(worldTransform);
  const Color3B color = getDisplayedColor();
  const float nodeAlpha = static_cast<float>(getDisplayedOpacity()) / 255.0f;
  for (int index : drawOrder_) {
    const Bone& bone = *bones_[static_cast<std::size_t>(index)];
    if (!bone.visible_) continue;
    const DisplayData* display = bone.getDisplay();
    if (!display || display->type != DisplayData::Type::Frame) continue;
    SpriteFrame* frame = bone.getDisplayFrame();
    if (!frame || !frame->getTexture()) continue;
    // Node, bone and pose opacity multiply. A node at 255, a bone at 128 and a pose at 127.5 give
    // about 0.251, drawn as 64.
    const float alpha = nodeAlpha * (static_cast<float>(bone.opacity_) / 255.0f) * (bone.pose_.opacity / 255.0f);
    const auto a = static_cast<std::uint8_t>(std::lround(clampf(alpha, 0.0f, 1.0f) * 255.0f));
    // A quad that rounds to fully transparent is not submitted.
    if (a == 0) continue;

    // The trimmed region sits inside the untrimmed rectangle at its offset.
    const Rect& region = frame->getRect();
    Size original = frame->getOriginalSize();
    // A frame without an untrimmed size is treated as not trimmed.
    if (original.width <= 0.0f || original.height <= 0.0f) original = region.size;
    const Rect placed = displayRect(*display, original);
    // The frame's offset is measured from centre to centre. With 100 untrimmed, 60 trimmed and an
    // offset of 5, the region starts 20 + 5 = 25 right of the untrimmed edge.
    const float left = placed.origin.x + (original.width - region.size.width) * 0.5f + frame->getOffset().x;
    const float bottom = placed.origin.y + (original.height - region.size.height) * 0.5f + frame->getOffset().y;

    QuadCommand quad;
    quad.texture = frame->getTexture();
    quad.source = region;
    quad.sourceRotated = frame->isRotated();
    // The quad's corner is placed in bone space first, then carried through the bone, the armature
    // and the node.
    quad.transform = AffineTransform::translation(left, bottom).concat(bone.armatureTransform_).concat(toWorld);
    quad.size = region.size;
    quad.color = Color4B(color, a);
    context.drawQuad(quad);
  }
}

}  // namespace engine
