// AppDelegate: the game's answers to the engine's launch, background and
// foreground calls.
#pragma once

#include "engine/app/Application.h"

class AppDelegate : public engine::AppDelegate {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
