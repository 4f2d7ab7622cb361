// The display device behind the main window: chooses the renderer
// (BRACKENFOLD_RENDER), creates and releases the device for the window,
// runs its frames, and captures frames (BRACKENFOLD_CAPTURE).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/cycle.h"
#include "app/device_hooks.h"
#include "gfx/display_host.h"
#include "gfx/frame_capture.h"
#include "gfx/gfx_device.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/soft/soft_backend.h"
#include "platform/gl_context.h"
#include "platform/video.h"

namespace gfx {

namespace {

// The window as the device sees it: the desktop's size, and the mode the
// device places it in.
class MainWindowAdapter final : public DisplayWindow {
public:
    platform::Window* window = nullptr;

    bool ScreenSize(uint32_t* w, uint32_t* h) override {
        platform::DisplayMode m;
        if (!platform::Video().DesktopMode(&m) || m.width <= 0 || m.height <= 0) return false;
        *w = uint32_t(m.width);
        *h = uint32_t(m.height);
        return true;
    }
    void Place(bool fullScreen) override {
        if (window) window->SetFullScreen(fullScreen);
    }
};

struct HostState {
    MainWindowAdapter window;
    std::unique_ptr<FrameCapture> capture;
    std::unique_ptr<platform::FramePresenter> presenter;
};

HostState& State() {
    static HostState s;
    return s;
}

bool FellBackToHeadless() {
    const char* want = std::getenv("BRACKENFOLD_VIDEO");
    return platform::VideoIsHeadless() && !(want && std::strcmp(want, "headless") == 0);
}

}  // namespace

RenderChoice RenderChosen() {
    const char* want = std::getenv("BRACKENFOLD_RENDER");
    // Without a window the software renderer is the default; OpenGL draws
    // offscreen only when asked for by name.
    if (platform::VideoIsHeadless()) {
        return want && std::strcmp(want, "gl") == 0 ? RenderChoice::kGl : RenderChoice::kSoft;
    }
    if (want && std::strcmp(want, "soft") == 0) return RenderChoice::kSoft;
    if (want && *want && std::strcmp(want, "gl") != 0) {
        static bool said = false;
        if (!said) {
            std::fprintf(stderr, "brackenfold: BRACKENFOLD_RENDER=%s is not \"gl\" or \"soft\"; using gl\n", want);
            said = true;
        }
    }
    return RenderChoice::kGl;
}

const char* RendererName() {
    RenderBackend* b = Device().Backend();
    return b ? b->Name() : nullptr;
}

}  // namespace gfx

namespace app {

bool GfxWindowWantsOpenGL() { return gfx::RenderChosen() == gfx::RenderChoice::kGl; }

bool GfxDeviceCreate(platform::Window& window, bool fullScreen, uint32_t colorDepth, bool linearFilter,
                     bool placeWindow) {
    using namespace gfx;
    HostState& s = State();
    std::unique_ptr<RenderBackend> backend;
    if (RenderChosen() == RenderChoice::kGl) {
        backend = gl::GlBackendCreate(platform::VideoIsHeadless() ? platform::GlContextCreateOffscreen()
                                                                  : platform::GlContextCreate(window));
        if (!backend) std::fprintf(stderr, "brackenfold: OpenGL is not available; drawing with the software renderer\n");
    }
    if (!backend) {
        s.presenter = platform::FramePresenterCreate(window);
        platform::FramePresenter* p = s.presenter.get();
        if (p) p->VsyncSet(platform::VsyncWanted());
        backend = soft::SoftBackendCreate(p ? soft::PresentSink([p](const uint32_t* px) {
            p->Present(px, int32_t(kScreenW), int32_t(kScreenH));
        }) : soft::PresentSink());
    }
    s.window.window = &window;
    CaptureConfig cfg = CaptureConfigFromEnv();
    if (cfg.dir.empty() && !std::getenv("BRACKENFOLD_FRAMES") && FellBackToHeadless()) {
        // Nobody can see this run: draw a fixed number of frames and leave
        // a picture of the last one.
        cfg.dir = "captures";
        SetFrameLimit(600);
        std::fprintf(stderr, "brackenfold: no display: running 600 frames, the last one goes to ./captures/\n");
    }
    s.capture = std::make_unique<FrameCapture>(cfg);
    DeviceConfig dc;
    dc.fullScreen = fullScreen;
    dc.depth = colorDepth;
    dc.linearFilter = linearFilter;
    dc.ownsWindowStyle = placeWindow;
    GfxDevice& d = Device();
    const bool ok = d.Create(std::move(backend), &s.window, dc);
    FrameCapture* cap = s.capture.get();
    d.FrameHookSet([cap, &d](RenderBackend& b) { cap->OnFrame(b, d.FrameCount()); });
    return ok;
}

void GfxDeviceRelease() {
    using namespace gfx;
    HostState& s = State();
    GfxDevice& d = Device();
    if (s.capture && d.Backend()) s.capture->OnRelease(*d.Backend(), d.FrameCount());
    d.FrameHookSet(nullptr);
    d.Release();
    s.window.window = nullptr;
    s.capture.reset();
    s.presenter.reset();
}

void GfxFrameBegin() { gfx::Device().FrameBegin(); }
void GfxFrameEnd() { gfx::Device().FrameEnd(); }

void GfxModeSwitch(bool fullScreen, uint32_t depth) { gfx::Device().ModeSwitch(fullScreen, depth); }

}  // namespace app
