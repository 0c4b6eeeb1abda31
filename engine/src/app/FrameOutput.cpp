// Drawing a frame and saving its screenshots.
#include "app/FrameOutput.h"

#include <cstdio>
#include <filesystem>

#include "engine/app/Director.h"
#include "engine/app/Scene.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Draws the running scene into the renderer and saves pictures of it, either for the frame numbers
// named on the command line or on the user's request. screenshotWanted applies the same frame test
// beforehand, so a headless run can skip drawing frames nobody will see.
void saveRequestedScreenshots(Renderer& renderer, const AppOptions& o, std::uint64_t frame) {
  for (const auto& shot : o.screenshots) {
    if (shot.frame != frame) continue;
    if (renderer.saveScreenshot(shot.path))
      WF_LOG_INFO("app", "frame %llu saved to %s", static_cast<unsigned long long>(frame), shot.path.c_str());
  }
}

// A numbered screenshot in "screenshots" beside the settings file.
void saveUserScreenshot(Renderer& renderer) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(UserDefault::getInstance()->getFilePath()).parent_path() / "screenshots";
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Takes the lowest free number: with 00001 and 00003 present, the next file is shot-00002.png.
  // One save is tried, and with all 99999 names taken nothing is written.
  for (int i = 1; i < 100000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "shot-%05d.png", i);
    const fs::path path = dir / name;
    if (fs::exists(path, ec)) continue;
    if (renderer.saveScreenshot(path.string())) WF_LOG_INFO("app", "screenshot saved to %s", path.string().c_str());
    return;
  }
}

}  // namespace

void drawFrame(Renderer& renderer, const AppOptions& options, std::uint64_t frame, bool userShot) {
  renderer.beginFrame(Color4B::BLACK);
  if (Node* scene = Director::getInstance()->getRunningScene()) renderer.drawScene(scene);
  // Saved after the scene is drawn and before endFrame closes the frame.
  saveRequestedScreenshots(renderer, options, frame);
  if (userShot) saveUserScreenshot(renderer);
  renderer.endFrame();
}

bool screenshotWanted(const AppOptions& options, std::uint64_t frame) {
  for (const auto& shot : options.screenshots)
    if (shot.frame == frame) return true;
  return false;
}

}  // namespace engine
