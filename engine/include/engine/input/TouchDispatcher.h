// TouchDispatcher: hands the window's touch events to the registered touch
// delegates. Targeted delegates come first, in priority order, and may claim
// and swallow single touches; standard delegates then get what is left of
// each event as one set. Delegates are not owned: every delegate removes
// itself (TouchRegistration does it on destruction) before it dies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace engine {

// One touch of an incoming event, as the window reports it.
struct TouchSample {
  int id = kMouseTouchId;
  TouchPoint location;
};

class TouchDispatcher {
 public:
  TouchDispatcher();
  ~TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // Registration. Lower priority values see touches first; among equal
  // priorities the delegate added last comes first, so a dialog opened over a
  // screen sees touches before it. A delegate is registered at most once
  // (either kind); a second add is an assertion and is refused (returns false).
  // During a dispatch every change takes effect when that dispatch ends,
  // except that a removed delegate gets nothing more at once.
  bool addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
  bool addStandardDelegate(StandardTouchDelegate* delegate, int priority);
  // Unknown delegates are ignored, so owners may remove themselves freely.
  void removeDelegate(TouchDelegate* delegate);
  void removeAllDelegates();
  // Keeps the delegate's place among equal priorities (its add order).
  void setPriority(TouchDelegate* delegate, int priority);
  // Also true for a delegate added during the running dispatch.
  bool isRegistered(TouchDelegate* delegate) const;

  // The global switch. Turning it off cancels every live touch, so no
  // delegate is left waiting for an end, and drops events until it is on again.
  void setDispatchEvents(bool dispatch);
  bool isDispatchEvents() const { return dispatchEvents_; }

  // The feed the window calls. A began for an id already down cancels the old
  // touch first; moved/ended/cancelled for an id not down are ignored (the
  // finger of a touch that cancelAll() ended keeps reporting until it lifts).
  // An id listed twice in one event counts once.
  void dispatch(TouchPhase phase, const std::vector<TouchSample>& samples);
  void touchesBegan(const std::vector<TouchSample>& samples) { dispatch(TouchPhase::Began, samples); }
  void touchesMoved(const std::vector<TouchSample>& samples) { dispatch(TouchPhase::Moved, samples); }
  void touchesEnded(const std::vector<TouchSample>& samples) { dispatch(TouchPhase::Ended, samples); }
  void touchesCancelled(const std::vector<TouchSample>& samples) { dispatch(TouchPhase::Cancelled, samples); }

  // Ends every live touch as cancelled where it is (scene replaced, window
  // lost its touches). Works whatever the switch says.
  void cancelAll();

  // Touches currently down.
  std::size_t getLiveTouchCount() const { return live_.size(); }

 private:
  struct Handler {
    TouchDelegate* key = nullptr;
    TargetedTouchDelegate* targeted = nullptr;
    StandardTouchDelegate* standard = nullptr;
    int priority = 0;
    bool swallows = false;
    std::uint64_t serial = 0;  // add order; also names the handler in claims
    bool alive = true;
  };
  // A live touch and who claimed it. Shared so a dispatch keeps its touches
  // alive while a nested call (a delegate calling cancelAll()) ends them.
  struct Record {
    explicit Record(const TouchSample& s) : touch(s.id, s.location) {}
    Touch touch;
    // Serials of the handlers that claimed it; serials are never reused, so a
    // removed handler's claim simply matches nothing any more.
    std::vector<std::uint64_t> claimers;
    // Passed every targeted delegate at began without being swallowed, so
    // standard delegates hear the rest of its life.
    bool reachesStandard = false;
    bool finished = false;  // its ended/cancelled dispatch has started
  };
  using RecordPtr = std::shared_ptr<Record>;
  class DispatchScope;

  bool add(Handler handler);
  void began(const std::vector<TouchSample>& samples);
  void moved(const std::vector<TouchSample>& samples);
  // Ends the given records (already out of live_) with `phase`.
  void finish(TouchPhase phase, const std::vector<RecordPtr>& records);
  void deliverStandard(TouchPhase phase, const std::vector<RecordPtr>& records);
  std::vector<TouchSample> uniqueSamples(const std::vector<TouchSample>& samples) const;
  RecordPtr findLive(int id) const;
  RecordPtr takeLive(int id);
  void flushPending();
  void sortHandlers();

  std::vector<Handler> targeted_;
  std::vector<Handler> standard_;
  std::vector<Handler> pending_;  // added during a dispatch
  std::vector<RecordPtr> live_;
  std::uint64_t nextSerial_ = 1;
  int depth_ = 0;  // nested dispatches in progress
  bool orderDirty_ = false;
  bool removalsPending_ = false;  // dead handlers still to be erased
  bool dispatchEvents_ = true;
};

// The process's dispatcher, which the window feeds; tests make their own.
TouchDispatcher& defaultTouchDispatcher();

}  // namespace engine
