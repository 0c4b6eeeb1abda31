// LowPass: a two-pole resonant low-pass filter (the RBJ biquad), for dulling
// noise into thumps and rounding buzzy waves into warm ones.
#pragma once

#include <vector>

namespace assetgen {

class LowPass {
 public:
  // q 0.707 is flat; higher values ring at the cutoff.
  LowPass(int sampleRate, double cutoffHz, double q = 0.707);

  // May be called while running: the state is kept, so sweeps stay smooth.
  void setCutoff(double cutoffHz);
  float process(float x);

 private:
  double sampleRate_;
  double q_;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A whole sound at the synthesiser's rate through a flat low-pass; the high
// pass subtracts that low-passed copy, leaving what lies above `cutoffHz`.
void lowPass(std::vector<float>& sound, double cutoffHz);
void highPass(std::vector<float>& sound, double cutoffHz);

}  // namespace assetgen
