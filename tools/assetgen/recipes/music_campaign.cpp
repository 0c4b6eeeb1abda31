// Campaign music recipes: the battle loops of the later regions — the sand
// sea, the red-rock badlands, the high mountain pass — and the final showdown,
// each a seamless loop in its own key, tempo and band.
#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "assetgen/recipes/Recipes.h"
#include "assetgen/recipes/SoundParts.h"
#include "assetgen/synth/Instruments.h"
#include "assetgen/synth/Pcm.h"
#include "assetgen/synth/Sequencer.h"
#include "assetgen/synth/Voice.h"

namespace assetgen {

namespace {

// --- Writing the parts ------------------------------------------------------------

// A chord as the band plays it: the bass's root, fifth and octave, and four
// chord tones from low to high for arpeggios and strums.
struct Chord {
  const char* name;
  std::array<const char*, 3> bass;   // root, fifth, octave
  std::array<const char*, 4> tones;  // low to high
};

const Chord& chordOf(const std::vector<Chord>& table, const std::string& name) {
  for (const Chord& c : table)
    if (name == c.name) return c;
  throw std::invalid_argument("no chord named " + name);
}

// One token of a bar pattern for one chord: "R" "F" "O" the bass's root,
// fifth and octave; "1".."4" a chord tone; "C" all four tones; pieces joined
// by "+" sound together ("1+3"); anything else stands as written.
std::string realiseToken(std::string_view token, const Chord& chord) {
  if (token == "C") {
    std::string all;
    for (size_t i = 0; i < chord.tones.size(); ++i) all += (i ? "+" : "") + std::string(chord.tones[i]);
    return all;
  }
  const size_t plus = token.find('+');
  if (plus != std::string_view::npos)
    return realiseToken(token.substr(0, plus), chord) + "+" + realiseToken(token.substr(plus + 1), chord);
  if (token == "R") return chord.bass[0];
  if (token == "F") return chord.bass[1];
  if (token == "O") return chord.bass[2];
  if (token.size() == 1 && token[0] >= '1' && token[0] <= '4') return chord.tones[static_cast<size_t>(token[0] - '1')];
  return std::string(token);
}

// Writes a one-bar pattern out for one chord, token by token.
std::string realise(std::string_view pattern, const Chord& chord) {
  std::string out;
  size_t pos = 0;
  while (pos < pattern.size()) {
    while (pos < pattern.size() && pattern[pos] == ' ') ++pos;
    size_t end = pos;
    while (end < pattern.size() && pattern[end] != ' ') ++end;
    if (end == pos) break;
    out += realiseToken(pattern.substr(pos, end - pos), chord) + ' ';
    pos = end;
  }
  return out;
}

// The pattern written out once per bar of the progression.
std::string perBar(const std::vector<std::string>& bars, const std::vector<Chord>& table, std::string_view pattern) {
  std::string out;
  for (const std::string& name : bars) out += realise(pattern, chordOf(table, name)) + "| ";
  return out;
}

// --- The extra players -----------------------------------------------------------

using instruments::seedCounter;

// Renders each distinct note once and replays it: a loop plays the same few
// notes hundreds of times, and this keeps the whole generator run short.
Instrument memo(Instrument inner) {
  using Key = std::tuple<double, double, float>;
  auto cache = std::make_shared<std::map<Key, std::vector<float>>>();
  return [inner = std::move(inner), cache](double freq, double gate, float velocity) {
    const Key key{freq, gate, velocity};
    auto it = cache->find(key);
    if (it == cache->end()) it = cache->emplace(key, inner(freq, gate, velocity)).first;
    return it->second;
  };
}

// A frame drum: a deep "dum" on full hits, a dry rim "tek" on soft ones.
Instrument handDrum(uint64_t seed) {
  auto counter = seedCounter(seed);
  return [=](double, double, float velocity) {
    if (velocity > 0.75f) {
      std::vector<float> out = renderVoice(tone(Wave::Sine, Sweep{125, 72, 0.08, true}, {0.001, 0.25, 0.0, 0.05}, 0.2, velocity));
      mixAt(out, renderVoice(noise({0.001, 0.03, 0.0, 0.01}, 0.02, Sweep::hold(500), (*counter)++, 0.5)), 0);
      return out;
    }
    std::vector<float> out =
        renderVoice(noise({0.0005, 0.04, 0.0, 0.01}, 0.02, Sweep::hold(7000), (*counter)++, 0.9 * velocity));
    highPass(out, 900);
    mixAt(out, renderVoice(tone(Wave::Sine, Sweep{560, 480, 0.02, true}, {0.0005, 0.04, 0.0, 0.01}, 0.02, 0.6 * velocity)), 0);
    return out;
  };
}

// A tuned drum with a skin that drops onto its pitch: toms and timpani.
Instrument tunedDrum(double ringSeconds, uint64_t seed) {
  auto counter = seedCounter(seed);
  return [=](double freq, double, float velocity) {
    const double f = freq > 0 ? freq : 80;
    std::vector<float> out =
        renderVoice(tone(Wave::Sine, Sweep{f * 1.35, f, 0.05, true}, {0.002, ringSeconds, 0.0, 0.1}, ringSeconds * 0.8, velocity));
    mixAt(out, renderVoice(tone(Wave::Sine, Sweep::hold(f * 1.5), {0.002, ringSeconds * 0.5, 0.0, 0.05}, ringSeconds * 0.4,
                                0.3 * velocity)),
          0);
    mixAt(out, renderVoice(noise({0.001, 0.05, 0.0, 0.02}, 0.03, Sweep::hold(1200), (*counter)++, 0.4 * velocity)),
          0);
    return out;
  };
}

// Struck metal for a beat: the anvil of the showdown, finger cymbals, a glockenspiel.
Instrument struck(double baseHz, std::vector<double> ratios, double ringSeconds) {
  return [=](double freq, double, float velocity) {
    const double f = freq > 0 ? freq : baseHz;
    std::vector<float> out = silence(ringSeconds + 0.05);
    for (size_t k = 0; k < ratios.size(); ++k) {
      const double decay = ringSeconds / (1 + 0.5 * static_cast<double>(k));
      mixAt(out, renderVoice(tone(Wave::Sine, Sweep::hold(f * ratios[k]), {0.0005, decay, 0.0, 0.02}, decay,
                                  velocity / (1 + 0.4 * static_cast<double>(k)))),
            0);
    }
    return out;
  };
}

// Wind across the pass: noise whistling at the note, swelling in and out.
Instrument wind(uint64_t seed) {
  auto counter = seedCounter(seed);
  return [=](double freq, double gate, float velocity) {
    VoiceSpec gust = noise({gate * 0.45, gate * 0.4, 0.6, gate * 0.35}, gate, Sweep::hold(freq), (*counter)++,
                              0.6 * velocity);
    gust.resonance = 7;
    return renderVoice(gust);
  };
}

// A reed organ: a soft-edged, warm saw that breathes in slowly.
Instrument reedOrgan() {
  return [](double freq, double gate, float velocity) {
    VoiceSpec reed;
    reed.wave = Wave::Saw;
    reed.pitch = Sweep::hold(freq);
    reed.envelope = {0.08, 0.3, 0.8, 0.25};
    reed.gate = gate;
    reed.cutoff = Sweep::hold(1100);
    reed.gain = 0.5 * velocity;
    return renderVoice(reed);
  };
}

// --- The loops ---------------------------------------------------------------------

// The sand sea: 126 beats a minute on a sixteenth grid (5 250 samples a step),
// 16 bars, 30.5 s. D Phrygian dominant over a drone: an oud-like pluck, a
// reed flute, hand drums and finger cymbals.
Pcm sandSeaLoop() {
  constexpr int kStep = 5250;
  const std::vector<Chord> chords = {
      {"D", {"D2", "A1", "D3"}, {"D3", "F#3", "A3", "D4"}},
      {"Eb", {"Eb2", "Bb1", "Eb3"}, {"Eb3", "G3", "Bb3", "Eb4"}},
      {"Gm", {"G1", "D2", "G2"}, {"G2", "Bb2", "D3", "G3"}},
      {"Cm", {"C2", "G1", "C3"}, {"C3", "Eb3", "G3", "C4"}},
  };
  const std::vector<std::string> bars = {"D", "D", "Eb", "D", "Gm", "Cm", "Eb", "D",
                                         "D", "D", "Eb", "D", "Gm", "Cm", "Eb", "D"};
  LoopSequencer loop(kStep, 16 * static_cast<int>(bars.size()));

  loop.addTrack(memo(instruments::bass()), perBar(bars, chords, "R . . R . . R . F . . . R . F ."),
                {.gain = 0.7f, .gateFraction = 0.7});
  loop.addTrack(instruments::guitar(0.42, 1100), perBar(bars, chords, "1 . 3 4 . 3 2 . 4 . 3 . 2 . 3 ."),
                {.gain = 0.38f, .gateFraction = 0.6});
  loop.addTrack(memo(reedOrgan()), perBar(bars, chords, "1+3 - - - - - - - - - - - - - - -"),
                {.gain = 0.22f, .gateFraction = 0.95});

  const std::string lead =
      "D5 - C5 Bb4 A4 - - - | Bb4 A4 G4 F#4 G4 - A4 - | Bb4 - G4 - Eb4 - G4 Bb4 | A4 - - - - - . . | "
      "G4 - Bb4 - D5 - Eb5 D5 | C5 - Eb5 - D5 C5 Bb4 C5 | Bb4 - G4 - Eb4 F#4 G4 Bb4 | A4 - - - F#4 - Eb4 - | "
      ". . D4 F#4 A4 - D5 - | Eb5 - D5 C5 D5 - A4 - | Bb4 - C5 - Bb4 A4 G4 - | A4 - - - - - . . | "
      "D5 - Eb5 D5 C5 - Bb4 - | C5 - Eb5 - G5 - Eb5 - | D5 - C5 Bb4 A4 - G4 F#4 | D4 - - - - - . .";
  loop.addTrack(memo(instruments::whistle(1200)), spreadEighths(lead, 2), {.gain = 0.5f, .gateFraction = 0.92});

  loop.addTrack(memo(handDrum(1300)), "x . . o . o x . . . o . x . o .", {.gain = 0.55f});
  loop.addTrack(instruments::shaker(1400), ". o . x . o . x . o . x . o . x", {.gain = 0.2f});
  loop.addTrack(memo(struck(2900, {1, 1.43, 2.23}, 0.5)),
                repeatSteps(". . . . . . . . . . . . . . . .", 1) + ". . . . . . . . x . . . x . . .",
                {.gain = 0.12f});
  return finishLoop(loop, kStep * 6, 0.25f);
}

// The red rock badlands: 150 beats a minute on a sixteenth grid (4 410
// samples a step), 16 bars, 25.6 s. A minor and hard-driven: twanging lead
// guitar riff, a trumpet line, off-beat strums, toms rolling at phrase ends.
Pcm redRockLoop() {
  constexpr int kStep = 4410;
  const std::vector<Chord> chords = {
      {"Am", {"A1", "E2", "A2"}, {"A2", "E3", "A3", "C4"}},
      {"G", {"G1", "D2", "G2"}, {"G2", "D3", "G3", "B3"}},
      {"F", {"F1", "C2", "F2"}, {"F2", "C3", "F3", "A3"}},
      {"Dm", {"D2", "A1", "D3"}, {"D3", "A3", "D4", "F4"}},
      {"E", {"E2", "B1", "E3"}, {"E2", "B2", "E3", "G#3"}},
  };
  const std::vector<std::string> bars = {"Am", "Am", "G", "Am", "F", "G", "Am", "Am",
                                         "Dm", "Dm", "Am", "Am", "F", "G", "E", "E"};
  LoopSequencer loop(kStep, 16 * static_cast<int>(bars.size()));

  loop.addTrack(memo(instruments::bass()), perBar(bars, chords, "R . R . O . R . R . R . F . O ."),
                {.gain = 0.7f, .gateFraction = 0.6});
  loop.addTrack(instruments::guitar(0.95, 2100), perBar(bars, chords, "2 . . 2 3 . 4 . . 3 . 2 3 . . ."),
                {.gain = 0.32f, .gateFraction = 0.5});
  loop.addTrack(instruments::guitar(0.5, 2200), perBar(bars, chords, ". . . . C . . . . . . . C . . ."),
                {.gain = 0.22f, .strumSamples = 220, .gateFraction = 0.4});

  const std::string lead =
      "A4 - - C5 E5 - D5 C5 | B4 - A4 - E4 - - - | D5 - - B4 G4 - A4 B4 | C5 - B4 - A4 - - - | "
      "F4 - A4 C5 F5 - E5 D5 | D5 - - C5 B4 - G4 - | A4 - C5 - E5 - A5 - | G5 - E5 - - - . . | "
      "F5 - - E5 D5 - A4 - | D5 - E5 - F5 - A5 - | G5 - E5 - C5 - E5 - | A4 - - - - - . . | "
      "C5 - F5 - A5 - G5 F5 | G5 - - F5 D5 - B4 - | G#4 - B4 - E5 - D5 - | B4 - - - G#4 - - -";
  loop.addTrack(memo(instruments::brass()), spreadEighths(lead, 2), {.gain = 0.45f, .gateFraction = 0.85});

  loop.addTrack(memo(instruments::kick()), "x . . . . . x . x . . . . . . .", {.gain = 0.65f});
  loop.addTrack(instruments::snare(2300), ". . . . x . . . . . . . x . . o", {.gain = 0.42f});
  loop.addTrack(instruments::hat(2400), "x . o . x . o . x . o . x . o .", {.gain = 0.25f});
  // Toms tumble down into every fourth bar.
  loop.addTrack(memo(tunedDrum(0.3, 2500)),
                repeatSteps(". . . . . . . . . . . . . . . .", 3) + ". . . . . . . . G2 . E2 . C2 . A1 x",
                {.gain = 0.5f});
  return finishLoop(loop, kStep * 3, 0.2f);
}

// The high pass: 6/8 on a grid of 12 steps a bar (6 615 samples a step,
// 1.8 s bars), 16 bars, 28.8 s. B minor, wide and cold: a mountain flute,
// arpeggios, a horn answering in the second half, timpani and the wind.
Pcm highPassLoop() {
  constexpr int kStep = 6615;
  const std::vector<Chord> chords = {
      {"Bm", {"B1", "F#2", "B2"}, {"B2", "F#3", "B3", "D4"}},
      {"G", {"G1", "D2", "G2"}, {"G2", "D3", "G3", "B3"}},
      {"D", {"D2", "A1", "D3"}, {"D3", "A3", "D4", "F#4"}},
      {"A", {"A1", "E2", "A2"}, {"A2", "E3", "A3", "C#4"}},
      {"Em", {"E2", "B1", "E3"}, {"E2", "B2", "E3", "G3"}},
      {"F#", {"F#1", "C#2", "F#2"}, {"F#2", "C#3", "F#3", "A#3"}},
  };
  const std::vector<std::string> bars = {"Bm", "G", "D", "A", "Bm", "G", "Em", "F#",
                                         "Bm", "G", "D", "A", "Bm", "G", "Em", "F#"};
  LoopSequencer loop(kStep, 12 * static_cast<int>(bars.size()));

  loop.addTrack(memo(instruments::bass()), perBar(bars, chords, "R - - - - - F - - - - ."), {.gain = 0.6f});
  loop.addTrack(instruments::guitar(0.6, 3100), perBar(bars, chords, "1 . 2 . 3 . 4 . 3 . 2 ."),
                {.gain = 0.34f, .gateFraction = 0.8});
  loop.addTrack(wind(3200), "B4 - - - - - - - - - - - - - - - - - - - - - - - "
                            "F#4 - - - - - - - - - - - - - - - - - - - - - - -",
                {.gain = 0.16f, .gateFraction = 0.9});

  const std::string lead =
      "F#5 - - - E5 D5 | D5 - - B4 - - | A4 - D5 - F#5 - | E5 - - - - - | "
      "F#5 - - G5 F#5 E5 | D5 - - B4 - D5 | E5 - - G5 - E5 | F#5 - - - - - | "
      "B5 - - A5 - F#5 | G5 - - F#5 - D5 | F#5 - - E5 - D5 | C#5 - - - - - | "
      "D5 - - E5 - F#5 | G5 - - B5 - G5 | E5 - - F#5 - G5 | F#5 - - E5 - C#5";
  loop.addTrack(memo(instruments::whistle(3300)), spreadEighths(lead, 2), {.gain = 0.5f, .gateFraction = 0.93});

  // The horn answers only once the tune has been heard.
  const std::vector<std::string> firstHalf(bars.begin(), bars.begin() + 8);
  const std::string horn = repeatSteps(". . . . . . . . . . . .", 8) +
                           perBar(firstHalf, chords, "3 - - - - - 2 - - - - -");
  loop.addTrack(memo(instruments::brass()), horn, {.gain = 0.3f, .gateFraction = 0.9});

  loop.addTrack(memo(tunedDrum(0.9, 3400)), perBar(bars, chords, "R . . . . . F . . . . ."), {.gain = 0.5f});
  loop.addTrack(instruments::hat(3500), "x . o . o . x . o . o .", {.gain = 0.18f});
  loop.addTrack(instruments::snare(3600), ". . . . . . x . . . . .", {.gain = 0.25f});
  loop.addTrack(memo(struck(0, {1, 2.76, 5.4}, 0.6)),
                "B5 . F#6 . D6 . . . . . . . " + repeatSteps(". . . . . . . . . . . .", 3), {.gain = 0.1f});
  return finishLoop(loop, kStep * 4, 0.28f);
}

// The showdown with the colossus: 147 beats a minute on a sixteenth grid
// (4 500 samples a step), 16 bars, 26.1 s. C minor with a Neapolitan turn:
// a relentless bass ostinato, brass fanfare, organ weight, timpani and anvils.
Pcm showdownLoop() {
  constexpr int kStep = 4500;
  const std::vector<Chord> chords = {
      {"Cm", {"C2", "G1", "C3"}, {"C3", "Eb3", "G3", "C4"}},
      {"Ab", {"Ab1", "Eb2", "Ab2"}, {"Ab2", "C3", "Eb3", "Ab3"}},
      {"Bb", {"Bb1", "F2", "Bb2"}, {"Bb2", "D3", "F3", "Bb3"}},
      {"Db", {"Db2", "Ab1", "Db3"}, {"Db3", "F3", "Ab3", "Db4"}},
      {"G", {"G1", "D2", "G2"}, {"G2", "B2", "D3", "G3"}},
      {"Fm", {"F1", "C2", "F2"}, {"F2", "Ab2", "C3", "F3"}},
  };
  const std::vector<std::string> bars = {"Cm", "Cm", "Ab", "Bb", "Cm", "Cm", "Db", "G",
                                         "Fm", "Fm", "Cm", "Cm", "Ab", "Bb", "G", "G"};
  LoopSequencer loop(kStep, 16 * static_cast<int>(bars.size()));

  loop.addTrack(memo(instruments::bass()), perBar(bars, chords, "R R O R R R O R R R O R R O R O"),
                {.gain = 0.6f, .gateFraction = 0.5});
  loop.addTrack(instruments::guitar(0.3, 4100), perBar(bars, chords, "1+3 . . 1+3 . . 1+3 . . . 1+3 . . 1+3 . ."),
                {.gain = 0.28f, .strumSamples = 60, .gateFraction = 0.3});
  loop.addTrack(memo(reedOrgan()), perBar(bars, chords, "C - - - - - - - - - - - - - - -"),
                {.gain = 0.16f, .strumSamples = 30, .gateFraction = 0.95});

  const std::string lead =
      "C5 - - - G4 - C5 - | Eb5 - D5 - C5 - G4 - | Ab4 - C5 - Eb5 - Ab5 - | G5 - F5 - D5 - Bb4 - | "
      "C5 - - - G4 - C5 - | Eb5 - F5 - G5 - Eb5 - | F5 - - - Ab5 - F5 - | D5 - - - B4 - - - | "
      "C5 - - F5 Ab5 - G5 F5 | Ab5 - G5 - F5 - C5 - | Eb5 - - G5 C6 - Bb5 Ab5 | G5 - - - Eb5 - - - | "
      "Ab5 - G5 - F5 - Eb5 - | F5 - Eb5 - D5 - Bb4 - | B4 - D5 - F5 - Ab5 - | G5 - - - - - - -";
  loop.addTrack(memo(instruments::brass()), spreadEighths(lead, 2), {.gain = 0.5f, .gateFraction = 0.88});

  loop.addTrack(memo(tunedDrum(0.7, 4200)), perBar(bars, chords, "O . . . . . . . F . . . . . . ."), {.gain = 0.55f});
  loop.addTrack(memo(struck(1250, {1, 2.76, 5.4}, 0.3)), ". . . . x . . . . . . . x . . .", {.gain = 0.3f});
  loop.addTrack(memo(instruments::kick()), "x . . x . . x . x . . x . . x .", {.gain = 0.6f});
  loop.addTrack(instruments::snare(4300),
                repeatSteps(". . . . . . . . . . . . . . . .", 3) + ". . . . . . . . x o x o x x x x", {.gain = 0.35f});
  loop.addTrack(instruments::hat(4400), "o o x o o o x o o o x o o o x o", {.gain = 0.2f});
  return finishLoop(loop, kStep * 3, 0.2f);
}

}  // namespace

void registerCampaignMusicRecipes(Registry& registry) {
  registry.add("music.sandsea", [](AssetSet& a) { a.addSound("music/sandsea.wav", sandSeaLoop()); });
  registry.add("music.redrock", [](AssetSet& a) { a.addSound("music/redrock.wav", redRockLoop()); });
  registry.add("music.highpass", [](AssetSet& a) { a.addSound("music/highpass.wav", highPassLoop()); });
  registry.add("music.showdown", [](AssetSet& a) { a.addSound("music/showdown.wav", showdownLoop()); });
}

}  // namespace assetgen
