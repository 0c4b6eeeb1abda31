// Colour values: Color3B (node tint), Color4B (tint plus opacity) and Color4F
// (normalised, for the renderer).
#pragma once

#include <cstdint>

namespace engine {

// Small value types that hold a colour as 8-bit channels or as floats, white by default and opaque
// where they carry alpha. Bytes become floats by division by 255, and the converting constructors
// are explicit, so a change of type shows at the call. Equality is exact, channel by channel. The
// named constants are only declared inside the structs and defined after them, because a struct is
// still incomplete within its own body.
struct Color3B {
  std::uint8_t r = 255, g = 255, b = 255;

  constexpr Color3B() = default;
  constexpr Color3B(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue) {}
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }

  static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, ORANGE, GRAY;
};

struct Color4B {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;

  constexpr Color4B() = default;
  constexpr Color4B(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  explicit constexpr Color4B(const Color3B& c, std::uint8_t alpha = 255) : r(c.r), g(c.g), b(c.b), a(alpha) {}
  constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  // Drops alpha, so going to Color3B and back loses the opacity unless the caller passes it again.
  constexpr Color3B rgb() const { return {r, g, b}; }

  static const Color4B WHITE, BLACK, TRANSPARENT;
};

struct Color4F {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  constexpr Color4F() = default;
  constexpr Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
  // Alpha is already a fraction and is taken unscaled, while the bytes are divided: ORANGE's green
  // of 127 becomes about 0.498.
  explicit constexpr Color4F(const Color3B& c, float alpha = 1.0f)
      : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(alpha) {}
  // Here alpha is a byte too and is scaled like the rest: 255 gives 1, 0 gives 0.
  explicit constexpr Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
  constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

  static const Color4F WHITE, BLACK;
};

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::MAGENTA{255, 0, 255};
inline constexpr Color3B Color3B::ORANGE{255, 127, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};
// Black with zero alpha; equality compares all four channels, so a white with zero alpha does not
// equal it.
inline constexpr Color4B Color4B::TRANSPARENT{0, 0, 0, 0};
inline constexpr Color4F Color4F::WHITE{1, 1, 1, 1};
inline constexpr Color4F Color4F::BLACK{0, 0, 0, 1};

}  // namespace engine
