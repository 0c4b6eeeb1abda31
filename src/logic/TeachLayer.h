// TeachLayer: the first-play tutorial overlay, one object shared by the map,
// upgrade, loadout and battle screens. A shown step dims the screen except a
// hole around the control to use, points a bobbing arrow at it, explains it in
// a tips box, and lets only touches inside the hole reach the screen below.
// Screens decide when a step applies: they call ExcuteStep() and add the layer,
// and EndStep() when the player has done what the step asks.
#pragma once

#include <string>

#include "engine/math/Rect.h"
#include "engine/render/Layer.h"
#include "logic/UI/Circle.h"

namespace engine {
class ClippingNode;
class Label;
class LayerColor;
class Scale9Sprite;
class Sprite;
class Touch;
}  // namespace engine

class TeachLayer : public engine::Layer {
 public:
  // Hole shapes.
  static constexpr int kHoleRect = 0;
  static constexpr int kHoleCircle = 1;
  // Arrow directions: where the arrow sits relative to the hole.
  static constexpr int kArrowLeft = 0;
  static constexpr int kArrowRight = 1;
  static constexpr int kArrowAbove = 2;
  static constexpr int kArrowBelow = 3;
  // Sees every touch before the screens' own controls and dialogs.
  static constexpr int kTouchPriority = -128;
  // The arrow's endless bob, so a repeated ExcuteStep() replaces it.
  static constexpr int kBobActionTag = 0x7EAC;

  // The overlay, created and initialised on the first call, then kept for the
  // life of the process.
  static TeachLayer* getInstance();
  // Drops the kept reference and forgets the overlay; nothing when there is none.
  static void TeachLayerRelease();

  ~TeachLayer() override;
  // Reads the current step from the profile and builds arrow, tips box,
  // label and dimming (hidden parts, no hole yet).
  bool init() override;
  void onExit() override;
  // A shown step is laid out again for the new window: its control has moved.
  void onVisibleSizeChanged(const engine::Size& from, const engine::Size& to) override;
  // One-by-one at kTouchPriority, swallowing what it claims.
  void registerWithTouchDispatcher() override;
  // Claims (and so blocks) every touch that begins outside the hole.
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  // The step every screen hook tests.
  virtual int getCurrTeachStep() const { return currentStep_; }

  // Lays out the current step (hole, arrow, tips box, text) and enables the
  // touch filter. The caller adds the layer where the step applies.
  void ExcuteStep();
  // Takes the layer off the screen, moves on to the step's successor and
  // saves it in the profile.
  void EndStep();
  // The current step's "Content", or "" when the script has no such step.
  std::string getContent() const;
  // The current step's "NextSN", or -1 when the script has no such step.
  int getNextSN() const;

  // What the current step shows, for the screens' own checks and for tests.
  int getHoleShape() const { return holeShape_; }
  const engine::Rect& getRectHole() const { return rectHole_; }
  const Circle& getCircleHole() const { return circleHole_; }
  int getArrowDirection() const { return arrowDirection_; }
  engine::ClippingNode* getDimming() const { return dimming_; }
  engine::Sprite* getArrow() const { return arrow_; }
  engine::Scale9Sprite* getTipsBox() const { return tipsBox_; }
  engine::Label* getLabel() const { return label_; }

  TeachLayer(const TeachLayer&) = delete;
  TeachLayer& operator=(const TeachLayer&) = delete;

 private:
  TeachLayer() = default;

  // Whether a touch beginning at `location` (window coordinates) may reach
  // the screen below.
  bool passesThroughHole(const engine::Vec2& location) const;
  // Applies the layout of the current step; false when the step has none.
  bool applyStepLayout();
  void buildStencil();
  void placeArrow();

  int currentStep_ = 0;
  int holeShape_ = kHoleRect;
  engine::Rect rectHole_;
  Circle circleHole_;
  // Children of this layer, which holds them; plain pointers to its own tree.
  engine::ClippingNode* dimming_ = nullptr;
  engine::LayerColor* dimLayer_ = nullptr;  // the dark fill inside the dimming
  engine::Sprite* arrow_ = nullptr;
  int arrowDirection_ = kArrowLeft;
  engine::Scale9Sprite* tipsBox_ = nullptr;
  engine::Label* label_ = nullptr;
};
