// LayerCompositor: render-target layers, masks, and the CPU composition.
#include "engine/render/LayerCompositor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerCompositor::LayerCompositor(Renderer& renderer) : renderer_(renderer) {}

// The order matters: unwind puts open layers and unused masks back into the pool, and releasePool
// then destroys them with the rest. The renderer must still exist at this point.
LayerCompositor::~LayerCompositor() {
  unwind();
  releasePool();
}

void LayerCompositor::releasePool() {
  for (SDL_Texture* texture : targetPool_) SDL_DestroyTexture(texture);
  targetPool_.clear();
  if (composed_) SDL_DestroyTexture(composed_);
  composed_ = nullptr;
}

// Only render targets are pooled; a streaming request creates a new texture. A pooled texture is
// handed out without a size check and with its old contents, so the pool must be released when the
// output size changes, and begin must clear what it gets.
SDL_Texture* LayerCompositor::takeTexture(int access) {
  if (access == SDL_TEXTUREACCESS_TARGET && !targetPool_.empty()) {
    SDL_Texture* texture = targetPool_.back();
    targetPool_.pop_back();
    return texture;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer_.renderer_, SDL_PIXELFORMAT_ARGB8888, access,
                                           renderer_.outputWidth_, renderer_.outputHeight_);
  if (!texture) {
    WF_LOG_ERROR("render", "cannot create a %d x %d layer: %s", renderer_.outputWidth_, renderer_.outputHeight_,
                 SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);  // always drawn 1:1
  return texture;
}

void LayerCompositor::giveBack(SDL_Texture* texture) {
  if (texture) targetPool_.push_back(texture);
}

// Points SDL at the innermost open layer, or at the default target when none is open. The clip is
// applied again because SDL does not carry it from one target to another.
void LayerCompositor::retarget() {
  SDL_SetRenderTarget(renderer_.renderer_, open_.empty() ? nullptr : open_.back());
  renderer_.applyClip();
}

void LayerCompositor::begin() {
  // A layer that could not be made is pushed as null: its drawing then goes
  // to the target below, unmasked, rather than nowhere.
  SDL_Texture* layer = SDL_RenderTargetSupported(renderer_.renderer_) ? takeTexture(SDL_TEXTUREACCESS_TARGET) : nullptr;
  open_.push_back(layer);
  if (!layer) {
    retarget();
    return;
  }
  SDL_SetRenderTarget(renderer_.renderer_, layer);
  // Clearing to transparent black wipes what a reused texture held and leaves untouched pixels
  // with alpha 0, which the masking relies on.
  SDL_SetRenderDrawColor(renderer_.renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_.renderer_);
  renderer_.applyClip();
}

int LayerCompositor::endAsMask() {
  if (open_.empty()) {
    WF_LOG_WARN("render", "endLayerAsMask without a layer");
    return -1;
  }
  SDL_Texture* layer = open_.back();
  // Popping first lets retarget pick the enclosing layer. The mask's texture then stays out of the
  // pool until endMasked uses it or unwind takes it back.
  open_.pop_back();
  retarget();
  if (!layer) return -1;
  const int handle = nextMask_++;
  masks_[handle] = layer;
  return handle;
}

// Leaves the given texture as the render target, on failure too, so the caller has to call
// retarget afterwards.
bool LayerCompositor::readTexture(SDL_Texture* texture, std::vector<std::uint32_t>& pixels) {
  const int w = renderer_.outputWidth_, h = renderer_.outputHeight_;
  pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  SDL_SetRenderTarget(renderer_.renderer_, texture);
  if (SDL_RenderReadPixels(renderer_.renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
    WF_LOG_ERROR("render", "cannot read a layer back: %s", SDL_GetError());
    return false;
  }
  return true;
}

// Blending onto transparent black leaves colours multiplied by their alpha, and drawing the result
// with SDL_BLENDMODE_BLEND multiplies again. Kept pixels are therefore divided by alpha first: a
// channel of 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128.
void LayerCompositor::composeMasked(std::uint32_t* layer, const std::uint32_t* mask, std::size_t count,
                                    bool inverted, float alphaThreshold) {
  for (std::size_t i = 0; i < count; ++i) {
    const float maskAlpha = static_cast<float>(mask[i] >> 24) / 255.0f;
    // The comparison is strict: at threshold 0.5, mask alpha 128 (about 0.502) passes and 127 does
    // not, and inverted swaps the two.
    const bool keep = (maskAlpha > alphaThreshold) != inverted;
    const std::uint32_t p = layer[i];
    const std::uint32_t a = p >> 24;
    // Leaving here on alpha 0 also keeps the division below from dividing by zero.
    if (!keep || a == 0) {
      layer[i] = 0;
      continue;
    }
    if (a == 255) continue;
    auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    layer[i] = (a << 24) | (straight((p >> 16) & 0xff) << 16) | (straight((p >> 8) & 0xff) << 8) |
               straight(p & 0xff);
  }
}

void LayerCompositor::endMasked(int mask, bool inverted, float alphaThreshold) {
  if (open_.empty()) {
    WF_LOG_WARN("render", "endLayerMasked without a layer");
    return;
  }
  SDL_Texture* layer = open_.back();
  open_.pop_back();
  SDL_Texture* maskLayer = nullptr;
  if (auto it = masks_.find(mask); it != masks_.end()) {
    maskLayer = it->second;
    // A mask serves one endMasked call: its handle is removed here and its texture returns to the
    // pool at the end.
    masks_.erase(it);
  }
  if (!layer) {  // drawn straight through already
    giveBack(maskLayer);
    retarget();
    return;
  }
  if (!maskLayer) WF_LOG_WARN("render", "endLayerMasked: no mask %d; the layer is drawn unmasked", mask);
  bool composed = readTexture(layer, layerPixels_);
  if (composed && maskLayer) {
    composed = readTexture(maskLayer, maskPixels_);
  } else if (composed) {
    maskPixels_.assign(layerPixels_.size(), 0xff000000u);  // everything passes
    inverted = false;
    alphaThreshold = 0.0f;
  }
  // The readbacks moved the render target, so it is restored before the copy, and also when a
  // readback failed.
  retarget();
  if (composed) {
    composeMasked(layerPixels_.data(), maskPixels_.data(), layerPixels_.size(), inverted, alphaThreshold);
    // This streaming texture is kept between calls and rewritten in full each time.
    if (!composed_) composed_ = takeTexture(SDL_TEXTUREACCESS_STREAMING);
    if (composed_ && SDL_UpdateTexture(composed_, nullptr, layerPixels_.data(), renderer_.outputWidth_ * 4) == 0) {
      SDL_RenderCopy(renderer_.renderer_, composed_, nullptr, nullptr);
    }
  }
  giveBack(layer);
  giveBack(maskLayer);
}

void LayerCompositor::unwind() {
  if (!open_.empty()) {
    for (SDL_Texture* layer : open_) giveBack(layer);
    // The list is emptied before retarget so that drawing returns to the default target.
    open_.clear();
    retarget();
  }
  for (auto& [handle, texture] : masks_) giveBack(texture);
  masks_.clear();
}

}  // namespace engine
