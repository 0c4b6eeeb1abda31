// Application: the process's run around an AppDelegate. It applies the
// command line (clock, seed, files, settings), opens the window (or the
// offscreen picture) for the game's identity, calls the delegate at launch,
// background and foreground, and drives the director — headless in fixed
// 1/60-second steps with scripted input, or in a window in real time.
#pragma once

#include "engine/app/AppOptions.h"
#include "engine/app/GameIdentity.h"
#include "engine/math/Size.h"

namespace engine {

class AppDelegate {
 public:
  virtual ~AppDelegate() = default;
  // Start-up; false ends the run with exit status 1.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  // The window was resized or went in or out of fullscreen; `frame` is its
  // size in pixels. Games that remember the window store it here.
  virtual void applicationWindowChanged(const Size& frame, bool fullscreen) {
    (void)frame;
    (void)fullscreen;
  }
};

class Application {
 public:
  // The whole run: returns the process exit status (0 ok, 1 start-up failed,
  // 2 bad command line or input script).
  static int run(int argc, char** argv, const GameIdentity& identity, AppDelegate& delegate);
  // The options of the current run (defaults outside run()).
  static const AppOptions& options();
  // The identity the game handed to run() (empty outside run()).
  static const GameIdentity& identity();
  // Asks the window to go to (or leave) fullscreen once launching is done;
  // the game calls it at launch to restore the last session's state. No
  // effect headless.
  static void requestFullscreen(bool on);
};

}  // namespace engine
