// DemoScene: a small scene that shows the engine running — a marker that
// follows the touch and a spinner driven by an action. Opened with
// --start demo.
#pragma once

#include "engine/app/Scene.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchRegistration.h"

class DemoScene : public engine::Scene, public engine::TargetedTouchDelegate {
 public:
  WF_CREATE_FUNC(DemoScene)
  bool init() override;
  const char* getClassName() const override { return "DemoScene"; }

  void onEnter() override;
  void onExit() override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;

 private:
  engine::Node* marker_ = nullptr;
  engine::TouchRegistration touch_;
};
