// OpenGL contexts through SDL2, and software frames shown in SDL windows.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/frame_pacer.h"
#include "platform/gl_context.h"
#include "platform/video.h"

namespace platform {

namespace {

void RequestCoreProfile() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// The refresh rate of the display showing `w`, 0 when unknown.
int RefreshHz(SDL_Window* w) {
    SDL_DisplayMode mode;
    return SDL_GetWindowDisplayMode(w, &mode) == 0 ? mode.refresh_rate : 0;
}

class SdlGlContext final : public GlContext {
public:
    SdlGlContext(SDL_Window* w, SDL_GLContext c, bool ownsWindow, bool ownsVideo)
        : window_(w), context_(c), ownsWindow_(ownsWindow), ownsVideo_(ownsVideo) {}
    void VsyncSet(bool on) override {
        // The offscreen context's hidden window is never shown.
        if (ownsWindow_) return;
        if (!on || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(on ? 1 : 0);
        vsync_ = on;
    }
    ~SdlGlContext() override {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        if (ownsWindow_) SDL_DestroyWindow(window_);
        if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void* ProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }
    void DrawableSize(int32_t* w, int32_t* h) override {
        int iw = 0, ih = 0;
        SDL_GL_GetDrawableSize(window_, &iw, &ih);
        *w = iw;
        *h = ih;
    }
    // Vsync asked for is not always vsync had (Xvfb, some drivers, remote
    // desktops): the pacer notices swaps that do not wait.
    void Swap() override {
        const int64_t start = PerfCounter();
        SDL_GL_SwapWindow(window_);
        if (vsync_) pacer_.AfterPresent(start, RefreshPeriodNs(RefreshHz(window_)));
    }
    bool Shown() const override { return !ownsWindow_; }
    const char* Renderer() override {
        using GetString = const unsigned char* (*)(unsigned);
        auto fn = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned kRenderer = 0x1F01;
        const unsigned char* s = fn ? fn(kRenderer) : nullptr;
        return s ? reinterpret_cast<const char*>(s) : "unknown";
    }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
    bool ownsWindow_;
    bool ownsVideo_;
    bool vsync_ = false;
    FramePacer pacer_;
};

std::unique_ptr<GlContext> MakeFor(SDL_Window* w, bool ownsWindow, bool ownsVideo) {
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        std::fprintf(stderr, "brackenfold: no OpenGL 3.3 context: %s\n", SDL_GetError());
        if (ownsWindow) SDL_DestroyWindow(w);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    return std::make_unique<SdlGlContext>(w, c, ownsWindow, ownsVideo);
}

}  // namespace

std::unique_ptr<GlContext> GlContextCreate(Window& window) {
    SDL_Window* w = static_cast<SDL_Window*>(window.NativeHandle());
    if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL)) return nullptr;
    RequestCoreProfile();
    return MakeFor(w, false, false);
}

std::unique_ptr<GlContext> GlContextCreateOffscreen() {
    // SDL's video (and with it the GL driver) stays up once started here:
    // unloading the driver on every context would cost its start-up again
    // and leave its internal allocations unaccounted for.
    const bool ownsVideo = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* d = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        if (!std::getenv("SDL_VIDEODRIVER") && !(d && *d) && !(wl && *wl)) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "brackenfold: SDL video cannot start: %s\n", SDL_GetError());
            return nullptr;
        }
    }
    // Holds one reference to the GL library so that it stays loaded when
    // the last context's window goes away.
    static const bool libraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)libraryHeld;
    RequestCoreProfile();
    SDL_Window* w = SDL_CreateWindow("brackenfold offscreen", 0, 0, 800, 600,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        std::fprintf(stderr, "brackenfold: no window for an OpenGL context: %s\n", SDL_GetError());
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return MakeFor(w, true, ownsVideo);
}

namespace {

class SdlFramePresenter final : public FramePresenter {
public:
    explicit SdlFramePresenter(SDL_Window* w) : window_(w) {}
    void VsyncSet(bool on) override {
        paced_ = on;
        pacer_ = FramePacer(true);
    }
    ~SdlFramePresenter() override {
        if (frame_) SDL_FreeSurface(frame_);
    }
    void Present(const uint32_t* pixels, int32_t width, int32_t height) override {
        SDL_Surface* dst = SDL_GetWindowSurface(window_);
        if (!dst) return;
        if (!frame_ || frame_->w != width || frame_->h != height) {
            if (frame_) SDL_FreeSurface(frame_);
            frame_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!frame_) return;
        }
        SDL_LockSurface(frame_);
        for (int32_t y = 0; y < height; ++y) {
            SDL_memcpy(static_cast<uint8_t*>(frame_->pixels) + size_t(y) * frame_->pitch,
                       pixels + size_t(y) * width, size_t(width) * 4);
        }
        SDL_UnlockSurface(frame_);
        const Letterbox b = FrameLetterbox(dst->w, dst->h, width, height);
        SDL_FillRect(dst, nullptr, SDL_MapRGB(dst->format, 0, 0, 0));
        SDL_Rect r{b.x, b.y, b.width, b.height};
        if (b.width == width && b.height == height) {
            SDL_BlitSurface(frame_, nullptr, dst, &r);
        } else {
            SDL_BlitScaled(frame_, nullptr, dst, &r);
        }
        SDL_UpdateWindowSurface(window_);
        // The window's surface has no vsync of its own: every frame waits
        // out the rest of the refresh period.
        if (paced_) pacer_.Frame(RefreshPeriodNs(RefreshHz(window_)));
    }

private:
    SDL_Window* window_;
    SDL_Surface* frame_ = nullptr;
    bool paced_ = false;
    FramePacer pacer_{true};
};

}  // namespace

std::unique_ptr<FramePresenter> FramePresenterCreate(Window& window) {
    SDL_Window* w = static_cast<SDL_Window*>(window.NativeHandle());
    if (!w) return nullptr;
    return std::make_unique<SdlFramePresenter>(w);
}

}  // namespace platform
