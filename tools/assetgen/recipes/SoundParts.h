// SoundParts: building blocks the sound and music recipes share — note
// names, the finishing of an effect or a loop, the step-notation writers, a
// breakpoint curve, a band-pass filter, swept noise, struck metal, crackle
// and a formant voice for yells, brays and roars.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assetgen/synth/Filter.h"  // highPass, lowPass
#include "assetgen/synth/Pcm.h"
#include "assetgen/synth/Sequencer.h"

namespace assetgen {

// The frequency of a note name the recipe writes ("E5"); throws on a bad one.
double note(const char* name);
// A mix offset in samples.
long offset(double seconds);

// An effect ready to write: peaked at `peak`, its edges faded over `fadeSeconds`.
Pcm finishEffect(std::vector<float> samples, float peak, double fadeSeconds);
// A loop ready to write: its echo wrapped round (two taps of `echoDecay`),
// softly limited and peaked at 0.85.
Pcm finishLoop(LoopSequencer& loop, long echoSamples, float echoDecay);

// `text` written `times` times, each followed by a space.
std::string repeatSteps(std::string_view text, int times);
// A line written in eighths spread onto a grid of `stepsPerEighth` steps a
// eighth: each note then holds, each rest rests. Bar lines are dropped.
std::string spreadEighths(std::string_view line, int stepsPerEighth);

// A value over time through (seconds, value) points, straight lines between
// them and held flat before the first and after the last.
class Curve {
 public:
  Curve(std::initializer_list<std::pair<double, double>> points);
  double at(double t) const;

 private:
  std::vector<std::pair<double, double>> points_;
};

// A two-pole band-pass (RBJ, 0 dB at the centre): the formants of a voice,
// the body of a whoosh.
class BandPass {
 public:
  BandPass(double centreHz, double q);
  // May be called while running; the state is kept, so glides stay smooth.
  void set(double centreHz, double q);
  float process(float x);

 private:
  double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// White noise through a band-pass gliding along `centreHz`, shaped by
// `loudness` (0..1): whooshes, swishes, steam.
std::vector<float> sweptNoise(double seconds, const Curve& centreHz, double q, const Curve& loudness,
                              uint64_t seed);

// White noise through a resonant low-pass gliding along `cutoffHz`: roars,
// rumbles and the body of a blast.
std::vector<float> rumble(double seconds, const Curve& cutoffHz, const Curve& loudness, uint64_t seed,
                          double resonance = 0.707);

// Struck metal: sine partials at `ratios` of `baseHz`, each ringing down on
// its own, the higher ones sooner; `ringSeconds` is the lowest one's decay.
std::vector<float> metal(double baseHz, std::initializer_list<double> ratios, double ringSeconds);

// Random clicks, `density` of them a second, rung through a band-pass at
// `brightHz`: ice forming, fat spitting, grit.
std::vector<float> crackle(double seconds, const Curve& density, double brightHz, uint64_t seed);


// The first three formants of a vowel, in Hz.
struct Vowel {
  double f1 = 0;
  double f2 = 0;
  double f3 = 0;
};

inline constexpr Vowel kVowelAh{750, 1200, 2600};  // "ah"
inline constexpr Vowel kVowelAe{680, 1750, 2500};  // "a" as in "hat"
inline constexpr Vowel kVowelEh{480, 1850, 2550};  // "eh"
inline constexpr Vowel kVowelEe{290, 2300, 3000};  // "ee"
inline constexpr Vowel kVowelOh{500, 860, 2450};   // "oh"
inline constexpr Vowel kVowelOo{330, 720, 2350};   // "oo"

// One voiced sound: a buzzing throat (saw) mixed with breath (noise) through
// three formant band-passes that glide from vowel to vowel.
struct VocalSpec {
  double seconds = 0.5;
  Curve pitch{{0, 150}};      // Hz
  Curve loudness{{0, 1}};     // 0..1
  Curve breath{{0, 0.1}};     // share of noise in the source, 0..1
  std::vector<std::pair<double, Vowel>> vowels{{0, kVowelAh}};  // (seconds, vowel), glided between
  double throat = 1;          // formant scale: below 1 a bigger chest
  double roughness = 0;       // 0..1: how deeply the growl shakes the loudness
  double growlHz = 30;
  uint64_t seed = 1;
};

std::vector<float> vocal(const VocalSpec& spec);

}  // namespace assetgen
