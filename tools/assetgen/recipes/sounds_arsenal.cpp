// Arsenal sound recipes: the brimstone sprayer's pouring roar, a loop the
// battle plays for as long as the sprayer fires, so it has no edges: the
// tail past the loop's end is crossfaded into its start.
#include <cmath>
#include <numbers>
#include <vector>

#include "assetgen/recipes/Recipes.h"
#include "assetgen/recipes/SoundParts.h"
#include "assetgen/synth/Pcm.h"

namespace assetgen {

namespace {

constexpr double kLoop = 2.0;      // seconds
constexpr double kOverlap = 0.35;  // seconds crossfaded from the tail into the head

// Folds a buffer of kLoop + kOverlap seconds into a seamless kLoop-second loop.
std::vector<float> foldIntoLoop(const std::vector<float>& longer) {
  const size_t loop = static_cast<size_t>(kLoop * kSampleRate);
  const size_t overlap = static_cast<size_t>(kOverlap * kSampleRate);
  std::vector<float> out(longer.begin(), longer.begin() + static_cast<long>(loop));
  for (size_t i = 0; i < overlap && loop + i < longer.size(); ++i) {
    // Equal power, so the roar does not dip in the middle of the seam.
    const double t = static_cast<double>(i) / static_cast<double>(overlap);
    const double in = std::sin(t * std::numbers::pi / 2), outGain = std::cos(t * std::numbers::pi / 2);
    out[i] = static_cast<float>(out[i] * in + longer[loop + i] * outGain);
  }
  return out;
}

Pcm flameLoop() {
  const double seconds = kLoop + kOverlap;
  // A steady gush whose brightness flickers, with fat spitting in it.
  std::vector<float> roar = rumble(seconds, Curve{{0, 1500}, {seconds, 1500}}, Curve{{0, 1}, {seconds, 1}}, 261, 1.3);
  for (size_t i = 0; i < roar.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    roar[i] *= static_cast<float>(0.8 + 0.2 * std::sin(2 * std::numbers::pi * 7 * t) * std::sin(2 * std::numbers::pi * 2.5 * t));
  }
  const std::vector<float> spit = crackle(seconds, Curve{{0, 45}, {seconds, 45}}, 3500, 262);
  for (size_t i = 0; i < roar.size() && i < spit.size(); ++i) roar[i] += 0.5f * spit[i];
  std::vector<float> loop = foldIntoLoop(roar);
  normalizePeak(loop, 0.8f);
  return Pcm{kSampleRate, std::move(loop)};
}

}  // namespace

void registerArsenalSoundRecipes(Registry& registry) {
  registry.add("sound.flame_loop", [](AssetSet& a) { a.addSound("sound/flame_loop.wav", flameLoop()); });
}

}  // namespace assetgen
