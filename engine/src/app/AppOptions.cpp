// Command-line parsing of the game binary.
#include "engine/app/AppOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace engine {
namespace {

// Turns the argument list into an AppOptions, or into an error text at the first argument it
// cannot accept. parseAppOptions walks the list once, and options that take a value consume the
// following argument too. Numbers go through parseNumber, which accepts a text only if all of it
// is one number that fits the type: "12x", "+5", " 5" and an empty text fail.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string appUsage(const std::string& program) {
  return "usage: " + program + " [options]\n"
         "  --headless               no window and no sound device; fixed 1/60 s steps\n"
         "  --frames N               stop after N frames and exit 0\n"
         "  --input FILE             scripted touches and keys (see docs/headless.md)\n"
         "  --dump-state FILE        write the game state as JSON at exit\n"
         "  --start NAME[:ARG]       open a named screen directly (title, map, battle:SN, gallery, ...)\n"
         "  --gallery                same as --start gallery\n"
         "  --time EPOCH             the game clock starts at EPOCH and advances 1/60 s a frame\n"
         "  --seed N                 seed of the random generator\n"
         "  --settings FILE          the user-settings file (default: the per-user data directory)\n"
         "  --resources DIR          the resource root (default: res/ beside the binary)\n"
         "  --window WxH             window size in pixels (default: the last session's, else the design size)\n"
         "  --fullscreen             start in fullscreen (F11 toggles)\n"
         "  --screenshot-at N:FILE   save frame N as a PNG (repeatable)\n"
         "  --draw-every-frame       headless: draw every frame, not just the saved ones\n"
         "  --autoplay               a bot plays the battles through the touch input\n"
         "  --verbose                debug logging\n"
         "  --help                   this text\n";
}

// Callers test error before using options, since those read before the bad argument stay set. A
// repeated option overwrites its earlier value, except --screenshot-at, which adds to a list.
ParseOutcome parseAppOptions(const std::vector<std::string>& args) {
  ParseOutcome out;
  AppOptions& o = out.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& dst) {
      if (i + 1 >= args.size()) {
        out.error = a + " needs a value";
        return false;
      }
      // Moving i here makes the loop skip the value. It is taken whatever it looks like, so
      // "--frames --headless" reports a bad frame count.
      dst = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--draw-every-frame") {
      o.drawEveryFrame = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--verbose" || a == "-v") {
      o.verbose = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later in the list still ends in an error
      // instead of the help text.
      o.help = true;
    } else if (a == "--gallery") {
      o.startScreen = "gallery";
    } else if (a == "--frames") {
      std::uint64_t n = 0;
      if (!value(v)) return out;
      // The comma expression stores the message and then yields out as the return value. A
      // negative count fails too, because n is unsigned.
      if (!parseNumber(v, n)) return out.error = "--frames: not a frame count: " + v, out;
      // 0 is a real limit, unlike a missing --frames: the headless runner then stops before its
      // first frame.
      o.frames = n;
    } else if (a == "--input") {
      if (!value(o.inputScript)) return out;
    } else if (a == "--dump-state") {
      if (!value(o.dumpStatePath)) return out;
    } else if (a == "--settings") {
      if (!value(o.settingsPath)) return out;
      // An empty name would quietly fall back to the per-user file.
      if (o.settingsPath.empty()) return out.error = "--settings: empty file name", out;
    } else if (a == "--resources") {
      if (!value(o.resourceDir)) return out;
    } else if (a == "--start") {
      if (!value(v)) return out;
      const auto colon = v.find(':');
      o.startScreen = v.substr(0, colon);
      // Only the first colon splits: "battle:a:b" gives the screen "battle" and the argument
      // "a:b". Without a colon the test is needed, as npos + 1 wraps to 0 and would copy the whole
      // name into the argument.
      o.startArgument = colon == std::string::npos ? "" : v.substr(colon + 1);
      if (o.startScreen.empty()) return out.error = "--start: no screen name", out;
    } else if (a == "--time") {
      std::int64_t t = 0;
      if (!value(v)) return out;
      if (!parseNumber(v, t) || t < 0) return out.error = "--time: not an epoch time: " + v, out;
      o.fixedTime = t;
    } else if (a == "--seed") {
      long s = 0;
      if (!value(v)) return out;
      if (!parseNumber(v, s)) return out.error = "--seed: not a number: " + v, out;
      o.seed = s;
    } else if (a == "--window") {
      if (!value(v)) return out;
      const auto x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 16384 || h > 16384)
        return out.error = "--window: expected WxH (64..16384), got " + v, out;
      // Set only once both numbers have passed, so "800x" changes neither. The lower limit also
      // keeps a given size apart from 0, which means no --window.
      o.windowWidth = w;
      o.windowHeight = h;
    } else if (a == "--screenshot-at") {
      if (!value(v)) return out;
      const auto colon = v.find(':');
      ScreenshotRequest r;
      // Frames count from 1: a frame 0 would never come.
      if (colon == std::string::npos || !parseNumber(v.substr(0, colon), r.frame) || r.frame == 0 ||
          colon + 1 >= v.size())
        return out.error = "--screenshot-at: expected N:FILE.png with N from 1, got " + v, out;
      // The path may hold colons itself: "12:a:b.png" saves frame 12 as "a:b.png".
      r.path = v.substr(colon + 1);
      o.screenshots.push_back(r);
    } else {
      // Plain arguments without dashes end up here as well.
      out.error = "unknown option: " + a;
      return out;
    }
  }
  return out;
}

}  // namespace engine
