// GameResultScene: the scene after every battle. It shows the kills and the
// money, a victory or defeat banner and, on a victory, grants and shows the
// weapon and equipment the stage unlocks and the items it dropped. Its
// sounds follow the panel's entrance; after five seconds a tap leads to the
// world map.
#pragma once

#include "engine/app/Scene.h"
#include "engine/base/RefPtr.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchRegistration.h"
#include "logic/GameResultInfo.h"

namespace engine {
class Touch;
namespace ui {
class UILayer;
}  // namespace ui
}  // namespace engine

class GameResultScene : public engine::Scene, public engine::TargetedTouchDelegate {
 public:
  static constexpr const char* kLayoutFile = "ui/gameresult/gameresult_1.ExportJson";
  static constexpr const char* kActionFile = "gameresult_1.ExportJson";
  static constexpr const char* kAction = "Animation0";
  // Taps before this many seconds are ignored, so a finger still on the
  // screen from the battle does not skip the result.
  static constexpr float kTapDelay = 5.0f;

  // Widget tags of the panel.
  enum Tag {
    kTagCoin = 13,
    kTagKill = 15,
    kTagSpoils = 16,
    kTagVictoryBg = 7,
    kTagFailBg = 8,
    kTagVictory = 10,
    kTagFail = 11,
    kTagUnlock = 20,
    kTagUnlockWeapon = 22,
    kTagUnlockEquip = 23,
    kTagUnlockBlock = 34,
    kTagSpoilsBlock = 37,
    kTagSpoilIcon = 17,  // + 1, + 2
  };

  // Null when a widget the panel needs is missing (logged).
  static GameResultScene* create(const SGameResultInfo& info);
  const char* getClassName() const override { return "GameResultScene"; }

  using engine::Scene::init;
  // Builds the panel, grants the unlocks of a victory and schedules the
  // panel's sounds.
  bool init(const SGameResultInfo& info);

  // Plays "AniUIAudio" name `index` once after `delay` seconds, when the
  // list holds at least two names.
  void playEffect(float delay, int index);
  // To the world map, at once.
  void changeScene(float dt);

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  const SGameResultInfo& getResult() const { return result_; }
  float getElapsed() const { return elapsed_; }
  engine::ui::UILayer* getInnerLayer() const { return uiLayer_.get(); }

  // The scene for `info`, or — when it cannot be built — the world map, so
  // the end of a battle never strands the player (the profile is already
  // saved by then). Null only when neither can be built.
  static engine::Scene* createOrMap(const SGameResultInfo& info);

 private:
  GameResultScene() = default;

  float elapsed_ = 0.0f;
  SGameResultInfo result_;
  bool leaving_ = false;
  engine::RefPtr<engine::ui::UILayer> uiLayer_;
  engine::TouchRegistration touchRegistration_;
};
