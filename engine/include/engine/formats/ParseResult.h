// ParseResult: what every file-format reader hands back — the parsed
// definition, or the reason the text was refused.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

template <class T>
struct ParseResult {
  std::optional<T> value;  // set on success
  std::string error;       // why the input was refused; empty on success

  static ParseResult success(T v) { return ParseResult{std::move(v), {}}; }
  static ParseResult failure(std::string why) { return ParseResult{std::nullopt, std::move(why)}; }

  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

}  // namespace engine
