// FrameCache: the running fingerprints, the choice of where to keep a
// snapshot, and the snapshot itself (a streaming texture of the target's size).
#include "render/FrameCache.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {
namespace {

// The multiplication carries changes only towards the higher bits; the shift folds them back down
// so later words mix with them.
std::uint64_t mix(std::uint64_t h, std::uint32_t word) {
  h = (h ^ word) * 0x100000001b3ull;
  return h ^ (h >> 29);
}

}  // namespace

FrameCache::~FrameCache() { clear(); }

// Dropping previous_ as well means the next plan finds no shared opening, so a new snapshot has to
// wait for another matching frame.
void FrameCache::clear() {
  if (snapshot_) SDL_DestroyTexture(snapshot_);
  snapshot_ = nullptr;
  width_ = height_ = 0;
  snapshotCount_ = 0;
  snapshotHash_ = 0;
  previous_.clear();
}

// Must precede note and getCommandCount, which rely on the seed entry being present. A different
// seed changes every hash that follows.
void FrameCache::startPass(std::uint64_t seed) {
  hashes_.clear();
  hashes_.push_back({seed, true, 0.0});
  depth_ = 0;
  pendingMasks_ = 0;
}

bool FrameCache::note(Kind kind, const std::uint32_t* words, std::size_t count, double area) {
  const std::size_t index = getCommandCount();
  // Chaining from the previous hash makes each mark depend on the order and content of all
  // commands before it.
  std::uint64_t h = mix(hashes_.back().hash, static_cast<std::uint32_t>(kind));
  for (std::size_t i = 0; i < count; ++i) h = mix(h, words[i]);
  switch (kind) {
    case Kind::PushScissor:
    case Kind::BeginLayer: ++depth_; break;
    case Kind::PopScissor: depth_ = std::max(depth_ - 1, 0); break;
    case Kind::EndAsMask:
      depth_ = std::max(depth_ - 1, 0);
      ++pendingMasks_;
      break;
    case Kind::EndMasked:
      depth_ = std::max(depth_ - 1, 0);
      pendingMasks_ = std::max(pendingMasks_ - 1, 0);
      break;
    case Kind::Quad:
    case Kind::Triangles: break;
  }
  hashes_.push_back({h, depth_ == 0 && pendingMasks_ == 0, hashes_.back().area + area});
  // The index is the command's position before it was added: with skip_ at 5, commands 0 to 4
  // return true.
  return index < skip_;
}

void FrameCache::plan(double targetArea) {
  skip_ = takeAt_ = 0;
  const std::size_t count = getCommandCount();
  // Because hashes are cumulative, this one comparison covers every command in the snapshot.
  if (snapshot_ && snapshotCount_ > 0 && snapshotCount_ <= count && hashes_[snapshotCount_].hash == snapshotHash_) {
    skip_ = snapshotCount_;
  }
  // The commands this frame shares with the last one, up to a point where
  // nothing is left open: the snapshot must hold a finished picture.
  std::size_t same = 0;
  // The seed entry is not a command, hence the minus 1; the empty check keeps that from wrapping.
  const std::size_t both = previous_.empty() ? 0 : std::min(count, previous_.size() - 1);
  while (same < both && hashes_[same + 1].hash == previous_[same + 1].hash) ++same;
  while (same > skip_ && !hashes_[same].clean) --same;
  // Only area beyond the current snapshot counts. A target of 500000 pixels needs at least 750000
  // more covered before a new one is taken.
  if (same > skip_ && hashes_[same].area - hashes_[skip_].area >= kWorthTargets * targetArea) takeAt_ = same;
}

void FrameCache::takeSnapshot(SDL_Renderer* renderer, int width, int height) {
  if (!snapshot_ || width != width_ || height != height_) {
    if (snapshot_) SDL_DestroyTexture(snapshot_);
    snapshot_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    width_ = width;
    height_ = height;
    if (!snapshot_) {
      WF_LOG_WARN("render", "no frame snapshot (%s): frames draw in full", SDL_GetError());
      return;
    }
    // Without blending, the copy replaces the target's pixels outright.
    SDL_SetTextureBlendMode(snapshot_, SDL_BLENDMODE_NONE);
  }
  void* pixels = nullptr;
  int pitch = 0;
  // Cleared before the lock, so a failed lock or read leaves a count that plan rejects.
  snapshotCount_ = 0;
  if (SDL_LockTexture(snapshot_, nullptr, &pixels, &pitch) != 0) return;
  const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
  SDL_UnlockTexture(snapshot_);
  if (!read) return;
  snapshotCount_ = getCommandCount();
  snapshotHash_ = hashes_.back().hash;
}

bool FrameCache::drawSnapshot(SDL_Renderer* renderer) {
  // Must run before the drawing pass: on failure, zeroing skip_ makes note return false and the
  // frame draws in full.
  if (skip_ == 0 || !snapshot_ || SDL_RenderCopy(renderer, snapshot_, nullptr, nullptr) != 0) {
    skip_ = 0;
    return false;
  }
  return true;
}

void FrameCache::finishFrame() {
  // Reads skip_ and takeAt_ before they are reset below. Either one being set counts as a hit and
  // restarts the miss count.
  misses_ = skip_ > 0 || takeAt_ > 0 ? 0 : misses_ + 1;
  ++frame_;
  skip_ = takeAt_ = 0;
  previous_.swap(hashes_);
}

}  // namespace engine
