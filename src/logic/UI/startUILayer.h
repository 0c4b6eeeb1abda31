// startUILayer: the title screen — play (the opening cut-scene on a first
// play, else the world map), settings, the rating and more-games links, and
// the author badge that the information button reveals. On entry it shows
// the daily reward when due, the one-time start advertisement and the banner.
#pragma once

#include "engine/base/CreateFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Layer.h"
#include "engine/ui/UILayer.h"

namespace engine {
class Ref;
class Scene;
class Touch;
namespace ui {
class Button;
class Widget;
}  // namespace ui
}  // namespace engine

class startUILayer : public engine::Layer {
 public:
  static constexpr const char* kLayoutFile = "ui/start_ui/start_ui.ExportJson";
  // Widget tags of the layout.
  static constexpr int kPlayTag = 59;
  static constexpr int kSettingTag = 7;
  static constexpr int kInfoTag = 6;
  // The author badge: the 32-bit pattern 0xAABBCCDD, negative as an int.
  static constexpr int kAuthorTag = static_cast<int>(0xAABBCCDDu);
  static constexpr const char* kAuthorName = "btn_qkzpe";
  static constexpr const char* kAuthorNormal = "icon/qkzpe2.png";
  static constexpr const char* kAuthorPressed = "icon/qkzpe1.png";
  static constexpr float kAuthorSize = 100.0f;
  // The badge slides this far above button 6 in kAuthorSlideSeconds.
  static constexpr float kAuthorRise = 90.0f;
  static constexpr float kAuthorSlideSeconds = 0.2f;
  static constexpr float kFadeSeconds = 0.8f;

  WF_CREATE_FUNC(startUILayer)
  const char* getClassName() const override { return "startUILayer"; }
  bool init() override;
  // A new scene holding a new title screen; null when the title cannot be built.
  static engine::Scene* createScene();

  // The advertisements: the start one once per run, then the banner.
  void onEnter() override;
  void onExit() override;

  // The title's own handler claims nothing: widgets and dialogs take touches.
  bool onTouchBegan(engine::Touch* touch) override;

  // Widget handlers: (sender, touch-event code).
  void btn_mapCallback(engine::Ref* sender, int type);
  void btn_settingCallback(engine::Ref* sender, int type);
  void btn_infoCallback(engine::Ref* sender, int type);
  void btn_qkzpeCallback(engine::Ref* sender, int type);
  void btnMoreGameCallback(engine::Ref* sender, int type);
  void btnScoreCallback(engine::Ref* sender, int type);

  // The road to the world map: the registered "map" screen through a fade,
  // or a log line and the title stays when there is none yet.
  static void goToMap();
  // The quit question (the back key on the title).
  void askToQuit();
  // Movement on a still screen: the logo's flames flicker, dust drifts by.
  void bringToLife();

  // The author badge (a child of the title's widget tree), or null.
  engine::ui::Button* getAuthorButton() const { return author_; }
  bool isAuthorShown() const;

 private:
  // Clone of button 6 with the badge's pictures, hidden behind it.
  void createAuthorButton();
  // The opening cut-scene in a scene of its own, through a fade.
  static void playOpeningCutScene();
  static void replaceWithFade(engine::Scene* scene);

  engine::RefPtr<engine::ui::UILayer> uiLayer_;
  engine::ui::Widget* root_ = nullptr;      // held by uiLayer_
  engine::ui::Widget* infoButton_ = nullptr;  // button 6, in root_
  engine::ui::Button* author_ = nullptr;      // in root_
};
