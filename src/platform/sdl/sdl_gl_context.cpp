// OpenGL contexts through SDL2, and software frames shown in SDL windows.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/frame_pacer.h"
#include "platform/gl_context.h"
#include "platform/sdl/sdl_video.h"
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

// The rows of a frame that changed since the last present, gathered into a
// few rectangles of the window: runs of changed rows, each as wide as the
// changes in it. Sending only these keeps an almost still frame cheap for
// both the game and the display server.
class DirtyRects {
public:
    static constexpr int kMax = 32;
    void Row(int32_t y, int32_t x0, int32_t x1) {
        if (n_ > 0 && open_ && rects_[n_ - 1].y + rects_[n_ - 1].h == y) {
            SDL_Rect& r = rects_[n_ - 1];
            const int32_t l = std::min<int32_t>(r.x, x0), rt = std::max<int32_t>(r.x + r.w, x1);
            r.x = l;
            r.w = rt - l;
            ++r.h;
            return;
        }
        if (n_ == kMax) {
            // Too many runs: the last one grows over the rows between.
            SDL_Rect& r = rects_[n_ - 1];
            const int32_t l = std::min<int32_t>(r.x, x0), rt = std::max<int32_t>(r.x + r.w, x1);
            r.x = l;
            r.w = rt - l;
            r.h = y + 1 - r.y;
            open_ = true;
            return;
        }
        rects_[n_++] = SDL_Rect{x0, y, x1 - x0, 1};
        open_ = true;
    }
    void RowSame() { open_ = false; }
    const SDL_Rect* Rects() const { return rects_; }
    int Count() const { return n_; }

private:
    SDL_Rect rects_[kMax];
    int n_ = 0;
    bool open_ = false;
};

// Copies one frame row into the window's row where it differs, and returns
// the changed span [x0, x1) (x0 == x1: unchanged). `opaque`: the window's
// pixels keep an alpha byte, which must read as opaque.
template <bool opaque>
void RowUpdate(const uint32_t* src, uint32_t* dst, int32_t width, int32_t* x0, int32_t* x1) {
    int32_t first = 0;
    if constexpr (opaque) {
        while (first < width && dst[first] == (src[first] | 0xFF000000u)) ++first;
    } else {
        while (first < width && dst[first] == src[first]) ++first;
    }
    *x0 = *x1 = first;
    if (first == width) return;
    int32_t last = width;
    if constexpr (opaque) {
        while (dst[last - 1] == (src[last - 1] | 0xFF000000u)) --last;
        for (int32_t x = first; x < last; ++x) dst[x] = src[x] | 0xFF000000u;
    } else {
        while (dst[last - 1] == src[last - 1]) --last;
        std::memcpy(dst + first, src + first, size_t(last - first) * 4);
    }
    *x1 = last;
}

class SdlFramePresenter final : public FramePresenter {
public:
    // The window surface is shown through the system's own window buffer,
    // not an OpenGL texture: SdlVideo asks SDL for that when video starts.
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
        const Letterbox b = FrameLetterbox(dst->w, dst->h, width, height);
        const uint32_t f = dst->format->format;
        if (b.width == width && b.height == height && (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888)) {
            PresentUnscaled(dst, b, pixels, width, height, f == SDL_PIXELFORMAT_ARGB8888);
        } else {
            PresentScaled(dst, b, pixels, width, height);
        }
        // The window's surface has no vsync of its own: every frame waits
        // out the rest of the refresh period.
        if (paced_) pacer_.Frame(RefreshPeriodNs(RefreshHz(window_)));
    }

private:
    // The frame at its own size in a window of the same pixel format:
    // written straight into the window's surface, and only the rows that
    // changed are sent. The surface keeps the last frame sent, so it is the
    // comparison; after anything that may have lost the window's contents
    // the whole frame goes out.
    void PresentUnscaled(SDL_Surface* dst, const Letterbox& b, const uint32_t* pixels, int32_t width, int32_t height,
                         bool opaque) {
        const uint32_t damage = SdlWindowDamageCount();
        const bool whole = dst != lastSurface_ || damage != lastDamage_ || dst->w != lastW_ || dst->h != lastH_;
        if (whole) SDL_FillRect(dst, nullptr, SDL_MapRGB(dst->format, 0, 0, 0));
        DirtyRects dirty;
        for (int32_t y = 0; y < height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) +
                                                        size_t(b.y + y) * dst->pitch) + b.x;
            int32_t x0 = 0, x1 = 0;
            if (opaque) {
                RowUpdate<true>(pixels + size_t(y) * width, row, width, &x0, &x1);
            } else {
                RowUpdate<false>(pixels + size_t(y) * width, row, width, &x0, &x1);
            }
            if (x1 > x0) {
                dirty.Row(b.y + y, b.x + x0, b.x + x1);
            } else {
                dirty.RowSame();
            }
        }
        if (whole) {
            SDL_UpdateWindowSurface(window_);
        } else if (dirty.Count() > 0) {
            SDL_UpdateWindowSurfaceRects(window_, dirty.Rects(), dirty.Count());
        }
        lastSurface_ = dst;
        lastDamage_ = damage;
        lastW_ = dst->w;
        lastH_ = dst->h;
    }

    // Any other size or format: SDL converts and scales the whole frame.
    void PresentScaled(SDL_Surface* dst, const Letterbox& b, const uint32_t* pixels, int32_t width, int32_t height) {
        lastSurface_ = nullptr;
        if (!frame_ || frame_->w != width || frame_->h != height) {
            if (frame_) SDL_FreeSurface(frame_);
            frame_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!frame_) return;
            // Every pixel is opaque: a plain copy, not a blend.
            SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
        }
        SDL_LockSurface(frame_);
        for (int32_t y = 0; y < height; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame_->pixels) + size_t(y) * frame_->pitch);
            const uint32_t* in = pixels + size_t(y) * width;
            for (int32_t x = 0; x < width; ++x) out[x] = in[x] | 0xFF000000u;
        }
        SDL_UnlockSurface(frame_);
        SDL_FillRect(dst, nullptr, SDL_MapRGB(dst->format, 0, 0, 0));
        SDL_Rect r{b.x, b.y, b.width, b.height};
        if (b.width == width && b.height == height) {
            SDL_BlitSurface(frame_, nullptr, dst, &r);
        } else {
            SDL_BlitScaled(frame_, nullptr, dst, &r);
        }
        SDL_UpdateWindowSurface(window_);
    }

    SDL_Window* window_;
    SDL_Surface* frame_ = nullptr;
    // What the window's surface holds: the surface the last unscaled frame
    // went to, its size, and the damage count then.
    SDL_Surface* lastSurface_ = nullptr;
    int lastW_ = 0;
    int lastH_ = 0;
    uint32_t lastDamage_ = 0;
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
