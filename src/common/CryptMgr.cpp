// RC5 (libtomcrypt) plus the game's own base-64 variant.
#include "common/CryptMgr.h"

#include <tomcrypt.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "common/CryptKey.h"
#include "engine/base/Log.h"

namespace {

std::string& lastError() {
  static std::string error;
  return error;
}

// Alphabet character -> value; every other byte -> 255 (not a symbol).
const std::array<unsigned char, 256>& decodeTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    t.fill(255);
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(crypt_key::kAlphabet[i])] = static_cast<unsigned char>(i);
    return t;
  }();
  return table;
}

unsigned long roundUp8(unsigned long n) { return (n + 7) / 8 * 8; }

// What base64_encode_game writes for `len` input bytes.
unsigned long encodedLength(unsigned long len) { return 4 + 4 * ((len + 2) / 3); }

bool setupKey(symmetric_key* skey) {
  const auto key = crypt_key::key();
  return rc5_setup(key.data(), crypt_key::kKeyBytes, crypt_key::kRounds, skey) == CRYPT_OK;
}

void writeQuad(char* out, unsigned long v) {
  for (int i = 0; i < 4; ++i) out[i] = crypt_key::kAlphabet[(v >> (18 - 6 * i)) & 0x3F];
}

}  // namespace

const std::string& base64_game_last_error() { return lastError(); }

int base64_encode_game(const unsigned char* in, unsigned long inLen, char* out, unsigned long* len) {
  if (inLen > CryptMgr::kMaxEncodedBytes) {
    lastError() = "Input too long for base64_encode().";
    return 1;
  }
  // Checked against what is really written (the header plus a full quad for
  // every started group), so a short last group cannot overrun the buffer.
  const unsigned long needed = encodedLength(inLen);
  if (*len < needed) {
    lastError() = "Buffer overrun in base64_encode().";
    return 1;
  }
  writeQuad(out, inLen);
  char* p = out + 4;
  for (unsigned long i = 0; i < inLen; i += 3) {
    const unsigned long b0 = in[i];
    const unsigned long b1 = i + 1 < inLen ? in[i + 1] : 0;
    const unsigned long b2 = i + 2 < inLen ? in[i + 2] : 0;
    writeQuad(p, b0 * 65536 + b1 * 256 + b2);
    p += 4;
  }
  *len = needed;
  return 0;
}

int base64_decode_game(const char* in, unsigned long inLen, unsigned char* out, unsigned long* len) {
  const auto& table = decodeTable();
  if (inLen < 4) {
    lastError() = "Missing length header in base64_decode().";
    return 1;
  }
  unsigned long declared = 0;
  for (int i = 0; i < 4; ++i) {
    const unsigned char v = table[static_cast<unsigned char>(in[i])];
    // A header that is not four symbols was never written by the encoder.
    if (v == 255) {
      lastError() = "Buffer overrun in base64_decode().";
      return 1;
    }
    declared = (declared << 6) | v;
  }
  if (*len < declared) {
    lastError() = "Buffer overrun in base64_decode().";
    return 1;
  }
  unsigned long produced = 0;
  unsigned long acc = 0;
  int symbols = 0;
  const auto* symbol = reinterpret_cast<const unsigned char*>(in);
  unsigned long i = 4;
  while (i < inLen && produced < declared) {
    // Runs of four symbols make three bytes each: the common case, kept free
    // of the per-symbol bookkeeping below.
    if (symbols == 0) {
      while (inLen - i >= 4 && declared - produced >= 3) {
        const unsigned long v0 = table[symbol[i]], v1 = table[symbol[i + 1]];
        const unsigned long v2 = table[symbol[i + 2]], v3 = table[symbol[i + 3]];
        if (((v0 | v1 | v2 | v3) & 0x80) != 0) break;
        const unsigned long v = (v0 << 18) | (v1 << 12) | (v2 << 6) | v3;
        out[produced] = static_cast<unsigned char>(v >> 16);
        out[produced + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
        out[produced + 2] = static_cast<unsigned char>(v & 0xFF);
        produced += 3;
        i += 4;
      }
      if (i >= inLen || produced >= declared) break;
    }
    const unsigned char v = table[symbol[i++]];
    if (v == 255) continue;  // line breaks and other stray characters
    acc = (acc << 6) | v;
    if (++symbols == 4) {
      for (int k = 2; k >= 0 && produced < declared; --k) out[produced++] = static_cast<unsigned char>((acc >> (8 * k)) & 0xFF);
      acc = 0;
      symbols = 0;
    }
  }
  *len = produced;
  return 0;
}

CryptMgr* CryptMgr::getInstance() {
  static CryptMgr instance;
  static const bool ready = instance.init();
  (void)ready;
  return &instance;
}

std::string CryptMgr::encode(const std::string& text) const {
  const unsigned long n = roundUp8(text.size());
  if (n == 0) return "";
  if (n > kMaxEncodedBytes) {
    WF_LOG_ERROR("CryptMgr", "encode: a text of %zu bytes is too long to encode", text.size());
    return "";
  }
  // Copied as a C string: a zero byte ends the text, the rest stays padding.
  std::vector<unsigned char> plain(n, 0);
  const size_t cLength = strnlen(text.data(), text.size());
  std::memcpy(plain.data(), text.data(), cLength);

  symmetric_key skey;
  if (!setupKey(&skey)) return "";
  std::vector<unsigned char> cipher(n, 0);
  for (unsigned long b = 0; b < n; b += 8) rc5_ecb_encrypt(plain.data() + b, cipher.data() + b, &skey);

  std::vector<char> out(2 * n);
  unsigned long outLen = out.size();
  if (base64_encode_game(cipher.data(), n, out.data(), &outLen) != 0) return "";
  return std::string(out.data(), outLen);
}

std::string CryptMgr::decode(const std::string& text) const {
  const unsigned long n = roundUp8(text.size());
  if (n == 0) return "";
  // The text is read as a C string: what follows a zero byte counts as
  // zeros, which are no symbols. A text without one (every stored text) is
  // read where it lies.
  const char* symbols = text.data();
  std::vector<char> cString;
  if (const size_t cLength = strnlen(text.data(), text.size()); cLength < text.size()) {
    cString.assign(n, 0);
    std::memcpy(cString.data(), text.data(), cLength);
    symbols = cString.data();
  }

  const std::unique_ptr<unsigned char[]> cipher(new unsigned char[n]);
  unsigned long decoded = n;
  if (base64_decode_game(symbols, text.size(), cipher.get(), &decoded) != 0) return "";
  // The last block may be partly declared; the rest of it reads as zeros.
  const unsigned long blocks = roundUp8(decoded);
  std::memset(cipher.get() + decoded, 0, blocks - decoded);

  symmetric_key skey;
  if (!setupKey(&skey)) return "";
  std::string plain(blocks, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  for (unsigned long blk = 0; blk < decoded; blk += 8) rc5_ecb_decrypt(cipher.get() + blk, out + blk, &skey);

  // Bounded by the decoded byte count: a text that fills the buffer with no
  // zero byte must not be read past its end.
  plain.resize(strnlen(plain.data(), decoded));
  return plain;
}
