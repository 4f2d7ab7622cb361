#include "platform/clock.h"

#include <time.h>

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

}  // namespace platform
