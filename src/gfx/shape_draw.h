// Shapes onto the display device: the pieces of gfx/shape_tess.h taken
// through the transform and queued as fills in a fill mode, like RectFill.
#pragma once

#include <cstdint>

#include "gfx/gfx_device.h"
#include "gfx/shape_tess.h"

namespace gfx {

// How many screen pixels one drawing unit spans at most under the current
// transform (curves choose their segment count by it).
double ShapeScale(const GfxDevice& d);

// Queues the pieces through the top transform in fill mode `mode`
// (FModeCopy .. FModeAlpha); nothing for an undrawn mode or a lost device.
//
// `smooth` adds a fringe one screen pixel wide outside the shape's outline
// that fades from the shape's colour to nothing, as fills whose corners
// differ in colour: the alpha falls to 0 (FModeAlpha; FModeCopy then draws
// the whole shape opaque with alpha blending), the added colour to black
// (FModeAdd) or the multiplying colour to white (FModeMult).
void ShapeQueue(GfxDevice& d, const ShapeQuads& pieces, uint32_t color, uint32_t mode, bool smooth = false);

}  // namespace gfx
