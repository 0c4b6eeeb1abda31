// Parsing of scripted input timelines.
#include "engine/app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {
namespace {

// A bad token as an error shows it: a line may be megabytes long.
std::string shown(const std::string& token) {
  // The limit counts bytes: a token of 41 bytes comes back as its first 40 followed by "... (41
  // bytes)".
  constexpr std::size_t kShown = 40;
  if (token.size() <= kShown) return token;
  return token.substr(0, kShown) + "... (" + std::to_string(token.size()) + " bytes)";
}

}  // namespace

// Reads one event per line and stops at the first bad one: error then names source and line, and
// the events read so far are dropped. On success error is left as it was.
std::optional<InputScript> InputScript::parse(const std::string& text, const std::string& source, std::string& error) {
  InputScript script;
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    error = source + ":" + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    ++lineNo;
    // A carriage return left by a Windows line ending counts as blank. The npos test has to come
    // before line[first] is read.
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream in(line);
    InputEvent e;
    long long frame = -1;
    std::string kind;
    // The number is read as signed, so "-3" is caught by the range test instead of wrapping to a
    // huge frame. One too large for the type fails the read.
    if (!(in >> frame) || frame < 1) return fail("expected a frame number (1 or more)");
    e.frame = static_cast<std::uint64_t>(frame);
    if (!(in >> kind)) return fail("expected down, move, up, cancel or key");
    if (kind == "key") {
      e.kind = InputEvent::Kind::Key;
      if (!(in >> e.key)) return fail("key needs a name");
      // Taking each character as unsigned char matters: std::tolower is undefined for negative
      // values other than EOF.
      std::transform(e.key.begin(), e.key.end(), e.key.begin(), [](unsigned char c) { return std::tolower(c); });
    } else {
      if (kind == "down") e.kind = InputEvent::Kind::Down;
      else if (kind == "move") e.kind = InputEvent::Kind::Move;
      else if (kind == "up") e.kind = InputEvent::Kind::Up;
      else if (kind == "cancel") e.kind = InputEvent::Kind::Cancel;
      else return fail("unknown event \"" + shown(kind) + "\"");
      if (!(in >> e.touchId >> e.x >> e.y)) return fail("expected <touch id> <x> <y>");
      if (e.touchId < 0 || !std::isfinite(e.x) || !std::isfinite(e.y)) return fail("bad touch id or coordinates");
    }
    std::string rest;
    // Only a comment may follow the event: "5 up 0 10 20 # lift" passes, "5 up 0 10 20 30" is
    // refused.
    if (in >> rest && rest[0] != '#') return fail("unexpected \"" + shown(rest) + "\"");
    script.events.push_back(e);
  }
  // Lines may come in any frame order. The sort is stable, so a down and an up on the same frame
  // keep the order they were written in.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  return script;
}

}  // namespace engine
