// The engine's clocks, both read from CLOCK_MONOTONIC so they never jump
// when the wall clock is changed.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, as a 32-bit value that wraps about
// every 49.7 days. Compare such times with the wrapping rules of
// app/wrap_time.h, never with plain < or >.
uint32_t TickMs();

// High-resolution counter for measuring intervals, in ticks of
// PerfFrequency() per second (nanoseconds here).
int64_t PerfCounter();
int64_t PerfFrequency();

// Sleeps for `ms` milliseconds (at least; interrupted sleeps go on).
void SleepMs(uint32_t ms);

// BRACKENFOLD_FRAME_MS: the milliseconds every frame adds to the headless
// frame clock (virtual time), or 0 when time is real. Read once; a value
// that is not a whole number of at least 1 is said on stderr and ignored.
uint32_t VirtualFrameMs();

// The engine's game time in milliseconds: advanced by the frame cycle only,
// read by whatever ages by it (sound voices, the game framework's timers).
// One per process; the host's record names it as its gameTime.
int32_t& GameTimeMs();

}  // namespace platform
