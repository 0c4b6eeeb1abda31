// BigMapUILayer: the world-map screen. It builds the scrolling map from the
// tile map — one marker per stage (passed, open or locked), a thin line from
// each stage to the stages it opens, the ring on the open ones — and its top
// bar: money and energy read-outs, the upgrade and title buttons, the money
// buttons and the rating and more-games links. A marker tap opens the stage
// dialog (BigWorldTipsLayer).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/CreateFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/render/Layer.h"
#include "engine/ui/UILayer.h"

namespace engine {
class Ref;
class Scene;
class TMXTiledMap;
namespace ui {
class ScrollView;
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class BigMapUILayer : public engine::Layer {
 public:
  // One stage object of the map file: its properties as strings.
  using StageObject = std::map<std::string, std::string>;
  using StageObjects = std::vector<StageObject>;

  static constexpr const char* kLayoutFile = "ui/map_ui/map_ui.ExportJson";
  static constexpr const char* kMapFile = "map/world.tmx";
  static constexpr const char* kObjectGroup = "object";
  static constexpr const char* kRingFile = "ui/map_ui/quan_1.ExportJson";
  static constexpr const char* kRingArmature = "quan_1";
  // Shown instead of the markers when the map file cannot be used.
  static constexpr const char* kMapErrorLabel = "lbl_map_error";
  // The campaign's first stage, open on a fresh profile.
  static constexpr int kFirstStageSN = 30045;
  // The money read-out has room for eight digits.
  static constexpr int kMoneyShownMax = 99'999'999;
  // Draw order in the map container: picture, lines, markers.
  static constexpr int kMapZ = 0;
  static constexpr int kLineZ = 1;
  static constexpr int kMarkerZ = 1000;
  // On a marker: its label and its ring.
  static constexpr int kLabelZ = 10;
  static constexpr int kLabelTag = 0;
  static constexpr int kRingZ = 10000;
  static constexpr float kLineThickness = 2.0f;
  // The stage dialog over the map scene.
  static constexpr int kDialogZ = 20;
  static constexpr float kFadeSeconds = 0.8f;

  WF_CREATE_FUNC(BigMapUILayer)
  const char* getClassName() const override { return "BigMapUILayer"; }
  // A new scene holding a new map screen; null when the screen cannot be built.
  static engine::Scene* createScene();

  // The map (initScrollView), then the top bar (initButton).
  bool init() override;
  // UI music, the stored scroll position and the banner advertisement.
  void onEnter() override;
  // Takes the banner advertisement down.
  void onExit() override;
  // Refreshes a read-out whose value changed since it was last shown.
  void update(float dt) override;

  // ---- the map ----
  // The widget tree, its scroll view and the map in it; false when the
  // layout or its scroll view is missing.
  bool initScrollView();
  // Reads the stage objects, makes markers and lines, applies the opening
  // rule. The tile map to draw, or null when the map file cannot be read.
  engine::TMXTiledMap* initMap(engine::ui::Widget* container);
  // The lines from `object` to its "next0" and "next1" stages.
  void initMapPath(const StageObjects& objects, const StageObject& object, engine::ui::Widget* container);
  // The opening rule: which stages beyond the passed ones are open.
  void initAni(const StageObjects& objects, engine::ui::Widget* container);
  // Opens stage `sn` unless it is 0 or passed already.
  void showAni(const StageObjects& objects, engine::ui::Widget* container, int sn);
  // The looping ring on the marker of `sn` (`position` is not used).
  void playAni(engine::ui::Widget* container, const engine::Vec2& position, int sn);
  // The marker of `sn` bright and touchable.
  void showNextBtn(engine::ui::Widget* container, int sn);
  // Whether `sn` is among the passed rounds.
  bool findSN(int sn) const;

  // ---- the top bar ----
  void initButton();
  void change_money();
  void change_jingli();

  // Widget handlers: (sender, touch-event code).
  void GuanKaCallback(engine::Ref* sender, int type);
  void btn_upLevelCallback(engine::Ref* sender, int type);
  void btn_startCallback(engine::Ref* sender, int type);
  void btn_shopCallback(engine::Ref* sender, int type);
  void btnMoreGameCallback(engine::Ref* sender, int type);
  void btnScoreCallback(engine::Ref* sender, int type);
  // The free-money button opens the free-money dialog.
  void btn_freeCallback(engine::Ref* sender, int type);

  // The road to the upgrade screen: a new scene holding it, told where the
  // map is scrolled so its way back returns here; null (logged) on failure.
  engine::Scene* createUpgradeScene() const;
  // Open at this horizontal scroll percent (0..100) instead of the current
  // stage's: a screen the map led to gives it back on return.
  void setScrollJump(float percent);

  // What the screen built, for its own checks and for tests.
  engine::ui::UILayer* getUILayer() const { return uiLayer_.get(); }
  engine::ui::ScrollView* getScrollView() const { return scrollView_; }
  engine::ui::Widget* getMapContainer() const { return container_; }
  bool isScrollJump() const { return scrollJump_; }
  float getScrollJumpPercent() const { return scrollJumpPercent_; }
  // False when the map file or its stage objects could not be used.
  bool hasStageMap() const { return stageMapOk_; }

 private:
  // The scroll-jump flag and percent from the current stage's marker.
  void computeScrollJump(const StageObjects& objects, float mapWidth);
  // A marker with its label, added to the container.
  void addMarker(const StageObject& object, engine::ui::Widget* container, engine::ui::Widget* labelTemplate);
  // Locked markers take no touches; a clear hit area over each one says which
  // stage to win first.
  void addLockHints(const StageObjects& objects, engine::ui::Widget* container);
  void showMapError();
  static void replaceWithFade(engine::Scene* scene);

  engine::RefPtr<engine::ui::UILayer> uiLayer_;
  engine::ui::TextAtlas* moneyLabel_ = nullptr;   // "LabelAtlas_money", in uiLayer_'s tree
  engine::ui::TextAtlas* energyLabel_ = nullptr;  // "LabelAtlas_jingli"
  int shownMoney_ = 0;
  int shownEnergy_ = 0;
  bool scrollJump_ = false;
  float scrollJumpPercent_ = 0.0f;
  engine::ui::Widget* root_ = nullptr;            // held by uiLayer_
  engine::ui::ScrollView* scrollView_ = nullptr;  // "ScrollView", in root_
  engine::ui::Widget* container_ = nullptr;       // the scroll view's first child
  bool stageMapOk_ = false;
};
