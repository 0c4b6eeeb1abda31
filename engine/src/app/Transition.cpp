// Scene transitions: timing, hand-over and the two fades.
#include "engine/app/Transition.h"

#include <algorithm>
#include <new>

#include "engine/app/Director.h"
#include "engine/scene/DrawContext.h"

namespace engine {

// Changes scenes by running a scene of its own that holds the outgoing and the incoming one.
// Entering it enters the incoming scene and starts a scheduled clock; when the time is up,
// finish() hands the incoming scene to the director. Leaving it then sends both scenes their
// closing calls, and cleanup() lets go of them. The fades differ only in drawScenes(), which mixes
// the two pictures according to progress().
bool TransitionScene::initWithDuration(float seconds, Scene* incoming) {
  if (!incoming || !Scene::init()) return false;
  duration_ = std::max(0.0f, seconds);
  in_.reset(incoming);
  out_.reset(Director::getInstance()->getRunningScene());
  // When the incoming scene is already the running one, it must not also be treated as outgoing,
  // or onExit() would exit and clean up the scene just entered.
  if (out_ == in_) out_.reset();
  return true;
}

// A duration of zero counts as complete, which also avoids dividing by zero.
float TransitionScene::progress() const { return duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f; }

void TransitionScene::onEnter() {
  Scene::onEnter();
  if (out_) out_->onExitTransitionDidStart();
  in_->onEnter();
  // The transition's clock runs on the scheduler like everything else, so
  // pause and time scale apply to it.
  elapsed_ = 0.0f;
  schedule([this](float dt) {
    elapsed_ += dt;
    // A duration of zero ends on the first tick, not inside onEnter().
    if (elapsed_ >= duration_) finish();
  }, "transition");
}

void TransitionScene::finish() {
  if (finished_) return;
  // Set before replaceScene(), because onExit() reads it to tell a completed transition from a
  // dropped one.
  finished_ = true;
  unschedule("transition");
  Director::getInstance()->replaceScene(in_.get());
}

// The outgoing scene gets its exit and cleanup here, at the end of the transition, since it is
// still being drawn until then.
void TransitionScene::onExit() {
  Scene::onExit();
  if (out_) {
    out_->onExit();
    out_->cleanup();
  }
  if (finished_) {
    in_->onEnterTransitionDidFinish();
  } else {
    // Dropped before its end (the director was reset): nothing runs on.
    in_->onExit();
    in_->cleanup();
  }
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  out_.reset();
  in_.reset();
}

// Draws the held scenes only; children added to the transition itself are not visited.
void TransitionScene::visit(DrawContext& context, const AffineTransform& parentToWorld) {
  drawScenes(context, parentToWorld);
}

void TransitionScene::drawScenes(DrawContext& context, const AffineTransform& parentToWorld) {
  if (in_) in_->visit(context, parentToWorld);
}

TransitionFade* TransitionFade::create(float seconds, Scene* incoming, const Color3B& color) {
  auto* t = new (std::nothrow) TransitionFade();
  if (t && t->initWithDuration(seconds, incoming)) {
    t->color_ = color;
    t->autorelease();
    return t;
  }
  // Reached when allocation or set-up failed, before autorelease, so the object is deleted
  // directly. A null incoming scene ends here.
  delete t;
  return nullptr;
}

void TransitionFade::drawScenes(DrawContext& context, const AffineTransform& parentToWorld) {
  const float p = progress();
  // The scenes swap at the midpoint, where the veil hides the change. At progress 0.25 the
  // outgoing scene lies under a veil of alpha 0.5, stored as 128; at 0.75 the incoming one lies
  // under the same veil.
  Scene* shown = p < 0.5f ? out_.get() : in_.get();
  if (shown) shown->visit(context, parentToWorld);
  // Opaque at the midpoint, clear at both ends.
  const float alpha = p < 0.5f ? p * 2.0f : (1.0f - p) * 2.0f;
  QuadCommand veil;
  veil.transform = parentToWorld;
  veil.size = getContentSize();
  veil.color = Color4B(color_, static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f));
  context.drawQuad(veil);
}

TransitionCrossFade* TransitionCrossFade::create(float seconds, Scene* incoming) {
  auto* t = new (std::nothrow) TransitionCrossFade();
  if (t && t->initWithDuration(seconds, incoming)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

void TransitionCrossFade::drawScenes(DrawContext& context, const AffineTransform& parentToWorld) {
  // The incoming scene is drawn first at its own opacity, and the outgoing one fades away on top
  // of it.
  if (in_) in_->visit(context, parentToWorld);
  if (!out_) return;
  const bool cascaded = out_->isCascadeOpacityEnabled();
  const std::uint8_t opacity = out_->getOpacity();
  // Cascading is forced on so that the children fade with the scene. Both settings are put back
  // after the visit, so the next frame starts from the true opacity: 200 at progress 0.25 is drawn
  // as 150.
  out_->setCascadeOpacityEnabled(true);
  out_->setOpacity(static_cast<std::uint8_t>((1.0f - progress()) * opacity + 0.5f));
  out_->visit(context, parentToWorld);
  out_->setOpacity(opacity);
  out_->setCascadeOpacityEnabled(cascaded);
}

}  // namespace engine
