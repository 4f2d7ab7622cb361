// The OpenGL render backend: OpenGL 3.3 core, an 800 x 600 frame buffer
// object shown scaled into the window with its aspect kept.
#pragma once

#include <memory>

#include "gfx/render_backend.h"

namespace platform {
class GlContext;
}

namespace gfx::gl {

// Null when the context lacks what the backend needs (said on stderr).
std::unique_ptr<RenderBackend> GlBackendCreate(std::unique_ptr<platform::GlContext> context);

}  // namespace gfx::gl
