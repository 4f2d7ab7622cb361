// Software rasterization of pre-transformed quads into a 32-bit frame, with
// the fixed blend setups. Pixel (px, py) is sampled at the point (px, py) of
// the vertex coordinates; edges follow the top-left rule on positions
// snapped to 1/256 pixel, so quads that share an edge draw each pixel once.
#pragma once

#include <cstdint>

#include "gfx/render_backend.h"

namespace gfx::soft {

struct Rect32 {
    int32_t left, top, right, bottom;  // right and bottom outside
};

// A texture as the rasterizer samples it: 256 x 256 texels 0xAARRGGBB.
struct SampleTexture {
    const uint32_t* texels = nullptr;
};

struct RasterState {
    uint32_t* frame = nullptr;  // kScreenW x kScreenH, 0x00RRGGBB (high byte ignored)
    Rect32 scissor{0, 0, int32_t(kScreenW), int32_t(kScreenH)};
    int setup = 12;
    bool linear = false;
    SampleTexture texture;  // texels null: samples as opaque black
};

// Draws the quad v[0..3] (corners in order around it, as two triangles
// 0-1-2 and 2-3-0 sharing the 0-2 diagonal). Texture coordinates are taken
// as affine over the parallelogram 0, 1, 3.
void QuadDraw(const RasterState& s, const Vertex v[4]);

// Draws one triangle with its own affine texture mapping.
void TriangleDraw(const RasterState& s, const Vertex& a, const Vertex& b, const Vertex& c);

// The unscaled, unrotated point-sampled path is a shortcut that gives the
// same pixels as the general one; tests turn it off to compare both.
void BlitPathEnable(bool on);

// Quads whose snapped edges are all vertical or horizontal are drawn as
// rectangles (the span and the texel columns found once); the same pixels
// as edge walking row by row, which tests compare it with.
void RectPathEnable(bool on);

}  // namespace gfx::soft
