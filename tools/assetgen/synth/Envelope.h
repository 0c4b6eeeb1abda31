// Adsr: the attack-decay-sustain-release loudness curve of one note.
#pragma once

namespace assetgen {

struct Adsr {
  double attack = 0.005;  // seconds from 0 to full
  double decay = 0.1;     // seconds from full down to sustain
  double sustain = 0.7;   // 0..1, held while the note is held
  double release = 0.1;   // seconds from the level at release to 0

  // Loudness at `t` seconds for a note held `gate` seconds. Starts at 0 and
  // reaches exactly 0 at gate + release, so notes never click.
  double level(double t, double gate) const;
  double length(double gate) const { return gate + release; }
};

}  // namespace assetgen
