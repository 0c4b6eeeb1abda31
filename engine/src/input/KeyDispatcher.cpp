// Logical key dispatch, newest listener first.
#include "engine/input/KeyDispatcher.h"

#include <algorithm>

namespace engine {

void KeyDispatcher::addListener(const void* owner, Listener listener) {
  removeListener(owner);
  listeners_.push_back({owner, std::move(listener)});
}

void KeyDispatcher::removeListener(const void* owner) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [owner](const Entry& e) { return e.owner == owner; }),
                   listeners_.end());
}

bool KeyDispatcher::dispatch(const std::string& key) {
  // A copy: a listener may remove itself or others while handling the key.
  const auto snapshot = listeners_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                        [&](const Entry& e) { return e.owner == it->owner; });
    if (stillThere && it->listener(key)) return true;
  }
  return false;
}

KeyDispatcher& defaultKeyDispatcher() {
  static KeyDispatcher dispatcher;
  return dispatcher;
}

}  // namespace engine
