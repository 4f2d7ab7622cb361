// Render targets: drawing sent into a page instead of the screen. Between
// TargetBegin and TargetEnd every drawing call lands on a second surface of
// the renderer (an OpenGL frame buffer object, or the software renderer's
// own second frame) that starts as a copy of the page; TargetEnd reads the
// result back into the page's pixels, so the page then draws like any page,
// in the same frame. The transform stack applies as it stands; a clip
// rectangle of the page's size is pushed for the time of the target.
#pragma once

#include <cstdint>

#include "gfx/page.h"

namespace gfx {

constexpr uint32_t kTargetMaxW = 800, kTargetMaxH = 600;

// Whether `page` can be a target: RGBA pixels, drawn through the device,
// at most 800 x 600.
bool TargetPageOk(const Page& page);
// Makes `page` (TargetPageOk) the target. On a lost device or a backend
// without targets the calls up to TargetEnd draw nothing.
void TargetBegin(Page& page);
// Back to the screen: the target's pixels go into the page. Nothing when no
// target is active.
void TargetEnd();
bool TargetActive();
// A page that is freed or deleted stops being the target; what was drawn
// into it is dropped.
void TargetForget(const Page* page);
// A new RGBA image of w x h, every pixel clear, for a page made to be a
// target. False for a size that is not valid.
bool TargetPageSetUp(Page& page, uint32_t w, uint32_t h);

}  // namespace gfx
