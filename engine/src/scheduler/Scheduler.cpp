// Scheduler: per-frame updates, interval timers, pausing and the time scale.
#include "engine/scheduler/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Calls registered callbacks as time passes: first the per-frame updates in priority order, then
// the timers with their delays, intervals and repeat counts. Each target has an entry, found by
// key, that owns its timers and points to its update in a separate sorted list; one pause flag on
// the entry governs both. Removal just sets a mark, and sweep() frees marked objects outside the
// dispatch loops, so a callback can unschedule itself or others. Updates scheduled during dispatch
// wait in a pending list. A lock covers only the functions queued for the main thread.
struct Scheduler::Timer {
  std::string key;
  Callback callback;
  double interval = 0;
  double delay = 0;
  // Calls still wanted after the first one; kRepeatForever switches the count off.
  unsigned repeat = 0;
  unsigned fired = 0;
  // Seconds since the last call, or since scheduling while the delay runs. What is left over after
  // a call is carried on, so intervals do not drift.
  double elapsed = 0;
  bool waitingForDelay = false;
  bool removed = false;
};

// Owned by updates_, or by pending_ while a dispatch is running; the target's entry just points to
// it.
struct Scheduler::UpdateEntry {
  int priority = 0;
  std::uint64_t order = 0;
  // Stays valid when targets_ grows, because the entries are allocated one by one and only the
  // pointers move.
  TargetEntry* owner = nullptr;
  Callback callback;
  bool removed = false;
};

struct Scheduler::TargetEntry {
  const void* key = nullptr;
  // Null for targets without one. It is a plain pointer that keeps nothing alive between frames,
  // so a target must unschedule itself before it is destroyed.
  Ref* ref = nullptr;
  bool paused = false;
  // The entry is out of byKey_ and waits for the next sweep.
  bool retired = false;
  UpdateEntry* update = nullptr;
  std::vector<std::unique_ptr<Timer>> timers;
  // Timers not yet marked removed; the vector may be longer until it is swept.
  std::size_t liveTimers = 0;
};

namespace {

// NaN, infinite and negative times become 0, so a bad frame time cannot move timers backwards.
double sanitizeSeconds(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0; }

}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::setTimeScale(float scale) {
  WF_ASSERT(std::isfinite(scale) && scale >= 0.0f, "time scale must be a finite number >= 0");
  // A scale of 0 stops time but not the calls: updates and per-frame timers still run, with a dt
  // of 0.
  if (std::isfinite(scale) && scale >= 0.0f) timeScale_ = scale;
}

Scheduler::TargetEntry* Scheduler::find(const void* key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : it->second;
}

// paused counts only for a new entry. An existing one keeps its state, so scheduling one more
// timer does not wake a paused target.
Scheduler::TargetEntry& Scheduler::findOrCreate(const SchedulerTarget& target, bool paused) {
  if (TargetEntry* existing = find(target.key())) {
    if (!existing->ref) existing->ref = target.ref();
    return *existing;
  }
  auto entry = std::make_unique<TargetEntry>();
  entry->key = target.key();
  entry->ref = target.ref();
  entry->paused = paused;
  TargetEntry* raw = entry.get();
  targets_.push_back(std::move(entry));
  byKey_[raw->key] = raw;
  return *raw;
}

// The key is free at once, while the object lives on until the sweep. Scheduling the same target
// later in the frame therefore creates a fresh entry.
void Scheduler::retire(TargetEntry& entry) {
  if (entry.retired) return;
  entry.retired = true;
  byKey_.erase(entry.key);
  needsSweep_ = true;
}

void Scheduler::retireIfEmpty(TargetEntry& entry) {
  if (!entry.update && entry.liveTimers == 0) retire(entry);
}

// ---- per-frame updates ----

void Scheduler::addUpdate(std::unique_ptr<UpdateEntry> entry) {
  auto before = [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
    return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
  };
  // Lower priority numbers run first, and equal ones run in the order they were scheduled.
  auto at = std::upper_bound(updates_.begin(), updates_.end(), entry, before);
  updates_.insert(at, std::move(entry));
}

void Scheduler::scheduleUpdate(SchedulerTarget target, int priority, bool paused, Callback callback) {
  WF_ASSERT(target.key() != nullptr, "scheduleUpdate needs a target");
  if (!target.key() || !callback) return;
  TargetEntry& owner = findOrCreate(target, paused);
  if (owner.update) removeUpdate(owner);
  auto entry = std::make_unique<UpdateEntry>();
  entry->priority = priority;
  entry->order = nextOrder_++;
  entry->owner = &owner;
  entry->callback = std::move(callback);
  owner.update = entry.get();
  // Inserting into updates_ now would shift the elements under the running loop, so that one is
  // called twice. A pending update gets its first call in the next frame.
  if (dispatching_) {
    pending_.push_back(std::move(entry));
  } else {
    addUpdate(std::move(entry));
  }
}

void Scheduler::removeUpdate(TargetEntry& entry) {
  if (!entry.update) return;
  // The owner's pointer is cleared at once, but the entry stays in its list, where the dispatch
  // loop skips it by this mark.
  entry.update->removed = true;
  entry.update = nullptr;
  needsSweep_ = true;
}

void Scheduler::unscheduleUpdate(SchedulerTarget target) {
  if (TargetEntry* entry = find(target.key())) {
    removeUpdate(*entry);
    retireIfEmpty(*entry);
  }
}

bool Scheduler::isUpdateScheduled(SchedulerTarget target) const {
  const TargetEntry* entry = find(target.key());
  return entry && entry->update;
}

// ---- timers ----

void Scheduler::schedule(Callback callback, SchedulerTarget target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
  WF_ASSERT(target.key() != nullptr, "schedule needs a target");
  WF_ASSERT(static_cast<bool>(callback), "schedule needs a callback");
  if (!target.key() || !callback) return;
  TargetEntry& owner = findOrCreate(target, paused);
  // A key is unique per target, so the new timer takes the place of the old one and starts
  // counting from zero.
  for (auto& timer : owner.timers) {
    if (!timer->removed && timer->key == key) removeTimer(owner, *timer);
  }
  auto timer = std::make_unique<Timer>();
  timer->key = key;
  timer->callback = std::move(callback);
  timer->interval = sanitizeSeconds(interval);
  timer->delay = sanitizeSeconds(delay);
  timer->repeat = repeat;
  // Without a delay the first call comes after one interval. An interval of 1 gives calls at 1, 2,
  // 3 seconds; with a delay of 2 they come at 2, 3, 4.
  timer->waitingForDelay = timer->delay > 0.0;
  owner.timers.push_back(std::move(timer));
  ++owner.liveTimers;
  if (owner.retired) {  // removing the replaced timer retired an entry we still use
    owner.retired = false;
    byKey_[owner.key] = &owner;
  }
}

void Scheduler::schedule(Callback callback, SchedulerTarget target, float interval, bool paused,
                         const std::string& key) {
  schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::scheduleOnce(Callback callback, SchedulerTarget target, float delay, bool paused,
                             const std::string& key) {
  // A repeat of 0 ends the timer after one call. With no delay either, that call comes on the
  // timer's first turn.
  schedule(std::move(callback), target, 0.0f, 0, delay, paused, key);
}

void Scheduler::removeTimer(TargetEntry& entry, Timer& timer) {
  if (timer.removed) return;
  timer.removed = true;
  --entry.liveTimers;
  needsSweep_ = true;
  retireIfEmpty(entry);
}

void Scheduler::unschedule(const std::string& key, SchedulerTarget target) {
  TargetEntry* entry = find(target.key());
  if (!entry) return;
  for (auto& timer : entry->timers) {
    if (!timer->removed && timer->key == key) removeTimer(*entry, *timer);
  }
}

bool Scheduler::isScheduled(const std::string& key, SchedulerTarget target) const {
  const TargetEntry* entry = find(target.key());
  if (!entry) return false;
  return std::any_of(entry->timers.begin(), entry->timers.end(),
                     [&](const std::unique_ptr<Timer>& t) { return !t->removed && t->key == key; });
}

// Marks the timers directly instead of through removeTimer, so the entry is retired once, at the
// end.
void Scheduler::unscheduleAllForTarget(SchedulerTarget target) {
  TargetEntry* entry = find(target.key());
  if (!entry) return;
  removeUpdate(*entry);
  for (auto& timer : entry->timers) {
    if (!timer->removed) {
      timer->removed = true;
      --entry->liveTimers;
    }
  }
  needsSweep_ = true;
  retire(*entry);
}

// Clears updates and timers of every target; functions queued for the main thread stay queued.
void Scheduler::unscheduleAll() {
  for (auto& entry : targets_) {
    if (entry->retired) continue;
    removeUpdate(*entry);
    for (auto& timer : entry->timers) timer->removed = true;
    entry->liveTimers = 0;
    retire(*entry);
  }
  needsSweep_ = true;
}

// ---- pausing ----

void Scheduler::pauseTarget(SchedulerTarget target) {
  if (TargetEntry* entry = find(target.key())) entry->paused = true;
}

void Scheduler::resumeTarget(SchedulerTarget target) {
  if (TargetEntry* entry = find(target.key())) entry->paused = false;
}

bool Scheduler::isTargetPaused(SchedulerTarget target) const {
  const TargetEntry* entry = find(target.key());
  return entry && entry->paused;
}

// ---- dispatch ----

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(mainThreadMutex_);
  mainThreadFunctions_.push_back(std::move(fn));
}

void Scheduler::runMainThreadFunctions() {
  std::vector<std::function<void()>> functions;
  {
    // Swapping under the lock and calling outside it lets a function queue another one without a
    // deadlock. The new one runs with the next update().
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    functions.swap(mainThreadFunctions_);
  }
  for (auto& fn : functions) fn();
}

// With a repeat of 2, the third call raises fired to 3 and removes the timer. The object itself
// stays until the sweep, so its callback can still be run after that.
void Scheduler::fire(TargetEntry& entry, Timer& timer, double dt) {
  ++timer.fired;
  // The last call already sees its timer gone, so it may schedule the key anew.
  if (timer.repeat != kRepeatForever && timer.fired > timer.repeat) removeTimer(entry, timer);
  timer.callback(static_cast<float>(dt));
}

// With an interval of 0.5 and a frame of 1.2 seconds, the callback runs twice with 0.5 each and
// 0.2 is carried over.
void Scheduler::advanceTimer(TargetEntry& entry, Timer& timer, double dt) {
  timer.elapsed += dt;
  int firings = 0;
  if (timer.waitingForDelay) {
    // The tolerance absorbs rounding in the sum, which could otherwise put the call off by a whole
    // frame.
    if (timer.elapsed + kTimeEpsilon < timer.delay) return;
    // Time beyond the delay counts towards the first interval. With a delay of 1, an interval of
    // 0.5 and a frame of 1.6, the delayed call is followed by one interval call and 0.1 remains.
    timer.elapsed -= timer.delay;
    timer.waitingForDelay = false;
    fire(entry, timer, timer.delay);
    if (timer.interval <= 0.0) timer.elapsed = 0.0;  // per-frame timers start next frame
    if (timer.removed || entry.paused || timer.interval <= 0.0) return;
    // The delayed call counts against the limit per frame too.
    firings = 1;
  } else if (timer.interval <= 0.0) {
    timer.elapsed = 0.0;
    fire(entry, timer, dt);
    return;
  }
  // The limit keeps one long frame from causing an unbounded burst. Time not used up stays in
  // elapsed and is caught up in later frames.
  while (timer.elapsed + kTimeEpsilon >= timer.interval && firings < kMaxFiringsPerFrame) {
    timer.elapsed -= timer.interval;
    ++firings;
    fire(entry, timer, timer.interval);
    // The callback may have removed this timer or paused its target, and either must take effect
    // before the next call.
    if (timer.removed || entry.paused) return;
  }
}

void Scheduler::update(float dt) {
  WF_ASSERT(!dispatching_, "Scheduler::update() called from inside a scheduled callback");
  if (dispatching_) return;
  // Runs before dispatching_ is set, so updates scheduled by these functions go straight into the
  // list and are called in this same frame.
  runMainThreadFunctions();
  if (needsSweep_) sweep();
  const double scaled = sanitizeSeconds(dt) * timeScale_;
  dispatching_ = true;

  for (std::size_t i = 0; i < updates_.size(); ++i) {
    UpdateEntry* update = updates_[i].get();
    if (update->removed || update->owner->paused) continue;
    // Holds the target for the length of the call, in case the callback releases the last other
    // reference to it.
    RefPtr<Ref> keep(update->owner->ref);
    update->callback(static_cast<float>(scaled));
  }

  // The count is fixed beforehand, so targets first scheduled by a timer callback wait for the
  // next frame. The same holds for the timer count below.
  const std::size_t targetCount = targets_.size();
  for (std::size_t i = 0; i < targetCount; ++i) {
    TargetEntry* entry = targets_[i].get();
    if (entry->retired || entry->paused || entry->liveTimers == 0) continue;
    RefPtr<Ref> keep(entry->ref);
    const std::size_t timerCount = entry->timers.size();
    for (std::size_t j = 0; j < timerCount && !entry->paused; ++j) {
      Timer* timer = entry->timers[j].get();
      if (!timer->removed) advanceTimer(*entry, *timer, scaled);
    }
  }

  dispatching_ = false;
  for (auto& update : pending_) {
    // An update that was replaced or unscheduled while still pending is dropped here without
    // having run.
    if (!update->removed) addUpdate(std::move(update));
  }
  pending_.clear();
  if (needsSweep_) sweep();
}

void Scheduler::sweep() {
  needsSweep_ = false;
  // A retired target has no live update left, so no remaining update points to an entry freed on
  // the next line.
  std::erase_if(updates_, [](const std::unique_ptr<UpdateEntry>& u) { return u->removed; });
  std::erase_if(targets_, [](const std::unique_ptr<TargetEntry>& t) { return t->retired; });
  for (auto& entry : targets_) {
    std::erase_if(entry->timers, [](const std::unique_ptr<Timer>& t) { return t->removed; });
  }
}

// ---- the default instance ----

namespace {
// Null means that the built-in scheduler is used.
Scheduler* installedScheduler = nullptr;
}  // namespace

Scheduler& defaultScheduler() {
  if (installedScheduler) return *installedScheduler;
  // Never destroyed, like the pool manager: nodes alive at exit still refer to it.
  static Scheduler* builtin = new Scheduler();
  return *builtin;
}

// Returns the previous one so that the caller can put it back; null selects the built-in one
// again. Nodes that already exist keep the scheduler they were constructed with.
Scheduler* setDefaultScheduler(Scheduler* scheduler) { return std::exchange(installedScheduler, scheduler); }

}  // namespace engine
