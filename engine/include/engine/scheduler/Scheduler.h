// Scheduler: the frame loop's one clock. It runs per-frame updates (ordered by
// priority, lower first) and keyed interval timers of targets, pauses and
// resumes targets, and scales every dt by a global time scale. The action
// manager is itself a per-frame update on it, so actions are scaled too.
//
// Interval timers, when a frame is longer than the interval (catch-up rule):
// a timer fires once per elapsed interval, each call getting dt = interval,
// at most kMaxFiringsPerFrame times in one frame; the time not yet fired is
// carried into the next frames. The first call after an initial delay gets
// dt = delay. A timer with interval 0 fires once every frame with the frame's
// (scaled) dt. Times within kTimeEpsilon count as reached, so float dts that
// add up to an interval fire on that frame.
//
// Callbacks may unschedule themselves or others, schedule new work, pause
// targets or drop their target's last reference: targets that are Refs are
// retained while their callbacks run, removals take effect at once (a removed
// callback is not called again, even later in the same frame) and work
// scheduled during a frame starts with the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scheduler/SchedulerTarget.h"

namespace engine {

class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;

  // The action manager's priority: before every other update.
  static constexpr int kPrioritySystem = std::numeric_limits<int>::min();
  // `repeat` for timers that run until unscheduled.
  static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();
  // Cap on the catch-up firings of one timer in one frame (no spiral after a stall).
  static constexpr int kMaxFiringsPerFrame = 8;
  // Seconds within which an interval or delay counts as elapsed.
  static constexpr double kTimeEpsilon = 1e-5;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // The one entry of the frame loop: runs queued main-thread functions, then
  // updates, then timers, with dt (seconds, negative taken as 0) times the time scale.
  void update(float dt);

  // Multiplies every dt from the next update on (slow motion). Negative or
  // non-finite values are refused.
  void setTimeScale(float scale);
  float getTimeScale() const { return timeScale_; }

  // Per-frame update of `target`; replaces an existing one (new priority).
  void scheduleUpdate(SchedulerTarget target, int priority, bool paused, Callback callback);
  void unscheduleUpdate(SchedulerTarget target);
  bool isUpdateScheduled(SchedulerTarget target) const;

  // Timer `key` of `target`: first call after `delay` (0 = after one interval),
  // then every `interval` seconds; `repeat` more calls after the first, or
  // kRepeatForever. Scheduling an existing key replaces that timer. `paused`
  // applies when the target has nothing scheduled yet; otherwise the target's
  // current pause state holds.
  void schedule(Callback callback, SchedulerTarget target, float interval, unsigned repeat, float delay, bool paused,
                const std::string& key);
  // Every `interval` seconds until unscheduled.
  void schedule(Callback callback, SchedulerTarget target, float interval, bool paused, const std::string& key);
  // Once, after `delay` seconds.
  void scheduleOnce(Callback callback, SchedulerTarget target, float delay, bool paused, const std::string& key);
  void unschedule(const std::string& key, SchedulerTarget target);
  bool isScheduled(const std::string& key, SchedulerTarget target) const;

  // Removes the target's update and timers (a destroyed node calls this).
  void unscheduleAllForTarget(SchedulerTarget target);
  void unscheduleAll();

  // A paused target's update and timers do not run and its timers do not
  // advance. The state lives with the target's schedules: pausing a target
  // that has nothing scheduled has no lasting effect.
  void pauseTarget(SchedulerTarget target);
  void resumeTarget(SchedulerTarget target);
  bool isTargetPaused(SchedulerTarget target) const;

  // Thread-safe: `fn` runs on the main thread at the start of the next update
  // (how background loaders report back).
  void performFunctionInMainThread(std::function<void()> fn);

 private:
  struct Timer;
  struct UpdateEntry;
  struct TargetEntry;

  TargetEntry* find(const void* key) const;
  TargetEntry& findOrCreate(const SchedulerTarget& target, bool paused);
  void addUpdate(std::unique_ptr<UpdateEntry> entry);
  void removeUpdate(TargetEntry& entry);
  void removeTimer(TargetEntry& entry, Timer& timer);
  void retireIfEmpty(TargetEntry& entry);
  void retire(TargetEntry& entry);
  void advanceTimer(TargetEntry& entry, Timer& timer, double dt);
  void fire(TargetEntry& entry, Timer& timer, double dt);
  void runMainThreadFunctions();
  void sweep();

  float timeScale_ = 1.0f;
  bool dispatching_ = false;
  bool needsSweep_ = false;
  std::uint64_t nextOrder_ = 0;
  // Targets in the order they were first scheduled, so dispatch order never
  // depends on addresses; retired entries stay until the next sweep.
  std::vector<std::unique_ptr<TargetEntry>> targets_;
  std::unordered_map<const void*, TargetEntry*> byKey_;
  // Sorted by (priority, order); entries added while dispatching wait in pending_.
  std::vector<std::unique_ptr<UpdateEntry>> updates_;
  std::vector<std::unique_ptr<UpdateEntry>> pending_;

  std::mutex mainThreadMutex_;
  std::vector<std::function<void()>> mainThreadFunctions_;
};

// The scheduler nodes use: the one set with setDefaultScheduler (the
// director's), else a built-in process-wide instance.
Scheduler& defaultScheduler();
// Installs `scheduler` as the default (null = back to the built-in one) and
// returns the previously installed one. Nodes keep the scheduler they were
// created with.
Scheduler* setDefaultScheduler(Scheduler* scheduler);

}  // namespace engine
