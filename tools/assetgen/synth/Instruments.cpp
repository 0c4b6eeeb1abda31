/*
 * Builds each instrument as a closure that turns a note's frequency, gate and velocity into
 * rendered samples. The guitar goes through renderPluck; the others render one or two voices and
 * add the second layer with mixAt. Instruments with random content advance a shared seed counter
 * once per note, so the order of calls decides which seed a note gets. Kick, snare, hat, hoof and
 * shaker ignore the frequency and gate passed in and use fixed ones.
 */
#include "assetgen/synth/Instruments.h"

#include <algorithm>
#include <memory>

#include "assetgen/synth/Filter.h"
#include "assetgen/synth/Pcm.h"
#include "assetgen/synth/Pluck.h"
#include "assetgen/synth/Voice.h"

namespace assetgen::instruments {

std::shared_ptr<uint64_t> seedCounter(uint64_t seed) { return std::make_shared<uint64_t>(seed); }

Instrument guitar(double brightness, uint64_t seed) {
  // The lambda captures the pointer by value, so copies of the instrument advance one common
  // sequence.
  auto counter = seedCounter(seed);
  return [=](double freq, double gate, float velocity) {
    PluckSpec spec;
    spec.freqHz = freq;
    spec.seconds = gate + 0.5;
    // Softer notes are also duller: velocity 0.5 gives 0.85 of the brightness, velocity 1 all of
    // it.
    spec.brightness = brightness * (0.7 + 0.3 * velocity);
    spec.sustain = 0.995;
    spec.gain = 0.8 * velocity;
    spec.seed = (*counter)++;
    return renderPluck(spec);
  };
}

Instrument bass() {
  return [](double freq, double gate, float velocity) {
    std::vector<float> out =
        renderVoice(tone(Wave::Triangle, Sweep::hold(freq), {0.004, 0.35, 0.55, 0.06}, gate, 0.9 * velocity));
    // A dull square thump on top gives the note its pluck.
    VoiceSpec thump = tone(Wave::Square, Sweep::hold(freq), {0.002, 0.08, 0.0, 0.02}, std::min(gate, 0.1),
                           0.35 * velocity);
    thump.cutoff = Sweep{900, 300, 0.08, true};
    // The thump's gate is never longer than the note's and its release is shorter, which matters
    // because mixAt drops whatever runs past the end of out.
    mixAt(out, renderVoice(thump), 0);
    return out;
  };
}

Instrument whistle(uint64_t seed) {
  auto counter = seedCounter(seed);
  return [=](double freq, double gate, float velocity) {
    // This local hides the tone() helper inside the lambda, so both specs are filled in field by
    // field.
    VoiceSpec tone;
    tone.wave = Wave::Sine;
    tone.pitch = Sweep{freq * 0.96, freq, 0.05, true};  // the little scoop up into the note
    tone.envelope = {0.05, 0.3, 0.85, 0.12};
    tone.gate = gate;
    tone.vibratoHz = 5.5;
    tone.vibratoDepth = 0.22;
    tone.vibratoDelay = 0.18;
    tone.gain = 0.55 * velocity;
    std::vector<float> out = renderVoice(tone);
    VoiceSpec breath;
    breath.wave = Wave::Noise;
    breath.pitch = Sweep::hold(0);
    breath.envelope = tone.envelope;
    breath.gate = gate;
    // The breath's cutoff follows the melody: a 440 Hz note puts it at 968 Hz.
    breath.cutoff = Sweep::hold(freq * 2.2);
    breath.resonance = 2.0;
    breath.gain = 0.05 * velocity;
    breath.seed = (*counter)++;
    mixAt(out, renderVoice(breath), 0);
    return out;
  };
}

Instrument harmonica() {
  return [](double freq, double gate, float velocity) {
    VoiceSpec reed;
    reed.wave = Wave::Square;
    reed.pulseWidth = 0.32;
    reed.pitch = Sweep{freq * 0.98, freq, 0.03, true};
    reed.envelope = {0.03, 0.2, 0.8, 0.08};
    reed.gate = gate;
    reed.vibratoHz = 6.2;
    reed.vibratoDepth = 0.12;
    reed.vibratoDelay = 0.12;
    // The sweep is in fixed hertz, not relative to freq, so high notes keep fewer overtones than
    // low ones.
    reed.cutoff = Sweep{1200, 2600, 0.06, true};
    reed.resonance = 1.1;
    reed.gain = 0.32 * velocity;
    return renderVoice(reed);
  };
}

Instrument brass() {
  return [](double freq, double gate, float velocity) {
    VoiceSpec horn;
    horn.wave = Wave::Saw;
    horn.pitch = Sweep::hold(freq);
    horn.envelope = {0.02, 0.25, 0.7, 0.1};
    horn.gate = gate;
    // The glide is exponential, so halfway, at 0.035 s, the cutoff is near 917 Hz rather than the
    // linear 1375 Hz.
    horn.cutoff = Sweep{350, 2400, 0.07, true};
    horn.resonance = 1.3;
    horn.vibratoHz = 5;
    horn.vibratoDepth = 0.08;
    horn.vibratoDelay = 0.2;
    horn.gain = 0.3 * velocity;
    return renderVoice(horn);
  };
}

Instrument kick() {
  return [](double, double, float velocity) {
    // With sustain at 0 the hit dies away by itself: at the 0.22 s gate only about 2% of the level
    // is left to release.
    return renderVoice(tone(Wave::Sine, Sweep{150, 45, 0.11, true}, {0.001, 0.28, 0.0, 0.04}, 0.22, 1.0 * velocity));
  };
}

Instrument snare(uint64_t seed) {
  auto counter = seedCounter(seed);
  return [=](double, double, float velocity) {
    std::vector<float> out = renderVoice(
        noise({0.001, 0.16, 0.0, 0.04}, 0.14, Sweep{7000, 3500, 0.15, true}, (*counter)++, 0.55 * velocity));
    const VoiceSpec skin = tone(Wave::Triangle, Sweep{210, 160, 0.05, true}, {0.001, 0.07, 0.0, 0.02}, 0.06, 0.5 * velocity);
    mixAt(out, renderVoice(skin), 0);
    return out;
  };
}

Instrument hat(uint64_t seed) {
  auto counter = seedCounter(seed);
  return [=](double, double, float velocity) {
    std::vector<float> out =
        renderVoice(noise({0.001, 0.04, 0.0, 0.015}, 0.03, Sweep::hold(0), (*counter)++, 0.35 * velocity));
    highPass(out, 6000);
    return out;
  };
}

Instrument hoof(uint64_t seed) {
  auto counter = seedCounter(seed);
  return [=](double, double, float velocity) {
    std::vector<float> out =
        renderVoice(tone(Wave::Sine, Sweep{1150, 700, 0.02, true}, {0.0008, 0.045, 0.0, 0.01}, 0.03, 0.5 * velocity));
    const VoiceSpec knock = noise({0.0005, 0.02, 0.0, 0.008}, 0.01, Sweep::hold(2500), (*counter)++, 0.35 * velocity);
    // The knock's gate and release total 0.018 s against 0.04 s for the tone, so it ends first and
    // colours only the strike.
    mixAt(out, renderVoice(knock), 0);
    return out;
  };
}

Instrument shaker(uint64_t seed) {
  auto counter = seedCounter(seed);
  return [=](double, double, float velocity) {
    // The 0.012 s attack, against 0.001 s in hat, makes the noise swell in instead of ticking.
    std::vector<float> out =
        renderVoice(noise({0.012, 0.05, 0.0, 0.02}, 0.05, Sweep::hold(0), (*counter)++, 0.25 * velocity));
    highPass(out, 4500);
    return out;
  };
}

}  // namespace assetgen::instruments
