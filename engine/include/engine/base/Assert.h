// WF_ASSERT, the assertion convention: a failed check is logged and the
// caller carries on. Apart from Log.h so that headers used everywhere (the
// node tree's containers) can assert without pulling in the whole log.
#pragma once

namespace engine {

// The tag under which failed assertions report where they happened.
inline constexpr const char* kAssertTag = "assert";

namespace log {

// The body of WF_ASSERT: logs "Assert failed: <message>", then the error-level
// "<source> function:<function> line:<line>" under kAssertTag.
void assertFailed(const char* message, const char* file, const char* function, int line);

}  // namespace log
}  // namespace engine

// Programming errors are reported, never fatal: callers test results.
#define WF_ASSERT(cond, message)                                                  \
  do {                                                                            \
    if (!(cond)) ::engine::log::assertFailed((message), __FILE__, __func__, __LINE__); \
  } while (0)
