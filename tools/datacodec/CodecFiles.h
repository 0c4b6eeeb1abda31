// CodecFiles: datacodec's whole-file input and output. "-" names standard
// input or output; bytes pass through untouched, and a file output is
// replaced atomically so a failed run never leaves half a file behind.
#pragma once

#include <string>

namespace datacodec {

// The name that stands for standard input or standard output.
inline constexpr const char* kStdStream = "-";

// Reads all of `name` into `data`. On failure returns false with a one-line
// reason naming the file in `error`.
bool readInput(const std::string& name, std::string* data, std::string* error);

// Writes `data` to `name`: standard output, or a temporary file beside `name`
// that is synced and then renamed over it. On failure returns false with a
// one-line reason in `error`; an existing `name` is then left as it was.
bool writeOutput(const std::string& name, const std::string& data, std::string* error);

}  // namespace datacodec
