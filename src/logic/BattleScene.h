// BattleScene: the scene one stage is played in. It is the stage's scene
// record, shows the loading screen while the stage's files load, then stacks
// the parallax bands, the battle layer, the battle UI and the super skill.
#pragma once

#include <string>
#include <vector>

#include "engine/app/Scene.h"
#include "engine/render/Layer.h"
#include "logic/UI/LoadingUI.h"
#include "template/TemplateScene.h"

class BackgroundLayer;
class BattleLayer;
class TeachLayer;

class BattleScene : public engine::Scene, public TemplateScene, public LoadingUIDelegate {
 public:
  BattleScene() = default;
  const char* getClassName() const override { return "BattleScene"; }

  // False only when the base scene does not initialise; otherwise the
  // loading screen is up and loading.
  bool init() override;
  void onLoaded(LoadingUI* ui) override;

  BattleLayer* getBattleLayer() const { return battleLayer_; }
  engine::Layer* getMultiLayer() const { return multiLayer_; }
  engine::Layer* getBattleUILayer() const { return battleUILayer_; }
  engine::Layer* getSuperSkillLayer() const { return superSkillLayer_; }
  LoadingUI* getLoadingUI() const { return loadingUI_; }

  // What the loading screen is asked for: the player's armatures, then the
  // enemy list's that are not yet listed; the stage pictures.
  std::vector<std::string> loadingArmatures() const;
  std::vector<std::string> loadingTextures() const;

 private:
  std::string picture(const char* name) const { return mapFile + name; }
  // A band of `height` at `y` with its parallax factor; a blank picture
  // keeps its scale.
  static void placeBand(BackgroundLayer* band, float height, float y, float factor);
  // The weapon-switch step over the loaded battle, which it pauses; ends
  // unseen when the hero has no second gun to switch to.
  void showWeaponStep(TeachLayer* teach);

  BattleLayer* battleLayer_ = nullptr;
  engine::Layer* multiLayer_ = nullptr;
  engine::Layer* battleUILayer_ = nullptr;
  engine::Layer* superSkillLayer_ = nullptr;
  LoadingUI* loadingUI_ = nullptr;
};
