// Ref: reference counting and the hand-over to the autorelease pool.
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
  WF_ASSERT(referenceCount_ > 0, "retain() on an object that is being destroyed");
  ++referenceCount_;
}

void Ref::release() {
  WF_ASSERT(referenceCount_ > 0, "release() on an object without references");
  if (referenceCount_ == 0) return;
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  PoolManager::getInstance().getCurrentPool().addObject(this);
  return this;
}

}  // namespace engine
