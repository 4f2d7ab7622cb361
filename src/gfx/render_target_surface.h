// The part of a render backend that render targets need: a second
// 800 x 600 surface that drawing can go into instead of the back buffer.
// Backends that have one inherit this beside RenderBackend; the render
// target code finds it with a dynamic_cast.
#pragma once

#include <cstdint>

namespace gfx {

class RenderTargetSurface {
public:
    // While on, drawing and Clear go into the target surface. False when
    // it cannot be made.
    virtual bool TargetSet(bool on) = 0;
    // The target surface's top-left w x h pixels as 0xAARRGGBB, top row
    // first.
    virtual bool TargetRead(uint32_t w, uint32_t h, uint32_t* out) = 0;

protected:
    ~RenderTargetSurface() = default;
};

}  // namespace gfx
