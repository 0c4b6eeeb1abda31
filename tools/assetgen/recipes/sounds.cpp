// Sound-effect recipes: short one-shots built from a few mixed voices.
#include <vector>

#include "assetgen/recipes/Recipes.h"
#include "assetgen/recipes/SoundParts.h"
#include "assetgen/synth/Filter.h"
#include "assetgen/synth/Instruments.h"
#include "assetgen/synth/Pcm.h"
#include "assetgen/synth/Sequencer.h"
#include "assetgen/synth/Voice.h"

namespace assetgen {

namespace {

// Peak levels: interface ticks sit under the action, blasts on top of it.
constexpr float kQuiet = 0.55f;
// The two louder steps follow what the recipe does: kNormal closes the coin, hit, error, victory
// and lose sounds, and kLoud closes the shot and the explosion, which both run softLimit first.
constexpr float kNormal = 0.8f;
constexpr float kLoud = 0.92f;

// Takes the buffer by value so callers can move it in; after finish(std::move(out), ...) the
// caller's vector must not be read again. The unnamed namespace lets other recipe files keep a
// finish of their own with another last argument.
Pcm finish(std::vector<float> samples, float peak) { return finishEffect(std::move(samples), peak, 0.001); }

// Tone and noise both start at sample 0, so the ear takes them as one tick: the tone drops from
// 1900 to 1100 Hz within 12 ms while a shorter, 8 ms noise gives it an edge.
Pcm click() {
  std::vector<float> out = silence(0.07);
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{1900, 1100, 0.012, true}, {0.0005, 0.035, 0.0, 0.01}, 0.03)), 0);
  mixAt(out, renderVoice(noise({0.0003, 0.012, 0.0, 0.005}, 0.008, Sweep::hold(4500), 11, 0.6)), 0);
  return finish(std::move(out), kQuiet);
}

Pcm coin() {
  std::vector<float> out = silence(0.42);
  VoiceSpec first;
  first.wave = Wave::Square;
  first.pitch = Sweep::hold(note("B5"));
  first.envelope = {0.002, 0.05, 0.8, 0.01};
  first.gate = 0.065;
  first.cutoff = Sweep::hold(6000);
  mixAt(out, renderVoice(first), 0);
  // Copied only after first is fully set, so the square wave and the 6000 Hz cutoff carry over and
  // just pitch, envelope and gate change. A later edit to first's wave or cutoff changes this note
  // too.
  VoiceSpec second = first;
  second.pitch = Sweep::hold(note("E6"));
  second.envelope = {0.002, 0.3, 0.0, 0.05};
  second.gate = 0.32;
  // The second note starts 70 ms in, just after the first one's 65 ms gate ends, so the two read
  // as a quick step up and not as a chord.
  const long at = static_cast<long>(samplesFor(0.07));
  mixAt(out, renderVoice(second), at);
  // Inherits the second note's envelope and gate, so the sine an octave above it swells and dies
  // with it; both are mixed at the same offset.
  VoiceSpec shimmer = second;
  shimmer.wave = Wave::Sine;
  shimmer.pitch = Sweep::hold(note("E7"));
  shimmer.gain = 0.25;
  mixAt(out, renderVoice(shimmer), at);
  return finish(std::move(out), kNormal);
}

// The shot is rendered into its own buffer first, because the echo below needs a copy of the
// finished mix.
Pcm shot() {
  std::vector<float> dry = silence(0.3);
  mixAt(dry, renderVoice(noise({0.0005, 0.16, 0.0, 0.06}, 0.1, Sweep{9000, 500, 0.16, true}, 21)), 0);
  mixAt(dry, renderVoice(tone(Wave::Sine, Sweep{170, 50, 0.1, true}, {0.0008, 0.16, 0.0, 0.04}, 0.12, 0.9)), 0);
  // One canyon echo, quieter and duller than the shot.
  std::vector<float> out = silence(0.55);
  mixAt(out, dry, 0);
  // The filter overwrites samples in place, so it works on a copy and leaves dry as it was. The
  // echo ends at 0.16 + 0.3 = 0.46 s, inside the 0.55 s buffer.
  std::vector<float> echo = dry;
  LowPass dull(kSampleRate, 1500);
  for (float& s : echo) s = dull.process(s);
  mixAt(out, echo, static_cast<long>(samplesFor(0.16)), 0.28f);
  // Limiting comes after the echo is mixed in, so it acts on the sum of both, and before finish
  // sets the peak.
  softLimit(out, 1.4f);
  return finish(std::move(out), kLoud);
}

Pcm explosion() {
  std::vector<float> out = silence(1.7);
  mixAt(out, renderVoice(noise({0.004, 2.2, 0.0, 0.4}, 1.2, Sweep{3200, 140, 1.3, true}, 31)), 0);
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{95, 28, 0.7, true}, {0.002, 1.4, 0.0, 0.3}, 0.8, 1.1)), 0);
  VoiceSpec debris;
  debris.wave = Wave::Noise;
  debris.pitch = Sweep{2400, 300, 1.0, true};  // held noise: crackle that slows down
  debris.envelope = {0.05, 0.6, 0.0, 0.4};
  debris.gate = 0.7;
  debris.cutoff = Sweep::hold(5000);
  debris.gain = 0.35;
  // Differs from the blast's seed 31, so the two noise layers do not share one random sequence.
  debris.seed = 32;
  mixAt(out, renderVoice(debris), static_cast<long>(samplesFor(0.05)));
  softLimit(out, 1.8f);
  return finish(std::move(out), kLoud);
}

Pcm hit() {
  std::vector<float> out = silence(0.2);
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{240, 70, 0.08, true}, {0.0008, 0.1, 0.0, 0.03}, 0.08)), 0);
  mixAt(out, renderVoice(noise({0.0005, 0.06, 0.0, 0.02}, 0.04, Sweep{3000, 600, 0.06, true}, 41, 0.7)), 0);
  return finish(std::move(out), kNormal);
}

Pcm errorBuzz() {
  std::vector<float> out = silence(0.36);
  for (int pulse = 0; pulse < 2; ++pulse) {
    // The two square waves lie 9 Hz apart, about a semitone, and beat against each other; that
    // roughness makes the buzz sound wrong on purpose.
    for (double freq : {146.0, 155.0}) {
      VoiceSpec buzz;
      buzz.wave = Wave::Square;
      buzz.pitch = Sweep::hold(freq);
      buzz.envelope = {0.004, 0.05, 0.9, 0.02};
      buzz.gate = 0.11;
      buzz.cutoff = Sweep::hold(1800);
      buzz.gain = 0.5;
      // Pulses start at 0 and 0.17 s. With a gate of 0.11 s and a release of 0.02 s, about 40 ms
      // of quiet separates them.
      mixAt(out, renderVoice(buzz), static_cast<long>(samplesFor(pulse * 0.17)));
    }
  }
  return finish(std::move(out), kNormal);
}

Pcm victory() {
  std::vector<float> out = silence(2.4);
  const Instrument horn = instruments::brass();
  const Instrument strings = instruments::guitar(0.8, 51);
  const char* arpeggio[] = {"C5", "E5", "G5"};
  for (int i = 0; i < 3; ++i)
    mixAt(out, horn(note(arpeggio[i]), 0.1, 1.0f), static_cast<long>(samplesFor(i * 0.12)));
  // The next step of the arpeggio's 0.12 s grid, 3 * 0.12, so the held chord lands in rhythm.
  // Brass, strings and cymbal all hang on this offset.
  const long top = static_cast<long>(samplesFor(0.36));
  mixAt(out, horn(note("C6"), 1.1, 1.1f), top);
  mixAt(out, horn(note("G5"), 1.1, 0.7f), top);
  mixAt(out, horn(note("E5"), 1.1, 0.6f), top);
  const char* chord[] = {"C3", "G3", "C4", "E4", "G4"};
  // Each string enters 12 ms after the one before, 48 ms from first to last, which sounds like a
  // strum.
  for (int i = 0; i < 5; ++i)
    mixAt(out, strings(note(chord[i]), 1.2, 1.0f), top + static_cast<long>(samplesFor(i * 0.012)), 0.6f);
  // A cymbal swell under the held chord.
  std::vector<float> wash = renderVoice(noise({0.003, 1.2, 0.0, 0.6}, 1.0, Sweep::hold(0), 52, 0.15));
  highPass(wash, 5000);
  mixAt(out, wash, top);
  return finish(std::move(out), kNormal);
}

Pcm lose() {
  std::vector<float> out = silence(2.6);
  // A muted trombone sighing down: three falling steps, then a long droop.
  const char* steps[] = {"G4", "F#4", "F4"};
  for (int i = 0; i < 3; ++i) {
    VoiceSpec slide;
    slide.wave = Wave::Saw;
    // Each step sags to 0.985 of its note, about a quarter of a semitone, while the opening cutoff
    // gives it a "wah".
    slide.pitch = Sweep{note(steps[i]), note(steps[i]) * 0.985, 0.3, true};
    slide.envelope = {0.03, 0.3, 0.7, 0.08};
    slide.gate = 0.3;
    slide.cutoff = Sweep{500, 1400, 0.12, true};
    slide.resonance = 1.4;
    slide.gain = 0.5;
    mixAt(out, renderVoice(slide), static_cast<long>(samplesFor(i * 0.42)));
  }
  VoiceSpec droop;
  droop.wave = Wave::Saw;
  // Falls to 0.84 of E4, about three semitones. Its cutoff closes from 1400 Hz, where the steps'
  // cutoff ended, down to 350 Hz.
  droop.pitch = Sweep{note("E4"), note("E4") * 0.84, 1.3, true};
  droop.envelope = {0.04, 0.6, 0.75, 0.35};
  droop.gate = 1.0;
  droop.cutoff = Sweep{1400, 350, 1.3, true};
  droop.resonance = 1.4;
  droop.vibratoHz = 4.5;
  droop.vibratoDepth = 0.45;
  droop.vibratoDelay = 0.3;
  droop.gain = 0.55;
  // 1.26 is 3 * 0.42, the beat after the third step; change it together with the spacing in the
  // loop.
  mixAt(out, renderVoice(droop), static_cast<long>(samplesFor(1.26)));
  return finish(std::move(out), kNormal);
}

}  // namespace

// The synthesis sits inside the lambdas, so registering renders nothing; a sound is built when its
// recipe is run.
void registerSoundRecipes(Registry& registry) {
  registry.add("sound.click", [](AssetSet& a) { a.addSound("sound/click.wav", click()); });
  registry.add("sound.coin", [](AssetSet& a) { a.addSound("sound/coin.wav", coin()); });
  registry.add("sound.shot", [](AssetSet& a) { a.addSound("sound/shot.wav", shot()); });
  registry.add("sound.explosion", [](AssetSet& a) { a.addSound("sound/explosion.wav", explosion()); });
  registry.add("sound.hit", [](AssetSet& a) { a.addSound("sound/hit.wav", hit()); });
  registry.add("sound.error", [](AssetSet& a) { a.addSound("sound/error.wav", errorBuzz()); });
  registry.add("sound.victory", [](AssetSet& a) { a.addSound("sound/victory.wav", victory()); });
  registry.add("sound.lose", [](AssetSet& a) { a.addSound("sound/lose.wav", lose()); });
}

}  // namespace assetgen
