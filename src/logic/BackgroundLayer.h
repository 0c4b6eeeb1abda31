// BackgroundLayer: one horizontally scrolling picture band of the battle
// (backdrop, far scenery, ground, foreground). It follows the battle layer's
// scroll times its own factor and repeats its pictures endlessly by
// leap-frogging two sprites.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Layer.h"
#include "engine/render/Sprite.h"

class BackgroundLayer : public engine::Layer {
 public:
  // A one-picture layer: the second sprite repeats the first picture.
  static BackgroundLayer* create(const std::string& first);
  // Two pictures that alternate. An empty or missing picture gives a blank
  // sprite (logged), so a broken stage still builds.
  static BackgroundLayer* create(const std::string& first, const std::string& second);
  const char* getClassName() const override { return "BackgroundLayer"; }

  virtual engine::Sprite* getBackgroundSprite() const { return background_.get(); }
  virtual float getMoveSpeedScale() const { return moveSpeedScale_; }
  virtual void setMoveSpeedScale(float scale) { moveSpeedScale_ = scale; }
  virtual bool getIsAutoLoop() const { return isAutoLoop_; }
  virtual void setIsAutoLoop(bool loop) { isAutoLoop_ = loop; }
  engine::Sprite* getSecondSprite() const { return second_.get(); }

  using engine::Layer::init;
  bool init(const std::string& first, const std::string& second);
  void update(float dt) override;
  void onExit() override;

  // Parallax to a battle layer scrolled to `battleLayerX`, then loop(); the
  // per-frame update follows the running battle (only loops without one).
  void follow(float battleLayerX, float windowWidth);
  // Leap-frogs the left picture once both right ends are on screen.
  void loop(float windowWidth);

 private:
  BackgroundLayer() = default;
  static engine::Sprite* makeSprite(const std::string& file);

  engine::RefPtr<engine::Sprite> background_;
  float moveSpeedScale_ = 0.0f;
  bool isAutoLoop_ = false;
  std::string pictureName_;
  engine::RefPtr<engine::Sprite> second_;
};
