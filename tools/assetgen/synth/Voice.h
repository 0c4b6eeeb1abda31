// Voice: one synthesised note or noise burst — an oscillator following a
// pitch sweep, shaped by an ADSR envelope, optionally vibrato and a
// sweeping low-pass filter. Sound effects are a few voices mixed.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/synth/Envelope.h"
#include "assetgen/synth/Oscillator.h"

namespace assetgen {

struct VoiceSpec {
  Wave wave = Wave::Sine;
  Sweep pitch = Sweep::hold(440);  // Hz; for noise, the hold rate (0 = white)
  double pulseWidth = 0.5;
  Adsr envelope;
  double gate = 0.1;  // seconds held before the release starts
  double gain = 1;
  // Vibrato: depth in semitones, starting after `vibratoDelay` seconds.
  double vibratoHz = 0;
  double vibratoDepth = 0;
  double vibratoDelay = 0;
  // Low-pass cutoff sweep in Hz; from = 0 means no filter.
  Sweep cutoff = Sweep::hold(0);
  double resonance = 0.707;
  uint64_t seed = 1;  // noise seed: fixed, so every run sounds the same
};

// Exactly envelope.length(gate) seconds of sound, starting and ending at 0.
std::vector<float> renderVoice(const VoiceSpec& spec);

// A pitched voice: `wave` along `pitch`, unfiltered.
VoiceSpec tone(Wave wave, Sweep pitch, Adsr envelope, double gate, double gain = 1);
// White noise (or noise held at `holdHz` for grit) through a low-pass glide.
VoiceSpec noise(Adsr envelope, double gate, Sweep cutoff, uint64_t seed, double gain = 1, double holdHz = 0);

}  // namespace assetgen
