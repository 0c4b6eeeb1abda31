// AppOptions: the game binary's command line. Parsing never exits; the caller
// prints the usage text and exits 2 on an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScreenshotRequest {
  std::uint64_t frame = 0;
  std::string path;
};

struct AppOptions {
  bool headless = false;
  std::optional<std::uint64_t> frames;      // stop after this many frames
  std::string inputScript;                  // --input FILE
  std::string dumpStatePath;                // --dump-state FILE
  std::string startScreen;                  // --start NAME[:ARG]: the NAME part
  std::string startArgument;                //   and the ARG part
  std::optional<std::int64_t> fixedTime;    // --time EPOCH
  std::optional<long> seed;                 // --seed N
  std::string settingsPath;                 // --settings FILE
  std::string resourceDir;                  // --resources DIR
  int windowWidth = 0, windowHeight = 0;  // --window WxH; 0: not given
  bool fullscreen = false;
  std::vector<ScreenshotRequest> screenshots;  // --screenshot-at N:FILE (repeatable)
  bool drawEveryFrame = false;
  bool autoplay = false;                    // --autoplay: the game's bot plays
  bool verbose = false;
  bool help = false;
};

struct ParseOutcome {
  AppOptions options;
  std::string error;  // empty on success
};

ParseOutcome parseAppOptions(const std::vector<std::string>& args);
std::string appUsage(const std::string& program);

}  // namespace engine
