// KeyDispatcher: the few keys the game listens to, by logical name. The
// window turns raw keys into names in one place (Escape -> "back", the
// stand-in for a phone's back key); listeners added later hear keys first and
// may consume them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class KeyDispatcher {
 public:
  // Returns true when it consumed the key.
  using Listener = std::function<bool(const std::string& key)>;

  // A listener is named by an owner pointer so it can be removed again.
  void addListener(const void* owner, Listener listener);
  void removeListener(const void* owner);
  // Offers `key` to the listeners, newest first, until one consumes it.
  bool dispatch(const std::string& key);

 private:
  struct Entry {
    const void* owner;
    Listener listener;
  };
  std::vector<Entry> listeners_;
};

KeyDispatcher& defaultKeyDispatcher();

}  // namespace engine
