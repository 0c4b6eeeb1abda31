// Scene transitions: a transition is a scene that shows the outgoing and the
// incoming scene for a while and then hands over to the incoming one. The
// game changes screens through a 0.8-second fade.
#pragma once

#include "engine/app/Scene.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"

namespace engine {

class TransitionScene : public Scene {
 public:
  const char* getClassName() const override { return "TransitionScene"; }
  bool isTransition() const override { return true; }
  Scene* getInScene() const { return in_.get(); }
  Scene* getOutScene() const { return out_.get(); }
  float getDuration() const { return duration_; }

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void visit(DrawContext& context, const AffineTransform& parentToWorld) override;

 protected:
  bool initWithDuration(float seconds, Scene* incoming);
  // 0 at the start, 1 at the end of the transition.
  float progress() const;
  // Drawn between (or over) the two scenes; the default draws the incoming one only.
  virtual void drawScenes(DrawContext& context, const AffineTransform& parentToWorld);
  void finish();

  RefPtr<Scene> in_;
  RefPtr<Scene> out_;
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
  bool finished_ = false;
};

// Fades the outgoing scene to a colour during the first half, then the
// incoming scene in from it during the second.
class TransitionFade : public TransitionScene {
 public:
  static TransitionFade* create(float seconds, Scene* incoming, const Color3B& color = Color3B::BLACK);
  const char* getClassName() const override { return "TransitionFade"; }

 protected:
  void drawScenes(DrawContext& context, const AffineTransform& parentToWorld) override;

 private:
  Color3B color_;
};

// The outgoing scene fades out over the incoming one. Opacity cascades
// through the outgoing tree, so overlapping children of it show through each
// other while it fades (no offscreen copy is made).
class TransitionCrossFade : public TransitionScene {
 public:
  static TransitionCrossFade* create(float seconds, Scene* incoming);
  const char* getClassName() const override { return "TransitionCrossFade"; }

 protected:
  void drawScenes(DrawContext& context, const AffineTransform& parentToWorld) override;
};

}  // namespace engine
