// Director: runs one scene at a time and drives the frame: scheduler and
// actions, scene hand-over, the autorelease pool. It also owns the mapping
// from the window to the game's design space and the pause and stop
// switches of the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/math/ViewFit.h"
#include "engine/render/ScreenArea.h"

namespace engine {

class ActionManager;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director final : public ScreenArea {
 public:
  static Director* getInstance();
  // Ends the running scene (exit and cleanup) and drops every scene; the
  // director itself lives on for the process.
  void reset();

  // ---- scenes ----
  // The first scene; entered on the next frame.
  void runWithScene(Scene* scene);
  // Hands over to `scene` between frames: the old scene exits and is cleaned
  // up, the new one enters. A transition scene is entered like any scene and
  // hands over to its incoming scene when it finishes.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return running_.get(); }
  // True while a requested scene change has not happened yet.
  bool hasPendingScene() const { return static_cast<bool>(next_); }
  // Swaps a requested scene in now (the frame loop does it at the start of
  // every frame; the runner calls it before injecting a frame's input).
  void applyPendingScene() {
    if (next_) applyNextScene();
  }
  // Asks the frame loop to stop for good (the app then quits).
  void end() { ended_ = true; }
  bool isEnded() const { return ended_; }

  // ---- the frame ----
  // One frame of `dt` seconds: applies a pending scene change, then (unless
  // paused or stopped) steps the scheduler, then drains the autorelease pool.
  // Drawing is the caller's: it draws getRunningScene() after this.
  void mainLoop(float dt);
  std::uint64_t getTotalFrames() const { return totalFrames_; }
  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return animationInterval_; }

  // Pause: schedules and actions stop, touches and drawing go on.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Stop: the whole frame loop halts (the app is in the background); start
  // resumes it, and the first frame after it counts as dt 0 so no timer
  // jumps by the time spent away.
  void stopAnimation();
  void startAnimation();
  bool isAnimating() const { return animating_; }

  // ---- resolution ----
  // Window (frame) size in pixels. Until set: the current renderer's output.
  void setFrameSize(const Size& pixels);
  Size getFrameSize() const;
  // The design space the game lays its screens out in (the game's identity
  // sets it; until then it is the frame itself). It is placed in the frame by
  // fitView: fixed height when the frame is at least as wide as the design,
  // the whole design with bars above and below when it is narrower.
  void setDesignResolutionSize(float width, float height);
  Size getDesignResolutionSize() const;
  ViewFit getViewFit() const;
  // The design area that is visible, from the origin: wider than the design
  // on wide frames, the design itself on narrow ones.
  Size getVisibleSize() const override;
  Vec2 getVisibleOrigin() const override { return Vec2::ZERO; }
  // Same as the visible size (the design area scenes are laid out in).
  Size getWinSize() const { return getVisibleSize(); }
  // Frame pixels per design unit.
  float getContentScale() const;
  // Window pixel (origin top-left, y down) to design point (y up).
  Vec2 convertToGL(const Vec2& windowPoint) const;

  // ---- services the frame drives ----
  Scheduler& getScheduler() { return *scheduler_; }
  ActionManager& getActionManager() { return *actionManager_; }
  TouchDispatcher& getTouchDispatcher();

 private:
  Director();
  ~Director() override;
  void applyNextScene();

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  RefPtr<Scene> running_;
  RefPtr<Scene> next_;
  bool ended_ = false;
  bool paused_ = false;
  bool animating_ = true;
  bool skipNextDt_ = false;
  std::uint64_t totalFrames_ = 0;
  double animationInterval_ = 1.0 / 60.0;
  Size frameSize_;   // empty: not set
  Size designSize_;  // empty: not set
};

}  // namespace engine
