// Sequencer: a tiny step sequencer for music loops. Tracks are written in a
// step notation, rendered by instruments and mixed into one loop whose note
// tails wrap round to its start, so the loop repeats without a seam.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace assetgen {

// Renders one note: frequency in Hz (0 for drum hits), how long it is held
// in seconds, and its velocity (1 = normal).
using Instrument = std::function<std::vector<float>(double freqHz, double gateSeconds, float velocity)>;

struct StepNote {
  int step = 0;        // first step, from 0
  int length = 1;      // steps held
  double freqHz = 0;   // 0 for drum hits
  float velocity = 1;
  int chordIndex = 0;  // position within a chord, for strumming
};

struct StepTrack {
  std::vector<StepNote> notes;
  int steps = 0;  // steps written, rests and holds included
};

// "A4" -> 440; sharps "#", flats "b", octaves 0-8. Nothing for other text.
std::optional<double> noteFrequency(std::string_view name);

// Step notation, one token per step, separated by spaces:
//   C4  F#3  Bb2     a note
//   D3+F#3+A3        a chord (its notes strummed in this order)
//   x  o             a drum hit, normal and soft
//   -                holds the previous note or chord one more step
//   .                a rest
// "|" bar lines are ignored. Throws std::invalid_argument naming a bad token.
StepTrack parseSteps(std::string_view notation);

struct TrackOptions {
  float gain = 1;
  int strumSamples = 0;     // delay between the notes of a chord
  double gateFraction = 0.9;  // part of its steps a note is held
  int swingSamples = 0;     // every odd step starts this much later (shuffle)
};

class LoopSequencer {
 public:
  // The loop is steps x stepSamples samples long.
  LoopSequencer(int stepSamples, int steps);

  // Renders a track into the loop. A track shorter than the loop repeats;
  // its length must divide the loop's (throws std::invalid_argument).
  void addTrack(const Instrument& instrument, std::string_view notation,
                const TrackOptions& options = {});

  const std::vector<float>& mix() const { return mix_; }
  std::vector<float>& mix() { return mix_; }
  int stepSamples() const { return stepSamples_; }

 private:
  int stepSamples_;
  int steps_;
  std::vector<float> mix_;
};

}  // namespace assetgen
