// The renderer choice of this run and what the rest of the engine may ask
// about the display device.
#pragma once

namespace gfx {

enum class RenderChoice { kGl, kSoft };

// BRACKENFOLD_RENDER=gl|soft. The headless video backend draws with the
// software renderer unless BRACKENFOLD_RENDER=gl names OpenGL, which then
// draws into an offscreen context.
RenderChoice RenderChosen();

// "gl" or "soft" for the device in use, or null without a device.
const char* RendererName();

}  // namespace gfx
