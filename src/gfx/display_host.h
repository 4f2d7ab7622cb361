// The renderer choice of this run and what the rest of the engine may ask
// about the display device.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Window;
}

namespace gfx {

// Creates the display device for the main window. `linearFilter` is
// GfxInit's flag. True when the device is ready. `placeWindow` false leaves
// the window where and how it is (the display test's screen-covering
// window keeps covering the screen under a windowed device).
bool GfxDeviceCreate(platform::Window& window, bool fullScreen, uint32_t colorDepth, bool linearFilter,
                     bool placeWindow = true);
// Releases the display device; safe when there is none.
void GfxDeviceRelease();
// Whether the main window must be able to carry an OpenGL context.
bool GfxWindowWantsOpenGL();
// Around the script's render call in every frame.
void GfxFrameBegin();
void GfxFrameEnd();
// CfgFullScrSet's display side: switches the device between full screen
// and window, or its colour depth; does nothing without a device.
void GfxModeSwitch(bool fullScreen, uint32_t depth);
// The number of frames the last device created wants the run to end after
// (0: none). A device that fell back to drawing where nobody can see it
// asks for a fixed number of frames; the host applies it to the cycle.
uint64_t GfxFrameLimitWanted();

enum class RenderChoice { kGl, kSoft };

// BRACKENFOLD_RENDER=gl|soft. The headless video backend draws with the
// software renderer unless BRACKENFOLD_RENDER=gl names OpenGL, which then
// draws into an offscreen context.
RenderChoice RenderChosen();

// True for an OpenGL renderer string that names a software rasterizer
// (Mesa's llvmpipe, softpipe or swrast): the CPU does its work, and the
// software renderer draws the same pixels for a fraction of the cost.
bool GlRendererIsSoftware(const char* renderer);

// "gl" or "soft" for the device in use, or null without a device.
const char* RendererName();

// Saves the next frame drawn as a PNG in `folder` (made when missing),
// named after the date and time ("Screenshot-2026-05-01_14-03-59.png"), and
// says where on stderr. False when there is no display device.
bool ScreenshotRequest(const std::string& folder);
// "Screenshot-YYYY-MM-DD_HH-MM-SS.png" for a time given as seconds since
// the epoch, in local time; `n` > 1 adds "-n" before the extension.
std::string ScreenshotFileName(long long epochSeconds, int n);

}  // namespace gfx
