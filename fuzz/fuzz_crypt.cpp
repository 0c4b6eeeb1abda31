// libFuzzer: decoding any text (a tampered save, a broken data file) must
// fail cleanly or round-trip, never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/CryptMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string plain = CryptMgr::getInstance()->decode(text);
  if (!plain.empty()) {
    const std::string again = CryptMgr::getInstance()->encode(plain);
    if (CryptMgr::getInstance()->decode(again) != plain) __builtin_trap();
  }
  return 0;
}
