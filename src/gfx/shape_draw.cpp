#include "gfx/shape_draw.h"

#include <algorithm>
#include <cmath>

namespace gfx {

double ShapeScale(const GfxDevice& d) {
    const Matrix& m = d.TransTop();
    if (m.identity) return 1.0;
    const double sx = double(m.a) * m.a + double(m.b) * m.b, sy = double(m.c) * m.c + double(m.d) * m.d;
    const double s = std::sqrt(std::max(sx, sy));
    return std::isfinite(s) ? s : 1.0;
}

void ShapeQueue(GfxDevice& d, const ShapeQuads& pieces, uint32_t color, uint32_t mode) {
    if (!d.Exists() || d.ResourcesLost() || pieces.empty()) return;
    const int setup = FillModeSetup(mode, color, d.CapModulate(), d.CapAddOne());
    if (setup < 0) return;
    const Matrix& m = d.TransTop();
    float c[4][2];
    for (size_t i = 0; i + 4 <= pieces.size(); i += 4) {
        for (int k = 0; k < 4; ++k) {
            float x = pieces[i + k].x, y = pieces[i + k].y;
            if (!m.identity) {
                const float nx = m.a * x + m.c * y + m.e;
                y = m.b * x + m.d * y + m.f;
                x = nx;
            }
            // Pixel centres on the half-pixel, as PointTransform places them.
            c[k][0] = x - 0.5f;
            c[k][1] = y - 0.5f;
        }
        d.QuadFillQueue(c, color, setup);
    }
}

}  // namespace gfx
