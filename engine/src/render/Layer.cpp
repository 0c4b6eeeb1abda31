// Layer: a full-screen, origin-placed node that can take touches and the back key.
#include "engine/render/Layer.h"

#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/ScreenArea.h"

namespace engine {

Layer::Layer() {
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

// The key listener captures this, so it must not outlive the layer, even one destroyed without
// passing through onExit.
Layer::~Layer() { defaultKeyDispatcher().removeListener(this); }

bool Layer::init() {
  setContentSize(screenArea().getVisibleSize());
  return true;
}

void Layer::onEnter() {
  // Registered before the children enter: at equal priority the newest
  // handler goes first, so a dialog's own widgets (children) stay above the
  // dialog's swallowing handler.
  if (touchEnabled_) registerWithTouchDispatcher();
  if (keypadEnabled_) listenForKeys();
  Node::onEnter();
}

void Layer::onExit() {
  // Both registrations are dropped whatever the enabled flags say; the flags themselves stay, so
  // the next onEnter registers the layer again.
  unregisterFromTouchDispatcher();
  defaultKeyDispatcher().removeListener(this);
  Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
  auto& dispatcher = defaultTouchDispatcher();
  // Only the targeted registration is given the swallow flag; in the other mode swallowsTouches_
  // is stored but not passed on.
  if (touchMode_ == TouchMode::OneByOne)
    touchRegistration_.registerTargeted(dispatcher, this, touchPriority_, swallowsTouches_);
  else
    touchRegistration_.registerStandard(dispatcher, this, touchPriority_);
}

void Layer::unregisterFromTouchDispatcher() { touchRegistration_.reset(); }

void Layer::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  // Outside a running scene only the flag changes, and onEnter does the registering later.
  if (!isRunning()) return;
  if (enabled) registerWithTouchDispatcher();
  else unregisterFromTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode) {
  if (mode == touchMode_) return;
  touchMode_ = mode;
  // Mode, priority and swallowing are handed over at registration, so a change on a running layer
  // takes effect by registering anew. The setters for the other two do the same.
  if (touchEnabled_ && isRunning()) {
    unregisterFromTouchDispatcher();
    registerWithTouchDispatcher();
  }
}

void Layer::setTouchPriority(int priority) {
  if (priority == touchPriority_) return;
  touchPriority_ = priority;
  if (touchEnabled_ && isRunning()) {
    unregisterFromTouchDispatcher();
    registerWithTouchDispatcher();
  }
}

void Layer::setSwallowsTouches(bool swallows) {
  if (swallows == swallowsTouches_) return;
  swallowsTouches_ = swallows;
  if (touchEnabled_ && isRunning()) {
    unregisterFromTouchDispatcher();
    registerWithTouchDispatcher();
  }
}

bool Layer::onTouchBegan(Touch*) { return false; }

void Layer::setKeypadEnabled(bool enabled) {
  keypadEnabled_ = enabled;
  updateKeyListener();
}

void Layer::listenForKeys() {
  // The handler answers true for "back" alone, after calling keyBackClicked, and false for other
  // keys.
  defaultKeyDispatcher().addListener(this, [this](const std::string& key) {
    if (key != "back") return false;
    keyBackClicked();
    return true;
  });
}

void Layer::updateKeyListener() {
  // A layer that is not running holds no listener; keypadEnabled_ is remembered and onEnter adds
  // it.
  if (keypadEnabled_ && isRunning()) listenForKeys();
  else defaultKeyDispatcher().removeListener(this);
}

}  // namespace engine
