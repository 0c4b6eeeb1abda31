// Director: scene hand-over and the frame's order of work.
#include "engine/app/Director.h"

#include "engine/render/Renderer.h"

#include "engine/action/ActionManager.h"
#include "engine/app/Scene.h"
#include "engine/app/Transition.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

Director* Director::getInstance() {
  static Director* instance = new Director();  // lives for the process, like the pool it drains
  return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actionManager_(std::make_unique<ActionManager>(*scheduler_)) {
  setDefaultScheduler(scheduler_.get());
  setDefaultActionManager(actionManager_.get());
  setScreenArea(this);
}

Director::~Director() {
  reset();
  setScreenArea(nullptr);
  setDefaultActionManager(nullptr);
  setDefaultScheduler(nullptr);
}

void Director::reset() {
  next_.reset();
  if (running_) {
    getTouchDispatcher().cancelAll();
    running_->onExitTransitionDidStart();
    running_->onExit();
    running_->cleanup();
    running_.reset();
  }
  paused_ = false;
  animating_ = true;
  ended_ = false;
  scheduler_->setTimeScale(1.0f);
}

TouchDispatcher& Director::getTouchDispatcher() { return defaultTouchDispatcher(); }

void Director::runWithScene(Scene* scene) {
  WF_ASSERT(scene != nullptr, "This command can only be used to start the Director. There is already a scene present.");
  WF_ASSERT(!running_, "runWithScene: a scene is already running");
  if (!scene) return;
  next_.reset(scene);
}

void Director::replaceScene(Scene* scene) {
  WF_ASSERT(scene != nullptr, "the scene should not be null");
  if (!scene) return;
  next_.reset(scene);
}

void Director::applyNextScene() {
  RefPtr<Scene> incoming = std::move(next_);
  next_.reset();
  if (!incoming || incoming == running_) return;

  const bool runningIsTransition = running_ && running_->isTransition();
  // A transition keeps showing (and running) the outgoing scene; it exits
  // that scene itself when it is done.
  if (running_ && !incoming->isTransition()) {
    getTouchDispatcher().cancelAll();
    running_->onExitTransitionDidStart();
    running_->onExit();
    running_->cleanup();
  }
  running_ = std::move(incoming);
  // The incoming scene of a finished transition is already running.
  if (!runningIsTransition) {
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
  }
}

void Director::mainLoop(float dt) {
  if (!animating_) return;
  if (skipNextDt_) {
    dt = 0.0f;
    skipNextDt_ = false;
  }
  if (next_) applyNextScene();
  if (!paused_) scheduler_->update(dt);
  // A scene requested during the frame is swapped in before it is drawn.
  if (next_) applyNextScene();
  ++totalFrames_;
  drainCurrentPool();
}

void Director::setAnimationInterval(double seconds) {
  if (seconds > 0) animationInterval_ = seconds;
}

void Director::pause() { paused_ = true; }
void Director::resume() {
  if (paused_) skipNextDt_ = true;
  paused_ = false;
}

void Director::stopAnimation() { animating_ = false; }
void Director::startAnimation() {
  if (!animating_) skipNextDt_ = true;
  animating_ = true;
}

void Director::setFrameSize(const Size& pixels) {
  if (!(pixels.width > 0 && pixels.height > 0)) return;
  const Size before = getVisibleSize();
  frameSize_ = pixels;
  const Size after = getVisibleSize();
  // The running screen is laid out again for the new visible area.
  if (running_ && !before.fuzzyEquals(after, 0.01f)) running_->onVisibleSizeChanged(before, after);
}

Size Director::getFrameSize() const {
  if (frameSize_.width > 0) return frameSize_;
  // Not told yet: the drawing target's size, else the design itself.
  if (const Renderer* renderer = Renderer::getCurrent())
    return Size(static_cast<float>(renderer->getOutputWidth()), static_cast<float>(renderer->getOutputHeight()));
  return designSize_;
}

void Director::setDesignResolutionSize(float width, float height) {
  if (width > 0 && height > 0) designSize_ = Size(width, height);
}

Size Director::getDesignResolutionSize() const {
  return designSize_.width > 0 ? designSize_ : getFrameSize();
}

ViewFit Director::getViewFit() const { return fitView(getFrameSize(), getDesignResolutionSize()); }

float Director::getContentScale() const { return getViewFit().scale; }

Size Director::getVisibleSize() const { return getViewFit().visible; }

Vec2 Director::convertToGL(const Vec2& windowPoint) const {
  const ViewFit fit = getViewFit();
  const float bottom = getFrameSize().height - fit.barHeight;
  return {windowPoint.x / fit.scale, (bottom - windowPoint.y) / fit.scale};
}

}  // namespace engine
