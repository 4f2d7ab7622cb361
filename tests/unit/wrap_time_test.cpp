#include <gtest/gtest.h>

#include <cstdint>

#include "app/wrap_time.h"

namespace {

constexpr uint32_t kHalf = 0x80000000u;

TEST(WrapTime, PastAndAfterOnTheWrappingClock) {
    struct Case {
        uint32_t t;
        uint32_t now;
        bool past;
        int32_t since;  // now - t as signed milliseconds
    } cases[] = {
        {1000, 1000, true, 0},
        {1001, 1000, false, -1},
        {999, 1000, true, 1},
        // Across the wrap of the 32-bit clock.
        {0xFFFFFFF0u, 0x10u, true, 32},
        {0x10u, 0xFFFFFFF0u, false, -32},
        {0, 0xFFFFFFFFu, false, -1},
        {0xFFFFFFFFu, 0, true, 1},
        // Exactly half the clock away counts as past in either direction.
        {1000 + kHalf, 1000, true, INT32_MIN},
        {1000, 1000 + kHalf, true, INT32_MIN},
        // Just under half ahead is still to come, just under half behind is past.
        {1000 + kHalf - 1, 1000, false, -INT32_MAX},
        {1000 - (kHalf - 1), 1000, true, INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::TimeIsPast(c.t, c.now), c.past) << c.t << " at " << c.now;
        EXPECT_EQ(app::TimeSince(c.now, c.t), c.since) << c.t << " at " << c.now;
        // After is the opposite of past, except for the tie at half the clock,
        // where neither time is after the other.
        bool tie = static_cast<uint32_t>(c.t - c.now) == kHalf;
        EXPECT_EQ(app::TimeIsAfter(c.t, c.now), !c.past && !tie) << c.t << " at " << c.now;
    }
}

TEST(WrapTime, StepAcrossTheClockWrapIsSmallAndPositive) {
    struct Case {
        uint32_t last;
        uint32_t now;
        uint32_t step;
    } cases[] = {
        {100, 116, 16},
        {0xFFFFFFF8u, 8, 16},
        {0xFFFFFFFFu, 0, 1},
        {5, 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(app::TickStep(c.now, c.last), c.step) << c.last;
}

}  // namespace
