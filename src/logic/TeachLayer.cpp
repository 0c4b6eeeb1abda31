// The tutorial overlay: its step layouts, the dimming with a hole, the arrow,
// the tips box, the touch filter and the profile's tutorial position.
#include "logic/TeachLayer.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/action/MoveActions.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/math/Color.h"
#include "engine/math/MathUtil.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"

namespace {

constexpr const char* kTag = "TeachLayer";

constexpr const char* kArrowFrame = "icon/arrow.png";
constexpr const char* kTipsFrame = "icon/help_tips.png";
// The tips picture's centre cell: left and top caps, then the stretched part.
constexpr engine::Rect kTipsCapInsets(30, 30, 12, 14);
constexpr const char* kFont = "HanWangMingBlack";
constexpr float kFontSize = 30.0f;
constexpr engine::Size kLabelSize(256, 32);
// The art's outline brown, readable on the cream tips box.
constexpr engine::Color3B kTextColor(0x2A, 0x1A, 0x14);
// Shown only until the first step is laid out.
constexpr const char* kPlaceholderText = "click up button!!!";
// Above the dimming, which keeps the default z-order.
constexpr int kOverlayZOrder = 50;
constexpr std::uint8_t kDimOpacity = 200;
constexpr int kCircleVertices = 100;
constexpr float kBobSeconds = 0.5f;
constexpr float kBobDistance = 20.0f;

// Where a hole's x is measured from: most controls sit relative to the
// window's middle, which moves on wider screens; a few hug the left edge.
enum class XFrom { Middle, Left };

// One shown step. A rectangle hole is (x, y, width, height) with (x, y) its
// lower-left corner; a circle hole is (x, y) its centre and width its radius.
// The tips box is centred at the window's middle plus (tipsDx, tipsDy).
struct StepLayout {
  int step;
  int arrowDirection;
  int holeShape;
  XFrom xFrom;
  float x, y, width, height;
  float tipsWidth, tipsHeight;
  float tipsDx, tipsDy;
};

constexpr int R = TeachLayer::kHoleRect;
constexpr int C = TeachLayer::kHoleCircle;
constexpr XFrom M = XFrom::Middle;

// The controls each step points at, matched to the screens' layouts.
constexpr StepLayout kStepLayouts[] = {
    {12, TeachLayer::kArrowBelow, C, M, -139, 202, 57, 0, 300, 200, 0, 80},
    {22, TeachLayer::kArrowAbove, R, M, 36, 20, 102, 102, 300, 200, 0, 50},
    {23, TeachLayer::kArrowAbove, C, M, -53, 173, 42, 0, 300, 200, 230, 40},
    {31, TeachLayer::kArrowBelow, R, M, -450, 500, 92, 92, 300, 200, 0, 0},
    // Around the battle's second weapon icon (84 x 84 at (10, 323)).
    {41, TeachLayer::kArrowRight, R, XFrom::Left, 7, 320, 90, 90, 300, 200, 0, 0},
    {52, TeachLayer::kArrowAbove, R, M, 197, 19, 104, 104, 300, 200, 0, 0},
    {53, TeachLayer::kArrowAbove, C, M, -53, 173, 42, 0, 300, 200, 230, 40},
    {62, TeachLayer::kArrowAbove, R, M, -123, 19, 104, 104, 300, 200, 0, 0},
    {63, TeachLayer::kArrowAbove, C, M, -53, 173, 42, 0, 300, 200, 230, 40},
    {71, TeachLayer::kArrowAbove, R, M, 151, 118, 72, 72, 400, 200, 0, 100},
    {81, TeachLayer::kArrowLeft, R, M, 170, 302, 92, 92, 400, 200, -150, 30},
    {91, TeachLayer::kArrowAbove, R, M, -260, 302, 92, 92, 400, 200, 100, 30},
};

const StepLayout* findLayout(int step) {
  for (const StepLayout& layout : kStepLayouts)
    if (layout.step == step) return &layout;
  return nullptr;
}

// The arrow picture points right with its tip at its anchor; each direction
// turns it (clockwise) to point at the hole, and bobs it away and back.
struct ArrowPose {
  float rotation;
  engine::Vec2 bob;
};

constexpr ArrowPose kArrowPoses[] = {
    {0.0f, {-kBobDistance, 0.0f}},    // left of the hole
    {180.0f, {kBobDistance, 0.0f}},   // right of the hole
    {90.0f, {0.0f, kBobDistance}},    // above the hole
    {270.0f, {0.0f, -kBobDistance}},  // below the hole
};

// The script entry of `step`, or null.
const UNewPlayerGuide* findGuide(int step) {
  for (const UNewPlayerGuide& guide : Game::getInstance()->playerGuides)
    if (guide.sn == step) return &guide;
  return nullptr;
}

// Lives for the process unless released, so nothing runs at static destruction.
TeachLayer*& instanceSlot() {
  static TeachLayer* instance = nullptr;
  return instance;
}

}  // namespace

TeachLayer* TeachLayer::getInstance() {
  TeachLayer*& instance = instanceSlot();
  if (!instance) {
    auto* layer = new (std::nothrow) TeachLayer();
    if (layer && !layer->init()) {
      delete layer;
      layer = nullptr;
    }
    WF_ASSERT(layer != nullptr, "TeachLayer init failed");
    instance = layer;  // its one reference, held until TeachLayerRelease()
  }
  return instance;
}

void TeachLayer::TeachLayerRelease() {
  TeachLayer*& instance = instanceSlot();
  if (!instance) return;
  TeachLayer* layer = instance;
  instance = nullptr;
  layer->release();
}

TeachLayer::~TeachLayer() = default;

bool TeachLayer::init() {
  if (!Layer::init()) return false;
  currentStep_ = Player::getInstance()->getGuideSN();
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);

  const engine::Size window = engine::Director::getInstance()->getVisibleSize();

  arrow_ = engine::Sprite::createWithSpriteFrameName(kArrowFrame);
  if (!arrow_) {
    // The sheet lacks the frame (logged by the cache): keep the rest working.
    WF_LOG_ERROR(kTag, "sprite frame \"%s\" missing: the tutorial shows no arrow", kArrowFrame);
    arrow_ = engine::Sprite::create();
  }
  arrow_->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
  arrow_->setVisible(false);
  addChild(arrow_, kOverlayZOrder);

  tipsBox_ = engine::Scale9Sprite::createWithSpriteFrameName(kTipsFrame, kTipsCapInsets);
  tipsBox_->setPosition(engine::Vec2(window.width / 2, window.height / 2));
  addChild(tipsBox_, kOverlayZOrder);

  label_ = engine::Label::create(kPlaceholderText, kFont, kFontSize, kLabelSize, engine::TextHAlignment::CENTER,
                                 engine::TextVAlignment::CENTER);
  label_->setColor(kTextColor);
  const engine::Size box = tipsBox_->getContentSize();
  label_->setPosition(engine::Vec2(box.width / 2, box.height / 2));
  tipsBox_->addChild(label_);

  dimming_ = engine::ClippingNode::create();
  dimLayer_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity));
  dimming_->addChild(dimLayer_);
  addChild(dimming_);
  return true;
}

void TeachLayer::onExit() {
  unregisterFromTouchDispatcher();
  Layer::onExit();
}

void TeachLayer::onVisibleSizeChanged(const engine::Size& from, const engine::Size& to) {
  Layer::onVisibleSizeChanged(from, to);
  // Holes sit relative to the window's middle and the screens re-dock their
  // controls: a hole left where it was may cover nothing.
  if (getParent() && isTouchEnabled()) ExcuteStep();
}

void TeachLayer::registerWithTouchDispatcher() {
  touchRegistration().registerTargeted(engine::Director::getInstance()->getTouchDispatcher(), this,
                                       kTouchPriority, true);
}

bool TeachLayer::onTouchBegan(engine::Touch* touch) { return !passesThroughHole(touch->getLocation()); }

void TeachLayer::onTouchMoved(engine::Touch* /*touch*/) {}

void TeachLayer::onTouchEnded(engine::Touch* /*touch*/) {}

bool TeachLayer::passesThroughHole(const engine::Vec2& location) const {
  switch (holeShape_) {
    case kHoleCircle: {
      const float dx = location.x - circleHole_.getMCenter().x;
      const float dy = location.y - circleHole_.getMCenter().y;
      const float r = circleHole_.getMRadius();
      return dx * dx + dy * dy <= r * r;
    }
    case kHoleRect:
      return rectHole_.getMinX() <= location.x && location.x <= rectHole_.getMaxX() &&
             rectHole_.getMinY() <= location.y && location.y <= rectHole_.getMaxY();
    default:
      return false;
  }
}

void TeachLayer::ExcuteStep() {
  // The window may have been resized since the layer was made.
  const engine::Size window = engine::Director::getInstance()->getVisibleSize();
  setContentSize(window);
  dimLayer_->changeWidthAndHeight(window.width, window.height);
  if (!applyStepLayout())
    WF_LOG_WARN(kTag, "step %d has no layout: the last hole is kept", currentStep_);
  buildStencil();
  placeArrow();
}

bool TeachLayer::applyStepLayout() {
  const StepLayout* layout = findLayout(currentStep_);
  if (!layout) return false;
  const engine::Size window = engine::Director::getInstance()->getVisibleSize();
  const float x = layout->xFrom == XFrom::Middle ? window.width / 2 + layout->x : layout->x;
  holeShape_ = layout->holeShape;
  if (holeShape_ == kHoleCircle) circleHole_ = Circle(engine::Vec2(x, layout->y), layout->width);
  else rectHole_ = engine::Rect(x, layout->y, layout->width, layout->height);
  arrowDirection_ = layout->arrowDirection;

  tipsBox_->setPreferredSize(engine::Size(layout->tipsWidth, layout->tipsHeight));
  tipsBox_->setPosition(engine::Vec2(window.width / 2 + layout->tipsDx, window.height / 2 + layout->tipsDy));
  label_->setString(getContent());
  label_->setPosition(engine::Vec2(layout->tipsWidth / 2, layout->tipsHeight / 2));
  setTouchEnabled(true);
  return true;
}

void TeachLayer::buildStencil() {
  const engine::Color4F opaque(1, 1, 1, 1);
  const engine::Color4F none(0, 0, 0, 0);
  engine::DrawNode* stencil = engine::DrawNode::create();
  if (holeShape_ == kHoleCircle) {
    const float r = circleHole_.getMRadius();
    std::vector<engine::Vec2> points;
    points.reserve(kCircleVertices);
    for (int i = 0; i < kCircleVertices; ++i) {
      const float theta = static_cast<float>(i) * 2.0f * engine::kPi / kCircleVertices;
      points.emplace_back(r * std::cos(theta), r * std::sin(theta));
    }
    stencil->drawPolygon(points, opaque, 0, none);
    stencil->setPosition(circleHole_.getMCenter());
  } else {
    const engine::Rect& r = rectHole_;
    const std::vector<engine::Vec2> points{
        {r.getMinX(), r.getMinY()}, {r.getMinX(), r.getMaxY()}, {r.getMaxX(), r.getMaxY()}, {r.getMaxX(), r.getMinY()}};
    stencil->drawPolygon(points, opaque, 0, none);
  }
  dimming_->setStencil(stencil);
  dimming_->setInverted(true);
}

void TeachLayer::placeArrow() {
  const int direction = arrowDirection_ >= 0 && arrowDirection_ < 4 ? arrowDirection_ : kArrowLeft;
  const ArrowPose& pose = kArrowPoses[direction];
  engine::Vec2 tip;
  if (holeShape_ == kHoleCircle) {
    const engine::Vec2& c = circleHole_.getMCenter();
    const float r = circleHole_.getMRadius();
    const engine::Vec2 tips[] = {{c.x - r, c.y}, {c.x + r, c.y}, {c.x, c.y + r}, {c.x, c.y - r}};
    tip = tips[direction];
  } else {
    const engine::Rect& r = rectHole_;
    const engine::Vec2 tips[] = {
        {r.getMinX(), r.getMidY()}, {r.getMaxX(), r.getMidY()}, {r.getMidX(), r.getMaxY()}, {r.getMidX(), r.getMinY()}};
    tip = tips[direction];
  }
  // A step shown again while still on screen must not stack a second bob.
  arrow_->stopAllActionsByTag(kBobActionTag);
  arrow_->setRotation(pose.rotation);
  arrow_->setPosition(tip);
  arrow_->setVisible(true);
  engine::Action* bob = engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveBy::create(kBobSeconds, pose.bob), engine::MoveBy::create(kBobSeconds, -pose.bob)));
  bob->setTag(kBobActionTag);
  arrow_->runAction(bob);
}

void TeachLayer::EndStep() {
  if (getParent()) removeFromParentAndCleanup(true);
  dimming_->setStencil(nullptr);
  setTouchEnabled(false);
  currentStep_ = getNextSN();
  Player* player = Player::getInstance();
  player->setGuideSN(currentStep_);
  player->save();
}

std::string TeachLayer::getContent() const {
  const UNewPlayerGuide* guide = findGuide(currentStep_);
  return guide ? guide->content : std::string();
}

int TeachLayer::getNextSN() const {
  const UNewPlayerGuide* guide = findGuide(currentStep_);
  return guide ? guide->nextSN : -1;
}
