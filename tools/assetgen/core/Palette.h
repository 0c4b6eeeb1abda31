// Palette: the named colours and three-tone materials every picture is drawn
// from, so all recipes share one dusk-lit frontier look (docs/art-style.md).
#pragma once

#include "assetgen/core/Color.h"

namespace assetgen {

// A material as the cel shading paints it: the lit body, the shaded crescent
// away from the top-left key light, and the thin highlight rim facing it.
struct Tone {
  Color base;
  Color shade;
  Color light;
};

namespace palette {

// The one outline colour: warm near-black, never pure black.
inline constexpr Color kOutline = Color::hex(0x2A1A14);
inline constexpr Color kInk = Color::hex(0x1A1010);
inline constexpr Color kCream = Color::hex(0xFFF4D6);
inline constexpr Color kWhite = Color::hex(0xFFFFFF);
inline constexpr Color kMask = Color::hex(0x0C0A12);

// Dusk sky, top to horizon.
inline constexpr Color kSkyTop = Color::hex(0x23244F);
inline constexpr Color kSkyHigh = Color::hex(0x4A3A78);
inline constexpr Color kSkyMid = Color::hex(0xC8577A);
inline constexpr Color kSkyLow = Color::hex(0xF08A4B);
inline constexpr Color kHorizon = Color::hex(0xFFC66B);
inline constexpr Color kSun = Color::hex(0xFFE9A8);

// Land, far to near: haze-purple mesas, rust mesas, sand, road.
inline constexpr Color kMesaFar = Color::hex(0x8A4E7A);
inline constexpr Color kMesaMid = Color::hex(0x9C4A3C);
inline constexpr Color kMesaNear = Color::hex(0x6E3024);
inline constexpr Color kSand = Color::hex(0xD9A066);
inline constexpr Color kSandShade = Color::hex(0xB0744A);
inline constexpr Color kRoad = Color::hex(0xE8C28A);
inline constexpr Color kRoadShade = Color::hex(0xC39560);

// Effects.
inline constexpr Color kFire = Color::hex(0xFF7A1F);
inline constexpr Color kFireCore = Color::hex(0xFFD23F);
inline constexpr Color kFrost = Color::hex(0x8FD8F0);
inline constexpr Color kBlood = Color::hex(0xD8342C);
inline constexpr Color kGlow = Color::hex(0xFFE58A);

// Materials.
inline constexpr Tone kWood{Color::hex(0x9A6234), Color::hex(0x6E4220), Color::hex(0xC98E55)};
inline constexpr Tone kDarkWood{Color::hex(0x5A3620), Color::hex(0x3E2414), Color::hex(0x7C5030)};
inline constexpr Tone kBrass{Color::hex(0xE0A53A), Color::hex(0xA8711E), Color::hex(0xFFE08A)};
inline constexpr Tone kSteel{Color::hex(0x8E9AA6), Color::hex(0x5E6873), Color::hex(0xD4DDE6)};
inline constexpr Tone kGunmetal{Color::hex(0x4C5560), Color::hex(0x323840), Color::hex(0x7D8894)};
inline constexpr Tone kLeather{Color::hex(0x8A4A22), Color::hex(0x5E2F14), Color::hex(0xB8703C)};
inline constexpr Tone kParchment{Color::hex(0xF1DCAE), Color::hex(0xD4B47A), Color::hex(0xFFF6DC)};
inline constexpr Tone kCloth{Color::hex(0xEDE3CF), Color::hex(0xC2B49A), Color::hex(0xFFFFFF)};
inline constexpr Tone kRed{Color::hex(0xC8423A), Color::hex(0x8E2A26), Color::hex(0xF07A66)};
inline constexpr Tone kGreen{Color::hex(0x5AA83C), Color::hex(0x3C7A28), Color::hex(0x9AD86A)};
inline constexpr Tone kBlue{Color::hex(0x3D7FC4), Color::hex(0x285A92), Color::hex(0x7DB8EE)};
inline constexpr Tone kAmber{Color::hex(0xE8A030), Color::hex(0xB0701C), Color::hex(0xFFD27A)};
inline constexpr Tone kGrey{Color::hex(0x8A8580), Color::hex(0x66615C), Color::hex(0xB2ADA6)};
inline constexpr Tone kIce{Color::hex(0x8FD8F0), Color::hex(0x4FA2C8), Color::hex(0xE6FAFF)};
inline constexpr Tone kFlame{Color::hex(0xFF7A1F), Color::hex(0xD2451A), Color::hex(0xFFD23F)};
inline constexpr Tone kCactus{Color::hex(0x5F8A3A), Color::hex(0x3F6428), Color::hex(0x8DBA5A)};
inline constexpr Tone kSkin{Color::hex(0xE9B48A), Color::hex(0xC08660), Color::hex(0xFFD8B4)};

}  // namespace palette
}  // namespace assetgen
