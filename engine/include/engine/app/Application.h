// Application: the process's frame loop around an AppDelegate. It applies the
// command line (clock, seed, files, settings), calls the delegate at launch,
// background and foreground, and drives the director — headless in fixed
// 1/60-second steps with scripted input, or in a window in real time.
#pragma once

#include "engine/app/AppOptions.h"

namespace engine {

class AppDelegate {
 public:
  virtual ~AppDelegate() = default;
  // Start-up; false ends the run with exit status 1.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

class Application {
 public:
  // The whole run: returns the process exit status (0 ok, 1 start-up failed,
  // 2 bad command line or input script).
  static int run(int argc, char** argv, AppDelegate& delegate);
  // The options of the current run (defaults outside run()).
  static const AppOptions& options();
};

}  // namespace engine
