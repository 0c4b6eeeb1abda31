// Levelled logging to stderr, and the assertion convention: log and continue.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Assert.h"

namespace engine {

// 0 = errors ... 4 = noise. Errors are things a player or developer must see
// (a broken file, a failed assertion); Info is one line per notable event;
// Debug and Verbose are for developers chasing a problem.
enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3, Verbose = 4 };

namespace log {

// Lines above this level are dropped. Default: Info.
void setLevel(LogLevel level);
LogLevel level();

// Every emitted line also goes to the sink when one is set (tests read the
// log through it). Passing an empty function removes it.
using Sink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;
void setSink(Sink sink);

// printf-style; thread-safe (loader threads log too).
void write(LogLevel level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// "src/template/TemplateMgr.cpp" -> "TemplateMgr": the source name the
// assertion lines carry.
std::string sourceName(const char* path);

}  // namespace log
}  // namespace engine

#define WF_LOG_ERROR(tag, ...) ::engine::log::write(::engine::LogLevel::Error, tag, __VA_ARGS__)
#define WF_LOG_WARN(tag, ...) ::engine::log::write(::engine::LogLevel::Warn, tag, __VA_ARGS__)
#define WF_LOG_INFO(tag, ...) ::engine::log::write(::engine::LogLevel::Info, tag, __VA_ARGS__)
#define WF_LOG_DEBUG(tag, ...) ::engine::log::write(::engine::LogLevel::Debug, tag, __VA_ARGS__)
