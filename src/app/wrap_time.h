// Times on the engine's 32-bit millisecond clocks wrap, so they are compared
// by distance instead of by value: a time a is after a time b when going
// forward from b to a is shorter than going forward from a to b (both
// distances taken modulo 2^32). Two times exactly 2^31 apart count as not
// after each other, so each is past when seen from the other.
#pragma once

#include <cstdint>

namespace app {

constexpr bool TimeIsAfter(uint32_t a, uint32_t b) {
    return static_cast<uint32_t>(a - b) < static_cast<uint32_t>(b - a);
}

// True when `t` is not after `now`: the moment has come or has gone.
constexpr bool TimeIsPast(uint32_t t, uint32_t now) { return !TimeIsAfter(t, now); }

// Signed milliseconds from `t` to `now`; negative when `t` lies ahead.
constexpr int32_t TimeSince(uint32_t now, uint32_t t) {
    return static_cast<int32_t>(static_cast<uint32_t>(now - t));
}

// Milliseconds from one clock reading to a later one, right across a wrap.
constexpr uint32_t TickStep(uint32_t now, uint32_t last) { return now - last; }

}  // namespace app
