// The renderer choice of this run and what the rest of the engine may ask
// about the display device.
#pragma once

#include <string>

namespace gfx {

enum class RenderChoice { kGl, kSoft };

// BRACKENFOLD_RENDER=gl|soft. The headless video backend draws with the
// software renderer unless BRACKENFOLD_RENDER=gl names OpenGL, which then
// draws into an offscreen context.
RenderChoice RenderChosen();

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
