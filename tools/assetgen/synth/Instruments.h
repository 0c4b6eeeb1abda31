// Instruments: the band of the music loops — strings, bass, whistle,
// harmonica, brass and a small drum kit — each an Instrument for the sequencer.
#pragma once

#include <cstdint>
#include <memory>

#include "assetgen/synth/Sequencer.h"

namespace assetgen::instruments {

// A per-instrument seed sequence; shared by copies of the same Instrument.
std::shared_ptr<uint64_t> seedCounter(uint64_t seed);

// Each call of an instrument with noise draws from its own seed sequence,
// started at `seed`, so repeated hits differ slightly but every run is the same.
Instrument guitar(double brightness, uint64_t seed);
Instrument bass();
Instrument whistle(uint64_t seed);
Instrument harmonica();
Instrument brass();
Instrument kick();
Instrument snare(uint64_t seed);
Instrument hat(uint64_t seed);
// A wood-block clip-clop: the horses' hooves.
Instrument hoof(uint64_t seed);
Instrument shaker(uint64_t seed);

}  // namespace assetgen::instruments
