// Brace-notation geometry parsing: a tiny grammar, pair := '{' item ',' item '}'.
#include "engine/formats/PlistGeometry.h"

#include <charconv>
#include <cmath>
#include <string>

namespace engine {
namespace {

// Parses points, sizes and rects written in nested braces. A Cursor strips whitespace up front and
// then consumes the text from left to right; numberPair reads one braced pair, and the public
// functions combine pairs and insist that nothing is left over. Any mismatch gives an empty
// result, never a partial one.
class Cursor {
 public:
  explicit Cursor(std::string_view text) {
    for (char c : text)
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s_ += c;
  }
  bool take(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  std::optional<float> number() {
    float v = 0;
    const char* first = s_.data() + pos_;
    const char* last = s_.data() + s_.size();
    auto [ptr, ec] = std::from_chars(first, last, v);
    // from_chars also reads "inf" and "nan", hence the finite test. The position moves only on
    // success.
    if (ec != std::errc() || ptr == first || !std::isfinite(v)) return std::nullopt;
    pos_ += static_cast<size_t>(ptr - first);
    return v;
  }
  bool atEnd() const { return pos_ == s_.size(); }

 private:
  std::string s_;
  size_t pos_ = 0;
};

// Stops right after its closing brace, so the caller decides what may follow.
std::optional<DefPoint> numberPair(Cursor& c) {
  if (!c.take('{')) return std::nullopt;
  const auto a = c.number();
  if (!a || !c.take(',')) return std::nullopt;
  const auto b = c.number();
  if (!b || !c.take('}')) return std::nullopt;
  return DefPoint{*a, *b};
}

}  // namespace

std::optional<DefPoint> parsePlistPoint(std::string_view text) {
  Cursor c(text);
  auto p = numberPair(c);
  if (!p || !c.atEnd()) return std::nullopt;
  return p;
}

std::optional<DefSize> parsePlistSize(std::string_view text) {
  const auto p = parsePlistPoint(text);
  if (!p) return std::nullopt;
  return DefSize{p->x, p->y};
}

std::optional<DefRect> parsePlistRect(std::string_view text) {
  Cursor c(text);
  if (!c.take('{')) return std::nullopt;
  // For "{{1,2},{30,40}}" the outer brace is gone by now; this reads {1,2}, and after the comma
  // the second pair becomes width 30 and height 40.
  const auto origin = numberPair(c);
  if (!origin || !c.take(',')) return std::nullopt;
  const auto size = numberPair(c);
  if (!size || !c.take('}') || !c.atEnd()) return std::nullopt;
  return DefRect{origin->x, origin->y, size->x, size->y};
}

}  // namespace engine
