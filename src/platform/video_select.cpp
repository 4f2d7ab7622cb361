// Chooses the process's video backend.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/headless/headless_video.h"
#include "platform/sdl/sdl_video.h"
#include "platform/video.h"

namespace platform {

namespace {

bool HasDisplay() {
    // Any non-empty value counts, including SDL_VIDEODRIVER alone.
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(var);
        if (v && *v) return true;
    }
    return false;
}

std::unique_ptr<VideoBackend> Choose() {
    const char* want = std::getenv("BRACKENFOLD_VIDEO");
    // The match is exact and case-sensitive; any other non-empty value is reported and falls
    // through to choosing by the display.
    if (want && std::strcmp(want, "headless") == 0) return MakeHeadlessVideo();
    if (want && std::strcmp(want, "sdl") == 0) return MakeSdlVideo(true);
    if (want && *want) {
        std::fprintf(stderr, "brackenfold: BRACKENFOLD_VIDEO=%s is not \"sdl\" or \"headless\"; "
                             "choosing by the display\n", want);
    }
    if (!HasDisplay()) {
        std::fprintf(stderr, "brackenfold: no display found, using the headless video backend\n");
        return MakeHeadlessVideo();
    }
    // A display that SDL cannot open still ends in the headless backend.
    if (auto sdl = MakeSdlVideo(false)) return sdl;
    std::fprintf(stderr, "brackenfold: the display cannot be opened, using the headless video backend\n");
    return MakeHeadlessVideo();
}

}  // namespace

VideoBackend& Video() {
    // Kept for the whole process: windows and devices made from it may be
    // released late in shutdown.
    static VideoBackend* const backend = Choose().release();
    return *backend;
}

// Calling this makes the choice if Video() has not run yet.
bool VideoIsHeadless() { return std::strcmp(Video().Name(), "headless") == 0; }

bool VsyncWanted() {
    static const bool wanted = [] {
        const char* v = std::getenv("BRACKENFOLD_VSYNC");
        // Only the exact value "0" turns vsync off; "false" or "00" keep it on.
        return !(v && std::strcmp(v, "0") == 0);
    }();
    return wanted;
}

void WindowClassHint(const std::string& name) {
    // Read once, before the engine sets anything: the user's own choice wins.
    static const bool userX11 = std::getenv("SDL_VIDEO_X11_WMCLASS") != nullptr;
    static const bool userWayland = std::getenv("SDL_VIDEO_WAYLAND_WMCLASS") != nullptr;
    if (!userX11) setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 1);
    if (!userWayland) setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 1);
}

Letterbox FitLetterbox(int32_t windowW, int32_t windowH, int32_t logicalW, int32_t logicalH) {
    Letterbox box;
    if (windowW <= 0 || windowH <= 0 || logicalW <= 0 || logicalH <= 0) return box;
    // Scale by the tighter side: width when windowW / logicalW is the smaller
    // ratio, compared without division.
    if (static_cast<int64_t>(windowW) * logicalH <= static_cast<int64_t>(windowH) * logicalW) {
        box.width = windowW;
        box.height = static_cast<int32_t>(static_cast<int64_t>(windowW) * logicalH / logicalW);
    } else {
        box.height = windowH;
        box.width = static_cast<int32_t>(static_cast<int64_t>(windowH) * logicalW / logicalH);
    }
    box.x = (windowW - box.width) / 2;
    box.y = (windowH - box.height) / 2;
    return box;
}

namespace {
// This is the mode read by FrameLetterbox; FrameScaleSet changes it for every later call.
FrameScale g_frameScale = FrameScale::kFit;
}  // namespace

void FrameScaleSet(FrameScale mode) { g_frameScale = mode; }
FrameScale FrameScaleGet() { return g_frameScale; }

Letterbox FrameLetterbox(int32_t windowW, int32_t windowH, int32_t logicalW, int32_t logicalH) {
    Letterbox fit = FitLetterbox(windowW, windowH, logicalW, logicalH);
    // For example a 1920x1080 window with 800x600 gives factor min(2, 1) = 1, so the box is
    // 800x600 at (560, 240).
    if (g_frameScale != FrameScale::kInteger || fit.width < logicalW) return fit;
    const int32_t factor = std::min(windowW / logicalW, windowH / logicalH);
    Letterbox box;
    box.width = logicalW * factor;
    box.height = logicalH * factor;
    box.x = (windowW - box.width) / 2;
    box.y = (windowH - box.height) / 2;
    return box;
}

}  // namespace platform
