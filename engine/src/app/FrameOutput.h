// FrameOutput: drawing one frame of the running scene and saving the pictures
// asked for — the --screenshot-at frames and the player's F12 shots — shared
// by the headless runner and the window loop.
#pragma once

#include <cstdint>

#include "engine/app/AppOptions.h"

namespace engine {

class Renderer;

// Draws the running scene; the requested screenshots (and a user screenshot
// when `userShot`) are taken before the frame is shown, while its pixels still
// exist (a window's are gone after that).
void drawFrame(Renderer& renderer, const AppOptions& options, std::uint64_t frame, bool userShot = false);
// Whether --screenshot-at asked for `frame`.
bool screenshotWanted(const AppOptions& options, std::uint64_t frame);

}  // namespace engine
