// OpenGL contexts and frame presentation for the display device: the
// renderer above this layer never sees SDL.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class Window;

// A current OpenGL 3.3 core context and the drawable its frames go to.
class GlContext {
public:
    virtual ~GlContext() = default;
    virtual void* ProcAddress(const char* name) = 0;
    // Size of the drawable in pixels (the window's client area).
    virtual void DrawableSize(int32_t* w, int32_t* h) = 0;
    virtual void Swap() = 0;
    // False for a context whose drawable nobody can see (the offscreen
    // context's hidden window): its frames need not reach the drawable.
    virtual bool Shown() const = 0;
    virtual const char* Renderer() = 0;
    // Swaps wait for the display's refresh (adaptive where offered, else
    // plain vsync) or not at all. Offscreen contexts never wait.
    virtual void VsyncSet(bool on) = 0;
};

// A context for `window` (made with openGL set); null and a reason on
// stderr when it cannot be made.
std::unique_ptr<GlContext> GlContextCreate(Window& window);

// A context with a hidden window of its own, for tests, benchmarks and
// tools. Without a display it uses SDL's offscreen driver (EGL).
std::unique_ptr<GlContext> GlContextCreateOffscreen();

// Shows software-rendered frames in a window (scaled to fit, aspect kept).
class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    // `pixels`: width x height values 0xAARRGGBB, top row first; the alpha
    // byte is ignored (every pixel shows as opaque).
    virtual void Present(const uint32_t* pixels, int32_t width, int32_t height) = 0;
    // With `on`, Present keeps frames at the display's refresh rate (a
    // window's surface has no vsync of its own): it waits out the rest of
    // each refresh period.
    virtual void VsyncSet(bool on) = 0;
};

// A presenter for `window`; null when the window has no native surface
// (the headless backend), which shows nothing.
std::unique_ptr<FramePresenter> FramePresenterCreate(Window& window);

}  // namespace platform
