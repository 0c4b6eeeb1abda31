// DelayTime.
#include "engine/action/DelayTime.h"

#include "engine/base/CreateFunc.h"

namespace engine {

// Builds and clones an action that is described by its duration alone.
DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }

DelayTime* DelayTime::clone() const { return create(duration_); }

}  // namespace engine
