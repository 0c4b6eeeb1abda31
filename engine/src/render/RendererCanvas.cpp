// Renderer canvases: target textures drawn through the ordinary primitives
// (with the target shifted so a chosen pixel is the canvas's corner) and
// copied 1:1 afterwards. A tile map's static layers are kept in one.
#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/LayerCompositor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "render/FrameCache.h"
#include "render/TextureLook.h"

namespace engine {

// Render-target textures are created here, filled by redirecting the renderer into them, and later
// copied into the frame. beginCanvas parks the frame's clip stack and cache pass in frameClips_
// and framePass_, and endCanvas puts them back, so each successful begin needs its end. The
// canvas_ pointer marks the open canvas and rules out nesting. drawCanvas offers its copy to the
// frame cache first and recognises redrawn contents by the serial that beginCanvas renews.
int Renderer::getMaxCanvasSide() const {
  constexpr int kLargest = 16384;
  SDL_RendererInfo info{};
  // A failed query yields 0, which makes createCanvas refuse every size.
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return 0;
  int side = kLargest;
  // SDL reports 0 when it knows no limit, so only positive values narrow the result; limits of
  // 4096 by 8192 give 4096.
  if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
  if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
  return side;
}

RefPtr<Texture2D> Renderer::createCanvas(int width, int height, bool opaque, const std::string& name) {
  if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
  if (width <= 0 || height <= 0 || width > getMaxCanvasSide() || height > getMaxCanvasSide()) {
    WF_LOG_WARN("render", "canvas '%s' of %d x %d refused", name.c_str(), width, height);
    return nullptr;
  }
  SDL_Texture* native = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!native) {
    WF_LOG_WARN("render", "cannot make canvas '%s' (%d x %d): %s", name.c_str(), width, height, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(native, SDL_ScaleModeNearest);  // always copied 1:1
  auto* texture = new Texture2D();
  texture->native_ = native;
  texture->owner_ = this;
  texture->serial_ = nextTextureSerial_++;
  texture->width_ = width;
  texture->height_ = height;
  texture->path_ = name;
  texture->look_ = std::make_unique<TextureLook>(width, height, opaque);
  textures_.insert(texture);
  return RefPtr<Texture2D>::adopt(texture);
}

// On false no canvas is open and the parked state is untouched, so the caller must not draw for
// the canvas or call endCanvas.
bool Renderer::beginCanvas(Texture2D& canvas, int left, int top) {
  if (!inFrame_ || canvas_ || layers_->getDepth() > 0 || canvas.getOwner() != this || !canvas.getNative()) return false;
  if (SDL_SetRenderTarget(renderer_, canvas.getNative()) != 0) {
    WF_LOG_WARN("render", "cannot draw into canvas '%s': %s", canvas.getPath().c_str(), SDL_GetError());
    SDL_SetRenderTarget(renderer_, nullptr);
    applyClip();
    return false;
  }
  canvas_ = &canvas;
  // New pixels: the frame cache must not take the old picture for it.
  canvas.serial_ = nextTextureSerial_++;
  // What goes into the canvas is not the frame's own commands.
  framePass_ = std::exchange(cachePass_, CachePass::Off);
  canvasShift_ = Vec2(static_cast<float>(left), static_cast<float>(top));
  frameClips_ = std::move(clips_);
  // The canvas's own edges are the scissor, so culling and clipping see it.
  clips_.assign(1, ClipRect{0, 0, canvas.getPixelsWide(), canvas.getPixelsHigh()});
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Clearing to zero alpha leaves texels that no primitive touches see-through and removes the
  // previous contents.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  applyClip();
  ++stats_.redrawn;
  return true;
}

void Renderer::endCanvas() {
  // Going on without an open canvas would replace the frame's live clip stack with the parked one,
  // which is empty between canvases.
  if (!canvas_) {
    WF_LOG_WARN("render", "endCanvas without a canvas");
    return;
  }
  // One entry is expected, the canvas's own edges from beginCanvas; anything above that is a push
  // without its pop.
  if (clips_.size() > 1) WF_LOG_WARN("render", "canvas ended with %zu scissor(s) pushed", clips_.size() - 1);
  SDL_SetRenderTarget(renderer_, nullptr);
  canvas_ = nullptr;
  cachePass_ = std::exchange(framePass_, CachePass::Off);
  canvasShift_ = Vec2::ZERO;
  clips_ = std::move(frameClips_);
  frameClips_.clear();
  // The clip is applied last because it has to follow both the switch of target and the return of
  // the frame's stack.
  applyClip();
}

void Renderer::drawCanvas(const Texture2D& canvas, int left, int top) {
  SDL_Texture* native = canvas.getNative();
  const int w = canvas.getPixelsWide(), h = canvas.getPixelsHigh();
  ClipRect area{0, 0, outputWidth_, outputHeight_};
  if (!clips_.empty()) area = clips_.back();
  // Only the part the scissor lets through is copied.
  const int x0 = std::max(left, area.x), y0 = std::max(top, area.y);
  const int x1 = std::min(left + w, area.x + area.w), y1 = std::min(top + h, area.y + area.h);
  if (cachePass_ != CachePass::Off) {
    // The 64-bit serial is split into low and high words; with the position it identifies this
    // copy, so a redrawn canvas does not match its older picture.
    const std::uint32_t words[4] = {static_cast<std::uint32_t>(canvas.getSerial()),
                                    static_cast<std::uint32_t>(canvas.getSerial() >> 32), static_cast<std::uint32_t>(left),
                                    static_cast<std::uint32_t>(top)};
    // Each extent is clamped by itself, since two negative ones would multiply to a positive area.
    const double covered = static_cast<double>(std::max(x1 - x0, 0)) * std::max(y1 - y0, 0);
    // This runs before the culling test, so a canvas that is clipped away entirely is still noted,
    // with an area of 0.
    if (cacheNote(static_cast<int>(FrameCache::Kind::Quad), words, 4, covered)) return;
  }
  if (!native || canvas.getOwner() != this || x1 <= x0 || y1 <= y0) {
    ++stats_.culled;
    return;
  }
  const bool opaque = canvas.look_ && canvas.look_->region(0, 0, w, h).opaque;
  if (opaque) {
    cover(x0, y0, x1, y1);
  } else {
    settle();
  }
  // Colour and alpha mods stay on an SDL texture between draws, so they are reset before the plain
  // copy.
  SDL_SetTextureColorMod(native, 255, 255, 255);
  SDL_SetTextureAlphaMod(native, 255);
  SDL_SetTextureBlendMode(native, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // The source starts where clipping cut in: a canvas 200 wide at left -20, with the scissor
  // starting at 0, copies 180 columns from source column 20.
  const SDL_Rect src{x0 - left, y0 - top, x1 - x0, y1 - y0};
  const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
  ++stats_.canvases;
  SDL_RenderCopy(renderer_, native, &src, &dst);
}

}  // namespace engine
