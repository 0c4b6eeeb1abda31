// AutoreleasePool and PoolManager.
#include "engine/base/AutoreleasePool.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool::AutoreleasePool() { PoolManager::getInstance().push(this); }

AutoreleasePool::AutoreleasePool(FramePoolTag) : scoped_(false) {}

AutoreleasePool::~AutoreleasePool() {
  // A scoped pool must not take anything with it: drain until empty, since a
  // destructor may autorelease new objects into this (still current) pool.
  while (!objects_.empty()) clear();
  if (scoped_) PoolManager::getInstance().pop(this);
}

void AutoreleasePool::addObject(Ref* object) {
  WF_ASSERT(object != nullptr, "autorelease of a null object");
  if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
  WF_ASSERT(!clearing_, "AutoreleasePool::clear() re-entered");
  if (clearing_) return;
  clearing_ = true;
  std::vector<Ref*> held;
  held.swap(objects_);
  for (Ref* object : held) object->release();
  clearing_ = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

PoolManager& PoolManager::getInstance() {
  // Never destroyed: objects left in the frame pool at exit may reach into
  // other engine singletons, whose destruction order we cannot control.
  static PoolManager* instance = new PoolManager();
  return *instance;
}

PoolManager::PoolManager() {
  pools_.push_back(new AutoreleasePool(AutoreleasePool::FramePoolTag{}));
}

void PoolManager::push(AutoreleasePool* pool) { pools_.push_back(pool); }

void PoolManager::pop(AutoreleasePool* pool) {
  WF_ASSERT(pools_.size() > 1 && pools_.back() == pool, "scoped autorelease pools must be destroyed in reverse order");
  auto it = std::find(pools_.begin() + 1, pools_.end(), pool);
  if (it != pools_.end()) pools_.erase(it);
}

void drainCurrentPool() { PoolManager::getInstance().getCurrentPool().clear(); }

}  // namespace engine
