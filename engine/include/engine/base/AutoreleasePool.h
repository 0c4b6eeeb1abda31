// AutoreleasePool and PoolManager: deferred release of the references that
// create() functions hand out. There is always a current pool: the manager's
// frame pool, or the innermost scoped AutoreleasePool on the stack.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
 public:
  // A scoped pool: becomes the current pool until it is destroyed, and then
  // releases everything it still holds. Scoped pools must nest (LIFO).
  AutoreleasePool();
  ~AutoreleasePool();
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

  // Takes over one reference of `object`; an object added twice is released twice.
  void addObject(Ref* object);
  // Releases each held object once. Objects autoreleased while the pool is
  // being cleared (by destructors) stay for the next clear.
  void clear();
  bool contains(const Ref* object) const;
  std::size_t size() const { return objects_.size(); }
  bool isClearing() const { return clearing_; }

 private:
  friend class PoolManager;
  struct FramePoolTag {};
  explicit AutoreleasePool(FramePoolTag);

  std::vector<Ref*> objects_;
  bool clearing_ = false;
  bool scoped_ = true;
};

// The stack of pools. Main thread only.
class PoolManager {
 public:
  static PoolManager& getInstance();

  AutoreleasePool& getCurrentPool() const { return *pools_.back(); }
  // The bottom pool, drained once per frame by the frame loop.
  AutoreleasePool& getFramePool() const { return *pools_.front(); }
  std::size_t getPoolCount() const { return pools_.size(); }

 private:
  friend class AutoreleasePool;
  PoolManager();
  void push(AutoreleasePool* pool);
  void pop(AutoreleasePool* pool);

  std::vector<AutoreleasePool*> pools_;
};

// Releases the objects of the current pool once (the per-frame drain).
void drainCurrentPool();

}  // namespace engine
