// The commands check up front what CryptMgr would silently cut or refuse, so
// a text that would not come back whole is an error, never an output.
#include "Commands.h"

#include <cstring>

#include "CodecFiles.h"
#include "DataPack.h"
#include "common/CryptMgr.h"

namespace datacodec {
namespace {

// The longest text whose zero-padded form still fits the length header.
constexpr unsigned long kMaxTextBytes = CryptMgr::kMaxEncodedBytes / 8 * 8;

Outcome failure(std::string message) { return {false, std::move(message)}; }

std::string describe(const std::string& name) { return name == kStdStream ? "standard input" : name; }

}  // namespace

bool encodeText(const std::string& text, std::string* encoded, std::string* error) {
  if (text.empty()) {
    *error = "it is empty";
    return false;
  }
  if (const void* zero = std::memchr(text.data(), '\0', text.size())) {
    *error = "a zero byte at offset " + std::to_string(static_cast<const char*>(zero) - text.data()) +
             " would end the text there";
    return false;
  }
  if (text.size() > kMaxTextBytes) {
    *error = std::to_string(text.size()) + " bytes is too long (at most " + std::to_string(kMaxTextBytes) + ")";
    return false;
  }
  *encoded = CryptMgr::getInstance()->encode(text);
  if (encoded->empty()) {
    *error = "the codec failed";
    return false;
  }
  return true;
}

Outcome encodeCommand(const std::string& in, const std::string& out) {
  std::string text, encoded, error;
  if (!readInput(in, &text, &error)) return failure(error);
  if (!encodeText(text, &encoded, &error)) return failure("cannot encode " + describe(in) + ": " + error);
  if (!writeOutput(out, encoded, &error)) return failure(error);
  return {true, ""};
}

Outcome decodeCommand(const std::string& in, const std::string& out) {
  std::string text, error;
  if (!readInput(in, &text, &error)) return failure(error);
  if (text.empty()) return failure("cannot decode " + describe(in) + ": it is empty");
  // An encoded text never decodes to nothing: encoding refuses empty texts.
  const std::string decoded = CryptMgr::getInstance()->decode(text);
  if (decoded.empty()) return failure("cannot decode " + describe(in) + ": not an encoded text");
  if (!writeOutput(out, decoded, &error)) return failure(error);
  return {true, ""};
}

Outcome packCommand(const std::string& dir, const std::string& out) {
  const PackResult pack = buildDataDocument(dir);
  if (!pack.ok) return failure(pack.error);
  std::string encoded, error;
  if (!encodeText(pack.document, &encoded, &error)) return failure("cannot encode the data document: " + error);
  if (!writeOutput(out, encoded, &error)) return failure(error);
  if (pack.records == 0) return {true, "warning: no records under " + dir + "; wrote an empty data document"};
  return {true, ""};
}

}  // namespace datacodec
