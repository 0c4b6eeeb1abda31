/*
 * Turns step notation into notes, has an instrument render each one and mixes the sound into a
 * loop of fixed length. addTrack drives the path: parseSteps splits the text into notes with step
 * positions, asking noteFrequency for pitches, and each note is then placed at a sample offset,
 * once per repeat of the track. Tracks share the mix buffer, so a later call mixes into what
 * earlier ones left there.
 */
#include "assetgen/synth/Sequencer.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "assetgen/synth/Pcm.h"

namespace assetgen {

std::optional<double> noteFrequency(std::string_view name) {
  // Semitones above the C that starts the octave. A and B are 9 and 11, not negative, because
  // octave numbers change at C.
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semis = kSemitone[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semis;
    ++i;
  } else if (name[i] == 'b') {
    --semis;
    ++i;
  }
  // Exactly one digit must remain. The size test comes first, so "A#" is refused before name[i] is
  // read past its end.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
  const int octave = name[i] - '0';
  // A4 gives 12 * 5 + 9 = 69, hence 440 Hz; C4 gives 60, about 261.6 Hz.
  const int midi = 12 * (octave + 1) + semis;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

StepTrack parseSteps(std::string_view notation) {
  StepTrack track;
  // Indices rather than pointers, since track.notes may reallocate as it grows.
  std::vector<size_t> lastChord;  // notes of the previous note or chord
  size_t pos = 0;
  while (pos < notation.size()) {
    while (pos < notation.size() && (notation[pos] == ' ' || notation[pos] == '\n' || notation[pos] == '\t'))
      ++pos;
    if (pos >= notation.size()) break;
    size_t end = pos;
    while (end < notation.size() && notation[end] != ' ' && notation[end] != '\n' && notation[end] != '\t')
      ++end;
    const std::string_view token = notation.substr(pos, end - pos);
    pos = end;
    if (token == "|") continue;
    if (token == ".") {
      lastChord.clear();
    } else if (token == "-") {
      if (lastChord.empty())
        throw std::invalid_argument("\"-\" at step " + std::to_string(track.steps) + " holds nothing");
      // Every note of a chord grows together: "C4+E4 - -" leaves both with length 3.
      for (size_t index : lastChord) ++track.notes[index].length;
    } else if (token == "x" || token == "o") {
      lastChord = {track.notes.size()};
      track.notes.push_back({track.steps, 1, 0, token == "x" ? 1.0f : 0.5f, 0});
    } else {
      lastChord.clear();
      size_t start = 0;
      int chordIndex = 0;
      // "<=" lets a trailing "+" yield an empty name, which is then rejected; "C4" ends the loop
      // with start at 3.
      while (start <= token.size()) {
        size_t plus = token.find('+', start);
        if (plus == std::string_view::npos) plus = token.size();
        const std::optional<double> freq = noteFrequency(token.substr(start, plus - start));
        if (!freq) throw std::invalid_argument("bad step \"" + std::string(token) + "\"");
        lastChord.push_back(track.notes.size());
        track.notes.push_back({track.steps, 1, *freq, 1.0f, chordIndex++});
        start = plus + 1;
      }
    }
    ++track.steps;
  }
  return track;
}

LoopSequencer::LoopSequencer(int stepSamples, int steps)
    : stepSamples_(stepSamples),
      steps_(steps),
      mix_(static_cast<size_t>(stepSamples) * static_cast<size_t>(steps), 0.0f) {
  if (stepSamples <= 0 || steps <= 0) throw std::invalid_argument("empty loop");
}

void LoopSequencer::addTrack(const Instrument& instrument, std::string_view notation,
                             const TrackOptions& options) {
  const StepTrack track = parseSteps(notation);
  // The zero test must come first, as it guards the modulo.
  if (track.steps == 0 || steps_ % track.steps != 0)
    throw std::invalid_argument("a track of " + std::to_string(track.steps) +
                                " steps does not divide a loop of " + std::to_string(steps_));
  const double stepSeconds = static_cast<double>(stepSamples_) / kSampleRate;
  for (int repeat = 0; repeat < steps_ / track.steps; ++repeat) {
    for (const StepNote& note : track.notes) {
      // Swing goes by the step in the loop, not in the track: a 3-step track repeats its first
      // note at step 3, which is odd and so delayed.
      const int step = note.step + repeat * track.steps;
      const long start = static_cast<long>(step) * stepSamples_ +
                         (step % 2 == 1 ? options.swingSamples : 0) +
                         static_cast<long>(note.chordIndex) * options.strumSamples;
      const std::vector<float> sound =
          instrument(note.freqHz, note.length * stepSeconds * options.gateFraction, note.velocity);
      mixWrapped(mix_, sound, start, options.gain);
    }
  }
}

}  // namespace assetgen
