// The software render backend: an 800 x 600 32-bit frame drawn by the
// software rasterizer. Deterministic: the same calls give the same bytes.
#pragma once

#include <functional>
#include <memory>

#include "gfx/render_backend.h"

namespace gfx::soft {

// Receives each presented frame (800 x 600, 0xFFRRGGBB, top row first), for
// example to show it in a window.
using PresentSink = std::function<void(const uint32_t* pixels)>;

std::unique_ptr<RenderBackend> SoftBackendCreate(PresentSink sink = nullptr);

}  // namespace gfx::soft
