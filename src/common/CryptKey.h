// The one place that fixes how saved and shipped texts are encoded: the RC5
// key and the order of the 64-symbol alphabet. Changing either makes every
// existing save and data file unreadable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace crypt_key {

// The key is a build setting (WF_CRYPT_KEY_HEX in CMake), so a build can
// choose its own; the default is the value the shipped saves use.
#ifndef WF_CRYPT_KEY_HEX
#define WF_CRYPT_KEY_HEX "40E1CBF378C6C6CF579080F754DCA605"
#endif

inline constexpr int kRounds = 12;
inline constexpr int kKeyBytes = 16;

// Letters, digits, '-' and '_' in an order of our own; a symbol's value is its index.
inline constexpr char kAlphabet[] = "Jo15ZFl_qzY4d3MNn6kWcOamPXUDAve9bQLrxSsi8hfEw0T2CVtBgRp-KH7GyujI";
static_assert(sizeof(kAlphabet) == 65, "the alphabet has 64 symbols");

// The key bytes parsed from WF_CRYPT_KEY_HEX at compile time.
constexpr std::array<unsigned char, kKeyBytes> key() {
  constexpr const char* hex = WF_CRYPT_KEY_HEX;
  auto nibble = [](char c) -> int {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 'A' + 10;
  };
  std::array<unsigned char, kKeyBytes> out{};
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<unsigned char>(nibble(hex[2 * i]) * 16 + nibble(hex[2 * i + 1]));
  return out;
}

}  // namespace crypt_key
