// The battle's millisecond clock.
#include "logic/GameTime.h"

#include "engine/base/Clock.h"

double GetCurTime() { return engine::Clock::monotonicMs(); }
