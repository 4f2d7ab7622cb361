// The display device behind the main window: chooses the renderer
// (BRACKENFOLD_RENDER), creates and releases the device for the window,
// runs its frames, and captures frames (BRACKENFOLD_CAPTURE).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "gfx/display_host.h"
#include "gfx/error_panel.h"
#include "gfx/frame_capture.h"
#include "gfx/gfx_device.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/png_write.h"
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
    std::string screenshotFolder;  // non-empty: save the next frame there
    // Frames of the devices released before this one in the process:
    // captures go on numbering after them, so a reload or a new window
    // never overwrites an earlier pass's pictures.
    uint64_t framesBefore = 0;
    uint64_t frameLimit = 0;       // frames the run should last, 0: no limit
};

HostState& State() {
    static HostState s;
    return s;
}

bool FellBackToHeadless() {
    const char* want = std::getenv("BRACKENFOLD_VIDEO");
    return platform::VideoIsHeadless() && !(want && std::strcmp(want, "headless") == 0);
}

// The frame just drawn, into the screenshot folder under a name not yet
// taken.
void ScreenshotWrite(HostState& s, RenderBackend& b) {
    std::string folder = s.screenshotFolder;
    s.screenshotFolder.clear();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<uint32_t> px;
    if (!b.FrameRead(px) || px.size() != size_t(kScreenW) * kScreenH) {
        std::fprintf(stderr, "brackenfold: screenshot failed: the frame cannot be read\n");
        return;
    }
    const long long now = static_cast<long long>(std::time(nullptr));
    std::string path;
    for (int n = 1; n < 1000; ++n) {
        path = folder + ScreenshotFileName(now, n);
        if (!std::filesystem::exists(path, ec)) break;
    }
    std::string why;
    if (!PngWrite(path, px.data(), kScreenW, kScreenH, &why)) {
        std::fprintf(stderr, "brackenfold: screenshot failed: %s\n", why.c_str());
        return;
    }
    std::fprintf(stderr, "brackenfold: screenshot saved to %s\n", path.c_str());
}

}  // namespace

std::string ScreenshotFileName(long long epochSeconds, int n) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char name[64];
    std::strftime(name, sizeof name, "Screenshot-%Y-%m-%d_%H-%M-%S", &tm);
    std::string out = name;
    if (n > 1) out += "-" + std::to_string(n);
    return out + ".png";
}

bool ScreenshotRequest(const std::string& folder) {
    if (!Device().Exists()) return false;
    State().screenshotFolder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    return true;
}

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

bool GlRendererIsSoftware(const char* renderer) {
    if (!renderer) return false;
    std::string name(renderer);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (name.find(soft) != std::string::npos) return true;
    }
    return false;
}

const char* RendererName() {
    RenderBackend* b = Device().Backend();
    return b ? b->Name() : nullptr;
}

bool GfxWindowWantsOpenGL() { return RenderChosen() == RenderChoice::kGl; }

bool GfxDeviceCreate(platform::Window& window, bool fullScreen, uint32_t colorDepth, bool linearFilter,
                     bool placeWindow) {
    HostState& s = State();
    s.frameLimit = 0;
    std::unique_ptr<RenderBackend> backend;
    if (RenderChosen() == RenderChoice::kGl) {
        const bool headless = platform::VideoIsHeadless();
        std::unique_ptr<platform::GlContext> context =
            headless ? platform::GlContextCreateOffscreen() : platform::GlContextCreate(window);
        // A window left to the default renderer whose OpenGL is a software
        // rasterizer (a machine without a GPU driver, a VM, Xvfb) draws
        // with the software renderer: the same pixels at a fraction of the
        // CPU. BRACKENFOLD_RENDER=gl keeps OpenGL.
        const char* named = std::getenv("BRACKENFOLD_RENDER");
        const bool useSoft = context && !headless && !(named && std::strcmp(named, "gl") == 0) &&
                             GlRendererIsSoftware(context->Renderer());
        if (useSoft) {
            context.reset();
        } else {
            backend = gl::GlBackendCreate(std::move(context));
            if (!backend) std::fprintf(stderr, "brackenfold: OpenGL is not available; drawing with the software renderer\n");
        }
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
        s.frameLimit = 600;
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
    d.FrameHookSet([cap, &d, &s](RenderBackend& b) {
        cap->OnFrame(b, s.framesBefore + d.FrameCount());
        if (!s.screenshotFolder.empty()) ScreenshotWrite(s, b);
    });
    return ok;
}

void GfxDeviceRelease() {
    HostState& s = State();
    GfxDevice& d = Device();
    if (s.capture && d.Backend() && d.FrameCount()) s.capture->OnRelease(*d.Backend(), s.framesBefore + d.FrameCount());
    s.framesBefore += d.FrameCount();
    d.FrameHookSet(nullptr);
    s.screenshotFolder.clear();
    ErrorPanelRelease();
    d.Release();
    s.window.window = nullptr;
    s.capture.reset();
    s.presenter.reset();
}

void GfxFrameBegin() { Device().FrameBegin(); }
void GfxFrameEnd() { Device().FrameEnd(); }

void GfxModeSwitch(bool fullScreen, uint32_t depth) { Device().ModeSwitch(fullScreen, depth); }

uint64_t GfxFrameLimitWanted() { return State().frameLimit; }

}  // namespace gfx
