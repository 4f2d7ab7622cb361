/*
 * Gives time from the monotonic clock: TickMs in milliseconds cut to 32 bits, PerfCounter in
 * nanoseconds with PerfFrequency one billion, SleepMs sleeping the full time, VirtualFrameMs a
 * fixed frame length read once from the environment (0 meaning real time), and GameTimeMs one
 * shared counter by reference.
 */
#include "platform/clock.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
constexpr int64_t kNsPerSecond = 1000000000;

int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}
}  // namespace

uint32_t TickMs() {
    // Truncation to 32 bits is the wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(MonotonicNs() / 1000000));
}

int64_t PerfCounter() { return MonotonicNs(); }

int64_t PerfFrequency() { return kNsPerSecond; }

namespace {
void SleepNs(int64_t ns) {
    timespec ts{static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
    // When a signal interrupts nanosleep it stores the time left in ts, so the loop sleeps only
    // the remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}
}  // namespace

void SleepMs(uint32_t ms) { SleepNs(static_cast<int64_t>(ms) * 1000000); }

uint32_t VirtualFrameMs() {
    static const uint32_t ms = [] {
        const char* v = std::getenv("BRACKENFOLD_FRAME_MS");
        if (!v || !*v) return 0u;
        char* end = nullptr;
        const unsigned long n = std::strtoul(v, &end, 10);
        // strtoul accepts a sign, so signs are refused separately: "16" gives 16, while "16ms",
        // "0", "+16" and "60001" leave time real.
        if (*end || n < 1 || n > 60000 || *v == '-' || *v == '+') {
            std::fprintf(stderr, "brackenfold: BRACKENFOLD_FRAME_MS=%s is not a whole number of "
                                 "milliseconds from 1 to 60000; time stays real\n", v);
            return 0u;
        }
        return static_cast<uint32_t>(n);
    }();
    return ms;
}

int32_t& GameTimeMs() {
    static int32_t ms = 0;
    return ms;
}

}  // namespace platform
