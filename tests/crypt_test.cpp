// CryptMgr and the base-64 variant: lengths, round trips, stray characters,
// declared lengths, the mended overruns, and RC5 against published vectors.
#include <gtest/gtest.h>
#include <tomcrypt.h>

#include <string>
#include <vector>

#include "common/CryptKey.h"
#include "common/CryptMgr.h"

namespace {

std::string hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

std::vector<unsigned char> unhex(const std::string& s) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(static_cast<unsigned char>(std::stoi(s.substr(i, 2), nullptr, 16)));
  return out;
}

// RC5-32/12/16 vectors published with the cipher; words load little-endian.
TEST(Rc5, PublishedVectors) {
  struct Vector {
    const char *key, *plain, *cipher;
  };
  const Vector vectors[] = {
      {"00000000000000000000000000000000", "0000000000000000", "21A5DBEE154B8F6D"},
      {"915F4619BE41B2516355A50110A9CE91", "21A5DBEE154B8F6D", "F7C013AC5B2B8952"},
      {"783348E75AEB0F2FD7B169BB8DC16787", "F7C013AC5B2B8952", "2F42B3B70369FC92"},
  };
  for (const auto& v : vectors) {
    symmetric_key skey;
    const auto key = unhex(v.key);
    ASSERT_EQ(rc5_setup(key.data(), 16, 12, &skey), CRYPT_OK);
    const auto plain = unhex(v.plain);
    unsigned char out[8], back[8];
    rc5_ecb_encrypt(plain.data(), out, &skey);
    EXPECT_EQ(hex(out, 8), v.cipher);
    rc5_ecb_decrypt(out, back, &skey);
    EXPECT_EQ(hex(back, 8), v.plain);
  }
}

TEST(CryptMgr, EncodedLengthFollowsPaddedBlocks) {
  const struct {
    size_t from, to, chars;
  } rows[] = {{1, 8, 16}, {9, 16, 28}, {17, 24, 36}, {25, 32, 48}};
  for (const auto& r : rows)
    for (size_t len = r.from; len <= r.to; ++len)
      EXPECT_EQ(CryptMgr::getInstance()->encode(std::string(len, 'x')).size(), r.chars) << len;
}

TEST(CryptMgr, RoundTrips) {
  auto* c = CryptMgr::getInstance();
  const std::string texts[] = {
      "a", "12345678", "exactly sixteen!", "{\"1.js\":{\"sn\":1}}", std::string(1000, 'q'),
      "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93", std::string(4096, '\xff')};
  for (const auto& t : texts) EXPECT_EQ(c->decode(c->encode(t)), t) << t.size();
  // Every encoded character is from the alphabet.
  for (char ch : c->encode("any text at all"))
    EXPECT_NE(std::string(crypt_key::kAlphabet).find(ch), std::string::npos);
}

// Fixed vectors: a change of the alphabet's order, the header's bit order or
// the key would pass every round trip and make every stored save unreadable.
TEST(CryptMgr, KnownTextsEncodeToKnownStoredTexts) {
  auto* c = CryptMgr::getInstance();
  struct Vector {
    const char* plain;
    const char* stored;
  };
  const Vector vectors[] = {
      {"a", "JJJqeJQ1_xIoPFCJ"},
      {"{\"Money\" : 2000}", "JJJnj3AhN9ssZoJfXVYj2_nfwJJJ"},
      {"exactly sixteen!", "JJJnaUuDLyHdigag6dNryUSsVbJJ"},
  };
  for (const Vector& v : vectors) {
    EXPECT_EQ(c->encode(v.plain), v.stored) << v.plain;
    EXPECT_EQ(c->decode(v.stored), v.plain) << v.plain;
  }
}

TEST(CryptMgr, ZeroByteCutsTheText) {
  auto* c = CryptMgr::getInstance();
  EXPECT_EQ(c->decode(c->encode(std::string("abc\0def", 7))), "abc");
  EXPECT_EQ(c->encode(std::string("\0abc", 4)), c->encode(std::string(4, '\0')));
}

TEST(CryptMgr, EmptyAndForeignInputFail) {
  auto* c = CryptMgr::getInstance();
  EXPECT_EQ(c->encode(""), "");
  EXPECT_EQ(c->decode(""), "");
  EXPECT_EQ(c->decode("{\"sn\": 1, \"ShowName\": \"plain json\"}"), "");
  EXPECT_EQ(c->decode("abc"), "");
}

TEST(CryptMgr, StrayCharactersAfterHeaderAreIgnored) {
  auto* c = CryptMgr::getInstance();
  const std::string text = "a text long enough to span several lines of output";
  std::string enc = c->encode(text);
  std::string wrapped = enc.substr(0, 4);
  for (size_t i = 4; i < enc.size(); ++i) {
    wrapped += enc[i];
    if (i % 7 == 0) wrapped += "\r\n";
    if (i % 11 == 0) wrapped += " .";
  }
  EXPECT_EQ(c->decode(wrapped), text);
}

TEST(CryptMgr, AZeroByteEndsTheEncodedText) {
  // Read as a C string: what follows a zero byte is skipped like stray
  // characters, so the declared length must still fit the whole text's buffer.
  auto* c = CryptMgr::getInstance();
  const std::string enc = c->encode("a text long enough for several blocks of cipher");
  for (size_t cut : {size_t{2}, size_t{4}, size_t{9}, enc.size() / 2, enc.size() - 1}) {
    SCOPED_TRACE(cut);
    std::string zeroed = enc, blanked = enc;
    zeroed[cut] = '\0';
    for (size_t i = cut; i < enc.size(); ++i) blanked[i] = '\n';
    EXPECT_EQ(c->decode(zeroed), c->decode(blanked));
  }
  EXPECT_EQ(c->decode(enc.substr(0, 3) + '\0' + enc.substr(4)), "");
}

TEST(CryptMgr, FullBufferWithoutZeroByteStaysInBounds) {
  // 16 bytes fill both blocks: the decoded text has no terminating zero in its
  // buffer, and must still come back exactly (ASan watches the read).
  auto* c = CryptMgr::getInstance();
  for (size_t len : {8u, 16u, 24u, 64u}) {
    const std::string t(len, 'z');
    EXPECT_EQ(c->decode(c->encode(t)), t);
  }
}

TEST(CryptMgr, RefusesTextsTooLongForTheHeader) {
  auto* c = CryptMgr::getInstance();
  EXPECT_EQ(c->encode(std::string(CryptMgr::kMaxEncodedBytes + 1, 'x')), "");
  unsigned char dummy = 0;
  char out[8];
  unsigned long len = sizeof out;
  EXPECT_EQ(base64_encode_game(&dummy, 1UL << 24, out, &len), 1);
}

TEST(Base64Game, CapacityIsCheckedAgainstWhatIsWritten) {
  const unsigned char in[4] = {1, 2, 3, 4};
  // 4 bytes write 4 + 8 = 12 characters, more than 4 * (4/3 + 1) = 8.
  char out[12];
  unsigned long len = 11;
  EXPECT_EQ(base64_encode_game(in, 4, out, &len), 1);
  EXPECT_EQ(base64_game_last_error(), "Buffer overrun in base64_encode().");
  len = 12;
  EXPECT_EQ(base64_encode_game(in, 4, out, &len), 0);
  EXPECT_EQ(len, 12u);
}

TEST(Base64Game, DeclaredLengthBoundsTheOutput) {
  const unsigned char in[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  char enc[12];
  unsigned long encLen = sizeof enc;
  ASSERT_EQ(base64_encode_game(in, 6, enc, &encLen), 0);
  // Rewrite the header's last digit to declare 4 bytes: only 4 come out.
  std::string text(enc, encLen);
  text[3] = crypt_key::kAlphabet[4];
  unsigned char out[16] = {};
  unsigned long outLen = sizeof out;
  ASSERT_EQ(base64_decode_game(text.data(), text.size(), out, &outLen), 0);
  EXPECT_EQ(outLen, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "abcd");
  // A capacity below the declared count is an overrun.
  outLen = 3;
  EXPECT_EQ(base64_decode_game(text.data(), text.size(), out, &outLen), 1);
  EXPECT_EQ(base64_game_last_error(), "Buffer overrun in base64_decode().");
}

}  // namespace
