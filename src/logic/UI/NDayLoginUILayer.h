// NDayLoginUILayer: the daily login reward dialog over the title screen.
// It comes into being only when a reward is due: it shows the week's day
// pages (days collected stamped, today's marked), pays today's money with
// one button, plays the reward picture flying off and removes itself.
#pragma once

#include <ctime>

#include "engine/base/CreateFunc.h"
#include "logic/UI/ModalDialog.h"

namespace engine::ui {
class PageView;
}

class NDayLoginUILayer : public ModalDialog {
 public:
  static constexpr const char* kLayoutFile = "ui/ndayLoginUI/ndayLoginUI.ExportJson";
  // Day pages are tagged kFirstPageTag + the day's index from 0.
  static constexpr int kFirstPageTag = 22;
  // The series climbs to this day and then offers it every day.
  static constexpr int kLastSeriesDay = 7;

  // The profile's daily-login fields, as the dialog keeps them while open.
  struct SLoginInfo {
    int year = 0;   // calendar date and hour of the last collection (local time, month 1..12)
    int month = 0;
    int day = 0;
    int hour = 0;
    int playDays = 0;    // the series day on offer while the dialog is open (1..7)
    bool isGet = false;  // the stored day's reward is still to be collected
  };

  // Null when no reward is due today, or when the layout cannot be built.
  WF_CREATE_FUNC(NDayLoginUILayer)
  const char* getClassName() const override { return "NDayLoginUILayer"; }

  // ---- the daily rule ----
  // Whether the stored profile has a reward due now: the test create() makes.
  static bool isDue();
  // The rule itself: moves `info` on to the day offered at `now` (first
  // collection: today's date, day 1; later: the next day, up to 7) and tells
  // whether it is due. Only the calendar date counts, not the hour.
  static bool decideDue(const std::tm& now, SLoginInfo& info);
  // Whether `info`'s stored year, month and day are those of `now`.
  static bool isSameLoginDays(const std::tm* now, const SLoginInfo& info);
  // The profile's login fields.
  static SLoginInfo readLoginInfo();
  // The local time now (engine clock).
  static std::tm get_date_now();

  bool init() override;
  // Copies the profile's fields and applies the daily rule; false: not due.
  bool init_date();
  // Pauses the rest of the parent's children, stamps the days collected,
  // marks today, shows today's page and bounces the panel in.
  void onEnter() override;
  // Resumes the parent's other children; the touch handling ends with the layer.
  void onExit() override;

  // "btn_award", touch ended: pays today's "AddMoney", saves, plays the reward.
  void btn_awardCallback(engine::Ref* sender, int event);
  // Stores today's date and hour and writes the login fields to the profile, saved.
  void save();
  // Stores today's date and hour and the login fields in the profile, unsaved.
  void recordLoginInfo();
  // The reward picture of day index `day` (from 0) rises and fades, then the dialog goes.
  void playAni(int day);

  const SLoginInfo& getLoginInfo() const { return info_; }

 private:
  // Shows or hides the markers (two levels under each day page) or their stamps.
  void setPageMarksVisible(engine::ui::Widget* page, bool markers, bool stamps);
  // Adds a visible copy of each stamp to its marker's container, so the day
  // reads as stamped while its markers stay hidden.
  void copyStampsToContainer(engine::ui::Widget* page);
  // Puts each day's "AddMoney" into the optional "txt_money" labels.
  void fillRewardTexts();
  // The dialog leaves without paying (no reward for the day on offer).
  void closeWithoutReward();
  engine::ui::Widget* findPage(int dayIndex) const;
  void setSiblingsPaused(bool paused);

  SLoginInfo info_;
  engine::ui::PageView* pageView_ = nullptr;  // "PageView_585"
  engine::ui::Widget* panelAni_ = nullptr;    // "panel_ani": the reward pictures
  engine::ui::Widget* bg_ = nullptr;          // "bg": the dialog body
  engine::ui::Widget* award_ = nullptr;       // "btn_award"
};
