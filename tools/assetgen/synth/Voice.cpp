/*
 * Renders a voice sample by sample: the pitch sweep, bent by vibrato, drives the oscillator, whose
 * output passes through the optional filter and is then scaled by envelope and gain. tone and
 * noise only fill in a VoiceSpec for renderVoice, leaving other fields at their defaults.
 */
#include "assetgen/synth/Voice.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "assetgen/synth/Filter.h"
#include "assetgen/synth/Pcm.h"

namespace assetgen {

std::vector<float> renderVoice(const VoiceSpec& spec) {
  const size_t n = samplesFor(spec.envelope.length(spec.gate));
  std::vector<float> out(n, 0.0f);
  Oscillator osc(spec.wave, kSampleRate, spec.seed);
  osc.setPulseWidth(spec.pulseWidth);
  std::optional<LowPass> filter;
  // Only the start of the sweep decides this: a cutoff rising from 0 leaves the voice unfiltered.
  if (spec.cutoff.from > 0) filter.emplace(kSampleRate, spec.cutoff.from, spec.resonance);
  const double dt = 1.0 / kSampleRate;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) * dt;
    double freq = spec.pitch.at(t);
    // Vibrato time counts from the end of the delay, so the sine starts at 0 and the pitch does
    // not jump.
    if (spec.vibratoDepth > 0 && t > spec.vibratoDelay) {
      const double semis =
          spec.vibratoDepth * std::sin(2 * std::numbers::pi * spec.vibratoHz * (t - spec.vibratoDelay));
      freq *= std::pow(2.0, semis / 12.0);
    }
    float s = osc.next(freq);
    if (filter) {
      // Recomputing the coefficients every 32 samples is smooth enough for sweeps.
      if (i % 32 == 0) filter->setCutoff(spec.cutoff.at(t));
      s = filter->process(s);
    }
    out[i] = static_cast<float>(s * spec.envelope.level(t, spec.gate) * spec.gain);
  }
  return out;
}

VoiceSpec tone(Wave wave, Sweep pitch, Adsr envelope, double gate, double gain) {
  VoiceSpec v;
  v.wave = wave;
  v.pitch = pitch;
  v.envelope = envelope;
  v.gate = gate;
  v.gain = gain;
  return v;
}

VoiceSpec noise(Adsr envelope, double gate, Sweep cutoff, uint64_t seed, double gain, double holdHz) {
  VoiceSpec v;
  v.wave = Wave::Noise;
  v.pitch = Sweep::hold(holdHz);
  v.envelope = envelope;
  v.gate = gate;
  v.cutoff = cutoff;
  v.gain = gain;
  v.seed = seed;
  return v;
}

}  // namespace assetgen
