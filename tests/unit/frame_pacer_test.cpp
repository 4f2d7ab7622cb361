// The frame pacer's decisions: when it starts waiting out refresh periods
// itself and when it leaves that to presents that wait again.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/frame_pacer.h"

namespace {

// Long enough that a busy machine does not make instant presents look
// slow; short enough for the test's own waits.
constexpr int64_t kPeriod = 20000000;

TEST(FramePacer, PresentsThatDoNotWaitArePacedAfterEightFrames) {
    platform::FramePacer pacer;
    // The first present only starts the clock: intervals need two.
    pacer.AfterPresent(platform::PerfCounter(), kPeriod);
    for (int i = 0; i < platform::FramePacer::kFramesToDecide - 1; ++i) {
        pacer.AfterPresent(platform::PerfCounter(), kPeriod);
        EXPECT_FALSE(pacer.Pacing()) << i;
    }
    pacer.AfterPresent(platform::PerfCounter(), kPeriod);
    EXPECT_TRUE(pacer.Pacing());
    // Paced frames are a refresh period apart.
    const int64_t start = platform::PerfCounter();
    for (int i = 0; i < 5; ++i) pacer.AfterPresent(platform::PerfCounter(), kPeriod);
    EXPECT_GE(platform::PerfCounter() - start, 4 * kPeriod);
    // Presents that wait (here: each began a period ago) hand pacing back.
    for (int i = 0; i < platform::FramePacer::kFramesToDecide; ++i) {
        EXPECT_TRUE(pacer.Pacing()) << i;
        pacer.AfterPresent(platform::PerfCounter() - kPeriod, kPeriod);
    }
    EXPECT_FALSE(pacer.Pacing());
}

TEST(FramePacer, SlowFramesAreNeverPacedAndAPacerForSurfacesAlwaysIs) {
    platform::FramePacer waiting;
    // Frames a whole period apart: the present (or the game) already keeps
    // the pace.
    for (int i = 0; i < 2 * platform::FramePacer::kFramesToDecide; ++i) {
        const int64_t start = platform::PerfCounter();
        while (platform::PerfCounter() - start < kPeriod) {
        }
        waiting.AfterPresent(platform::PerfCounter(), kPeriod);
    }
    EXPECT_FALSE(waiting.Pacing());
    platform::FramePacer always(true);
    EXPECT_TRUE(always.Pacing());
    EXPECT_EQ(platform::RefreshPeriodNs(0), 1000000000 / 60);
    EXPECT_EQ(platform::RefreshPeriodNs(144), 1000000000 / 144);
    EXPECT_EQ(platform::RefreshPeriodNs(5000), 1000000000 / 60);
}

}  // namespace
