// Campaign sound-effect recipes: the arsenal's shots and hits, the enemies'
// calls and falls, and the stings of the battle, result and upgrade screens.
#include <cmath>
#include <initializer_list>
#include <numbers>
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
// These levels repeat the values in sounds.cpp; keep the two sets equal, or the effects of one
// file will sit louder than those of the other.
constexpr float kNormal = 0.8f;
// The recipes here that finish at this level all pass through softLimit first, while those at
// kNormal and kQuiet skip it.
constexpr float kLoud = 0.92f;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Local to this file and not the same as the finish in sounds.cpp: the last argument is 0.002 here
// and 0.001 there, so moving a recipe between the files changes its result slightly.
Pcm finish(std::vector<float> samples, float peak) { return finishEffect(std::move(samples), peak, 0.002); }

// The dry echo of `dry` off a far canyon wall: later, quieter and duller.
void addEcho(std::vector<float>& out, const std::vector<float>& dry, double delay, float gain, double dullHz) {
  // lowPass filters in place, so a copy is needed: pistol passes the same dry buffer twice, and
  // its second echo must start from the unfiltered shot. The caller sizes out to hold the delay
  // plus the length of dry.
  std::vector<float> echo = dry;
  lowPass(echo, dullHz);
  mixAt(out, echo, offset(delay), gain);
}

// The crack that starts every gunshot: a few milliseconds of bright noise.
std::vector<float> crack(uint64_t seed, double cutoffHz) {
  // The caller picks the seed, so cracks in different recipes need not share one noise pattern.
  std::vector<float> snap = renderVoice(noise({0.0002, 0.012, 0.0, 0.004}, 0.006, Sweep::hold(0), seed));
  // Removes the low end, which the recipes add with their own tones. The heavier the gun, the
  // lower the corner: 1500 Hz for the pistol, 1000 for the scattergun, 800 for the cannon.
  highPass(snap, cutoffHz);
  return snap;
}

// A metallic click: the cylinder turning, a lever, a latch.
std::vector<float> latch(double baseHz, uint64_t seed) {
  // The ratios are not whole numbers, so the partials do not fuse into a musical note. For a base
  // of 2300 Hz the second one lies at 2300 * 1.53 = 3519 Hz.
  std::vector<float> out = metal(baseHz, {1, 1.53, 2.71, 4.1}, 0.04);
  std::vector<float> tick = renderVoice(noise({0.0002, 0.01, 0.0, 0.004}, 0.005, Sweep::hold(0), seed, 0.8));
  // Keeps the noise tick above the base pitch, so it sharpens the onset without blurring the ring.
  highPass(tick, 3000);
  mixAt(out, tick, 0);
  return out;
}

// --- Interface and stings -------------------------------------------------------

Pcm weaponSwitch() {
  // Three events share one short buffer: a click at 0, a scrape from 0.02 to 0.11 s, and a second
  // click at 0.12 s. The scrape has faded out before the second click, which therefore stands
  // clear.
  std::vector<float> out = silence(0.32);
  mixAt(out, latch(2300, 101), 0);
  // The slide between the two clicks: a short dry scrape.
  mixAt(out, sweptNoise(0.09, Curve{{0, 2500}, {0.09, 4200}}, 3, Curve{{0, 0}, {0.03, 0.35}, {0.09, 0}}, 102),
        offset(0.02));
  // Lower and a little louder than the first click, so the switch ends on the heavier of the two
  // and sounds settled.
  mixAt(out, latch(1650, 103), offset(0.12), 1.1f);
  return finish(std::move(out), kNormal);
}

Pcm itemUse() {
  std::vector<float> out = silence(0.5);
  // Pouch flap, a cork pop, then a little rising sparkle.
  mixAt(out, renderVoice(noise({0.002, 0.05, 0.0, 0.02}, 0.03, Sweep{1800, 400, 0.05, true}, 111, 0.7)), 0);
  // The pitch shoots up from 500 to 1500 Hz in 25 ms; the upward jump is what makes it a pop and
  // not a knock.
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{500, 1500, 0.025, true}, {0.0005, 0.04, 0.0, 0.01}, 0.03)),
        offset(0.06));
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep::hold(note("E6")), {0.002, 0.15, 0.0, 0.05}, 0.12, 0.35)),
        offset(0.13));
  // B6 lies a fifth above the E6 and enters 60 ms later, while that note is still sounding, so the
  // pair rings together.
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep::hold(note("B6")), {0.002, 0.22, 0.0, 0.08}, 0.2, 0.3)),
        offset(0.19));
  return finish(std::move(out), kNormal);
}

Pcm upgrade() {
  std::vector<float> out = silence(1.05);
  // A hammer on the anvil, then the chime climbing to the octave.
  mixAt(out, metal(880, {1, 2.76, 5.4, 8.93}, 0.45), 0, 0.8f);
  // Noise laid over the anvil's onset, at half the anvil's gain, supplies the hammer's contact.
  mixAt(out, crack(121, 2000), 0, 0.4f);
  const char* climb[] = {"C5", "E5", "G5", "C6"};
  for (int i = 0; i < 4; ++i) {
    // The first three notes are cut short and the last one is left to ring: its decay and gate are
    // both 0.5 s, against 0.12 and 0.08 s for the others.
    const bool last = i == 3;
    VoiceSpec chime = tone(Wave::Square, Sweep::hold(note(climb[i])), {0.002, last ? 0.5 : 0.12, 0.0, 0.08},
                           last ? 0.5 : 0.08, 0.4);
    chime.pulseWidth = 0.25;
    chime.cutoff = Sweep::hold(5000);
    // Notes start at 0.12, 0.20, 0.28 and 0.36 s, leaving the hammer blow alone at the front.
    const long at = offset(0.12 + i * 0.08);
    mixAt(out, renderVoice(chime), at);
    // Doubles the note an octave up with a soft sine; it must use the same offset as the square
    // wave to be heard as one chime.
    mixAt(out, renderVoice(tone(Wave::Sine, Sweep::hold(note(climb[i]) * 2), {0.002, 0.3, 0.0, 0.1}, 0.2, 0.2)), at);
  }
  return finish(std::move(out), kNormal);
}

Pcm blade() {
  std::vector<float> out = silence(0.42);
  // The swish rises and falls in pitch as the stroke passes the ear.
  mixAt(out, sweptNoise(0.3, Curve{{0, 1200}, {0.09, 6500}, {0.3, 2200}}, 2.2,
                        Curve{{0, 0}, {0.08, 1}, {0.14, 0.6}, {0.3, 0}}, 131),
        0);
  // The ring enters at 0.07 s, just before the swish is loudest at 0.08 s and brightest at 0.09 s,
  // so the steel seems to come out of the stroke.
  mixAt(out, metal(3150, {1, 1.47, 2.09}, 0.3), offset(0.07), 0.25f);
  return finish(std::move(out), kNormal);
}

Pcm powerRelease() {
  std::vector<float> out = silence(1.35);
  // The moment of release. The rising noise peaks here and is gone 0.05 s later, while the boom,
  // the blast and the horns start here or 10 ms after, so moving this one value shifts the whole
  // sound. The buffer length does not follow it.
  const double hit = 0.34;
  mixAt(out, sweptNoise(hit + 0.05, Curve{{0, 350}, {hit, 4500}}, 1.6, Curve{{0, 0}, {hit, 1}, {hit + 0.05, 0}}, 141),
        0, 0.8f);
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{120, 32, 0.5, true}, {0.002, 0.7, 0.0, 0.2}, 0.5, 1.2)),
        offset(hit));
  mixAt(out, renderVoice(noise({0.001, 0.5, 0.0, 0.2}, 0.3, Sweep{6000, 300, 0.5, true}, 142, 0.7)), offset(hit));
  const Instrument horn = instruments::brass();
  // A C major chord, each horn at 0.6 gain because the four add up on top of the boom; softLimit
  // then tames the sum.
  for (const char* n : {"C4", "G4", "C5", "E5"}) mixAt(out, horn(note(n), 0.55, 1.2f), offset(hit + 0.01), 0.6f);
  softLimit(out, 1.5f);
  return finish(std::move(out), kLoud);
}

Pcm powerFull() {
  std::vector<float> out = silence(0.95);
  // Climbs two octaves, 300 to 1200 Hz, in 0.4 s while its cutoff opens over the same time, so
  // pitch and brightness arrive together at the ding.
  VoiceSpec rise = tone(Wave::Saw, Sweep{300, 1200, 0.4, true}, {0.05, 0.3, 0.8, 0.05}, 0.38, 0.35);
  rise.cutoff = Sweep{600, 5000, 0.4, true};
  rise.vibratoHz = 14;
  rise.vibratoDepth = 0.3;
  mixAt(out, renderVoice(rise), 0);
  mixAt(out, sweptNoise(0.42, Curve{{0, 2000}, {0.4, 9000}}, 4, Curve{{0, 0}, {0.38, 0.5}, {0.42, 0}}, 151), 0);
  // Where the saw's sweep ends and the noise is fading. The bell on G5 and a sine an octave above
  // it both start here, as the answer to the rise.
  const long ding = offset(0.4);
  mixAt(out, metal(note("G5"), {1, 2, 3.01, 4.2}, 0.5), ding);
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep::hold(note("G6")), {0.002, 0.4, 0.0, 0.1}, 0.35, 0.4)), ding);
  return finish(std::move(out), kNormal);
}

// Three layers start at once: a bright crack for the contact, a ringing plate at 520 Hz and a
// short falling thump for the weight behind it.
Pcm block() {
  std::vector<float> out = silence(0.5);
  mixAt(out, crack(161, 2500), 0, 0.6f);
  mixAt(out, metal(520, {1, 1.48, 2.33, 3.11, 4.42}, 0.4), 0);
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{180, 80, 0.06, true}, {0.0008, 0.07, 0.0, 0.02}, 0.05, 0.8)), 0);
  return finish(std::move(out), kNormal);
}

Pcm battleStart() {
  std::vector<float> out = silence(1.9);
  // A bugle calls the charge over a snare roll that swells into it.
  const Instrument horn = instruments::brass();
  // One row per bugle note: name, start and length in seconds. The member called note does not
  // clash with the function note(), since it is only reached through c.
  const struct {
    const char* note;
    double at;
    double held;
  } call[] = {{"G4", 0.3, 0.1}, {"C5", 0.44, 0.1}, {"E5", 0.58, 0.1}, {"G5", 0.72, 0.22},
              {"E5", 0.98, 0.1}, {"G5", 1.12, 0.6}};
  for (const auto& c : call) mixAt(out, horn(note(c.note), c.held, 1.1f), offset(c.at));
  const Instrument snare = instruments::snare(171);
  // Fourteen strokes, 50 ms apart, grow from 0.2 to 0.85. The last falls at 0.65 s, so the roll
  // stops just before the G5 at 0.72 s.
  for (int i = 0; i < 14; ++i) mixAt(out, snare(0, 0, 0.2f + 0.05f * static_cast<float>(i)), offset(i * 0.05), 0.5f);
  // 1.12 s is the start of the bugle's last, long note. Kick and cymbal repeat the number from the
  // table, so all three must be changed together.
  mixAt(out, instruments::kick()(0, 0, 1), offset(1.12), 0.7f);
  std::vector<float> cymbal = renderVoice(noise({0.003, 0.7, 0.0, 0.3}, 0.5, Sweep::hold(0), 172, 0.25));
  highPass(cymbal, 5000);
  mixAt(out, cymbal, offset(1.12));
  return finish(std::move(out), kNormal);
}

// Built like the click in sounds.cpp, a falling tone and a noise tick at sample 0, but with a
// triangle wave and a higher pitch. It is the one recipe here finished at kQuiet.
Pcm resultTick() {
  std::vector<float> out = silence(0.08);
  mixAt(out, renderVoice(tone(Wave::Triangle, Sweep{2800, 2000, 0.01, true}, {0.0005, 0.03, 0.0, 0.01}, 0.025)), 0);
  std::vector<float> knock = renderVoice(noise({0.0003, 0.01, 0.0, 0.004}, 0.006, Sweep::hold(6000), 181, 0.5));
  mixAt(out, knock, 0);
  return finish(std::move(out), kQuiet);
}

Pcm resultReward() {
  std::vector<float> out = silence(0.9);
  // The till's ring, then a fast climb of coin chimes.
  mixAt(out, metal(2093, {1, 1.5, 2.24}, 0.35), 0, 0.5f);
  // An E major chord climbing to the octave. The starts are 55 ms apart, from 0.05 to 0.215 s, and
  // only the last note is given a long decay and gate.
  const char* climb[] = {"E6", "G#6", "B6", "E7"};
  for (int i = 0; i < 4; ++i) {
    VoiceSpec chime = tone(Wave::Square, Sweep::hold(note(climb[i])), {0.002, i == 3 ? 0.45 : 0.1, 0.0, 0.06},
                           i == 3 ? 0.4 : 0.06, 0.45);
    chime.cutoff = Sweep::hold(7000);
    mixAt(out, renderVoice(chime), offset(0.05 + i * 0.055));
  }
  mixAt(out, sweptNoise(0.5, Curve{{0, 7000}, {0.5, 9000}}, 3, Curve{{0, 0}, {0.2, 0.25}, {0.5, 0}}, 191),
        offset(0.2));
  return finish(std::move(out), kNormal);
}

// --- The arsenal ------------------------------------------------------------------

Pcm pistol() {
  // The dry shot stays in its own buffer, because both echoes are made from it and not from the
  // growing mix.
  std::vector<float> dry = silence(0.2);
  mixAt(dry, crack(201, 1500), 0);
  mixAt(dry, renderVoice(noise({0.0004, 0.09, 0.0, 0.04}, 0.05, Sweep{10000, 800, 0.09, true}, 202, 0.9)), 0);
  mixAt(dry, renderVoice(tone(Wave::Sine, Sweep{230, 70, 0.07, true}, {0.0006, 0.08, 0.0, 0.03}, 0.06, 0.8)), 0);
  std::vector<float> out = silence(0.7);
  mixAt(out, dry, 0);
  addEcho(out, dry, 0.19, 0.3f, 1800);
  // Twice the delay of the first echo, quieter and duller again. It ends at 0.38 + 0.2 = 0.58 s,
  // inside the 0.7 s buffer.
  addEcho(out, dry, 0.38, 0.12f, 1200);
  softLimit(out, 1.5f);
  return finish(std::move(out), kLoud);
}

Pcm scattergun() {
  // Longer noise and a deeper tone than the pistol's, 130 falling to 40 Hz, give the heavier
  // blast; there is a single echo, which ends at 0.67 s.
  std::vector<float> dry = silence(0.45);
  mixAt(dry, crack(211, 1000), 0, 0.8f);
  mixAt(dry, renderVoice(noise({0.0005, 0.3, 0.0, 0.1}, 0.15, Sweep{6000, 300, 0.3, true}, 212)), 0);
  mixAt(dry, renderVoice(tone(Wave::Sine, Sweep{130, 40, 0.22, true}, {0.001, 0.3, 0.0, 0.08}, 0.2, 1.1)), 0);
  std::vector<float> out = silence(1.0);
  mixAt(out, dry, 0);
  addEcho(out, dry, 0.22, 0.3f, 1400);
  // Applied before the pump is mixed in, so the limiter works on the blast and its echo alone and
  // leaves the clicks untouched.
  softLimit(out, 1.8f);
  // The pump racks the next shell: chk-chk.
  mixAt(out, latch(1300, 213), offset(0.58), 0.35f);
  // The second click is lower and slightly louder, the same pattern as in weaponSwitch.
  mixAt(out, latch(1000, 214), offset(0.7), 0.4f);
  return finish(std::move(out), kLoud);
}

Pcm mortar() {
  std::vector<float> out = silence(0.9);
  // The deep "thoonk" of the tube, then the shell whistling away.
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{170, 45, 0.2, true}, {0.001, 0.3, 0.0, 0.1}, 0.2, 1.1)), 0);
  mixAt(out, renderVoice(noise({0.001, 0.25, 0.0, 0.1}, 0.12, Sweep{1500, 200, 0.25, true}, 221, 0.8)), 0);
  // A narrow band of noise near 300 Hz adds the hollow breath of a tube; it fades to nothing in
  // 0.3 s, as the whistle comes up.
  mixAt(out, sweptNoise(0.3, Curve{{0, 320}, {0.3, 260}}, 6, Curve{{0, 1}, {0.3, 0}}, 222), 0, 0.6f);
  VoiceSpec whistle = tone(Wave::Sine, Sweep{900, 1700, 0.55, true}, {0.08, 0.3, 0.7, 0.2}, 0.45, 0.14);
  // Starts at 0.15 s, under the end of the thump, and with its gate and release it is over by 0.8
  // s, inside the buffer.
  mixAt(out, renderVoice(whistle), offset(0.15));
  softLimit(out, 1.4f);
  return finish(std::move(out), kLoud);
}

Pcm cannon() {
  std::vector<float> out = silence(1.8);
  mixAt(out, crack(231, 800), 0);
  mixAt(out, renderVoice(noise({0.001, 1.0, 0.0, 0.3}, 0.5, Sweep{7000, 150, 1.0, true}, 232)), 0);
  // Sinks from 85 to 26 Hz, lower than the other guns go, and carries most of the weight of the
  // boom.
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{85, 26, 0.9, true}, {0.002, 1.2, 0.0, 0.3}, 0.8, 1.3)), 0);
  // The rolling rumble after the boom, gritty and low.
  mixAt(out, renderVoice(noise({0.05, 1.2, 0.0, 0.4}, 0.8, Sweep::hold(400), 233, 0.6, 120)), offset(0.05));
  // The strongest limiting in this file, for three loud layers that start together.
  softLimit(out, 2.0f);
  return finish(std::move(out), kLoud);
}

Pcm flame() {
  std::vector<float> out = silence(1.0);
  // A roaring gush whose brightness flickers, with fat spitting in it.
  std::vector<float> roar = rumble(1.0, Curve{{0, 500}, {0.12, 2400}, {0.5, 1600}, {1.0, 700}},
                                   Curve{{0, 0}, {0.06, 1}, {0.65, 0.8}, {1.0, 0}}, 241, 1.3);
  for (size_t i = 0; i < roar.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The product of the two sines lies between -1 and 1, so the level moves between 0.5 and 1.0.
    // Multiplying 9 by 3.1 Hz gives components at 5.9 and 12.1 Hz, which sounds less regular than
    // a single tremolo.
    roar[i] *= static_cast<float>(0.75 + 0.25 * std::sin(kTwoPi * 9 * t) * std::sin(kTwoPi * 3.1 * t));
  }
  mixAt(out, roar, 0);
  mixAt(out, crackle(1.0, Curve{{0, 0}, {0.1, 60}, {0.8, 40}, {1.0, 0}}, 3500, 242), 0, 0.5f);
  // A quick upward whoosh over the first quarter second marks the ignition, while the roar is
  // still building.
  mixAt(out, sweptNoise(0.25, Curve{{0, 800}, {0.25, 3000}}, 1.5, Curve{{0, 0}, {0.05, 0.6}, {0.25, 0}}, 243), 0);
  return finish(std::move(out), kNormal);
}

Pcm sizzle() {
  std::vector<float> out = silence(0.6);
  std::vector<float> hiss = rumble(0.6, Curve{{0, 9000}, {0.6, 6000}}, Curve{{0, 0}, {0.01, 1}, {0.6, 0}}, 251);
  // Clears the lows from the hiss before mixing, so the small falling noise burst added last is
  // heard as the first contact.
  highPass(hiss, 3000);
  mixAt(out, hiss, 0, 0.6f);
  // The crackle's curve falls from 300 to 20, so the spitting is dense at first and thins out.
  mixAt(out, crackle(0.6, Curve{{0, 300}, {0.6, 20}}, 5000, 252), 0, 0.6f);
  mixAt(out, renderVoice(noise({0.001, 0.05, 0.0, 0.02}, 0.02, Sweep{3000, 800, 0.05, true}, 253, 0.7)), 0);
  return finish(std::move(out), kNormal);
}

Pcm frost() {
  std::vector<float> out = silence(0.55);
  // A glassy "pew": two falling tones with ice tinkling round them.
  VoiceSpec bolt = tone(Wave::Sine, Sweep{2600, 1150, 0.25, true}, {0.002, 0.25, 0.3, 0.12}, 0.2, 0.8);
  // At 30 Hz the vibrato is too fast to follow as a wobble and is heard as a glassy shiver.
  bolt.vibratoHz = 30;
  bolt.vibratoDepth = 0.4;
  mixAt(out, renderVoice(bolt), 0);
  // Starts at 3900 Hz, one and a half times the bolt's 2600, and falls alongside it, so the pair
  // keeps close to a fifth.
  mixAt(out, renderVoice(tone(Wave::Triangle, Sweep{3900, 1750, 0.25, true}, {0.002, 0.2, 0.0, 0.1}, 0.15, 0.35)), 0);
  mixAt(out, sweptNoise(0.2, Curve{{0, 8000}, {0.2, 5000}}, 2, Curve{{0, 0.6}, {0.2, 0}}, 261), 0, 0.5f);
  mixAt(out, metal(3100, {1, 1.34, 2.11}, 0.25), offset(0.08), 0.3f);
  // Another base pitch and other ratios than the first tinkle, so the two sound like separate
  // splinters.
  mixAt(out, metal(3700, {1, 1.41, 1.93}, 0.2), offset(0.16), 0.25f);
  return finish(std::move(out), kNormal);
}

Pcm freeze() {
  std::vector<float> out = silence(0.95);
  // Ice cracks as it grips, then the block rings like glass.
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{260, 120, 0.05, true}, {0.0008, 0.06, 0.0, 0.02}, 0.04, 0.6)), 0);
  // The curve peaks at 0.25 s, after the first bell has entered at 0.2 s, so the cracking runs
  // into the ringing without a gap.
  mixAt(out, crackle(0.4, Curve{{0, 150}, {0.25, 900}, {0.4, 0}}, 6000, 271), 0, 0.7f);
  const double bell[] = {1760, 2637, 3520, 4186};
  for (int i = 0; i < 4; ++i) {
    // Each bell is detuned by a further 0.2 percent, so the third sounds at 3520 * 1.004 = 3534 Hz
    // and not at an exact octave of the first. Higher bells are also shorter and softer: decay
    // runs 0.55, 0.47, 0.39, 0.31 s, gain 0.35 down to 0.20.
    VoiceSpec glass = tone(Wave::Sine, Sweep::hold(bell[i] * (1 + 0.002 * i)), {0.003, 0.55 - 0.08 * i, 0.0, 0.1},
                           0.45, 0.35 - 0.05 * i);
    mixAt(out, renderVoice(glass), offset(0.2 + 0.03 * i));
  }
  return finish(std::move(out), kNormal);
}

Pcm heal() {
  std::vector<float> out = silence(1.05);
  // A warm rising chord with a shimmer, soft at the front.
  const char* chord[] = {"C5", "E5", "G5", "C6"};
  for (int i = 0; i < 4; ++i) {
    // Each note slides up from 2 percent below over 0.1 s. The slide outlasts the 0.06 s attack,
    // so it is still audible and gives the warmth.
    VoiceSpec pad = tone(Wave::Triangle, Sweep{note(chord[i]) * 0.98, note(chord[i]), 0.1, true},
                         {0.06, 0.4, 0.5, 0.3}, 0.5, 0.4);
    pad.vibratoHz = 5;
    pad.vibratoDepth = 0.1;
    // Entries 80 ms apart are short against the 0.5 s gate, so the four notes pile up into the
    // chord.
    mixAt(out, renderVoice(pad), offset(i * 0.08));
  }
  mixAt(out, sweptNoise(0.9, Curve{{0, 4000}, {0.9, 7000}}, 5, Curve{{0, 0}, {0.3, 0.2}, {0.9, 0}}, 281), 0);
  return finish(std::move(out), kNormal);
}

// --- Enemies --------------------------------------------------------------------

Pcm raiderYell() {
  // "Yee-haa!": a rising "yee", a catch of breath, a falling "haa".
  VocalSpec yell;
  // The curves below count in these same seconds; if the length changes, their points and the
  // vowel times must be rescaled with it.
  yell.seconds = 0.78;
  yell.pitch = Curve{{0, 240}, {0.25, 430}, {0.3, 400}, {0.36, 390}, {0.78, 230}};
  yell.loudness = Curve{{0, 0}, {0.04, 1}, {0.26, 0.9}, {0.31, 0.25}, {0.37, 1}, {0.6, 0.8}, {0.78, 0}};
  // Breath jumps to 0.6 at 0.32 s, right where loudness dips to 0.25 and the vowel is changing:
  // that is the catch between the two syllables.
  yell.breath = Curve{{0, 0.08}, {0.28, 0.1}, {0.32, 0.6}, {0.38, 0.12}, {0.78, 0.3}};
  yell.vowels = {{0, kVowelEe}, {0.26, kVowelEe}, {0.34, kVowelAe}, {0.42, kVowelAh}};
  yell.roughness = 0.15;
  yell.growlHz = 45;
  yell.seed = 301;
  return finish(vocal(yell), kNormal);
}

Pcm raiderDown() {
  std::vector<float> out = silence(0.7);
  VocalSpec groan;
  groan.seconds = 0.5;
  // Pitch, loudness and vowel all close down together, from an open "ah" at 250 Hz to an "oo" at
  // 120 Hz, as breath replaces voice.
  groan.pitch = Curve{{0, 250}, {0.08, 210}, {0.5, 120}};
  groan.loudness = Curve{{0, 0}, {0.02, 1}, {0.3, 0.7}, {0.5, 0}};
  groan.breath = Curve{{0, 0.15}, {0.5, 0.55}};
  groan.vowels = {{0, kVowelAh}, {0.2, kVowelOh}, {0.45, kVowelOo}};
  groan.roughness = 0.35;
  groan.growlHz = 38;
  groan.seed = 311;
  mixAt(out, vocal(groan), 0);
  // The body hitting the dirt.
  const long thud = offset(0.42);
  // Falls in while the groan is still fading, 0.08 s before its end, so voice and body read as one
  // fall.
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{130, 50, 0.1, true}, {0.001, 0.15, 0.0, 0.05}, 0.1, 0.8)), thud);
  mixAt(out, renderVoice(noise({0.001, 0.12, 0.0, 0.05}, 0.06, Sweep{1500, 300, 0.12, true}, 312, 0.6)), thud);
  return finish(std::move(out), kNormal);
}

Pcm droneWhirr() {
  // The rotor chops the motor's buzz as it spins up and sweeps past.
  const double seconds = 1.1;
  std::vector<float> out = silence(seconds);
  const Curve pitch{{0, 95}, {0.35, 150}, {0.75, 155}, {1.1, 125}};
  const Curve loud{{0, 0}, {0.15, 0.8}, {0.6, 1}, {1.1, 0}};
  // Oscillators and filter are made once, outside the loop, because they carry their state from
  // sample to sample.
  Oscillator motor(Wave::Square, kSampleRate);
  motor.setPulseWidth(0.3);
  Oscillator buzz(Wave::Saw, kSampleRate);
  LowPass body(kSampleRate, 1400, 1.2);
  double rotor = 0;  // blade phase in turns; the rotor spins at 0.27 of the motor
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double f = pitch.at(t);
    // Summed step by step because the speed changes; taking the phase from time multiplied by the
    // current speed would make it jump whenever the pitch moves.
    rotor += f * 0.27 / kSampleRate;
    // The absolute value gives two chops per turn, between 0.45 and 1.0 in level. At 150 Hz the
    // rotor makes 40.5 turns, so 81 chops a second.
    const double chop = 0.45 + 0.55 * std::abs(std::sin(kTwoPi * rotor));
    // The saw runs at 2.01 times the motor, not 2, so it drifts slowly against the motor's second
    // harmonic and the tone stays alive.
    const float s = body.process(motor.next(f) * 0.7f + buzz.next(f * 2.01) * 0.3f);
    out[i] = static_cast<float>(s * chop * loud.at(t));
  }
  // Shares the loud curve with the motor, so the rush of air grows and fades with the drone.
  std::vector<float> air = sweptNoise(seconds, Curve{{0, 2500}, {1.1, 3500}}, 1.2, loud, 321);
  mixAt(out, air, 0, 0.25f);
  return finish(std::move(out), kNormal);
}

Pcm marshalRoar() {
  const double seconds = 1.5;
  std::vector<float> out = silence(seconds);
  VocalSpec roar;
  roar.seconds = seconds;
  roar.pitch = Curve{{0, 80}, {0.2, 98}, {0.9, 84}, {1.5, 62}};
  roar.loudness = Curve{{0, 0}, {0.12, 1}, {1.0, 0.85}, {1.5, 0}};
  roar.breath = Curve{{0, 0.3}, {1.5, 0.45}};
  roar.vowels = {{0, kVowelAh}, {0.9, kVowelAh}, {1.4, kVowelOh}};
  roar.throat = 0.72;
  roar.roughness = 0.6;
  roar.growlHz = 28;
  roar.seed = 331;
  std::vector<float> voice = vocal(roar);
  // An iron chest: the voice rings through a metal grille.
  for (size_t i = 0; i < voice.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Swings the level between 0.2 and 1.0, 53 times a second, fast enough to be heard as a
    // metallic rasp. It is applied to the voice alone, before the rumble is mixed.
    voice[i] *= static_cast<float>(0.6 + 0.4 * std::sin(kTwoPi * 53 * t));
  }
  mixAt(out, voice, 0);
  // Follows the roar's own loudness curve, so a change to that curve reshapes both layers.
  mixAt(out, rumble(seconds, Curve{{0, 300}, {0.3, 700}, {1.5, 250}}, roar.loudness, 332, 1.5), 0, 0.5f);
  softLimit(out, 1.4f);
  return finish(std::move(out), kLoud);
}

Pcm marshalFall() {
  std::vector<float> out = silence(1.6);
  // Iron plates clang, a knee hits, the hulk crashes into the ground.
  mixAt(out, metal(310, {1, 1.52, 2.41, 3.32}, 0.6), 0, 0.8f);
  mixAt(out, crack(341, 1500), 0, 0.5f);
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{90, 32, 0.3, true}, {0.001, 0.4, 0.0, 0.1}, 0.3, 0.9)), offset(0.05));
  // The knee, at 0.33 s: a higher and shorter clang than the plates, set between them and the
  // crash.
  mixAt(out, metal(465, {1, 1.61, 2.2, 3.9}, 0.4), offset(0.33), 0.6f);
  mixAt(out, renderVoice(noise({0.05, 0.7, 0.0, 0.3}, 0.5, Sweep::hold(3000), 342, 0.35, 900)), offset(0.2));
  // Shared by the three layers of the final crash: a tone sinking to 24 Hz, a burst of noise and a
  // low clang.
  const long crash = offset(0.55);
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{65, 24, 0.6, true}, {0.002, 0.9, 0.0, 0.2}, 0.6, 1.2)), crash);
  mixAt(out, renderVoice(noise({0.002, 0.7, 0.0, 0.3}, 0.4, Sweep{3000, 150, 0.8, true}, 343)), crash);
  mixAt(out, metal(240, {1, 1.45, 2.8}, 0.5), crash, 0.5f);
  softLimit(out, 1.8f);
  return finish(std::move(out), kLoud);
}

Pcm muleBray() {
  // Hee-haw, twice: a squealing in-breath, then a rough honk out.
  VocalSpec bray;
  bray.seconds = 1.4;
  // The pitch drops from 720 to 240 Hz within 30 ms, and again from 740 to 235 Hz in the second
  // bray. This break between squeal and honk makes the sound a mule's, so keep those points close
  // together.
  bray.pitch = Curve{{0, 600}, {0.2, 720}, {0.23, 240}, {0.55, 195}, {0.64, 640}, {0.84, 740}, {0.87, 235},
                     {1.4, 170}};
  // Dips at 0.22 and 0.86 s cover the pitch breaks, and the near silence at 0.6 s separates the
  // two brays while the pitch climbs back.
  bray.loudness = Curve{{0, 0}, {0.03, 0.7}, {0.2, 0.8}, {0.22, 0.3}, {0.26, 1}, {0.55, 0.8}, {0.6, 0.1},
                        {0.66, 0.7}, {0.84, 0.8}, {0.86, 0.3}, {0.9, 1}, {1.25, 0.7}, {1.4, 0}};
  // High on the squeals, low on the honks, so the in-breath sounds airy and the out-breath full.
  bray.breath = Curve{{0, 0.35}, {0.22, 0.35}, {0.25, 0.12}, {0.6, 0.15}, {0.64, 0.35}, {0.86, 0.35},
                      {0.89, 0.12}, {1.4, 0.3}};
  bray.vowels = {{0, kVowelEe}, {0.21, kVowelEh}, {0.26, kVowelAh}, {0.55, kVowelOh}, {0.63, kVowelEe},
                 {0.85, kVowelEh}, {0.9, kVowelAh}, {1.3, kVowelOh}};
  bray.throat = 0.9;
  bray.roughness = 0.5;
  bray.growlHz = 42;
  bray.seed = 351;
  return finish(vocal(bray), kNormal);
}

Pcm airshipHorn() {
  const double seconds = 2.3;
  std::vector<float> out = silence(seconds);
  // A steam horn: a low fifth swelling out of a hiss of steam.
  for (double f : {98.0, 98.6, 147.0, 196.3}) {
    // The pipes start 7 percent flat and settle within 0.18 s, like steam pressure building. 98.0
    // and 98.6 Hz beat slowly, about once in 1.7 s; 147 is the fifth above, and 196.3 lies just
    // off the octave.
    VoiceSpec pipe = tone(Wave::Saw, Sweep{f * 0.93, f, 0.18, true}, {0.15, 0.4, 0.85, 0.45}, 1.6, 0.35);
    pipe.cutoff = Sweep{250, 1300, 0.25, true};
    pipe.resonance = 1.5;
    mixAt(out, renderVoice(pipe), offset(0.04));
  }
  // Loud at the start, low under the held tone and loud again at 1.9 s, as the horn lets go.
  std::vector<float> steam = rumble(seconds, Curve{{0, 9000}}, Curve{{0, 0}, {0.05, 0.8}, {0.3, 0.2}, {1.6, 0.2},
                                                                    {1.9, 0.6}, {2.3, 0}}, 361);
  highPass(steam, 2500);
  mixAt(out, steam, 0, 0.3f);
  softLimit(out, 1.3f);
  return finish(std::move(out), kLoud);
}

Pcm colossusRoar() {
  const double seconds = 2.6;
  std::vector<float> out = silence(seconds);
  VocalSpec roar;
  roar.seconds = seconds;
  roar.pitch = Curve{{0, 52}, {0.3, 64}, {1.6, 52}, {2.6, 38}};
  roar.loudness = Curve{{0, 0}, {0.25, 1}, {1.8, 0.85}, {2.6, 0}};
  roar.breath = Curve{{0, 0.45}, {2.6, 0.55}};
  roar.vowels = {{0, kVowelOh}, {0.4, kVowelAh}, {1.8, kVowelAh}, {2.4, kVowelOo}};
  // Of the vocals in this file, this one has the lowest throat, pitch and growl rate and the
  // highest roughness, which sets it below the marshal.
  roar.throat = 0.58;
  roar.roughness = 0.8;
  roar.growlHz = 22;
  roar.seed = 371;
  std::vector<float> voice = vocal(roar);
  // Scrap iron grinding in its throat.
  for (size_t i = 0; i < voice.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Swings down to zero, unlike the marshal's grille, so the voice is fully cut 37 times a
    // second and sounds ground up.
    voice[i] *= static_cast<float>(0.5 + 0.5 * std::sin(kTwoPi * 37 * t));
  }
  mixAt(out, voice, 0);
  mixAt(out, sweptNoise(seconds, Curve{{0, 400}, {1.2, 650}, {2.6, 300}}, 4, roar.loudness, 372), 0, 0.5f);
  mixAt(out, renderVoice(tone(Wave::Sine, Sweep{60, 40, 2.0, true}, {0.2, 1.5, 0.4, 0.4}, 2.0, 0.8)), 0);
  mixAt(out, metal(190, {1, 1.57, 2.43, 3.6}, 0.7), 0, 0.5f);
  std::vector<float> steam = rumble(0.8, Curve{{0, 9000}}, Curve{{0, 0}, {0.05, 0.7}, {0.8, 0}}, 373);
  highPass(steam, 3000);
  // A last vent of steam from 1.7 to 2.5 s, laid over the point where the roar starts to die at
  // 1.8 s.
  mixAt(out, steam, offset(1.7), 0.3f);
  softLimit(out, 1.6f);
  return finish(std::move(out), kLoud);
}

}  // namespace

// A new sound needs its function above and one row here; the functions take no arguments and
// capture nothing, so plain pointers are enough.
void registerCampaignSoundRecipes(Registry& registry) {
  const struct {
    const char* recipe;
    const char* file;
    Pcm (*make)();
  } sounds[] = {
      {"sound.weapon_switch", "sound/weapon_switch.wav", weaponSwitch},
      {"sound.item_use", "sound/item_use.wav", itemUse},
      {"sound.upgrade", "sound/upgrade.wav", upgrade},
      {"sound.blade", "sound/blade.wav", blade},
      {"sound.power_release", "sound/power_release.wav", powerRelease},
      {"sound.power_full", "sound/power_full.wav", powerFull},
      {"sound.block", "sound/block.wav", block},
      {"sound.battle_start", "sound/battle_start.wav", battleStart},
      {"sound.result_tick", "sound/result_tick.wav", resultTick},
      {"sound.result_reward", "sound/result_reward.wav", resultReward},
      {"sound.pistol", "sound/pistol.wav", pistol},
      {"sound.scattergun", "sound/scattergun.wav", scattergun},
      {"sound.mortar", "sound/mortar.wav", mortar},
      {"sound.cannon", "sound/cannon.wav", cannon},
      {"sound.flame", "sound/flame.wav", flame},
      {"sound.sizzle", "sound/sizzle.wav", sizzle},
      {"sound.frost", "sound/frost.wav", frost},
      {"sound.freeze", "sound/freeze.wav", freeze},
      {"sound.heal", "sound/heal.wav", heal},
      {"sound.raider_yell", "sound/raider_yell.wav", raiderYell},
      {"sound.raider_down", "sound/raider_down.wav", raiderDown},
      {"sound.drone_whirr", "sound/drone_whirr.wav", droneWhirr},
      {"sound.marshal_roar", "sound/marshal_roar.wav", marshalRoar},
      {"sound.marshal_fall", "sound/marshal_fall.wav", marshalFall},
      {"sound.mule_bray", "sound/mule_bray.wav", muleBray},
      {"sound.airship_horn", "sound/airship_horn.wav", airshipHorn},
      {"sound.colossus_roar", "sound/colossus_roar.wav", colossusRoar},
  };
  for (const auto& s : sounds) {
    // Copied into locals so the lambda captures the two pointers by value. The table is gone once
    // this function returns, so a captured reference to s would dangle; the string literals and
    // functions live on.
    const char* file = s.file;
    Pcm (*make)() = s.make;
    registry.add(s.recipe, [file, make](AssetSet& a) { a.addSound(file, make()); });
  }
}

}  // namespace assetgen
