// The renderer choice of this run and what the rest of the engine may ask
// about the display device.
#pragma once

namespace gfx {

enum class RenderChoice { kGl, kSoft };

// BRACKENFOLD_RENDER=gl|soft; the headless video backend always draws with
// the software renderer.
RenderChoice RenderChosen();

// "gl" or "soft" for the device in use, or null without a device.
const char* RendererName();

}  // namespace gfx
