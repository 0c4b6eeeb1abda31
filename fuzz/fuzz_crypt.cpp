// libFuzzer: decoding any text (a tampered save, a broken data file) must
// fail cleanly or round-trip, never read out of bounds; the base-64 variant's
// decoder gives what the plain symbol-by-symbol rule gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/CryptKey.h"
#include "common/CryptMgr.h"

namespace {

// The rule, one symbol at a time: a four-symbol length header, stray
// characters skipped, whole groups only, no more bytes than declared.
bool referenceDecode(const std::string& in, unsigned long capacity, std::string& out) {
  const std::string alphabet = crypt_key::kAlphabet;
  const auto value = [&](char c) {
    const std::size_t at = alphabet.find(c);
    return c != '\0' && at != std::string::npos ? static_cast<long>(at) : -1L;
  };
  if (in.size() < 4) return false;
  unsigned long declared = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (value(in[i]) < 0) return false;
    declared = declared * 64 + static_cast<unsigned long>(value(in[i]));
  }
  if (capacity < declared) return false;
  unsigned long acc = 0;
  int symbols = 0;
  for (std::size_t i = 4; i < in.size() && out.size() < declared; ++i) {
    if (value(in[i]) < 0) continue;
    acc = acc * 64 + static_cast<unsigned long>(value(in[i]));
    if (++symbols < 4) continue;
    for (int k = 2; k >= 0 && out.size() < declared; --k) out += static_cast<char>((acc >> (8 * k)) & 0xFF);
    acc = 0;
    symbols = 0;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string plain = CryptMgr::getInstance()->decode(text);
  if (!plain.empty()) {
    const std::string again = CryptMgr::getInstance()->encode(plain);
    if (CryptMgr::getInstance()->decode(again) != plain) __builtin_trap();
  }

  const unsigned long capacity = (size + 7) / 8 * 8;
  std::vector<unsigned char> out(capacity + 1);
  unsigned long length = capacity;
  const bool decoded = base64_decode_game(text.data(), size, out.data(), &length) == 0;
  std::string expected;
  if (decoded != referenceDecode(text, capacity, expected)) __builtin_trap();
  if (decoded && std::string(reinterpret_cast<const char*>(out.data()), length) != expected) __builtin_trap();
  return 0;
}
