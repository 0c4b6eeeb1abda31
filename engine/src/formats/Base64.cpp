// Standard base64 encoding and strict decoding.
#include "engine/formats/Base64.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

// Converts between raw bytes and base64 text. Encoding packs three bytes into a 24-bit word and
// emits four symbols; decoding gathers symbols back into such a word through a reverse table built
// at compile time from the same alphabet. Decoding skips whitespace and returns nothing on the
// first foreign symbol or misplaced padding.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kDecode = makeDecodeTable();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Going through uint8_t keeps bytes of 0x80 and above from sign-extending into the upper bits.
uint32_t byteAt(std::string_view bytes, size_t i) { return static_cast<uint8_t>(bytes[i]); }

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = byteAt(bytes, i) << 16 | byteAt(bytes, i + 1) << 8 | byteAt(bytes, i + 2);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // A single byte 0x4D gives v = 0x4D0000, symbols 19 and 16, hence "TQ==".
    uint32_t v = byteAt(bytes, i) << 16;
    if (rest == 2) v |= byteAt(bytes, i + 1) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int quad = 0;     // symbols in the current group of four
  int padding = 0;  // '=' seen; only more padding and whitespace may follow
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      // Padding completes a group of two or three symbols, never starts one.
      if (quad + padding < 2) return std::nullopt;
      if (++padding + quad > 4) return std::nullopt;
      continue;
    }
    if (padding > 0) return std::nullopt;
    const int8_t d = kDecode[static_cast<unsigned char>(c)];
    if (d < 0) return std::nullopt;
    acc = acc << 6 | static_cast<uint32_t>(d);
    if (++quad == 4) {
      out += static_cast<char>((acc >> 16) & 0xFF);
      out += static_cast<char>((acc >> 8) & 0xFF);
      out += static_cast<char>(acc & 0xFF);
      acc = 0;
      quad = 0;
    }
  }
  // Padding may be left out entirely, but once started it must fill the group: "TQ" and "TQ=="
  // pass, "TQ=" does not.
  if (padding > 0 && quad + padding != 4) return std::nullopt;
  // One symbol carries six bits, too few for a byte.
  if (quad == 1) return std::nullopt;
  if (quad == 2) {
    // Two symbols hold 12 bits, of which the low four are filler: 19 and 16 give 1232, and 1232 >>
    // 4 is 0x4D.
    out += static_cast<char>((acc >> 4) & 0xFF);
  } else if (quad == 3) {
    out += static_cast<char>((acc >> 10) & 0xFF);
    out += static_cast<char>((acc >> 2) & 0xFF);
  }
  return out;
}

}  // namespace engine
