// FrameCache: lets a software frame start from a picture of its own unchanged
// beginning. Every draw command is fingerprinted as it is issued (a running
// hash over the command and all before it); when a frame opens with the same
// commands as the frame before, and those commands draw enough pixels to be
// worth one full-target copy, the target is kept as a snapshot after them.
// A later frame that opens the same way copies the snapshot and skips those
// commands: a dialog's dimmed backdrop is drawn once, not every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FrameCache {
 public:
  enum class Kind : std::uint32_t { Quad = 1, Triangles, PushScissor, PopScissor, BeginLayer, EndAsMask, EndMasked };

  FrameCache() = default;
  ~FrameCache();
  FrameCache(const FrameCache&) = delete;
  FrameCache& operator=(const FrameCache&) = delete;

  // Starts fingerprinting a pass over the frame's commands. `seed` stands for
  // everything besides the commands that shapes the picture (target size,
  // clear colour, drawing options).
  void startPass(std::uint64_t seed);
  // Fingerprints the next command; `area` is what it covers in target pixels
  // (an estimate; 0 when unknown). True when the command lies inside the
  // snapshot this frame started from and must not be drawn again.
  bool note(Kind kind, const std::uint32_t* words, std::size_t count, double area);
  std::size_t getCommandCount() const { return hashes_.size() - 1; }

  // After a pass that only fingerprinted the frame: whether it may start from
  // the snapshot (then copy it with drawSnapshot before drawing), and where to
  // take a new one. `targetArea` is the target's size in pixels.
  void plan(double targetArea);
  std::size_t getSkipCount() const { return skip_; }
  // Before the next command is drawn (and after the last): whether the
  // target now is the picture to keep.
  bool wantsSnapshotNow() const { return takeAt_ != 0 && getCommandCount() == takeAt_; }
  // Keeps the current target picture (w x h) as the snapshot.
  void takeSnapshot(SDL_Renderer* renderer, int width, int height);
  // Copies the snapshot onto the target when the plan skips commands. False
  // (and nothing is skipped) when there is none to copy.
  bool drawSnapshot(SDL_Renderer* renderer);
  // Ends the frame's drawing pass; its fingerprints are what the next frame is compared with.
  void finishFrame();
  // Whether the next frame should fingerprint its commands before drawing
  // them: always while the cache pays, now and then while frames keep changing.
  bool wantsProbe() const { return misses_ < kMissesBeforeBackOff || frame_ % kProbeEvery == 0; }
  // Forgets the snapshot (the target changed size, or the device went away).
  void clear();

 private:
  // A snapshot costs one full-target copy per frame; it must save more.
  static constexpr double kWorthTargets = 1.5;
  static constexpr std::uint64_t kMissesBeforeBackOff = 30, kProbeEvery = 16;

  struct Mark {
    std::uint64_t hash;
    bool clean;   // no scissor, layer or pending mask open after it
    double area;  // covered by the commands up to and including it
  };

  // hashes_[k] is the fingerprint after k commands (hashes_[0] is the seed).
  std::vector<Mark> hashes_, previous_;
  int depth_ = 0;         // scissors and layers open
  int pendingMasks_ = 0;  // masks kept but not yet used
  std::size_t skip_ = 0, takeAt_ = 0;
  std::uint64_t frame_ = 0, misses_ = 0;

  SDL_Texture* snapshot_ = nullptr;
  int width_ = 0, height_ = 0;
  std::size_t snapshotCount_ = 0;  // commands the snapshot holds
  std::uint64_t snapshotHash_ = 0;
};

}  // namespace engine
