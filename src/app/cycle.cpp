#include "app/cycle.h"

#include <cstdio>
#include <cstdlib>

#include "app/app_host.h"
#include "app/dev_loop.h"
#include "app/host.h"
#include "app/main_window.h"
#include "gfx/display_host.h"
#include "platform/end_requests.h"
#include "platform/pad_device.h"
#include "platform/video.h"
#include "services/evlog.h"
#include "sound/snd_device.h"

namespace app {

namespace {

uint64_t g_framesRun = 0;

uint64_t& FrameLimit() {
    static uint64_t limit = [] {
        const char* v = std::getenv("BRACKENFOLD_FRAMES");
        return v && *v ? std::strtoull(v, nullptr, 10) : 0ull;
    }();
    return limit;
}

}  // namespace

bool EndRequested() { return platform::MappingLost() || platform::TerminationSignal() != 0; }

int EndRequestStatus() {
    if (const char* lost = platform::MappingLost()) {
        std::fprintf(stderr, "brackenfold: the storage \"%s\" was cut short on disk while the game ran; the game ends\n",
                     lost);
        return kExitNoContent;
    }
    if (const int sig = platform::TerminationSignal()) {
        std::fprintf(stderr, "brackenfold: %s received; the game ends\n", platform::TerminationSignalName());
        return 128 + sig;
    }
    return 0;
}

uint64_t FramesRun() { return g_framesRun; }
void SetFrameLimit(uint64_t frames) { FrameLimit() = frames; }

void FrameStep(uint32_t step, CycleHandlers& handlers) {
    AppHost& h = Host();
    platform::VideoBackend& video = platform::Video();
    const bool active = h.flags & kFlagWindowActive;
    if (!(h.flags & kFlagMinimized)) {
        if (!active) step = 0;
        h.gameTime = static_cast<int32_t>(static_cast<uint32_t>(h.gameTime) + step);
        h.frameTime = static_cast<int32_t>(step);

        handlers.ClearPendingError();
        input::PadSet& pads = input::ThePads();
        pads.Poll(platform::Pads(), &handlers);
        input::JoystickPollWithPads(&h.joystick, video.Joystick(), pads, &handlers);
        handlers.Update(h.frameTime);

        gfx::GfxFrameBegin();
        handlers.ClearPendingError();
        handlers.Render();
        DevFrameOverlay();
        svc::TheEventLog().Frame(h.gameTime);
        gfx::GfxFrameEnd();
    }
    ++g_framesRun;
    DevPoll();
    if (FrameLimit() && g_framesRun >= FrameLimit()) h.flags &= ~kFlagCycleRunning;
    if (EndRequested()) h.flags &= ~kFlagCycleRunning;
    // A stopped cycle ends without waiting for the user.
    if (!active && (h.flags & kFlagCycleRunning)) WaitForMessage();
}

void RunFrameLoop(CycleHandlers& handlers) {
    AppHost& h = Host();
    platform::VideoBackend& video = platform::Video();
    h.flags |= kFlagCycleRunning | kFlagDropQueuedClose;
    h.lastTick = video.TimeMs();
    if (FrameLimit() && g_framesRun >= FrameLimit()) h.flags &= ~kFlagCycleRunning;
    // A reload asked for ends every cycle until the pass is over, and so
    // does a request to end the process.
    if (DevReloadPending() || EndRequested()) h.flags &= ~kFlagCycleRunning;
    for (;;) {
        platform::WindowMessage msg;
        // Messages are taken only while the cycle runs; one that arrives
        // after the cycle stopped stays queued for the next cycle, so no
        // key release or deactivation is lost between cycles.
        if ((h.flags & kFlagCycleRunning) && PeekMessage(&msg)) {
            RemoveMessage();
            // A close request queued before the cycle started is dropped.
            if ((h.flags & kFlagDropQueuedClose) && msg.type == platform::MessageType::kClose) continue;
            DispatchMessage(msg, &handlers);
            continue;
        }
        h.flags &= ~kFlagDropQueuedClose;
        if (!(h.flags & kFlagCycleRunning)) break;
        video.Yield();
        const uint32_t now = video.TimeMs();
        const uint32_t step = now - h.lastTick;  // unsigned: right across the clock's wrap
        h.lastTick = now;
        // Sound first: one started in this frame begins at the sample of
        // this frame's time.
        snd::SndTimeAdvance(step);
        FrameStep(step, handlers);
    }
}

}  // namespace app
