// CryptMgr: turns a text into an opaque printable text and back (RC5-32/12/16
// in ECB mode over the zero-padded text, then the game's base-64 variant with
// a 4-symbol length header). Used for "data/data.dat" and the saved profile.
#pragma once

#include <string>

// The game's base-64 variant. `len` holds the output capacity on entry and the
// count written on exit. Both return 0 on success, 1 on failure with the reason
// in base64_game_last_error().
int base64_encode_game(const unsigned char* in, unsigned long inLen, char* out, unsigned long* len);
int base64_decode_game(const char* in, unsigned long inLen, unsigned char* out, unsigned long* len);
const std::string& base64_game_last_error();

class CryptMgr {
 public:
  // Stateless; created on first use, destroyed at process exit.
  static CryptMgr* getInstance();

  // The encoded text, or "" on failure or for empty input.
  std::string encode(const std::string& text) const;
  // The decoded text up to its first zero byte, or "" on failure or for empty input.
  std::string decode(const std::string& text) const;

  // Texts of 2^24 bytes or more cannot be encoded: the header holds 24 bits.
  static constexpr unsigned long kMaxEncodedBytes = (1UL << 24) - 1;

 private:
  CryptMgr() = default;
  bool init() { return true; }
};
