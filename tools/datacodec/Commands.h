// Commands: what datacodec does — encode, decode and pack — each from a named
// input to a named output ("-" is standard input or output).
#pragma once

#include <string>

namespace datacodec {

struct Outcome {
  bool ok = false;
  // On failure the reason; on success an optional warning. Always one line.
  std::string message;
};

// Encodes the bytes of `in` with the game's codec into `out`.
Outcome encodeCommand(const std::string& in, const std::string& out);

// Decodes the encoded text of `in` into `out`.
Outcome decodeCommand(const std::string& in, const std::string& out);

// Packs the records of the "*.json" files below `dir` into the encoded data
// document `out`.
Outcome packCommand(const std::string& dir, const std::string& out);

// The encoded form of `text`, or false with the reason when the codec cannot
// carry it: empty, holding a zero byte (the codec ends a text at its first
// zero byte), or too long for the 24-bit length header.
bool encodeText(const std::string& text, std::string* encoded, std::string* error);

}  // namespace datacodec
