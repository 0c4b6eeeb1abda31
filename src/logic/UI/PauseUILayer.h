// PauseUILayer: the pause panel of a battle. It freezes the battle the moment
// it opens, slides in, then pauses the whole main loop; from it the player
// resumes, quits to the world map, or switches all sound on or off.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Layer.h"

namespace engine {
class Ref;
namespace ui {
class UILayer;
class Widget;
}  // namespace ui
}  // namespace engine

class PauseUILayer : public engine::Layer {
 public:
  static constexpr const char* kLayoutFile = "ui/battle_ui/panel_pause.ExportJson";
  static constexpr int kZOrder = 9999998;
  static constexpr int kPanelZOrder = 9999999;
  static constexpr float kPanelLift = 320.0f;
  // Knob positions of the sound switch.
  static constexpr float kKnobOnX = 10.0f;
  static constexpr float kKnobOffX = 230.0f;
  static constexpr float kKnobY = 12.0f;

  // A panel, autoreleased; null when its layout is missing or incomplete.
  static PauseUILayer* create();
  const char* getClassName() const override { return "PauseUILayer"; }
  bool init() override;

  // Freezes everything else on the running scene at once, then slides the
  // panel in and pauses the main loop when the slide has landed.
  void onEnter() override;
  // Whatever removed the panel, the battle it froze goes on.
  void onExit() override;

  // "play": resume the battle. "TextButton_509": quit to the world map.
  virtual void rePlayCallback(engine::Ref* sender, int type);
  virtual void reEndCallback(engine::Ref* sender, int type);
  void soundOnCallback(engine::Ref* sender, int type);
  void soundOffCallback(engine::Ref* sender, int type);

  // Music and effects volumes to 1 or 0 (stored), and the knob to its side.
  void muisicONOFF(bool on);
  // The slide has landed: pause the main loop.
  void aniCallBack();
  // Resumes the main loop and the frozen battle, then leaves (the resume
  // button, Escape, or the battle ending under the panel).
  void resumeBattle();

  engine::ui::UILayer* getInnerLayer() const { return uiLayer_.get(); }

 private:
  PauseUILayer() = default;
  void freezeScene();
  void thawScene();
  // While open it answers every key: Escape resumes, the battle's keys wait.
  bool onKey(const std::string& key);

  engine::RefPtr<engine::ui::UILayer> uiLayer_;
  engine::ui::Widget* panel_ = nullptr;  // "panel_ani"
  engine::ui::Widget* mask_ = nullptr;   // "img_mask"
  engine::ui::Widget* knob_ = nullptr;   // "img_ok"
  // The nodes this panel paused (those already paused, e.g. by the
  // tutorial, are left alone and stay paused after it).
  std::vector<engine::RefPtr<engine::Node>> frozen_;
  float savedTimeScale_ = 1.0f;
};
