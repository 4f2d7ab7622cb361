// The configuration dialog's display test: an engine window covering the
// screen, the display device made for it with fixed parameters, and the
// "GfxTest" page shown until 7 seconds have passed or the player presses a
// key or a mouse button or asks the window to close. No script is involved.
#include <memory>

#include "app/config_dialog.h"
#include "app/host_devices.h"
#include "app/main_window.h"
#include "gfx/display_host.h"
#include "gfx/page.h"
#include "gfx/page_draw.h"
#include "platform/clock.h"
#include "platform/video.h"

namespace app {

namespace {

constexpr int32_t kTestMs = 7000;
constexpr int kIdleWaitMs = 10;  // between frames, so the test does not spin

bool EndsTheTest(const platform::WindowMessage& m) {
    using platform::MessageType;
    return m.type == MessageType::kKeyDown || m.type == MessageType::kSysKeyDown ||
           m.type == MessageType::kButtonDown || m.type == MessageType::kClose;
}

void ShowPage(platform::VideoBackend& video, gfx::Page& page) {
    // Real time, not the video backend's frame clock: the countdown must end
    // even where that clock stands still.
    int32_t countdown = kTestMs;
    uint32_t last = platform::TickMs();
    for (;;) {
        platform::WindowMessage m;
        bool ended = false;
        while (video.PollMessage(&m)) ended = ended || EndsTheTest(m);
        if (ended) return;
        const uint32_t now = platform::TickMs();
        countdown -= int32_t(now - last);
        last = now;
        if (countdown < 0) return;
        gfx::GfxFrameBegin();
        const float l = float(kClientWidth - int32_t(page.Width())) / 2;
        const float t = float(kClientHeight - int32_t(page.Height())) / 2;
        gfx::ImageRectDraw(page, l, t, l + float(page.Width()), t + float(page.Height()), 0, 0,
                           page.DefaultMode(), gfx::kDefaultColor);
        gfx::GfxFrameEnd();
        video.WaitMessage(kIdleWaitMs);
    }
}

}  // namespace

bool DisplayTestRun(uint32_t depth, bool accel) {
    (void)depth;
    (void)accel;
    platform::VideoBackend& video = platform::Video();
    platform::DisplayMode desktop;
    const bool readable = video.DesktopMode(&desktop) && desktop.width > 0 && desktop.height > 0;
    platform::WindowDesc desc;
    desc.title = "Gfx test window";
    desc.className = "GfxTestWndClass";
    desc.width = readable ? desktop.width : kClientWidth;
    desc.height = readable ? desktop.height : kClientHeight;
    desc.fullScreen = true;
    desc.openGL = gfx::GfxWindowWantsOpenGL();
    desc.logicalWidth = kClientWidth;
    desc.logicalHeight = kClientHeight;
    // Nothing is queued for the window yet: the game's window took its
    // messages with it, and the dialog's own events never pass through here.
    std::unique_ptr<platform::Window> window = video.CreateWindow(desc);
    if (!window) return false;
    window->Raise();

    bool ok = GfxDeviceCreate(*window, false, 0, true, false);
    if (ok) {
        gfx::Page page;  // released before the device that holds its textures
        ok = gfx::PageLoad(page, "GfxTest", gfx::PageLoadOptions{});
        if (ok) ShowPage(video, page);
    }
    gfx::GfxDeviceRelease();
    window->Show(false);
    window.reset();
    // Messages queued for the test window die with it.
    video.DiscardMessages();
    return ok;
}

}  // namespace app
