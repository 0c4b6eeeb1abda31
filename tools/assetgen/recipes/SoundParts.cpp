/*
 * Generates sounds as float sample buffers and prepares them for writing. The generators start
 * from silence of the wanted length, then fill it from seeded noise or oscillators, shaped by
 * filters and time curves. Filter settings move once per control block, while loudness is applied
 * on every sample. Separate helpers level and fade finished effects, finish loops, and rewrite
 * step notation as text.
 */
#include "assetgen/recipes/SoundParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "assetgen/core/Rng.h"
#include "assetgen/synth/Filter.h"
#include "assetgen/synth/Oscillator.h"
#include "assetgen/synth/Pcm.h"
#include "assetgen/synth/Voice.h"

namespace assetgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Filter coefficients follow their glides every this many samples: smooth
// enough to hear none of the steps, far cheaper than every sample.
constexpr size_t kControlSamples = 32;

double secondsAt(size_t i) { return static_cast<double>(i) / kSampleRate; }

// Glides each formant in a straight line between the two vowels around t, and holds the first and
// last outside them. Points must be in rising time order. Halfway from "ah" to "oh", f1 is 625.
Vowel vowelAt(const std::vector<std::pair<double, Vowel>>& vowels, double t) {
  if (vowels.empty()) return kVowelAh;
  if (t <= vowels.front().first) return vowels.front().second;
  for (size_t i = 1; i < vowels.size(); ++i) {
    if (t < vowels[i].first) {
      const auto& [t0, a] = vowels[i - 1];
      const auto& [t1, b] = vowels[i];
      const double u = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
      return {a.f1 + (b.f1 - a.f1) * u, a.f2 + (b.f2 - a.f2) * u, a.f3 + (b.f3 - a.f3) * u};
    }
  }
  return vowels.back().second;
}

}  // namespace

double note(const char* name) { return noteFrequency(name).value(); }

long offset(double seconds) { return static_cast<long>(samplesFor(seconds)); }

// The level is set before the fades, so a loudest sample lying inside a fade ends up below the
// given peak.
Pcm finishEffect(std::vector<float> samples, float peak, double fadeSeconds) {
  normalizePeak(samples, peak);
  fadeEdges(samples, fadeSeconds);
  return Pcm{kSampleRate, std::move(samples)};
}

// Changes the loop's own mix in place, so a second call on the same loop would add the echo again.
// Normalising comes last because the echo and the limiter both alter the level.
Pcm finishLoop(LoopSequencer& loop, long echoSamples, float echoDecay) {
  std::vector<float>& mix = loop.mix();
  echoWrapped(mix, echoSamples, echoDecay, 2);
  softLimit(mix, 1.2f);
  normalizePeak(mix, 0.85f);
  return Pcm{kSampleRate, mix};
}

std::string repeatSteps(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += text;
    // The space keeps the last token of one pass apart from the first of the next.
    out += ' ';
  }
  return out;
}

// With 2 steps per eighth, "E5 | ." becomes "E5 - . . ": the note is held by a dash, the bar line
// goes, and the rest is repeated as a rest.
std::string spreadEighths(std::string_view line, int stepsPerEighth) {
  parseSteps(line);  // throws on a bad token before it is copied
  const auto isGap = [](char c) { return c == ' ' || c == '\n'; };
  std::string out;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && isGap(line[pos])) ++pos;
    size_t end = pos;
    while (end < line.size() && !isGap(line[end])) ++end;
    // Only trailing gaps were left, so there is no token to copy.
    if (end == pos) break;
    const std::string_view token = line.substr(pos, end - pos);
    pos = end;
    if (token == "|") continue;
    out += std::string(token) + ' ';
    for (int i = 1; i < stepsPerEighth; ++i) out += token == "." ? ". " : "- ";
  }
  return out;
}

Curve::Curve(std::initializer_list<std::pair<double, double>> points) : points_(points) {
  // Keeps at least one point, since reading the curve uses the first and last without checking.
  if (points_.empty()) points_.push_back({0, 0});
}

// Expects points in rising time order, as the search stops at the first one later than t. Two
// points at the same time make a jump: through (0, 0), (1, 2), (1, 5), values rise towards 2 and
// are 5 from t = 1 on.
double Curve::at(double t) const {
  if (t <= points_.front().first) return points_.front().second;
  for (size_t i = 1; i < points_.size(); ++i) {
    if (t < points_[i].first) {
      const auto& [t0, v0] = points_[i - 1];
      const auto& [t1, v1] = points_[i];
      return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
    }
  }
  return points_.back().second;
}

BandPass::BandPass(double centreHz, double q) { set(centreHz, q); }

void BandPass::set(double centreHz, double q) {
  // Keeps the centre above zero and below half the sample rate, where the formula holds; the floor
  // on q below avoids dividing by zero.
  const double f = std::clamp(centreHz, 20.0, kSampleRate * 0.45);
  const double w = kTwoPi * f / kSampleRate;
  const double alpha = std::sin(w) / (2 * std::max(q, 0.1));
  const double a0 = 1 + alpha;
  b0_ = alpha / a0;
  // The middle input coefficient of this filter is zero, which is why none is stored and
  // processing skips x1_.
  b2_ = -b0_;
  a1_ = -2 * std::cos(w) / a0;
  a2_ = (1 - alpha) / a0;
}

float BandPass::process(float x) {
  const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older value must be moved before the newer one replaces it.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

std::vector<float> sweptNoise(double seconds, const Curve& centreHz, double q, const Curve& loudness,
                              uint64_t seed) {
  std::vector<float> out = silence(seconds);
  Rng rng(seed);
  BandPass band(centreHz.at(0), q);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = secondsAt(i);
    // True for the first sample too, so the filter is set before any output.
    if (i % kControlSamples == 0) band.set(centreHz.at(t), q);
    out[i] = static_cast<float>(band.process(static_cast<float>(rng.bipolar())) * loudness.at(t));
  }
  return out;
}

// Resonance is fixed for the whole sound; only the cutoff glides.
std::vector<float> rumble(double seconds, const Curve& cutoffHz, const Curve& loudness, uint64_t seed,
                          double resonance) {
  std::vector<float> out = silence(seconds);
  Rng rng(seed);
  LowPass low(kSampleRate, cutoffHz.at(0), resonance);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = secondsAt(i);
    if (i % kControlSamples == 0) low.setCutoff(cutoffHz.at(t));
    out[i] = static_cast<float>(low.process(static_cast<float>(rng.bipolar())) * loudness.at(t));
  }
  return out;
}

// A partial's place in the list, not its ratio, sets its decay and level, so ratios belong in
// rising order. With a ring of 1.2 s the third one decays in 0.6 s at a gain of about 0.56. The
// partials simply add up, so the sum can pass 1 and needs levelling afterwards.
std::vector<float> metal(double baseHz, std::initializer_list<double> ratios, double ringSeconds) {
  constexpr double kRelease = 0.02;
  // The extra release time leaves room for the longest partial to fade out.
  std::vector<float> out = silence(ringSeconds + kRelease);
  int k = 0;
  for (double ratio : ratios) {
    VoiceSpec partial;
    partial.wave = Wave::Sine;
    partial.pitch = Sweep::hold(baseHz * ratio);
    const double decay = ringSeconds / (1 + 0.5 * k);
    partial.envelope = {0.0005, decay, 0.0, kRelease};
    partial.gate = decay;
    partial.gain = 1.0 / (1 + 0.4 * k);
    mixAt(out, renderVoice(partial), 0);
    ++k;
  }
  return out;
}

std::vector<float> crackle(double seconds, const Curve& density, double brightHz, uint64_t seed) {
  std::vector<float> out = silence(seconds);
  Rng rng(seed);
  BandPass ring(brightHz, 2.5);
  for (size_t i = 0; i < out.size(); ++i) {
    // Clicks per second become a chance per sample, so a density of 50 over half a second averages
    // 25 clicks.
    const double chance = density.at(secondsAt(i)) / kSampleRate;
    float impulse = 0;
    if (rng.next() < chance) impulse = static_cast<float>(rng.bipolar() * 6);
    // Runs on silent samples as well, since that is where a click's ringing is heard.
    out[i] = ring.process(impulse);
  }
  return out;
}

// Each sample mixes saw and noise into one source, feeds it to three band-passes side by side, and
// scales their sum by growl and loudness.
std::vector<float> vocal(const VocalSpec& spec) {
  // Formant widths and levels of an open throat; the upper ones are fainter.
  constexpr std::array<double, 3> kWidthHz = {90, 120, 170};
  constexpr std::array<float, 3> kLevel = {1.0f, 0.6f, 0.3f};
  std::vector<float> out = silence(spec.seconds);
  Oscillator throat(Wave::Saw, kSampleRate);
  Rng rng(spec.seed);
  // Placeholder settings: the first pass of the loop replaces them before any sample is filtered.
  std::array<BandPass, 3> formants = {BandPass(500, 5), BandPass(1500, 12), BandPass(2500, 15)};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = secondsAt(i);
    if (i % kControlSamples == 0) {
      const Vowel v = vowelAt(spec.vowels, t);
      const std::array<double, 3> centre = {v.f1 * spec.throat, v.f2 * spec.throat, v.f3 * spec.throat};
      // Dividing the centre by the wanted width gives q, so the width in Hz stays put as the vowel
      // glides: 750 Hz over 90 Hz is about 8.3.
      for (size_t k = 0; k < 3; ++k) formants[k].set(centre[k], centre[k] / kWidthHz[k]);
    }
    const double breath = std::clamp(spec.breath.at(t), 0.0, 1.0);
    const float source =
        static_cast<float>(throat.next(spec.pitch.at(t)) * (1 - breath) + rng.bipolar() * breath * 1.5);
    float shaped = 0;
    for (size_t k = 0; k < 3; ++k) shaped += kLevel[k] * formants[k].process(source);
    // The growl wavers a little in speed, like a real throat rattling.
    const double wobble = std::sin(kTwoPi * spec.growlHz * t + 1.3 * std::sin(kTwoPi * 6.5 * t));
    // Swings between 1 and 1 - roughness: 0.4 dips to 0.6, 1 reaches silence, and 0 leaves the
    // sound steady.
    const double growl = 1 - spec.roughness * 0.5 * (1 + wobble);
    out[i] = static_cast<float>(shaped * growl * spec.loudness.at(t));
  }
  return out;
}

}  // namespace assetgen
