// Renderer: device set-up, the design mapping, frames, screenshots, and the
// drawing primitives. Quads take SDL's copy path whenever their transform is
// a rotation, scale and flip (it is about ten times cheaper in the software
// renderer than geometry); only sheared quads and triangle lists go through
// SDL_RenderGeometry.
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"
#include "engine/platform/GpuDevice.h"
#include "engine/render/LayerCompositor.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "render/FrameCache.h"
#include "render/ImageHeader.h"
#include "render/PngFile.h"
#include "render/TextureLook.h"
#include "render/ScaledCopies.h"
#include "render/TintedCopies.h"

namespace engine {

struct Renderer::Scratch {
  std::vector<SDL_Vertex> vertices;
  std::vector<std::uint32_t> words;  // a triangle list's fingerprint
};

namespace {

// Live renderers, newest last: the newest is the current one.
std::vector<Renderer*>& liveRenderers() {
  static std::vector<Renderer*> renderers;
  return renderers;
}

// Above this many tiles a wrapped region is drawn stretched once instead: a
// tiny texture repeated over a huge rectangle is a data mistake, not a look.
constexpr long kMaxWrapTiles = 16384;
// Columns whose cosine is below this count as orthogonal (no shear).
constexpr float kShearTolerance = 1e-3f;

SDL_FPoint toSdl(const Vec2& p) { return {p.x, p.y}; }

SDL_Color toSdl(const Color4B& c) { return {c.r, c.g, c.b, c.a}; }

// A command's fingerprint words for the frame cache.
template <std::size_t N>
struct Words {
  std::uint32_t at[N];
  std::size_t count = 0;
  void add(float f) { at[count++] = std::bit_cast<std::uint32_t>(f); }
  void add(std::uint32_t u) { at[count++] = u; }
  void add(std::uint64_t u) {
    add(static_cast<std::uint32_t>(u));
    add(static_cast<std::uint32_t>(u >> 32));
  }
  void add(const Color4B& c) {
    add(static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 | static_cast<std::uint32_t>(c.b) << 16 |
        static_cast<std::uint32_t>(c.a) << 24);
  }
  void add(const Rect& r) {
    add(r.origin.x);
    add(r.origin.y);
    add(r.size.width);
    add(r.size.height);
  }
};

// What a texture looks like when drawn: its pixels (by serial) and its filter.
std::uint64_t pictureOf(const Texture2D* texture) {
  if (!texture) return 0;
  return texture->getSerial() << 1 | (texture->isAntiAliased() ? 1u : 0u);
}

// Rounded to a multiple of 90 when within a hair of it, so SDL's exact
// quarter-turn paths apply, and to 0 for "no rotation".
double snapAngle(double degrees) {
  const double quarter = std::round(degrees / 90.0) * 90.0;
  double angle = std::fabs(degrees - quarter) < 1e-3 ? quarter : degrees;
  if (angle <= -180.0) angle += 360.0;
  if (angle > 180.0) angle -= 360.0;
  return angle == -0.0 ? 0.0 : angle;
}

}  // namespace

// ---- set-up ----

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window) {
  if (!window) {
    WF_LOG_ERROR("render", "no window to draw into");
    return nullptr;
  }
  SDL_Renderer* device = nullptr;
  // A driver the user named (SDL_RENDER_DRIVER) is SDL's to honour.
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((named && *named) || gpuDevicePresent()) {
    device = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!device) WF_LOG_INFO("render", "no accelerated renderer (%s); drawing in software", SDL_GetError());
  } else {
    WF_LOG_INFO("render", "no graphics device; drawing in software");
  }
  if (!device) {
    // Into the window's own pixels, not through a GL texture SDL would
    // otherwise start a GL driver for.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    device = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!device) {
    WF_LOG_ERROR("render", "cannot create a renderer: %s", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Renderer> renderer(new Renderer(device, window, nullptr));
  if (!renderer->finishSetup()) return nullptr;
  return renderer;
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
  constexpr int kMaxSide = 16384;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    WF_LOG_ERROR("render", "offscreen picture %d x %d refused", width, height);
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    WF_LOG_ERROR("render", "cannot create a %d x %d picture: %s", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* device = SDL_CreateSoftwareRenderer(surface);
  if (!device) {
    WF_LOG_ERROR("render", "cannot create the software renderer: %s", SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  std::unique_ptr<Renderer> renderer(new Renderer(device, nullptr, surface));
  if (!renderer->finishSetup()) return nullptr;
  return renderer;
}

Renderer* Renderer::getCurrent() {
  auto& renderers = liveRenderers();
  return renderers.empty() ? nullptr : renderers.back();
}

Renderer::Renderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface)
    : renderer_(renderer), window_(window), surface_(surface), scratch_(std::make_unique<Scratch>()) {
  liveRenderers().push_back(this);
  layers_ = std::make_unique<LayerCompositor>(*this);
  tinted_ = std::make_unique<TintedCopies>(renderer);
  scaled_ = std::make_unique<ScaledCopies>(renderer);
  frameCache_ = std::make_unique<FrameCache>();
  textureCache_ = std::make_unique<TextureCache>(this);
  spriteFrameCache_ = std::make_unique<SpriteFrameCache>(this);
}

bool Renderer::finishSetup() {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    WF_LOG_INFO("render", "renderer '%s'%s", info.name ? info.name : "?", window_ ? "" : " (offscreen)");
  }
  if (!SDL_RenderTargetSupported(renderer_)) {
    WF_LOG_WARN("render", "renderer without target textures: clipping layers draw unmasked");
  }
  // The premultiplied blend where the device can compose it (the software
  // renderer cannot; it then falls back to the ordinary alpha blend).
  const SDL_BlendMode premultiplied =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  if (SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
    if (SDL_SetTextureBlendMode(probe, premultiplied) == 0) premultipliedBlend_ = premultiplied;
    SDL_DestroyTexture(probe);
  }
  updateOutputSize();
  return outputWidth_ > 0 && outputHeight_ > 0;
}

Renderer::~Renderer() {
  auto& renderers = liveRenderers();
  renderers.erase(std::remove(renderers.begin(), renderers.end(), this), renderers.end());
  spriteFrameCache_.reset();
  textureCache_.reset();
  layers_.reset();
  frameCache_.reset();
  tinted_.reset();
  scaled_.reset();
  // Textures still held by nodes outlive us as empty shells.
  for (Texture2D* texture : std::vector<Texture2D*>(textures_.begin(), textures_.end())) {
    texture->detachFromRenderer();
  }
  textures_.clear();
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Renderer::forgetTexture(Texture2D* texture) {
  textures_.erase(texture);
  if (tinted_) tinted_->forget(texture);
  if (scaled_) scaled_->forget(texture);
}

Texture2D* Renderer::createTexture(SDL_Surface* surface, const std::string& path) {
  if (!surface) {
    WF_LOG_ERROR("render", "cannot make texture '%s': no picture", path.c_str());
    return nullptr;
  }
  auto* texture = new Texture2D();
  texture->path_ = path;
  if (!uploadInto(*texture, surface)) {
    delete texture;
    return nullptr;
  }
  texture->owner_ = this;
  texture->serial_ = nextTextureSerial_++;
  textures_.insert(texture);
  return texture;
}

Texture2D* Renderer::createDeferredTexture(const std::string& path, int width, int height, std::string bytes) {
  auto* texture = new Texture2D();
  texture->path_ = path;
  texture->width_ = width;
  texture->height_ = height;
  texture->deferred_ = std::make_unique<std::string>(std::move(bytes));
  texture->owner_ = this;
  texture->serial_ = nextTextureSerial_++;
  textures_.insert(texture);
  return texture;
}

std::optional<bool> Renderer::decodeInPlace(Texture2D& texture, const std::string& bytes) {
  if (!software_ || !pngDeclaredSize(bytes)) return std::nullopt;
  SDL_Texture* native = nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  // The software renderer's streaming texture locks onto its own pixels.
  const PixelTarget intoTexture = [&](int width, int height, int& rowBytes) -> std::uint8_t* {
    native = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!native || SDL_LockTexture(native, nullptr, &pixels, &pitch) != 0) return nullptr;
    rowBytes = pitch;
    return static_cast<std::uint8_t*>(pixels);
  };
  std::string why;
  SDL_Surface* view = nullptr;
  if (decodePngInto(bytes, intoTexture, why)) {
    int w = 0, h = 0;
    SDL_QueryTexture(native, nullptr, nullptr, &w, &h);
    view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!view) why = SDL_GetError();
  }
  if (!view) {
    WF_LOG_ERROR("render", "picture '%s' cannot be decoded: %s", texture.path_.c_str(),
                 why.empty() ? SDL_GetError() : why.c_str());
    if (native) SDL_DestroyTexture(native);
    return false;
  }
  texture.look_ = std::make_unique<TextureLook>(*view);
  texture.width_ = view->w;
  texture.height_ = view->h;
  SDL_FreeSurface(view);
  SDL_UnlockTexture(native);
  SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(native, texture.antiAliased_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  texture.native_ = native;
  return true;
}

bool Renderer::uploadInto(Texture2D& texture, SDL_Surface* surface) {
  const char* path = texture.path_.c_str();
  // Decoded pictures come as ARGB8888 already; other surfaces are converted.
  const bool converted = surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_HasColorKey(surface) ||
                         SDL_HasSurfaceRLE(surface);
  SDL_Surface* pixels = converted ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0) : surface;
  if (!pixels) {
    WF_LOG_ERROR("render", "cannot convert picture '%s': %s", path, SDL_GetError());
    return false;
  }
  SDL_Texture* native =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
  if (!native || SDL_UpdateTexture(native, nullptr, pixels->pixels, pixels->pitch) != 0) {
    WF_LOG_ERROR("render", "cannot upload picture '%s' (%d x %d): %s", path, pixels->w, pixels->h, SDL_GetError());
    if (native) SDL_DestroyTexture(native);
    if (converted) SDL_FreeSurface(pixels);
    return false;
  }
  SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
  // A deferred picture may have been told its filter before it was uploaded.
  SDL_SetTextureScaleMode(native, texture.antiAliased_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  texture.native_ = native;
  texture.width_ = pixels->w;
  texture.height_ = pixels->h;
  texture.look_ = std::make_unique<TextureLook>(*pixels);
  if (converted) SDL_FreeSurface(pixels);
  return true;
}

// ---- the design mapping ----

void Renderer::setDesignResolution(float width, float height) {
  if (!(width > 0.0f && height > 0.0f)) {
    WF_LOG_ERROR("render", "design resolution %g x %g refused", static_cast<double>(width),
                 static_cast<double>(height));
    return;
  }
  designSize_ = Size(width, height);
  updateOutputSize();
}

Size Renderer::getVisibleSize() const { return fit_.visible; }

Size Renderer::getDesignResolution() const {
  if (designSize_.width > 0 && designSize_.height > 0) return designSize_;
  return Size(static_cast<float>(outputWidth_), static_cast<float>(outputHeight_));
}

float Renderer::getScale() const { return fit_.scale; }

void Renderer::updateOutputSize() {
  if (layers_ && layers_->getDepth() > 0) return;  // the size of a layer, not of the output
  int w = 0, h = 0;
  if (surface_) {
    w = surface_->w;
    h = surface_->h;
  } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    return;
  }
  if (w <= 0 || h <= 0) return;
  if ((w != outputWidth_ || h != outputHeight_) && layers_) layers_->releasePool();
  if ((w != outputWidth_ || h != outputHeight_) && frameCache_) frameCache_->clear();
  outputWidth_ = w;
  outputHeight_ = h;
  fit_ = fitView(Size(static_cast<float>(w), static_cast<float>(h)), getDesignResolution());
}

float Renderer::designBottom() const { return static_cast<float>(outputHeight_) - fit_.barHeight; }

Vec2 Renderer::designToTarget(const Vec2& design) const {
  return {design.x * fit_.scale - canvasShift_.x, designBottom() - design.y * fit_.scale - canvasShift_.y};
}

Vec2 Renderer::targetToDesign(const Vec2& target) const {
  return {target.x / fit_.scale, (designBottom() - target.y) / fit_.scale};
}

// ---- frames ----

void Renderer::beginFrame(const Color4B& clear) {
  if (inFrame_) WF_LOG_WARN("render", "beginFrame inside a frame");
  layers_->unwind();
  updateOutputSize();
  stats_ = {};
  clips_.clear();
  clear_ = clear;
  resetVisitedNodeCount();
  resetTextDrawCount();
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  held_ = {};
  // Held back: a picture that covers the target makes clearing it unnecessary.
  held_.clear = true;
  if (!fastPaths_) settle();
  inFrame_ = true;
}

void Renderer::setFrameCache(bool on) { frameCacheOn_ = on; }

std::uint64_t Renderer::frameSeed() const {
  Words<8> words;
  words.add(static_cast<std::uint32_t>(outputWidth_));
  words.add(static_cast<std::uint32_t>(outputHeight_));
  words.add(fit_.scale);
  words.add(fit_.barHeight);
  words.add(clear_);
  words.add(static_cast<std::uint32_t>(premultipliedBlend_));
  std::uint64_t seed = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < words.count; ++i) seed = (seed ^ words.at[i]) * 0x100000001b3ull;
  return seed;
}

void Renderer::snapshotIfDue() {
  if (!frameCache_->wantsSnapshotNow()) return;
  settle();  // the held-back clear and fills belong in the picture kept
  frameCache_->takeSnapshot(renderer_, outputWidth_, outputHeight_);
  ++stats_.snapshots;
}

bool Renderer::cacheNote(int kind, const std::uint32_t* words, std::size_t count, double area) {
  if (cachePass_ == CachePass::Off) return false;
  if (cachePass_ == CachePass::Probe) {
    frameCache_->note(static_cast<FrameCache::Kind>(kind), words, count, area);
    return true;
  }
  snapshotIfDue();
  if (!frameCache_->note(static_cast<FrameCache::Kind>(kind), words, count, area)) return false;
  ++stats_.cached;
  return true;
}

void Renderer::drawScene(Node* root) {
  if (!root) return;
  // Only the software renderer pays per pixel; a device reads back slowly.
  const bool cached = frameCacheOn_ && software_ && fastPaths_ && layers_->getDepth() == 0 && clips_.empty();
  if (cached) {
    const std::uint64_t seed = frameSeed();
    if (frameCache_->wantsProbe()) {
      // A pass that draws nothing: does this frame open like the last one?
      const std::size_t visited = getVisitedNodeCount(), texts = getTextDrawCount();
      cachePass_ = CachePass::Probe;
      frameCache_->startPass(seed);
      root->visit(*this, AffineTransform::IDENTITY);
      restoreCounts(visited, texts);
      frameCache_->plan(static_cast<double>(outputWidth_) * static_cast<double>(outputHeight_));
    }
    cachePass_ = CachePass::Draw;
    frameCache_->startPass(seed);
    settle();
    frameCache_->drawSnapshot(renderer_);
  }
  // Nodes hand design-space geometry to the primitives, which map it.
  root->visit(*this, AffineTransform::IDENTITY);
  if (cached) {
    snapshotIfDue();
    frameCache_->finishFrame();
    cachePass_ = CachePass::Off;
  }
  stats_.texts = getTextDrawCount();
  paintBars();
}

void Renderer::paintBars() {
  if (fit_.barHeight <= 0.0f || layers_->getDepth() > 0) return;
  settle();
  // Whole rows, so no design row peeks through a half-covered one.
  const int bar = static_cast<int>(std::ceil(fit_.barHeight));
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  const SDL_Rect rects[2] = {{0, 0, outputWidth_, bar}, {0, outputHeight_ - bar, outputWidth_, bar}};
  SDL_RenderFillRects(renderer_, rects, 2);
  applyClip();
}

void Renderer::endFrame() {
  if (layers_->getDepth() > 0) WF_LOG_WARN("render", "frame ended with %zu layer(s) open", layers_->getDepth());
  layers_->unwind();
  if (!clips_.empty()) {
    WF_LOG_WARN("render", "frame ended with %zu scissor(s) pushed", clips_.size());
    clips_.clear();
    applyClip();
  }
  settle();
  if (window_) {
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderFlush(renderer_);
  }
  inFrame_ = false;
}

std::vector<std::uint32_t> Renderer::readPixels() const {
  settle();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(outputWidth_) * static_cast<std::size_t>(outputHeight_));
  if (pixels.empty() ||
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), outputWidth_ * 4) != 0) {
    WF_LOG_ERROR("render", "cannot read the picture back: %s", SDL_GetError());
    return {};
  }
  return pixels;
}

Color4B Renderer::readPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= outputWidth_ || y >= outputHeight_) return Color4B::TRANSPARENT;
  settle();
  std::uint32_t pixel = 0;
  const SDL_Rect one{x, y, 1, 1};
  if (SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return Color4B::TRANSPARENT;
  return Color4B(static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                 static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24));
}

bool Renderer::saveScreenshot(const std::string& pngPath) {
  if (window_ && !inFrame_) {
    WF_LOG_ERROR("render", "screenshot '%s' not taken: a window's picture exists only inside a frame",
                 pngPath.c_str());
    return false;
  }
  const std::vector<std::uint32_t> pixels = readPixels();
  if (pixels.empty()) return false;
  // A window shows no transparency: neither does its screenshot (RGB).
  std::string why;
  if (!writeOpaquePng(pngPath, pixels.data(), outputWidth_, outputHeight_, why)) {
    WF_LOG_ERROR("render", "screenshot '%s' cannot be written: %s", pngPath.c_str(), why.c_str());
    return false;
  }
  WF_LOG_INFO("render", "screenshot saved to %s", pngPath.c_str());
  return true;
}

// ---- state ----

void Renderer::setTextureState(const Texture2D& texture, const Color4B& tint, int blend) {
  const std::uint32_t packed = static_cast<std::uint32_t>(tint.r) << 24 | static_cast<std::uint32_t>(tint.g) << 16 |
                               static_cast<std::uint32_t>(tint.b) << 8 | tint.a;
  if (packed != texture.nativeTint_) {
    SDL_SetTextureColorMod(texture.native_, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture.native_, tint.a);
    texture.nativeTint_ = packed;
  }
  if (blend != texture.nativeBlend_) {
    SDL_SetTextureBlendMode(texture.native_, static_cast<SDL_BlendMode>(blend));
    texture.nativeBlend_ = blend;
  }
}

int Renderer::blendFor(BlendMode blend) const {
  switch (blend) {
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
    case BlendMode::PremultipliedAlpha: return premultipliedBlend_ ? premultipliedBlend_ : SDL_BLENDMODE_BLEND;
  }
  return SDL_BLENDMODE_BLEND;
}

void Renderer::applyClip() const {
  if (clips_.empty() || clippedAway()) {
    SDL_RenderSetClipRect(renderer_, nullptr);  // nothing is drawn while clipped away
    return;
  }
  const ClipRect& c = clips_.back();
  const SDL_Rect rect{c.x, c.y, c.w, c.h};
  SDL_RenderSetClipRect(renderer_, &rect);
}

void Renderer::pushScissor(const Rect& designRect) {
  if (cachePass_ != CachePass::Off) {
    Words<4> words;
    words.add(designRect);
    if (cacheNote(static_cast<int>(FrameCache::Kind::PushScissor), words.at, words.count, 0.0)) return;
  }
  const float w = std::max(designRect.size.width, 0.0f), h = std::max(designRect.size.height, 0.0f);
  const Vec2 topLeft = designToTarget(Vec2(designRect.origin.x, designRect.origin.y + h));
  const Vec2 bottomRight = designToTarget(Vec2(designRect.origin.x + w, designRect.origin.y));
  int x0 = static_cast<int>(std::lround(topLeft.x)), y0 = static_cast<int>(std::lround(topLeft.y));
  int x1 = static_cast<int>(std::lround(bottomRight.x)), y1 = static_cast<int>(std::lround(bottomRight.y));
  const ClipRect below = clips_.empty() ? ClipRect{0, 0, outputWidth_, outputHeight_} : clips_.back();
  x0 = std::max(x0, below.x);
  y0 = std::max(y0, below.y);
  x1 = std::min(x1, below.x + below.w);
  y1 = std::min(y1, below.y + below.h);
  clips_.push_back({x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)});
  applyClip();
}

void Renderer::popScissor() {
  if (cacheNote(static_cast<int>(FrameCache::Kind::PopScissor), nullptr, 0, 0.0)) return;
  if (clips_.empty()) {
    WF_LOG_WARN("render", "popScissor without a scissor");
    return;
  }
  clips_.pop_back();
  applyClip();
}

// ---- quads ----

bool Renderer::reachesTargetUpright(const Placement& where) const {
  const ClipRect area = clips_.empty() ? ClipRect{0, 0, outputWidth_, outputHeight_} : clips_.back();
  return where.origin.x + where.ex.x > static_cast<float>(area.x) &&
         where.origin.x < static_cast<float>(area.x + area.w) &&
         where.origin.y + where.ey.y > static_cast<float>(area.y) && where.origin.y < static_cast<float>(area.y + area.h);
}

bool Renderer::reachesTarget(const Placement& where) const {
  const Vec2 corners[4] = {where.origin, where.origin + where.ex, where.origin + where.ex + where.ey,
                           where.origin + where.ey};
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  ClipRect area{0, 0, outputWidth_, outputHeight_};
  if (!clips_.empty()) area = clips_.back();
  return maxX > static_cast<float>(area.x) && minX < static_cast<float>(area.x + area.w) &&
         maxY > static_cast<float>(area.y) && minY < static_cast<float>(area.y + area.h);
}

void Renderer::drawQuad(const QuadCommand& quad) {
  if (cachePass_ != CachePass::Off) {
    Words<20> words;
    words.add(pictureOf(quad.texture));
    words.add(quad.source);
    words.add(static_cast<std::uint32_t>(quad.sourceRotated) | static_cast<std::uint32_t>(quad.flipX) << 1 |
              static_cast<std::uint32_t>(quad.flipY) << 2 | static_cast<std::uint32_t>(quad.blend) << 3);
    const AffineTransform& t = quad.transform;
    for (float f : {t.a, t.b, t.c, t.d, t.tx, t.ty, quad.size.width, quad.size.height}) words.add(f);
    words.add(quad.color);
    const double area = std::fabs(static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c) *
                        quad.size.width * quad.size.height * fit_.scale * fit_.scale;
    if (cacheNote(static_cast<int>(FrameCache::Kind::Quad), words.at, words.count, area)) return;
  }
  const float w = quad.size.width, h = quad.size.height;
  if (!(w > 0.0f && h > 0.0f) || (quad.color.a == 0 && quad.blend != BlendMode::Opaque) || clippedAway()) {
    ++stats_.culled;
    return;
  }
  // Local rectangle -> design space -> target pixels (y down).
  const AffineTransform m = quad.transform.concat(AffineTransform(fit_.scale, 0.0f, 0.0f, -fit_.scale, -canvasShift_.x,
                                                                  designBottom() - canvasShift_.y));
  // The upright picture: its top-left corner is the local (0, h).
  Placement where{m.applyToPoint(Vec2(0.0f, h)), Vec2(m.a * w, m.b * w), Vec2(-m.c * h, -m.d * h)};
  if (quad.flipX) {
    where.origin += where.ex;
    where.ex = -where.ex;
  }
  if (quad.flipY) {
    where.origin += where.ey;
    where.ey = -where.ey;
  }
  // Most quads stand upright, unturned and unmirrored: they take a short way
  // to the same copy (a fast path: the plain way finds their angle).
  const bool upright = where.ex.y == 0.0f && where.ey.x == 0.0f && where.ex.x > 0.0f && where.ey.y > 0.0f;
  if (!(upright ? reachesTargetUpright(where) : reachesTarget(where))) {
    ++stats_.culled;
    return;
  }
  if (!quad.texture) {
    drawSolid(where, quad.color, quad.blend);
    return;
  }
  SDL_Texture* native = quad.texture->getNative();
  if (!native) {
    ++stats_.culled;
    return;
  }
  const Rect& source = quad.source;
  if (upright && fastPaths_ && !quad.sourceRotated && source.origin.x >= 0.0f && source.origin.y >= 0.0f &&
      source.size.width > 0.0f && source.size.height > 0.0f &&
      source.origin.x + source.size.width <= static_cast<float>(quad.texture->getPixelsWide()) &&
      source.origin.y + source.size.height <= static_cast<float>(quad.texture->getPixelsHigh())) {
    setTextureState(*quad.texture, quad.color, blendFor(quad.blend));
    if (fastPaths_ && quad.blend == BlendMode::Alpha) lookOf_ = {quad.texture, quad.color};
    // As drawRegion places it: the length of an axis-aligned side is its one coordinate.
    copyUpright(native, source, where, where.ex.x, where.ey.y, quad.texture->getPixelsWide(),
                quad.texture->getPixelsHigh());
    lookOf_ = {};
    return;
  }
  Rect region = quad.source;
  if (quad.sourceRotated) {
    // Stored turned 90 degrees clockwise: the stored top-left is the upright
    // bottom-left, stored x runs up the picture and stored y along it.
    region.size = Size(quad.source.size.height, quad.source.size.width);
    where = Placement{where.origin + where.ey, -where.ey, where.ex};
  }
  setTextureState(*quad.texture, quad.color, blendFor(quad.blend));
  // Plain alpha pictures may take the fast paths of drawRegion.
  if (fastPaths_ && quad.blend == BlendMode::Alpha) lookOf_ = {quad.texture, quad.color};
  drawWrapped(native, region, where, quad.texture->getPixelsWide(), quad.texture->getPixelsHigh());
  lookOf_ = {};
}

bool Renderer::drawRegionFast(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
  // Inside an offscreen layer a blended copy also keeps the layer's own
  // alpha; only the screen itself takes these paths.
  if (!lookOf_.texture || !lookOf_.texture->look_ || layers_->getDepth() != 0) return false;
  const TextureLook::Region& look = lookOf_.texture->look_->region(src.x, src.y, src.w, src.h);
  const Color4B& tint = lookOf_.tint;
  const bool opaque = look.opaque && tint.a == 255;
  if (opaque && !look.uniform) {
    ClipRect area{0, 0, outputWidth_, outputHeight_};
    if (!clips_.empty()) area = clips_.back();
    cover(std::max(static_cast<int>(dst.x), area.x), std::max(static_cast<int>(dst.y), area.y),
          std::min(static_cast<int>(dst.x + dst.w), area.x + area.w),
          std::min(static_cast<int>(dst.y + dst.h), area.y + area.h));
  } else {
    settle();
  }
  if (look.uniform) {
    // A flat colour stretched is a fill of that colour, tinted as SDL tints texels.
    const auto channel = [](std::uint32_t colour, int shift, std::uint8_t mod) {
      return static_cast<std::uint8_t>(((colour >> shift) & 0xffu) * static_cast<std::uint32_t>(mod) / 255u);
    };
    const Color4B fill(channel(look.colour, 16, tint.r), channel(look.colour, 8, tint.g),
                       channel(look.colour, 0, tint.b), channel(look.colour, 24, tint.a));
    if (fill.a == 0) {
      ++stats_.culled;
      return true;
    }
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
    SDL_SetRenderDrawBlendMode(renderer_, fill.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    ++stats_.solids;
    SDL_RenderFillRectF(renderer_, &dst);
    return true;
  }
  const bool unscaled = dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h);
  if (tint.a == 255 && (tint.r & tint.g & tint.b) != 255 && unscaled) {
    // A steady colour tint (a label's text colour) is worked into a copy once.
    if (SDL_Texture* tinted = tinted_->copyOf(*lookOf_.texture, *lookOf_.texture->look_, tint)) {
      SDL_SetTextureBlendMode(tinted, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      ++stats_.copies;
      SDL_RenderCopyF(renderer_, tinted, &src, &dst);
      return true;
    }
  }
  if ((look.sameAlongX || look.sameAlongY) &&
      repeatInsteadOfStretch(texture, src, dst, look.sameAlongX, look.sameAlongY, opaque)) {
    return true;
  }
  if (!unscaled && lookOf_.texture->isAntiAliased()) {
    // Scaled the same way frame after frame: SDL's stretch is kept. Not for
    // a copy the scissor cuts inside the target: SDL shrinks its source to
    // the cut (one that runs off the target SDL stretches whole, as here).
    const auto within = [&dst](const ClipRect& r) {
      return dst.x >= static_cast<float>(r.x) && dst.y >= static_cast<float>(r.y) &&
             dst.x + dst.w <= static_cast<float>(r.x + r.w) && dst.y + dst.h <= static_cast<float>(r.y + r.h);
    };
    const ClipRect target{0, 0, outputWidth_, outputHeight_};
    const bool inside = !within(target) || clips_.empty() || within(clips_.back());
    // A colour tint at full opacity is worked in too (the plain blend is the cheap one).
    const bool workIn = tint.a == 255;
    const std::uint32_t worked = workIn ? (static_cast<std::uint32_t>(tint.r) << 16 |
                                           static_cast<std::uint32_t>(tint.g) << 8 | tint.b)
                                        : 0xffffffu;
    SDL_Texture* scaled = inside ? scaled_->copyOf(*lookOf_.texture, *lookOf_.texture->look_, src.x, src.y, src.w,
                                                   src.h, static_cast<int>(dst.w), static_cast<int>(dst.h), worked)
                                 : nullptr;
    if (scaled) {
      if (workIn) {
        SDL_SetTextureColorMod(scaled, 255, 255, 255);
      } else {
        SDL_SetTextureColorMod(scaled, tint.r, tint.g, tint.b);
      }
      SDL_SetTextureAlphaMod(scaled, tint.a);
      SDL_SetTextureBlendMode(scaled, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      ++stats_.copies;
      SDL_RenderCopyF(renderer_, scaled, nullptr, &dst);
      return true;
    }
  }
  if (!opaque) return false;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  ++stats_.copies;
  SDL_RenderCopyF(renderer_, texture, &src, &dst);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return true;
}

bool Renderer::repeatInsteadOfStretch(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                                      bool sameAlongX, bool sameAlongY, bool opaque) {
  // Stretched along one axis only, along which the region does not change
  // (a bar's middle): the region repeated unscaled gives the very pixels,
  // without SDL's filtered stretch and the scratch pictures it blends through.
  const bool wide = dst.w != static_cast<float>(src.w), tall = dst.h != static_cast<float>(src.h);
  if (wide == tall || (wide && !sameAlongX) || (tall && !sameAlongY)) return false;
  const int length = static_cast<int>(wide ? dst.w : dst.h), step = wide ? src.w : src.h;
  if (opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_Rect piece = src;
  SDL_FRect to = dst;
  for (int at = 0; at < length; at += step) {
    const int part = std::min(step, length - at);
    if (wide) {
      piece.w = part;
      to.x = dst.x + static_cast<float>(at);
      to.w = static_cast<float>(part);
    } else {
      piece.h = part;
      to.y = dst.y + static_cast<float>(at);
      to.h = static_cast<float>(part);
    }
    ++stats_.copies;
    SDL_RenderCopyF(renderer_, texture, &piece, &to);
  }
  if (opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return true;
}

void Renderer::drawWrapped(SDL_Texture* texture, const Rect& region, const Placement& where, int textureW,
                           int textureH) {
  const float tw = static_cast<float>(textureW), th = static_cast<float>(textureH);
  const float rx = region.origin.x, ry = region.origin.y, rw = region.size.width, rh = region.size.height;
  if (!(rw > 0.0f && rh > 0.0f) || textureW <= 0 || textureH <= 0) {
    ++stats_.culled;
    return;
  }
  const bool inside = rx >= 0.0f && ry >= 0.0f && rx + rw <= tw && ry + rh <= th;
  if (inside) {
    drawRegion(texture, region, where, textureW, textureH);
    return;
  }
  const long tiles = static_cast<long>(std::ceil(rw / tw) + 1.0f) * static_cast<long>(std::ceil(rh / th) + 1.0f);
  if (tiles > kMaxWrapTiles) {
    drawRegion(texture, Rect(0.0f, 0.0f, tw, th), where, textureW, textureH);
    return;
  }
  // Wrap: walk the region in texture-sized steps; each piece maps to its
  // share of the placed rectangle.
  constexpr float kEdge = 1e-4f;
  for (float y = ry; y < ry + rh - kEdge;) {
    float ty = std::fmod(y, th);
    if (ty < 0.0f) ty += th;
    if (th - ty < kEdge) ty = 0.0f;
    const float ph = std::min(th - ty, ry + rh - y);
    for (float x = rx; x < rx + rw - kEdge;) {
      float tx = std::fmod(x, tw);
      if (tx < 0.0f) tx += tw;
      if (tw - tx < kEdge) tx = 0.0f;
      const float pw = std::min(tw - tx, rx + rw - x);
      const Placement piece{where.origin + where.ex * ((x - rx) / rw) + where.ey * ((y - ry) / rh),
                            where.ex * (pw / rw), where.ey * (ph / rh)};
      if (reachesTarget(piece)) drawRegion(texture, Rect(tx, ty, pw, ph), piece, textureW, textureH);
      x += pw;
    }
    y += ph;
  }
}

namespace {

// Out of line and cold: the library call would otherwise make every caller
// spill its registers around it.
[[gnu::noinline, gnu::cold]] float roundHuge(float x) { return std::round(x); }

// std::round (halves away from zero) without the library call and without
// branches on the fraction (positions are random to the branch predictor):
// every quad rounds eight coordinates. Exact: a float's distance to its
// truncation is.
inline float roundAway(float x) {
  constexpr float kWhole = 4194304.0f;  // 2^22: from here on every float is whole enough
  if (__builtin_expect(!(std::fabs(x) < kWhole), 0)) return roundHuge(x);
  const auto truncated = static_cast<float>(static_cast<int>(x));
  const float fraction = x - truncated;
  const float up = fraction >= 0.5f ? 1.0f : 0.0f, down = fraction <= -0.5f ? 1.0f : 0.0f;
  return truncated + up - down;
}

int roundToInt(float x) {
  // A region from a malformed file may be huge or not a number: clamped
  // (a difference of two still fits an int).
  constexpr int kLimit = 1 << 29;
  if (!(std::fabs(x) < static_cast<float>(kLimit))) return x > 0.0f ? kLimit : (x < 0.0f ? -kLimit : 0);
  // Texture regions are mostly whole already.
  const auto whole = static_cast<int>(x);
  if (static_cast<float>(whole) == x) return whole;
  return static_cast<int>(roundAway(x));
}

// The four corners of `r` rounded as roundAway does, side by side where the
// processor can (every drawn quad snaps its corners).
void roundCorners(const SDL_FRect& r, float out[4]) {
  const float x1 = r.x + r.w, y1 = r.y + r.h;
#if defined(__SSE2__)
  const __m128 v = _mm_setr_ps(r.x, r.y, x1, y1);
  const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
  if (_mm_movemask_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(4194304.0f))) == 0xf) {
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
    const __m128 fraction = _mm_sub_ps(v, truncated);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 up = _mm_and_ps(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f)), one);
    const __m128 down = _mm_and_ps(_mm_cmple_ps(fraction, _mm_set1_ps(-0.5f)), one);
    _mm_storeu_ps(out, _mm_sub_ps(_mm_add_ps(truncated, up), down));
    return;
  }
#endif
  out[0] = roundAway(r.x);
  out[1] = roundAway(r.y);
  out[2] = roundAway(x1);
  out[3] = roundAway(y1);
}

SDL_FRect snapToPixels(const SDL_FRect& r) {
  float corners[4];
  roundCorners(r, corners);
  const float x0 = corners[0], y0 = corners[1], x1 = corners[2], y1 = corners[3];
  // A hairline thinner than a pixel still shows as one.
  return {x0, y0, std::max(x1 - x0, r.w > 0 ? 1.0f : 0.0f), std::max(y1 - y0, r.h > 0 ? 1.0f : 0.0f)};
}

}  // namespace

void Renderer::drawRegion(SDL_Texture* texture, const Rect& region, const Placement& where, int textureW,
                          int textureH) {
  const float width = where.ex.length(), height = where.ey.length();
  if (width < 1e-4f || height < 1e-4f) {
    ++stats_.culled;
    return;
  }
  if (std::fabs(where.ex.dot(where.ey)) > kShearTolerance * width * height) {
    drawRegionAsGeometry(texture, region, where, textureW, textureH);
    return;
  }
  // Rotation + scale (+ mirror): SDL flips inside the rectangle, then turns
  // it clockwise about its centre. A left-handed frame is a vertical flip.
  const bool mirrored = where.ex.cross(where.ey) < 0.0f;
  const double angle = snapAngle(radiansToDegrees(std::atan2(where.ex.y, where.ex.x)));
  if (angle == 0.0 && !mirrored) {
    copyUpright(texture, region, where, width, height, textureW, textureH);
    return;
  }
  const Vec2 centre = where.origin + (where.ex + where.ey) * 0.5f;
  SDL_FRect dst{centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
  // An upright copy lands on whole pixels, each edge rounded on its own:
  // neighbours (tiles, nine-slice pieces) that share an edge share its pixel,
  // so no seam opens and nothing overlaps at any scale.
  if (angle == 0.0 || angle == 180.0) dst = snapToPixels(dst);
  const int x0 = roundToInt(region.origin.x), y0 = roundToInt(region.origin.y);
  const SDL_Rect src{x0, y0, roundToInt(region.getMaxX()) - x0, roundToInt(region.getMaxY()) - y0};
  if (src.w <= 0 || src.h <= 0) {
    ++stats_.culled;
    return;
  }
  // A half turn is both mirrors, which SDL draws without a rotated
  // intermediate: this is the common case of a sprite with a negative scale.
  double turn = angle;
  int flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  if (turn == 180.0) {
    turn = 0.0;
    flip = mirrored ? SDL_FLIP_HORIZONTAL : (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL);
  }
  settle();
  ++stats_.copies;
  SDL_RenderCopyExF(renderer_, texture, &src, &dst, turn, nullptr, static_cast<SDL_RendererFlip>(flip));
}

inline bool Renderer::fastPathMayHelp(const SDL_Rect& src, const SDL_FRect& dst) const {
  if (!lookOf_.texture || !lookOf_.texture->look_ || layers_->getDepth() != 0) return false;
  const TextureLook::Region& look = lookOf_.texture->look_->region(src.x, src.y, src.w, src.h);
  if (look.opaque || look.uniform || look.sameAlongX || look.sameAlongY) return true;
  if (dst.w != static_cast<float>(src.w) || dst.h != static_cast<float>(src.h)) return true;
  const Color4B& tint = lookOf_.tint;
  return tint.a == 255 && (tint.r & tint.g & tint.b) != 255;
}

void Renderer::copyUpright(SDL_Texture* texture, const Rect& region, const Placement& where, float width,
                           float height, int textureW, int textureH) {
  if (width < 1e-4f || height < 1e-4f) {
    ++stats_.culled;
    return;
  }
  const Vec2 centre = where.origin + (where.ex + where.ey) * 0.5f;
  const SDL_FRect dst = snapToPixels({centre.x - width * 0.5f, centre.y - height * 0.5f, width, height});
  const int x0 = roundToInt(region.origin.x), y0 = roundToInt(region.origin.y);
  const SDL_Rect src{x0, y0, roundToInt(region.getMaxX()) - x0, roundToInt(region.getMaxY()) - y0};
  if (src.w <= 0 || src.h <= 0) {
    ++stats_.culled;
    return;
  }
  if (fastPathMayHelp(src, dst) && drawRegionFast(texture, src, dst)) return;
  settle();
  ++stats_.copies;
  // The whole picture goes as no source rectangle: SDL then skips clipping
  // one against the texture, to the same copy.
  const bool whole = src.x == 0 && src.y == 0 && src.w == textureW && src.h == textureH;
  SDL_RenderCopyF(renderer_, texture, whole ? nullptr : &src, &dst);
}

void Renderer::drawRegionAsGeometry(SDL_Texture* texture, const Rect& region, const Placement& where, int textureW,
                                    int textureH) {
  settle();
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  // The tint travels in the vertices; the texture's own modulation stays neutral.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  const float u0 = region.getMinX() / static_cast<float>(textureW), u1 = region.getMaxX() / static_cast<float>(textureW);
  const float v0 = region.getMinY() / static_cast<float>(textureH), v1 = region.getMaxY() / static_cast<float>(textureH);
  const SDL_Color color{r, g, b, a};
  const SDL_Vertex vertices[4] = {
      {toSdl(where.origin), color, {u0, v0}},
      {toSdl(where.origin + where.ex), color, {u1, v0}},
      {toSdl(where.origin + where.ex + where.ey), color, {u1, v1}},
      {toSdl(where.origin + where.ey), color, {u0, v1}},
  };
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  ++stats_.geometries;
  SDL_RenderGeometry(renderer_, texture, vertices, 4, kIndices, 6);
  // Back as setTextureState left them.
  SDL_SetTextureColorMod(texture, r, g, b);
  SDL_SetTextureAlphaMod(texture, a);
}

void Renderer::drawSolid(const Placement& where, const Color4B& color, BlendMode blend) {
  // Full alpha blends to the colour itself: the unblended fill is the same picture.
  const bool opaque = fastPaths_ && blend == BlendMode::Alpha && color.a == 255;
  const bool axisAligned = (std::fabs(where.ex.y) < 1e-4f && std::fabs(where.ey.x) < 1e-4f) ||
                           (std::fabs(where.ex.x) < 1e-4f && std::fabs(where.ey.y) < 1e-4f);
  if (axisAligned) {
    const Vec2 far = where.origin + where.ex + where.ey;
    const float x0 = std::min(where.origin.x, far.x), y0 = std::min(where.origin.y, far.y);
    const SDL_FRect rect = snapToPixels({x0, y0, std::fabs(far.x - where.origin.x), std::fabs(far.y - where.origin.y)});
    ++stats_.solids;
    if (opaque && holdFill(rect, color)) return;
    settle();
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : static_cast<SDL_BlendMode>(blendFor(blend)));
    SDL_RenderFillRectF(renderer_, &rect);
    return;
  }
  settle();
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : static_cast<SDL_BlendMode>(blendFor(blend)));
  const SDL_Color c = toSdl(color);
  const SDL_Vertex vertices[4] = {
      {toSdl(where.origin), c, {0, 0}},
      {toSdl(where.origin + where.ex), c, {0, 0}},
      {toSdl(where.origin + where.ex + where.ey), c, {0, 0}},
      {toSdl(where.origin + where.ey), c, {0, 0}},
  };
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  ++stats_.geometries;
  SDL_RenderGeometry(renderer_, nullptr, vertices, 4, kIndices, 6);
}

// ---- triangles ----

void Renderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t vertexCount,
                             const int* indices, std::size_t indexCount, BlendMode blend) {
  if (cachePass_ != CachePass::Off) {
    std::vector<std::uint32_t>& words = scratch_->words;
    words.clear();
    const std::uint64_t picture = pictureOf(texture);
    words.push_back(static_cast<std::uint32_t>(picture));
    words.push_back(static_cast<std::uint32_t>(picture >> 32));
    words.push_back(static_cast<std::uint32_t>(blend));
    for (std::size_t i = 0; vertices && i < vertexCount; ++i) {
      const Vertex& v = vertices[i];
      for (float f : {v.position.x, v.position.y, v.texCoord.x, v.texCoord.y}) words.push_back(std::bit_cast<std::uint32_t>(f));
      words.push_back(static_cast<std::uint32_t>(v.color.r) | static_cast<std::uint32_t>(v.color.g) << 8 |
                      static_cast<std::uint32_t>(v.color.b) << 16 | static_cast<std::uint32_t>(v.color.a) << 24);
    }
    for (std::size_t i = 0; indices && i < indexCount; ++i) words.push_back(static_cast<std::uint32_t>(indices[i]));
    if (cacheNote(static_cast<int>(FrameCache::Kind::Triangles), words.data(), words.size(), 0.0)) return;
  }
  if (!vertices || vertexCount == 0 || !indices || indexCount < 3 || clippedAway()) return;
  if (indexCount % 3 != 0) {
    WF_LOG_WARN("render", "drawTriangles: %zu indices is not whole triangles; the rest is dropped", indexCount);
    indexCount -= indexCount % 3;
  }
  for (std::size_t i = 0; i < indexCount; ++i) {
    if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertexCount) {
      WF_LOG_ERROR("render", "drawTriangles: index %d outside %zu vertices; nothing drawn", indices[i], vertexCount);
      return;
    }
  }
  settle();
  SDL_Texture* native = nullptr;
  if (texture) {
    native = texture->getNative();
    if (!native) return;
    setTextureState(*texture, Color4B::WHITE, blendFor(blend));
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(blendFor(blend)));
  }
  std::vector<SDL_Vertex>& out = scratch_->vertices;
  out.resize(vertexCount);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    out[i].position = toSdl(designToTarget(vertices[i].position));
    out[i].color = toSdl(vertices[i].color);
    out[i].tex_coord = SDL_FPoint{vertices[i].texCoord.x, vertices[i].texCoord.y};
  }
  ++stats_.geometries;
  SDL_RenderGeometry(renderer_, native, out.data(), static_cast<int>(vertexCount), indices,
                     static_cast<int>(indexCount));
}

// ---- held-back fills ----

void Renderer::drawHeld() const {
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (held_.clear) {
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
  }
  if (held_.fill) {
    const SDL_Rect rect{held_.rect.x, held_.rect.y, held_.rect.w, held_.rect.h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, held_.colour.r, held_.colour.g, held_.colour.b, held_.colour.a);
    SDL_RenderFillRect(renderer_, &rect);
  }
  held_ = {};
  applyClip();
}

void Renderer::cover(int x0, int y0, int x1, int y1) {
  if (canvas_) return;  // what is held belongs to the frame's target
  if (held_.clear && x0 <= 0 && y0 <= 0 && x1 >= outputWidth_ && y1 >= outputHeight_) {
    held_.clear = false;
    ++stats_.covered;
  }
  const ClipRect& f = held_.rect;
  if (held_.fill && x0 <= f.x && y0 <= f.y && x1 >= f.x + f.w && y1 >= f.y + f.h) {
    held_.fill = false;
    ++stats_.covered;
  }
  settle();
}

bool Renderer::holdFill(const SDL_FRect& rect, const Color4B& colour) {
  // Only on the screen itself, drawing the frame's own commands.
  if (!fastPaths_ || canvas_ || layers_->getDepth() != 0 || clippedAway()) return false;
  ClipRect area{0, 0, outputWidth_, outputHeight_};
  if (!clips_.empty()) area = clips_.back();
  const int x0 = std::max(static_cast<int>(rect.x), area.x), y0 = std::max(static_cast<int>(rect.y), area.y);
  const int x1 = std::min(static_cast<int>(rect.x + rect.w), area.x + area.w);
  const int y1 = std::min(static_cast<int>(rect.y + rect.h), area.y + area.h);
  if (x1 <= x0 || y1 <= y0) return true;  // nothing of it shows
  cover(x0, y0, x1, y1);  // a fill covers what is held below it as a copy does
  held_.fill = true;
  held_.rect = {x0, y0, x1 - x0, y1 - y0};
  held_.colour = colour;
  return true;
}

// ---- layers ----

void Renderer::beginLayer() {
  if (cacheNote(static_cast<int>(FrameCache::Kind::BeginLayer), nullptr, 0, 0.0)) return;
  settle();
  layers_->begin();
}

int Renderer::endLayerAsMask() {
  if (cacheNote(static_cast<int>(FrameCache::Kind::EndAsMask), nullptr, 0, 0.0)) return -1;
  settle();
  return layers_->endAsMask();
}

void Renderer::endLayerMasked(int mask, bool inverted, float alphaThreshold) {
  if (cachePass_ != CachePass::Off) {
    // Not the mask's handle: a pass that draws nothing hands out none.
    Words<2> words;
    words.add(static_cast<std::uint32_t>(inverted));
    words.add(alphaThreshold);
    if (cacheNote(static_cast<int>(FrameCache::Kind::EndMasked), words.at, words.count, 0.0)) return;
  }
  settle();
  layers_->endMasked(mask, inverted, alphaThreshold);
  ++stats_.layers;
}

}  // namespace engine
