// BigWorldTipsLayer: the stage dialog a map marker opens. It names the stage,
// previews the weapon or equipment the stage unlocks and the items it can
// award, and leads to the loadout for that stage — or, when the player lacks
// the stage's energy, shows the notice and removes itself 0.9 s later. It
// takes every touch its widgets leave, so the map beneath stays still.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/ui/UILayer.h"

namespace engine {
class Ref;
class Scene;
class Touch;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class TemplateScene;

class BigWorldTipsLayer : public engine::ui::UILayer {
 public:
  static constexpr const char* kLayoutFile = "ui/BigWorldTips/BigWorldTips.ExportJson";
  // The layout's action list, and the not-enough-energy animation in it.
  static constexpr const char* kActionFile = "BigWorldTips.ExportJson";
  static constexpr const char* kErrorAction = "Animation0";
  static constexpr float kErrorSeconds = 0.9f;
  static constexpr float kFadeSeconds = 0.8f;

  // The dialog for stage `sn`, autoreleased; null when init fails.
  static BigWorldTipsLayer* create(int sn);
  const char* getClassName() const override { return "BigWorldTipsLayer"; }

  using engine::ui::UILayer::init;
  // Builds the dialog for stage `sn`: the energy check, then the stage's
  // name and previews. False (logged as an assertion) when the layout, its
  // notices or the stage record are missing.
  bool init(int sn);
  // Fills the unlock and reward previews of `stage` into `uiLayer`'s tree.
  void showAward(engine::ui::UILayer* uiLayer, const TemplateScene& stage);

  // The drop-in animation.
  void onEnter() override;
  void onExit() override;
  // Claims every touch: the map beneath cannot be touched while it is open.
  bool onTouchBegan(engine::Touch* touch) override;

  // "move": store the stage and go to its loadout. "close": fly out.
  void btnOKCallBack(engine::Ref* sender, int type);
  void btnNOCallBack(engine::Ref* sender, int type);
  // The not-enough-energy timer: the dialog removes itself.
  void tipsAniCallBack(float dt);

  // The road to the loadout: a new scene holding the loadout for stage `sn`,
  // or null (logged) when it cannot be built.
  static engine::Scene* createLoadoutScene(int sn);

  engine::ui::UILayer* getInnerLayer() const { return uiLayer_.get(); }

 private:
  BigWorldTipsLayer() = default;

  engine::RefPtr<engine::ui::UILayer> uiLayer_;
  engine::ui::Widget* btnMove_ = nullptr;     // "move", tagged with the stage
  engine::ui::Widget* btnClose_ = nullptr;    // "close"
  engine::ui::Widget* jinglibuzu_ = nullptr;  // the not-enough-energy notice
  engine::ui::Widget* disable_ = nullptr;     // the locked notice (stays hidden here)
  engine::ui::Widget* panel_ = nullptr;       // "panel_ani"
  engine::ui::Widget* mask_ = nullptr;        // "img_mask"
};
