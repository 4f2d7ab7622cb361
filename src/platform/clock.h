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

}  // namespace platform
