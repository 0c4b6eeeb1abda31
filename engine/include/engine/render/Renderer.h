// Renderer: the SDL drawing device behind DrawContext. It draws into a window
// or into an offscreen picture through one drawing path, maps the 960 x 640
// design space (fixed-height policy) onto its target, and owns the texture and
// sprite-frame caches. While one exists it is the process's current renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/math/ViewFit.h"
#include "engine/scene/DrawContext.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class FrameCache;
class LayerCompositor;
class ScaledCopies;
class TintedCopies;
class Node;
class SpriteFrameCache;
class Texture2D;
class TextureCache;

class Renderer : public DrawContext {
 public:
  // Counts of the last (or current) frame, for benches and the state dump.
  struct FrameStats {
    std::size_t copies = 0;      // quads drawn with a (rotated) copy
    std::size_t geometries = 0;  // quads or triangle lists drawn as geometry
    std::size_t solids = 0;      // untextured axis-aligned rectangles
    std::size_t culled = 0;      // quads skipped: empty, off-target or clipped away
    std::size_t layers = 0;      // offscreen layers composed
    std::size_t texts = 0;       // texts drawn (labels, atlas labels)
    std::size_t cached = 0;      // commands not drawn: the frame started from a snapshot holding them
    std::size_t snapshots = 0;   // snapshots of the target taken for later frames
    std::size_t canvases = 0;    // cached pictures (canvases) copied
    std::size_t redrawn = 0;     // canvases drawn afresh
    std::size_t covered = 0;     // the clear and fills not drawn: an opaque copy covered them
  };

  // SDL's accelerated renderer for `window` when there is one, else the
  // software renderer. Null (logged) when neither can be made.
  static std::unique_ptr<Renderer> createForWindow(SDL_Window* window);
  // A w x h picture drawn by the software renderer; needs no video subsystem.
  static std::unique_ptr<Renderer> createOffscreen(int width, int height);
  // The renderer made last and still alive, or null.
  static Renderer* getCurrent();

  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // ---- the design mapping ----
  // The design space drawn into the output, placed by fitView (ViewFit.h):
  // fixed height on outputs at least as wide as the design, the whole design
  // with bars above and below on narrower ones. Origin at the design's
  // bottom-left. Until set, the design is the output itself (one to one).
  void setDesignResolution(float width, float height);
  Size getDesignResolution() const;
  Size getVisibleSize() const;
  const ViewFit& getViewFit() const { return fit_; }
  // Target pixels per design point.
  float getScale() const;
  int getOutputWidth() const { return outputWidth_; }
  int getOutputHeight() const { return outputHeight_; }
  // Re-reads the output size (a window that was resized); beginFrame does it too.
  void updateOutputSize();
  // Design point (y up) <-> target pixel (origin top-left, y down).
  Vec2 designToTarget(const Vec2& design) const;
  Vec2 targetToDesign(const Vec2& target) const;

  // ---- frames ----
  // Starts a frame cleared to `clear`.
  void beginFrame(const Color4B& clear = Color4B::BLACK);
  // Visits `root` and its tree with the design-to-target mapping.
  void drawScene(Node* root);
  // Ends the frame; a window shows it.
  void endFrame();
  bool isInFrame() const { return inFrame_; }
  // Cheaper paths that draw the same picture (on by default): unblended
  // copies of fully opaque regions and fills, fills for flat-colour regions,
  // and a short way for upright quads.
  // Off, everything takes the plain blended path; tests and benches compare.
  void setFastPaths(bool on) { fastPaths_ = on; }
  bool getFastPaths() const { return fastPaths_; }
  const FrameStats& getFrameStats() const { return stats_; }
  // The software renderer may start a frame from a snapshot of the commands
  // it shares with the frames before (FrameCache): the same picture, drawn
  // once instead of every frame. Off by default: the game turns it on; tests
  // and benches that time the drawing itself leave it off.
  void setFrameCache(bool on);
  bool getFrameCache() const { return frameCacheOn_; }

  // Writes the current picture as PNG: the same pixels a window shows. A
  // window's picture exists only between beginFrame and endFrame; outside
  // that (or when the file cannot be written) it logs and returns false.
  bool saveScreenshot(const std::string& pngPath);
  // One pixel of the current picture (target pixels, top-left origin);
  // transparent black outside the target.
  Color4B readPixel(int x, int y) const;
  // The whole current picture, ARGB8888 rows from the top; empty on failure.
  std::vector<std::uint32_t> readPixels() const;

  // ---- devices ----
  SDL_Renderer* getNative() const { return renderer_; }
  bool isSoftware() const { return software_; }
  bool isOffscreen() const { return window_ == nullptr; }
  // Whether PremultipliedAlpha is drawn as such (else as Alpha).
  bool supportsPremultipliedAlpha() const { return premultipliedBlend_ != 0; }
  TextureCache& getTextureCache() { return *textureCache_; }
  SpriteFrameCache& getSpriteFrameCache() { return *spriteFrameCache_; }

  // ---- canvases: pictures drawn once and copied every frame ----
  // A w x h picture this renderer can draw into, transparent until drawn.
  // `opaque`: the caller covers every pixel with opaque drawing, so copies of
  // it need no blending. Null (logged) when the device has no target
  // textures or cannot make one that large.
  RefPtr<Texture2D> createCanvas(int width, int height, bool opaque, const std::string& name);
  // The next primitives draw into `canvas` (cleared to transparent) instead
  // of the frame: target pixel (left, top) becomes the canvas's (0, 0), and
  // the canvas's edges clip. False (nothing redirected) inside a layer or
  // another canvas, or outside a frame.
  bool beginCanvas(Texture2D& canvas, int left, int top);
  void endCanvas();
  // Copies `canvas` 1:1 with its top-left on target pixel (left, top), under
  // the current scissor.
  void drawCanvas(const Texture2D& canvas, int left, int top);
  // The largest canvas side this device takes.
  int getMaxCanvasSide() const;

  // An upload of `surface` owned by this renderer; null (logged) on failure.
  // TextureCache and Texture2D::createWithSurface come through here.
  Texture2D* createTexture(SDL_Surface* surface, const std::string& path);
  // A `width` x `height` texture of the picture file `path` whose bytes are
  // `bytes`, decoded and uploaded when it is first drawn (a sheet registered
  // at start-up whose frames the first screen does not show).
  Texture2D* createDeferredTexture(const std::string& path, int width, int height, std::string bytes);

  // ---- DrawContext ----
  void drawQuad(const QuadCommand& quad) override;
  void drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t vertexCount, const int* indices,
                     std::size_t indexCount, BlendMode blend) override;
  void pushScissor(const Rect& designRect) override;
  void popScissor() override;
  void beginLayer() override;
  int endLayerAsMask() override;
  void endLayerMasked(int mask, bool inverted, float alphaThreshold) override;

 private:
  friend class Texture2D;
  friend class LayerCompositor;
  struct Scratch;
  // A texture region placed in target pixels: `origin` is where its top-left
  // texel lands, `ex` and `ey` span its width and its height.
  struct Placement {
    Vec2 origin, ex, ey;
  };
  struct ClipRect {
    int x = 0, y = 0, w = 0, h = 0;
  };

  Renderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface);
  bool finishSetup();

  // Splits a region that runs past the texture into tiles of the texture.
  void drawWrapped(SDL_Texture* texture, const Rect& region, const Placement& where, int textureW, int textureH);
  void drawRegion(SDL_Texture* texture, const Rect& region, const Placement& where, int textureW, int textureH);
  // An upright, unmirrored copy (drawRegion's common case); `width` and
  // `height` are the lengths of the placement's sides, `textureW` x
  // `textureH` the texture's size in pixels.
  void copyUpright(SDL_Texture* texture, const Rect& region, const Placement& where, float width, float height,
                   int textureW, int textureH);
  void drawRegionAsGeometry(SDL_Texture* texture, const Rect& region, const Placement& where, int textureW,
                            int textureH);
  void drawSolid(const Placement& where, const Color4B& color, BlendMode blend);
  // An upright, unmirrored copy through a fast path when the region allows
  // one (see setFastPaths); false when it must take the ordinary copy.
  bool drawRegionFast(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);
  // False when drawRegionFast could only decline (a plain translucent copy):
  // the common sprite asks this cheaply and goes straight to the copy.
  bool fastPathMayHelp(const SDL_Rect& src, const SDL_FRect& dst) const;
  // A one-axis stretch of a region alike along that axis (its rows or its
  // columns each one colour), drawn as unscaled repeats; false when it is not one.
  bool repeatInsteadOfStretch(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, bool sameAlongX,
                              bool sameAlongY, bool opaque);
  // False when the placed rectangle misses the target and the clip.
  bool reachesTarget(const Placement& where) const;
  // The same for a placement whose sides run right and down.
  bool reachesTargetUpright(const Placement& where) const;
  bool clippedAway() const { return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0); }
  // Re-applies the scissor to the SDL target (after a target switch too).
  void applyClip() const;
  int blendFor(BlendMode blend) const;
  // Sets the tint and SDL blend mode of `texture` where they differ from the last ones set.
  void setTextureState(const Texture2D& texture, const Color4B& tint, int blend);
  // With the frame cache: fingerprints the next command. True when it is not
  // to be drawn (a pass that only fingerprints, or a command the snapshot holds).
  bool cacheNote(int kind, const std::uint32_t* words, std::size_t count, double area);
  // Keeps the target as the frame cache's snapshot when its plan says so now.
  void snapshotIfDue();
  // What shapes the picture besides its commands.
  std::uint64_t frameSeed() const;
  void forgetTexture(Texture2D* texture);
  // Gives `texture` the pixels of `surface`; false (logged) when the upload fails.
  bool uploadInto(Texture2D& texture, SDL_Surface* surface);
  // Decodes the PNG file `bytes` straight into a new native texture of
  // `texture`, where the device lets a texture be written in place (the
  // software renderer): no picture in between, no copy. Null when it cannot
  // (the caller decodes into a surface and uploads); else whether it worked
  // (a failure logged with the file's name).
  std::optional<bool> decodeInPlace(Texture2D& texture, const std::string& bytes);

  SDL_Renderer* renderer_;
  SDL_Window* window_;    // null offscreen
  SDL_Surface* surface_;  // the offscreen picture; null for a window
  bool software_ = false;
  int premultipliedBlend_ = 0;  // an SDL_BlendMode; 0 when the device cannot compose it

  // Target row of the design's bottom edge (above the lower bar).
  float designBottom() const;
  // Paints the bars of a narrow output over anything drawn into them.
  void paintBars();

  Size designSize_;  // empty: the output's own size
  int outputWidth_ = 0, outputHeight_ = 0;
  ViewFit fit_;

  bool inFrame_ = false;
  FrameStats stats_;
  bool fastPaths_ = true;
  bool frameCacheOn_ = false;
  enum class CachePass : std::uint8_t { Off, Probe, Draw } cachePass_ = CachePass::Off;
  // While drawing into a canvas: its top-left in target pixels, and the
  // frame's scissors and frame-cache pass set aside.
  Texture2D* canvas_ = nullptr;
  Vec2 canvasShift_;
  std::vector<ClipRect> frameClips_;
  CachePass framePass_ = CachePass::Off;
  // The frame's clear and one full-alpha fill are held back until something
  // else draws: an opaque copy that covers them makes them unnecessary (the
  // scroll view's background under a map's cached tiles).
  struct Held {
    bool clear = false, fill = false;
    ClipRect rect;  // the fill, clipped
    Color4B colour;
  };
  mutable Held held_;
  // Draws what is held back; before any other drawing or reading of the
  // frame's target (drawing into a canvas leaves it held).
  void settle() const {
    if ((held_.clear || held_.fill) && !canvas_) drawHeld();
  }
  void drawHeld() const;
  // An opaque copy is about to cover x0..x1 x y0..y1 (target pixels, clipped):
  // what it covers is dropped, the rest drawn.
  void cover(int x0, int y0, int x1, int y1);
  // Holds back an opaque fill of `rect` (target pixels); false when it must be drawn now.
  bool holdFill(const SDL_FRect& rect, const Color4B& colour);
  Color4B clear_;
  std::uint64_t nextTextureSerial_ = 1;
  // The picture and tint of the quad being drawn when it may take a fast path.
  struct LookOf {
    const Texture2D* texture = nullptr;
    Color4B tint;
  } lookOf_;
  std::vector<ClipRect> clips_;  // target pixels, each already intersected with the one below

  std::unordered_set<Texture2D*> textures_;  // live uploads, detached on shutdown
  std::unique_ptr<Scratch> scratch_;
  std::unique_ptr<LayerCompositor> layers_;
  std::unique_ptr<TintedCopies> tinted_;
  std::unique_ptr<ScaledCopies> scaled_;
  std::unique_ptr<FrameCache> frameCache_;
  std::unique_ptr<TextureCache> textureCache_;
  std::unique_ptr<SpriteFrameCache> spriteFrameCache_;
};

}  // namespace engine
