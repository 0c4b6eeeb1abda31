// CGLayer: the opening cut-scene — three full-screen pictures, each advanced
// by a touch, shown on the first play between the title and the world map.
#pragma once

#include "engine/base/CreateFunc.h"
#include "engine/render/Layer.h"

namespace engine {
class Sprite;
}

class CGLayer : public engine::Layer {
 public:
  enum CGType { ECGT_Opening = 1 };

  // Seconds each picture takes to fade in.
  static constexpr float kFadeInSeconds = 1.5f;
  // Touch priority: ahead of every widget layer (priority 0).
  static constexpr int kTouchPriority = -1;

  WF_CREATE_FUNC(CGLayer)
  ~CGLayer() override = default;
  const char* getClassName() const override { return "CGLayer"; }
  bool init() override;

  // Starts the cut-scene of that kind on its first picture.
  void run(CGType type);
  // Leaves the cut-scene: the map screen follows and the first play is over.
  void end(CGType type);

  // Every touch is claimed; the one that begins advances the pictures.
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  // A window resize: the picture stays centred and fills the height, the
  // hint keeps to the bottom-right corner.
  void onVisibleSizeChanged(const engine::Size& from, const engine::Size& to) override;

  // 0 before run(), then 1..3: the picture on show.
  int getPictureNumber() const { return pictureNumber_; }

 private:
  // Replaces the picture on show with `file`, fading it in.
  void showPicture(const char* file);
  // Centres the picture and places the hint for the visible area `win`.
  void place(const engine::Size& win);

  engine::Sprite* picture_ = nullptr;  // a child of this layer, or null
  int pictureNumber_ = 0;
  CGType type_ = ECGT_Opening;
};
