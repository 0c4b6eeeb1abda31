// SelectWallLayer: the modal offer-wall chooser opened from the free-money
// dialog. Each of its four wall buttons hands the choice to the ads facade;
// the chooser stays open until it is closed.
#pragma once

#include "engine/base/CreateFunc.h"
#include "logic/UI/ModalDialog.h"

class SelectWallLayer : public ModalDialog {
 public:
  static constexpr const char* kLayoutFile = "ui/selectWall/selectWall_1.json";
  // Button tags: the close button, and the first of the four wall buttons
  // (tags kFirstWallTag .. kFirstWallTag + kWallCount - 1 open walls 0 .. 3).
  static constexpr int kCloseTag = 5;
  static constexpr int kFirstWallTag = 7;
  static constexpr int kWallCount = 4;

  WF_CREATE_FUNC(SelectWallLayer)
  const char* getClassName() const override { return "SelectWallLayer"; }

  bool init() override;
  // Drops in; leaving ends the touch handling (the layer's own onExit).
  void onEnter() override;

  // Tag 5: fly out, which removes the chooser.
  void btnCallback_onClose(engine::Ref* sender, int event);
  // Tags 7 to 10: AdsMgr::showOfferWall(tag - 7).
  void btnCallback_onSelect(engine::Ref* sender, int event);

 private:
  engine::ui::Widget* panel_ = nullptr;  // "panel_ani"
  engine::ui::Widget* mask_ = nullptr;   // "mask"
};
