// Touch dispatch: claiming, swallowing, priority order and changes made by
// delegates while a dispatch is running.
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Passes touch events to registered delegates. Targeted delegates are offered a new touch one by
// one and hear of its later phases if they claimed it; standard delegates then receive, as a
// group, the touches that no swallowing claim held back. Each touch that is down has a shared
// record in live_, so a nested call can end it while an outer loop still holds it. Delegates may
// add, remove, reorder or dispatch from inside a callback: the handler lists keep their size and
// order until the outermost dispatch ends.
constexpr const char* kTag = "touch";

bool contains(const std::vector<std::uint64_t>& serials, std::uint64_t serial) {
  return std::find(serials.begin(), serials.end(), serial) != serials.end();
}

// Began and moved deliveries skip a touch that a nested call has ended.
bool finalPhase(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

}  // namespace

// Counts nested dispatches; the outermost one applies the deferred changes
// when it ends.
class TouchDispatcher::DispatchScope {
 public:
  // While the depth is above zero, the lists that deliveries walk by index neither grow, shrink
  // nor get sorted.
  explicit DispatchScope(TouchDispatcher& d) : d_(d) { ++d_.depth_; }
  ~DispatchScope() {
    if (--d_.depth_ == 0) d_.flushPending();
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

 private:
  TouchDispatcher& d_;
};

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

bool TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
  Handler h;
  h.key = delegate;
  h.targeted = delegate;
  h.priority = priority;
  h.swallows = swallowsTouches;
  return add(h);
}

bool TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
  Handler h;
  h.key = delegate;
  h.standard = delegate;
  h.priority = priority;
  return add(h);
}

// Null and already registered delegates are refused with false. An add made during a dispatch
// returns true but waits in pending_, so the new delegate takes no part in the deliveries under
// way.
bool TouchDispatcher::add(Handler handler) {
  WF_ASSERT(handler.key != nullptr, "TouchDispatcher: null delegate");
  if (handler.key == nullptr) return false;
  const bool known = isRegistered(handler.key);
  WF_ASSERT(!known, "TouchDispatcher: delegate already added");
  if (known) return false;
  // Claims are stored by serial, not by pointer, so a delegate removed and added again does not
  // inherit touches it claimed before.
  handler.serial = nextSerial_++;
  if (depth_ > 0) {
    pending_.push_back(handler);
    return true;
  }
  auto& list = handler.targeted ? targeted_ : standard_;
  list.push_back(handler);
  sortHandlers();
  return true;
}

// Marking the entry dead takes effect at once, because delivery loops test alive before each call.
// The erase waits for the outermost dispatch, as it would shift the indexes those loops use.
void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
  if (delegate == nullptr) return;
  bool found = false;
  for (auto* list : {&targeted_, &standard_, &pending_}) {
    for (auto& h : *list) {
      if (h.alive && h.key == delegate) {
        h.alive = false;
        found = true;
      }
    }
  }
  if (!found) return;
  removalsPending_ = true;
  if (depth_ == 0) flushPending();
}

void TouchDispatcher::removeAllDelegates() {
  for (auto* list : {&targeted_, &standard_, &pending_}) {
    for (auto& h : *list) h.alive = false;
  }
  removalsPending_ = true;
  if (depth_ == 0) flushPending();
}

// Pending entries are updated as well, so a delegate added in the same dispatch can be given its
// priority before it joins the lists.
void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
  bool found = false;
  for (auto* list : {&targeted_, &standard_, &pending_}) {
    for (auto& h : *list) {
      if (h.alive && h.key == delegate) {
        h.priority = priority;
        found = true;
      }
    }
  }
  WF_ASSERT(found, "TouchDispatcher: setPriority of a delegate not added");
  if (!found) return;
  // Handlers are walked by index during a dispatch; the new order waits.
  orderDirty_ = true;
  if (depth_ == 0) sortHandlers();
}

// Dead entries do not count, so a delegate removed during a dispatch can be added again right
// away.
bool TouchDispatcher::isRegistered(TouchDelegate* delegate) const {
  for (const auto* list : {&targeted_, &standard_, &pending_}) {
    for (const auto& h : *list) {
      if (h.alive && h.key == delegate) return true;
    }
  }
  return false;
}

void TouchDispatcher::setDispatchEvents(bool dispatch) {
  // Cleared before the cancel goes out, so events sent by delegates in response are ignored.
  dispatchEvents_ = dispatch;
  if (!dispatch) cancelAll();
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<TouchSample>& samples) {
  if (!dispatchEvents_ || samples.empty()) return;
  const std::vector<TouchSample> unique = uniqueSamples(samples);
  switch (phase) {
    case TouchPhase::Began:
      began(unique);
      break;
    case TouchPhase::Moved:
      moved(unique);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
      // Records leave live_ before a delegate is called, so a nested event cannot end the same
      // touch twice. Ids that are not down are skipped.
      std::vector<RecordPtr> records;
      for (const auto& s : unique) {
        if (RecordPtr r = takeLive(s.id)) {
          r->touch.update(phase, s.location);
          records.push_back(std::move(r));
        }
      }
      finish(phase, records);
      break;
    }
  }
}

void TouchDispatcher::cancelAll() {
  std::vector<RecordPtr> records;
  // Swapping empties live_ first, so touches begun by a delegate during the cancel go into a fresh
  // list and are not caught up in it.
  records.swap(live_);
  for (auto& r : records) r->touch.update(TouchPhase::Cancelled, r->touch.getLocation());
  finish(TouchPhase::Cancelled, records);
}

void TouchDispatcher::began(const std::vector<TouchSample>& samples) {
  std::vector<RecordPtr> records;
  for (const auto& s : samples) {
    // A second began for a finger already down: its first touch is over.
    if (RecordPtr old = takeLive(s.id)) {
      WF_LOG_DEBUG(kTag, "touch %d began again while down; cancelling the old one", s.id);
      old->touch.update(TouchPhase::Cancelled, old->touch.getLocation());
      finish(TouchPhase::Cancelled, {old});
      // A delegate hearing that cancel began the id again itself: that touch stands.
      if (findLive(s.id)) continue;
    }
    records.push_back(std::make_shared<Record>(s));
    // Registered before any delegate runs, so a nested end or cancel can find the touch.
    live_.push_back(records.back());
  }

  DispatchScope scope(*this);
  std::vector<bool> swallowed(records.size(), false);
  for (std::size_t k = 0; k < records.size(); ++k) {
    const RecordPtr& r = records[k];
    // Stops offering the touch as soon as a delegate has ended it through a nested call.
    for (std::size_t i = 0; i < targeted_.size() && !r->finished; ++i) {
      if (!targeted_[i].alive) continue;
      TargetedTouchDelegate* delegate = targeted_[i].targeted;
      if (!delegate->onTouchBegan(&r->touch)) continue;
      // Looked up after the callback so that alive reflects a removal made inside it. The entry is
      // still in place because the scope holds back erasing.
      const Handler& h = targeted_[i];
      // A delegate that removed itself while claiming gets nothing more, but
      // a swallowing claim still keeps the touch from those below it.
      if (h.alive && !r->finished) r->claimers.push_back(h.serial);
      if (h.swallows) {
        swallowed[k] = true;
        break;
      }
    }
  }
  // Settled once here and used for the later phases too: a swallowed touch stays hidden from
  // standard delegates when it moves and ends.
  for (std::size_t k = 0; k < records.size(); ++k) {
    records[k]->reachesStandard = !swallowed[k] && !records[k]->finished;
  }
  deliverStandard(TouchPhase::Began, records);
}

void TouchDispatcher::moved(const std::vector<TouchSample>& samples) {
  std::vector<RecordPtr> records;
  for (const auto& s : samples) {
    // The touches are all updated before the first callback, so a delegate that looks at several
    // sees them at their new locations. Moves for unknown ids are dropped.
    if (RecordPtr r = findLive(s.id)) {
      r->touch.update(TouchPhase::Moved, s.location);
      records.push_back(std::move(r));
    }
  }
  if (records.empty()) return;

  DispatchScope scope(*this);
  for (const auto& r : records) {
    for (std::size_t i = 0; i < targeted_.size() && !r->finished; ++i) {
      const Handler& h = targeted_[i];
      if (h.alive && contains(r->claimers, h.serial)) h.targeted->onTouchMoved(&r->touch);
    }
  }
  deliverStandard(TouchPhase::Moved, records);
}

void TouchDispatcher::finish(TouchPhase phase, const std::vector<RecordPtr>& records) {
  if (records.empty()) return;
  // Set on the whole batch before any callback, which makes began and moved loops further up the
  // stack stop delivering these touches. Callers have already taken the records out of live_.
  for (const auto& r : records) r->finished = true;

  DispatchScope scope(*this);
  for (const auto& r : records) {
    for (std::size_t i = 0; i < targeted_.size(); ++i) {
      const Handler& h = targeted_[i];
      if (!h.alive || !contains(r->claimers, h.serial)) continue;
      if (phase == TouchPhase::Ended) {
        h.targeted->onTouchEnded(&r->touch);
      } else {
        h.targeted->onTouchCancelled(&r->touch);
      }
    }
  }
  deliverStandard(phase, records);
}

void TouchDispatcher::deliverStandard(TouchPhase phase, const std::vector<RecordPtr>& records) {
  std::vector<Touch*> set;
  for (std::size_t i = 0; i < standard_.size(); ++i) {
    if (!standard_[i].alive) continue;
    // Rebuilt per delegate: an earlier one may have ended some of them.
    set.clear();
    for (const auto& r : records) {
      // In a final phase the records are already marked finished, so that flag filters began and
      // moved alone.
      if (!r->reachesStandard || (!finalPhase(phase) && r->finished)) continue;
      set.push_back(&r->touch);
    }
    // A finished touch does not come back, so once the set is empty it would be empty for the
    // remaining delegates too.
    if (set.empty()) return;
    StandardTouchDelegate* delegate = standard_[i].standard;
    switch (phase) {
      case TouchPhase::Began:
        delegate->onTouchesBegan(set);
        break;
      case TouchPhase::Moved:
        delegate->onTouchesMoved(set);
        break;
      case TouchPhase::Ended:
        delegate->onTouchesEnded(set);
        break;
      case TouchPhase::Cancelled:
        delegate->onTouchesCancelled(set);
        break;
    }
  }
}

// Keeps the first sample per id, in the original order, so that one event cannot begin or move a
// touch twice.
std::vector<TouchSample> TouchDispatcher::uniqueSamples(const std::vector<TouchSample>& samples) const {
  std::vector<TouchSample> unique;
  unique.reserve(samples.size());
  for (const auto& s : samples) {
    const bool seen = std::any_of(unique.begin(), unique.end(), [&](const TouchSample& u) { return u.id == s.id; });
    if (seen) {
      WF_LOG_DEBUG(kTag, "touch %d listed twice in one event; keeping the first", s.id);
      continue;
    }
    unique.push_back(s);
  }
  return unique;
}

TouchDispatcher::RecordPtr TouchDispatcher::findLive(int id) const {
  for (const auto& r : live_) {
    if (r->touch.getId() == id) return r;
  }
  return nullptr;
}

// Removes the record from live_ and hands it over; the caller then has to pass it to finish so
// that claimers hear the end.
TouchDispatcher::RecordPtr TouchDispatcher::takeLive(int id) {
  for (auto it = live_.begin(); it != live_.end(); ++it) {
    if ((*it)->touch.getId() == id) {
      RecordPtr r = std::move(*it);
      live_.erase(it);
      return r;
    }
  }
  return nullptr;
}

// Removals go first, so a delegate added and removed within one dispatch does not reach the lists.
// Waiting adds are merged next, and one sort then covers both them and any changed priorities.
void TouchDispatcher::flushPending() {
  if (removalsPending_) {
    auto dead = [](const Handler& h) { return !h.alive; };
    std::erase_if(targeted_, dead);
    std::erase_if(standard_, dead);
    std::erase_if(pending_, dead);
    removalsPending_ = false;
  }
  if (!pending_.empty()) {
    for (auto& h : pending_) (h.targeted ? targeted_ : standard_).push_back(h);
    pending_.clear();
    orderDirty_ = true;
  }
  if (orderDirty_) sortHandlers();
}

void TouchDispatcher::sortHandlers() {
  auto before = [](const Handler& a, const Handler& b) {
    // Lower numbers are served first: priority -1 comes before 0. Serials are unique, so equal
    // priorities still have a definite order.
    if (a.priority != b.priority) return a.priority < b.priority;
    return a.serial > b.serial;  // newest first among equals
  };
  std::sort(targeted_.begin(), targeted_.end(), before);
  std::sort(standard_.begin(), standard_.end(), before);
  orderDirty_ = false;
}

// Created on the first call and shared by callers from then on.
TouchDispatcher& defaultTouchDispatcher() {
  static TouchDispatcher dispatcher;
  return dispatcher;
}

}  // namespace engine
