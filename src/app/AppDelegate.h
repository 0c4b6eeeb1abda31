// AppDelegate: the game's application object. It brings the game's services
// up in a fixed order at launch, pauses and resumes the game around the
// background, and takes the services down again when it is destroyed.
#pragma once

#include "engine/app/Application.h"

class AppDelegate : public engine::AppDelegate {
 public:
  // Settings keys of the remembered window: its size in pixels and whether
  // it was fullscreen.
  static constexpr const char* kWidthKey = "width";
  static constexpr const char* kHeightKey = "height";
  static constexpr const char* kFullscreenKey = "fullscreen";

  // What the game tells the engine about itself: title, data folder, design size.
  static engine::GameIdentity identity();

  AppDelegate() = default;
  // Runs the shutdown sequence.
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // False (the run exits non-zero) when the design data cannot be loaded or
  // the first screen cannot be made.
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  // Remembers the window for the next start.
  void applicationWindowChanged(const engine::Size& frame, bool fullscreen) override;

 private:
  void shutdown();

  // The launch got as far as making the game's services, so there are
  // services to release.
  bool servicesStarted_ = false;
};
