// LogCapture: keeps every log line emitted while it lives, in order, so a test
// can check what a broken input or a failed assertion told the developer.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"

struct LogLine {
  engine::LogLevel level;
  std::string tag, text;
};

class LogCapture {
 public:
  LogCapture() {
    engine::log::setSink([this](engine::LogLevel level, const std::string& tag, const std::string& text) {
      lines.push_back({level, tag, text});
    });
  }
  ~LogCapture() { engine::log::setSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // True when some line, read as "tag: text", contains `part`.
  bool has(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& l) { return (l.tag + ": " + l.text).find(part) != std::string::npos; });
  }
  // True when some line's text is exactly `text`.
  bool hasText(const std::string& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
  }
  // True when some line under `tag` has a text starting with `prefix`.
  bool hasPrefix(const std::string& tag, const std::string& prefix) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& l) { return l.tag == tag && l.text.rfind(prefix, 0) == 0; });
  }
  // True when some line's text contains `part`.
  bool mentions(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
  }
  // True when some line logged at exactly `level` has a text containing `part`.
  bool mentions(const std::string& part, engine::LogLevel level) const {
    const auto at = texts(level);
    return std::any_of(at.begin(), at.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
  }

  // The texts of the lines logged at exactly `level`, in order.
  std::vector<std::string> texts(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const LogLine& l : lines)
      if (l.level == level) out.push_back(l.text);
    return out;
  }
  // The texts of the warnings and errors: what a developer would be shown.
  std::vector<std::string> problems() const {
    std::vector<std::string> out;
    for (const LogLine& l : lines)
      if (l.level <= engine::LogLevel::Warn) out.push_back(l.text);
    return out;
  }

  std::vector<LogLine> lines;
};
