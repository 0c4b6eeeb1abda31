// Music recipes: the two seamless loops — the trail theme out of battle and
// the galloping battle theme — written in the sequencer's step notation.
#include <string>
#include <string_view>
#include <vector>

#include "assetgen/recipes/Recipes.h"
#include "assetgen/recipes/SoundParts.h"
#include "assetgen/synth/Instruments.h"
#include "assetgen/synth/Pcm.h"
#include "assetgen/synth/Sequencer.h"

namespace assetgen {

namespace {

// Puts `notes` wherever the rhythm pattern says "#".
std::string fill(std::string_view pattern, std::string_view notes) {
  // Only "#" is replaced; dots, dashes and spaces pass through, so the step count is that of the
  // pattern: "# . #" with "E2" gives "E2 . E2 ".
  std::string out;
  for (char c : pattern) {
    if (c == '#')
      out += notes;
    else
      out += c;
  }
  return out + ' ';
}

// One bar per chord name, built by `bar` from the chord's name.
template <class BarFn>
std::string perBar(const std::vector<std::string>& chords, BarFn bar) {
  // The separator is a plain literal, so `bar` has to return a std::string; two char pointers
  // could not be added.
  std::string out;
  for (const std::string& chord : chords) out += bar(chord) + " | ";
  return out;
}

// 98 beats a minute on an eighth-note grid: 13 500 samples a step, 12 bars
// of 8 steps, 29.4 s. A lazy shuffle: whistle, guitar, bass and hooves.
Pcm trailTheme() {
  // 44100 samples a second * 60 / 98 beats / 2 steps a beat = 13500. A new tempo needs this worked
  // out again.
  constexpr int kStep = 13500;
  const std::vector<std::string> bars = {"D", "D", "G", "D", "A", "G", "D", "A", "D", "G", "A", "D"};
  LoopSequencer loop(kStep, 8 * static_cast<int>(bars.size()));
  // 4500 samples, shared by every track but the kick, which plays only on steps 0 and 4.
  constexpr int kSwing = kStep / 3;

  // Any name other than "D" or "G" falls through to the A voicing without an error, so a new chord
  // needs its own case here and in `walk`.
  auto strum = [](const std::string& c) {
    const char* notes = c == "D" ? "D3+A3+D4+F#4" : c == "G" ? "G2+D3+G3+B3+D4" : "A2+E3+A3+C#4+E4";
    return fill("# . # # . # # .", notes);
  };
  loop.addTrack(instruments::guitar(0.55, 100), perBar(bars, strum),
                {.gain = 0.5f, .strumSamples = 380, .gateFraction = 0.8, .swingSamples = kSwing});

  // Two different notes a bar, root on step 0 and fifth on step 4, which `fill` with its single
  // substitute cannot write.
  auto walk = [](const std::string& c) {
    return c == "D" ? std::string("D2 - . . A1 - . .") : c == "G" ? std::string("G1 - . . D2 - . .")
                                                                  : std::string("A1 - . . E2 - . .");
  };
  loop.addTrack(instruments::bass(), perBar(bars, walk), {.gain = 0.7f, .swingSamples = kSwing});

  // Four bars a row, matched to `bars` by position alone: 12 bars of 8 tokens fill the 96 steps.
  // Change chords and tune together.
  const std::string melody =
      ". . A4 - D5 - E5 - | F#5 - - - E5 - D5 - | B4 - - - D5 - B4 - | A4 - - - - - . . | "
      ". . A4 - C#5 - E5 - | D5 - - - B4 - G4 - | A4 - - - F#4 - A4 - | E4 - - - - - . . | "
      ". . F#5 - A5 - F#5 - | G5 - - - D5 - B4 - | C#5 - - - E5 - C#5 - | D5 - - - - - . .";
  loop.addTrack(instruments::whistle(200), melody, {.gain = 0.55f, .swingSamples = kSwing});

  loop.addTrack(instruments::hoof(300), "x o x o x o x o", {.gain = 0.22f, .swingSamples = kSwing});
  loop.addTrack(instruments::kick(), "x . . . x . . .", {.gain = 0.35f});
  loop.addTrack(instruments::shaker(400), ". x . x . x . x", {.gain = 0.25f, .swingSamples = kSwing});
  return finishLoop(loop, kStep * 3, 0.22f);
}

// 140 beats a minute on a sixteenth grid: 4 725 samples a step, 16 bars of
// 16 steps, 27.4 s. E minor, a galloping bass and a harmonica lead.
Pcm battleTheme() {
  constexpr int kStep = 4725;
  // Kept apart from `bars` because the brass later needs just these eight chords.
  const std::vector<std::string> half = {"Em", "Em", "C", "D", "Em", "Em", "C", "B"};
  std::vector<std::string> bars = half;
  bars.insert(bars.end(), half.begin(), half.end());
  LoopSequencer loop(kStep, 16 * static_cast<int>(bars.size()));

  auto root = [](const std::string& c) {
    return c == "Em" ? "E2" : c == "C" ? "C2" : c == "D" ? "D2" : "B1";
  };
  // Each beat's four sixteenths go hit, rest, hit, hit. The guitar's chug uses the same pattern,
  // so both strike together.
  auto gallop = [&](const std::string& c) {
    return fill("# . # # # . # # # . # # # . # #", root(c));
  };
  loop.addTrack(instruments::bass(), perBar(bars, gallop), {.gain = 0.75f, .gateFraction = 0.7});

  // Root, fifth and octave with no third, so one shape serves minor and major chords.
  auto chug = [](const std::string& c) {
    const char* power = c == "Em" ? "E2+B2+E3" : c == "C" ? "C3+G3+C4" : c == "D" ? "D3+A3+D4" : "B2+F#3+B3";
    return fill("# . # # # . # # # . # # # . # #", power);
  };
  loop.addTrack(instruments::guitar(0.35, 500), perBar(bars, chug),
                {.gain = 0.35f, .strumSamples = 90, .gateFraction = 0.35});

  const std::string lead =
      "E5 - - B4 E5 - G5 - | F#5 - E5 - D5 - B4 - | C5 - - E5 G5 - E5 - | F#5 - - - D5 - A4 - | "
      "E5 - - B4 E5 - G5 - | A5 - G5 - F#5 - E5 - | G5 - - - E5 - C5 - | D#5 - - - F#5 - B5 - | "
      "B5 - A5 G5 F#5 - G5 - | E5 - - - B4 - E5 - | E5 - G5 - C6 - B5 - | A5 - - - F#5 - D5 - | "
      "B5 - A5 G5 F#5 - G5 - | E5 - F#5 G5 A5 - B5 - | C6 - B5 A5 G5 - E5 - | D#5 - F#5 - B4 - - -";
  // The lead is written in eighths, 16 bars of 8 tokens; doubling its 128 steps matches the loop's
  // 256.
  loop.addTrack(instruments::harmonica(), spreadEighths(lead, 2), {.gain = 0.5f, .gateFraction = 0.92});

  // Brass stabs push the second half.
  std::string stabs = repeatSteps(". . . . . . . . . . . . . . . .", 8);
  // The inversions keep the voices close: from Em to C only B4 moves, up to C5.
  auto stab = [](const std::string& c) {
    const char* triad = c == "Em" ? "E4+G4+B4" : c == "C" ? "E4+G4+C5" : c == "D" ? "F#4+A4+D5" : "D#4+F#4+B4";
    return fill("# - . . . . . . . . # . . . . .", triad);
  };
  // Eight silent bars plus these eight make 16, so the stabs enter at step 128.
  stabs += perBar(half, stab);
  loop.addTrack(instruments::brass(), stabs, {.gain = 0.4f, .strumSamples = 60});

  loop.addTrack(instruments::kick(), "x . . . . . . . x . x . . . . .", {.gain = 0.7f});
  loop.addTrack(instruments::snare(600), ". . . . x . . . . . . . x . . o", {.gain = 0.45f});
  loop.addTrack(instruments::hat(700), "x . o . x . o . x . o . x . o o", {.gain = 0.3f});
  // Comes after the last addTrack, since it turns the filled loop into the returned Pcm.
  return finishLoop(loop, kStep * 6, 0.22f);
}

}  // namespace

// Each lambda renders its theme only when the recipe is run, not at registration. The battle theme
// is filed under "dustwater".
void registerMusicRecipes(Registry& registry) {
  registry.add("music.trail_theme", [](AssetSet& a) { a.addSound("music/trail_theme.wav", trailTheme()); });
  registry.add("music.dustwater", [](AssetSet& a) { a.addSound("music/dustwater.wav", battleTheme()); });
}

}  // namespace assetgen
