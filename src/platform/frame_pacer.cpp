#include "platform/frame_pacer.h"

#include <cerrno>
#include <ctime>

#include "platform/clock.h"

namespace platform {

namespace {

void SleepUntil(int64_t ns) {
    timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

}  // namespace

int64_t RefreshPeriodNs(int hz) {
    if (hz < 20 || hz > 1000) hz = 60;
    return 1000000000 / hz;
}

void FramePacer::Wait(int64_t now, int64_t periodNs) {
    // A frame that came late starts the count afresh: a slow game is never
    // made to catch up with a burst of frames.
    if (deadline_ == 0 || now >= deadline_ + periodNs) {
        deadline_ = now + periodNs;
        return;
    }
    if (now < deadline_) SleepUntil(deadline_);
    deadline_ += periodNs;
}

void FramePacer::AfterPresent(int64_t presentStart, int64_t periodNs) {
    const int64_t now = PerfCounter();
    const int64_t interval = lastEnd_ ? now - lastEnd_ : periodNs;
    if (!always_) {
        if (!pacing_) {
            fast_ = interval < periodNs * 3 / 4 ? fast_ + 1 : 0;
            if (fast_ >= kFramesToDecide) {
                pacing_ = true;
                waited_ = 0;
                deadline_ = 0;
            }
        } else {
            // A present that itself took half a period waited for the
            // display: vsync is in effect again.
            waited_ = now - presentStart > periodNs / 2 ? waited_ + 1 : 0;
            if (waited_ >= kFramesToDecide) {
                pacing_ = false;
                fast_ = 0;
            }
        }
    }
    if (Pacing()) Wait(now, periodNs);
    lastEnd_ = PerfCounter();
}

void FramePacer::Frame(int64_t periodNs) {
    const int64_t now = PerfCounter();
    AfterPresent(now, periodNs);
}

}  // namespace platform
