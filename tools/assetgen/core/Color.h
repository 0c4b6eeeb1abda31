// Color: one RGBA colour of the art style, written as hex in the palette and
// mixed into lighter or darker variants where a shape needs them.
#pragma once

#include <cstdint>

namespace assetgen {

struct Color {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 1;

  // 0xRRGGBB with a separate alpha, so the palette reads like the style guide.
  static constexpr Color hex(uint32_t rgb, double alpha = 1.0) {
    return Color{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                 alpha};
  }

  constexpr Color withAlpha(double alpha) const { return Color{r, g, b, alpha}; }

  // Straight blend towards `other`; t = 0 keeps this colour, 1 gives `other`.
  constexpr Color mix(const Color& other, double t) const {
    return Color{r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t,
                 a + (other.a - a) * t};
  }
};

}  // namespace assetgen
