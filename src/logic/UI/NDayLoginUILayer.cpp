// The daily login reward: the due rule, the day pages and the reward animation.
#include "logic/UI/NDayLoginUILayer.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/ScaleActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"
#include "logic/Player.h"
#include "logic/UI/Game.h"

namespace {

// Works out which day of the reward series is on offer, shows it, pays it and stores the result.
// init_date() copies the profile's login fields into info_ and moves that copy on to the day on
// offer; the profile itself stays as it was until a tap makes recordLoginInfo() write info_ back.
// onEnter() and btn_awardCallback() both rely on that advanced playDays, which counts from 1,
// while page tags, reward entries and playAni() use an index from 0. Both ways of closing end in
// an action that removes the dialog, and onExit() then resumes the siblings paused on entry.
constexpr const char* kTag = "NDayLoginUILayer";
// Touch listeners receive the event as a plain int, so the enum value is converted once here for
// the comparison.
constexpr int kTouchEnded = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);

// The widgets directly under `parent` (not the engine nodes shown with it).
std::vector<engine::ui::Widget*> widgetChildren(engine::Node* parent) {
  // Collected into a separate list, so callers may add or remove children while they loop over the
  // result.
  std::vector<engine::ui::Widget*> out;
  for (engine::Node* child : parent->getChildren())
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(child)) out.push_back(widget);
  return out;
}

// Calls `visit(container, marker)` for each marker of a day page: the
// widgets two levels under it, below the page's containers.
void forEachMarker(engine::ui::Widget* page,
                   const std::function<void(engine::ui::Widget*, engine::ui::Widget*)>& visit) {
  for (engine::ui::Widget* container : widgetChildren(page))
    for (engine::ui::Widget* marker : widgetChildren(container)) visit(container, marker);
}

// A gone dialog, removed from its own action: held so it lives to the end of the call.
engine::CallFunc* removeLater(engine::Node* node) {
  // The actions that end with this call run on widgets inside the dialog, so removing the dialog
  // also lets go of the node that is running them.
  engine::RefPtr<engine::Node> held(node);
  return engine::CallFunc::create([held] {
    if (held) held->removeFromParent();
  });
}

}  // namespace

// ---- the daily rule ----

bool NDayLoginUILayer::isSameLoginDays(const std::tm* now, const SLoginInfo& info) {
  // std::tm counts years from 1900 and months from 0, so tm_mon 0 matches a stored month of 1. A
  // null `now` matches no date.
  return now && info.year == now->tm_year + 1900 && info.month == now->tm_mon + 1 && info.day == now->tm_mday;
}

bool NDayLoginUILayer::decideDue(const std::tm& now, SLoginInfo& info) {
  // A recorded collection has a month and day of at least 1, so all four fields at zero can only
  // mean that nothing was ever stored.
  if (info.year == 0 && info.month == 0 && info.day == 0 && info.hour == 0) {
    // Never collected: the series starts today.
    info.year = now.tm_year + 1900;
    info.month = now.tm_mon + 1;
    info.day = now.tm_mday;
    info.hour = now.tm_hour;
    info.playDays = 1;
    return true;
  }
  // Judged before playDays moves. The dates are only compared for equality, so a gap of several
  // days is due just as one day is, and the series neither resets nor skips.
  const bool due = !isSameLoginDays(&now, info) || info.isGet;
  // Stored day 3 becomes 4, 6 becomes 7, and 7 stays 7. This step runs even when nothing is due,
  // so a caller that gets false must discard `info` and not store it.
  if (info.playDays <= 0) info.playDays = 1;
  else if (info.playDays < kLastSeriesDay) ++info.playDays;
  return due;
}

NDayLoginUILayer::SLoginInfo NDayLoginUILayer::readLoginInfo() {
  const Player* player = Player::getInstance();
  SLoginInfo info;
  info.year = player->loginYear;
  info.month = player->loginMonth;
  info.day = player->loginDay;
  info.hour = player->loginHour;
  info.playDays = player->playDays;
  info.isGet = player->isGet;
  return info;
}

std::tm NDayLoginUILayer::get_date_now() { return engine::Clock::localTime(); }

bool NDayLoginUILayer::isDue() {
  // The rule changes its argument, so it gets a local copy here; asking the question leaves the
  // profile untouched.
  SLoginInfo info = readLoginInfo();
  return decideDue(get_date_now(), info);
}

bool NDayLoginUILayer::init_date() {
  // Unlike isDue(), this keeps the advanced copy: from here on info_.playDays is the day on offer,
  // not the day last collected.
  info_ = readLoginInfo();
  return decideDue(get_date_now(), info_);
}

// ---- building ----

bool NDayLoginUILayer::init() {
  // Not due: no dialog, and nothing saved, so the day's increase is dropped.
  if (!init_date()) return false;
  if (!initDialog(kLayoutFile)) {
    WF_ASSERT(false, "ndayLoginUI.ExportJson fail");
    return false;
  }
  award_ = findWidget("btn_award");
  if (!award_) {
    WF_ASSERT(false, "btn_award");
    return false;
  }
  award_->addTouchEventListener([this](engine::Ref* sender, int event) { btn_awardCallback(sender, event); });

  pageView_ = dynamic_cast<engine::ui::PageView*>(findWidget("PageView_585"));
  if (!pageView_) {
    WF_ASSERT(false, "");
    return false;
  }
  // Each page starts bare; onEnter() later reveals the marks that fit the day, and pages for days
  // still to come stay as they are here.
  for (engine::ui::Layout* page : pageView_->getPages()) setPageMarksVisible(page, false, false);

  panelAni_ = findWidget("panel_ani");
  bg_ = findWidget("bg");
  // The entry and the reward animation run on these two.
  if (!panelAni_ || !bg_) return false;
  // Hidden one by one, because playAni() shows just the picture of the day paid and then animates
  // the parent holding it.
  for (engine::ui::Widget* picture : widgetChildren(panelAni_)) picture->setVisible(false);
  fillRewardTexts();
  return true;
}

void NDayLoginUILayer::fillRewardTexts() {
  const std::vector<UNDayLoginInfo>& rewards = Game::getInstance()->nDayLoginInfo;
  auto fill = [&rewards](engine::ui::Widget* holder, int dayIndex) {
    auto* text = dynamic_cast<engine::ui::Text*>(engine::ui::UIHelper::seekWidgetByName(holder, "txt_money"));
    if (!text) return;
    // A day without a reward entry gets its label hidden, so no text from the layout file is shown
    // as an amount. Tag 22 gives index 0 and tag 28 gives index 6; a tag below 22 gives a negative
    // index and is caught too.
    const bool known = dayIndex >= 0 && dayIndex < static_cast<int>(rewards.size());
    if (known) text->setText("+" + std::to_string(rewards[static_cast<std::size_t>(dayIndex)].addMoney));
    text->setVisible(known);
  };
  for (engine::ui::Layout* page : pageView_->getPages()) fill(page, page->getTag() - kFirstPageTag);
  for (int i = 0; i < kLastSeriesDay; ++i) {
    if (engine::ui::Widget* picture = engine::ui::UIHelper::seekWidgetByName(panelAni_, "img_ani_" + std::to_string(i + 1)))
      fill(picture, i);
  }
}

void NDayLoginUILayer::setPageMarksVisible(engine::ui::Widget* page, bool markers, bool stamps) {
  // Stamps are children of their marker, so they show only if the marker does: (true, true) is
  // needed to see them in place, and (false, true) leaves them unseen.
  forEachMarker(page, [markers, stamps](engine::ui::Widget*, engine::ui::Widget* marker) {
    marker->setVisible(markers);
    for (engine::ui::Widget* stamp : widgetChildren(marker)) stamp->setVisible(stamps);
  });
}

void NDayLoginUILayer::copyStampsToContainer(engine::ui::Widget* page) {
  // Once added, the copies sit at the same level as the markers, so a later setPageMarksVisible()
  // on this page would treat them as markers and could hide them.
  std::vector<std::pair<engine::ui::Widget*, engine::ui::Widget*>> copies;  // (container, copy)
  forEachMarker(page, [&copies](engine::ui::Widget* container, engine::ui::Widget* marker) {
    for (engine::ui::Widget* stamp : widgetChildren(marker)) {
      engine::ui::Widget* copy = stamp->clone();
      if (!copy) continue;
      // The stamp's place in the marker, carried into the container's space.
      copy->setPosition(marker->getNodeToParentTransform().applyToPoint(stamp->getPosition()));
      copy->setVisible(true);
      copies.emplace_back(container, copy);
    }
  });
  // Added after the walk, which would otherwise meet the copies.
  for (auto& [container, copy] : copies) container->addChild(copy);
}

engine::ui::Widget* NDayLoginUILayer::findPage(int dayIndex) const {
  for (engine::ui::Layout* page : pageView_->getPages())
    if (page->getTag() == kFirstPageTag + dayIndex) return page;
  return nullptr;
}

// ---- entering and leaving ----

void NDayLoginUILayer::setSiblingsPaused(bool paused) {
  engine::Node* parent = getParent();
  if (!parent) return;
  // Loops over a copy of the child list, so a change to the parent's children during the calls
  // does not upset the walk.
  const engine::RefVector<engine::Node> siblings(parent->getChildren());
  for (engine::Node* sibling : siblings) {
    // The dialog must keep running, as its own entry and reward animations would otherwise stand
    // still.
    if (sibling == this) continue;
    if (paused) sibling->pauseRecursively();
    // A sibling that has left the scene must not start ticking again.
    else if (sibling->isRunning()) sibling->resumeRecursively();
  }
}

void NDayLoginUILayer::onEnter() {
  ModalDialog::onEnter();
  setSiblingsPaused(true);

  // With playDays 4 the index is 3: tag 25 is today's page, tags 22 to 24 are stamped, and tag 26
  // onwards is left bare.
  const int today = info_.playDays - 1;
  const auto& pages = pageView_->getPages();
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    engine::ui::Layout* page = pages.at(static_cast<std::size_t>(i));
    const int dayIndex = page->getTag() - kFirstPageTag;
    if (dayIndex == today) {
      // Today's stamps stay hidden until the tap, when btn_awardCallback() shows them on this same
      // page. The page view is given the position i, not dayIndex, since tags need not follow page
      // order.
      setPageMarksVisible(page, true, false);
      // Open on the day to collect, not on the first page.
      pageView_->setCurPageIndex(i);
    } else if (dayIndex < today) {
      // The markers are hidden along with the stamps inside them, which is why copies are then
      // placed directly in the container.
      setPageMarksVisible(page, false, true);
      copyStampsToContainer(page);
    }
  }

  // Starts from nothing and overshoots twice before settling at full size, 0.45 seconds in all.
  bg_->setScale(0.0f);
  bg_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.0f), engine::ScaleTo::create(0.05f, 1.2f),
                                          engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.1f),
                                          engine::ScaleTo::create(0.1f, 1.0f)));
}

void NDayLoginUILayer::onExit() {
  // Done before the base class call; setSiblingsPaused() finds the siblings through the parent and
  // does nothing without one.
  setSiblingsPaused(false);
  ModalDialog::onExit();
}

// ---- collecting ----

void NDayLoginUILayer::btn_awardCallback(engine::Ref* sender, int event) {
  Game::BtnTouchBegin(sender, event);
  if (event != kTouchEnded) return;
  playClickSound();
  // Switched off before anything is paid, so a second tap during the animation cannot pay the day
  // again.
  award_->setTouchEnabled(false);
  award_->setBright(false);
  const int day = info_.playDays - 1;
  if (engine::ui::Widget* page = findPage(day)) setPageMarksVisible(page, true, true);

  const std::vector<UNDayLoginInfo>& rewards = Game::getInstance()->nDayLoginInfo;
  // On this path nothing is recorded, so the profile keeps its old date and day.
  if (day < 0 || day >= static_cast<int>(rewards.size())) {
    WF_ASSERT(false, "invalid data");
    closeWithoutReward();
    return;
  }
  // The day is marked collected before the money's save, so that one save
  // holds both: a kill between two saves would offer the same day again.
  info_.isGet = false;
  recordLoginInfo();
  Player::getInstance()->moneyChange(rewards[static_cast<std::size_t>(day)].addMoney);
  save();
  playAni(day);
}

void NDayLoginUILayer::closeWithoutReward() {
  // Nothing to pay, but the dialog holds every touch: left open, it would
  // lock the title screen for good.
  bg_->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::ScaleTo::create(0.2f, 0.0f), engine::FadeTo::create(0.2f, 0)), removeLater(this)));
}

void NDayLoginUILayer::save() {
  // Recorded again after the payment, so the fields are current whichever way save() is reached.
  recordLoginInfo();
  Player::getInstance()->save();
}

void NDayLoginUILayer::recordLoginInfo() {
  // The date is taken at the tap, not when the dialog opened: opened before midnight and tapped
  // after it, the new date is the one stored.
  const std::tm now = get_date_now();
  info_.year = now.tm_year + 1900;
  info_.month = now.tm_mon + 1;
  info_.day = now.tm_mday;
  info_.hour = now.tm_hour;
  Player* player = Player::getInstance();
  player->loginYear = info_.year;
  player->loginMonth = info_.month;
  player->loginDay = info_.day;
  player->loginHour = info_.hour;
  // Stores the day just collected; decideDue() adds the next step when it reads the field back.
  player->playDays = info_.playDays;
  player->isGet = info_.isGet;
}

void NDayLoginUILayer::playAni(int day) {
  // Picture names count from 1, so index 3 looks for "img_ani_4". If it is missing, the error is
  // logged and the animation still runs on panelAni_, because its end is what removes the dialog.
  const std::string name = "img_ani_" + std::to_string(day + 1);
  engine::ui::Widget* picture = engine::ui::UIHelper::seekWidgetByName(panelAni_, name);
  if (picture) picture->setVisible(true);
  else WF_LOG_ERROR(kTag, "%s: no widget named \"%s\"", kLayoutFile, name.c_str());

  bg_->runAction(engine::ScaleTo::create(0.2f, 0.0f));
  bg_->runAction(engine::FadeTo::create(0.2f, 0));

  engine::Node* rising = picture && picture->getParent() ? picture->getParent() : panelAni_;
  rising->setOpacity(0);
  rising->setScale(0.0f);
  rising->setVisible(true);
  // The three sequences on this node run side by side. Fade and scale each take 0.1 + 0.3 + 0.8 +
  // 0.4 = 1.6 seconds, the same as the move.
  rising->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::FadeTo::create(0.3f, 255),
                                             engine::DelayTime::create(0.8f), engine::FadeTo::create(0.4f, 0)));
  rising->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::ScaleTo::create(0.3f, 1.2f),
                                             engine::DelayTime::create(0.8f), engine::ScaleTo::create(0.4f, 0.8f)));
  // This sequence carries the removal, so its length decides when the dialog goes; if the fade is
  // made longer, the move must grow with it or the fade is cut short.
  rising->runAction(
      engine::Sequence::create(engine::MoveBy::create(1.6f, engine::Vec2(0.0f, 200.0f)), removeLater(this)));
}
