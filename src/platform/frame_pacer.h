// Frame pacing where presenting does not wait for the display: under an X
// server without vsync (Xvfb, some drivers, remote desktops) a swap returns
// at once and the frame loop would spin a whole core. The pacer notices
// that and waits out the rest of each refresh period itself, sleeping (not
// spinning); where presents wait again it steps back.
#pragma once

#include <cstdint>

namespace platform {

class FramePacer {
public:
    // `always`: every frame is paced (a window surface has no vsync of its
    // own; headless real time has no display at all). Otherwise pacing
    // starts once presents are seen not to wait.
    explicit FramePacer(bool always = false) : always_(always) {}

    // Called right after a present that began at `presentStart` (a
    // PerfCounter reading), for a display refreshing every `periodNs`.
    // Waits when pacing is due.
    void AfterPresent(int64_t presentStart, int64_t periodNs);
    // The same for a frame with no present of its own.
    void Frame(int64_t periodNs);
    bool Pacing() const { return always_ || pacing_; }

    // Frames in a row that tell a state apart: enough to ride over a few
    // odd frames (a window being mapped, a compositor hiccup).
    static constexpr int kFramesToDecide = 8;

private:
    void Wait(int64_t now, int64_t periodNs);

    bool always_;
    bool pacing_ = false;
    int fast_ = 0;     // frames in a row that came sooner than the refresh
    int waited_ = 0;   // paced frames in a row whose present itself waited
    int64_t lastEnd_ = 0;
    int64_t deadline_ = 0;
};

// The refresh period for a display's rate in Hz; 60 Hz when the rate is
// unknown (0) or out of reason.
int64_t RefreshPeriodNs(int hz);

}  // namespace platform
