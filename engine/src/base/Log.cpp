// Levelled logging to stderr with an optional sink for tests.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {

// Formats printf-style messages and passes them to an optional sink and to stderr, with level and
// sink held in one mutex-guarded state. The level filters stderr output only; an installed sink
// receives messages of every level. Failed assertions take the same route through write as two
// error lines.
struct LogState {
  std::mutex mutex;
  LogLevel level = LogLevel::Info;
  Sink sink;
};

LogState& state() {
  static LogState s;
  return s;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "error";
    case LogLevel::Warn: return "warn";
    case LogLevel::Info: return "info";
    case LogLevel::Debug: return "debug";
    case LogLevel::Verbose: return "verbose";
  }
  return "?";
}

}  // namespace

void setLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().level = level;
}

LogLevel level() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().level;
}

void setSink(Sink sink) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().sink = std::move(sink);
}

void write(LogLevel lvl, const char* tag, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures. It uses up its va_list, so it works on a copy and leaves args
  // for the real formatting.
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, args);
  va_end(args);

  std::lock_guard<std::mutex> lock(state().mutex);
  // The sink runs with the mutex held, so it must not call back into this logger.
  if (state().sink) state().sink(lvl, tag ? tag : "", text);
  if (static_cast<int>(lvl) > static_cast<int>(state().level)) return;
  std::fprintf(stderr, "[%s] %s: %s\n", levelName(lvl), tag ? tag : "", text.c_str());
}

std::string sourceName(const char* path) {
  std::string s = path ? path : "";
  const auto slash = s.find_last_of('/');
  if (slash != std::string::npos) s.erase(0, slash + 1);
  // Cuts at the first dot after the directories are gone: "base/Ref.test.cpp" becomes "Ref".
  const auto dot = s.find('.');
  if (dot != std::string::npos) s.erase(dot);
  return s;
}

void assertFailed(const char* message, const char* file, const char* function, int line) {
  write(LogLevel::Error, "assert", "Assert failed: %s", message ? message : "");
  write(LogLevel::Error, kAssertTag, "%s function:%s line:%d", sourceName(file).c_str(),
        function ? function : "", line);
}

}  // namespace engine::log
