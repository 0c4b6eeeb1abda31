// GetCurTime: the battle's millisecond clock for cool-downs and buff
// bookkeeping. It runs on the game clock's monotonic milliseconds, held in a
// double so that neither the epoch nor a long session loses precision.
#pragma once

// Milliseconds since the game clock started (fixed clocks start at 0).
double GetCurTime();
