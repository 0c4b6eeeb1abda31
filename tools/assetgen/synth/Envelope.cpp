/*
 * Gives a note's loudness as a pure function of time: held covers attack, decay and sustain, and
 * level adds the release.
 */
#include "assetgen/synth/Envelope.h"

#include <cmath>

namespace assetgen {

namespace {

double held(const Adsr& e, double t) {
  if (t <= 0) return 0;
  if (t < e.attack) return t / e.attack;
  // Exponential-looking fall: how plucked and struck things decay.
  const double d = t - e.attack;
  if (e.decay <= 0) return e.sustain;
  return e.sustain + (1 - e.sustain) * std::exp(-5 * d / e.decay);
}

}  // namespace

double Adsr::level(double t, double gate) const {
  if (t <= 0) return 0;
  if (t < gate) return held(*this, t);
  if (release <= 0) return 0;
  const double u = (t - gate) / release;
  if (u >= 1) return 0;
  // Fading from the level reached at the gate avoids a jump when a note ends mid-attack.
  return held(*this, gate) * std::exp(-4 * u) * (1 - u);
}

}  // namespace assetgen
