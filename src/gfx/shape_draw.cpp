#include "gfx/shape_draw.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace gfx {

double ShapeScale(const GfxDevice& d) {
    const Matrix& m = d.TransTop();
    if (m.identity) return 1.0;
    const double sx = double(m.a) * m.a + double(m.b) * m.b, sy = double(m.c) * m.c + double(m.d) * m.d;
    const double s = std::sqrt(std::max(sx, sy));
    return std::isfinite(s) ? s : 1.0;
}

namespace {

constexpr int kAlphaFillSetup = 15;

// The fringe of the outline: along each edge a quad from the edge (colour
// `in`) one pixel outwards (colour `out`); at each outward corner a
// triangle closes the gap between the two quads.
void FringeQueue(GfxDevice& d, const ShapeQuads& pieces, uint32_t in, uint32_t out, int setup) {
    thread_local std::vector<ShapeEdge> edges;
    thread_local std::vector<std::pair<ShapePoint, uint32_t>> starts;
    ShapeOutline(edges, pieces);
    if (edges.empty()) return;
    const Matrix& m = d.TransTop();
    // A mirroring transform turns the outline's direction round: walk
    // it backwards so that the outside stays on the normal's side.
    const bool flip = !m.identity && double(m.a) * m.d - double(m.b) * m.c < 0.0;
    auto screen = [&](ShapePoint p) {
        float x = p.x, y = p.y;
        if (!m.identity) {
            const float nx = m.a * x + m.c * y + m.e;
            y = m.b * x + m.d * y + m.f;
            x = nx;
        }
        return ShapePoint{x - 0.5f, y - 0.5f};
    };
    auto less = [](ShapePoint p, ShapePoint q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
    starts.clear();
    for (size_t i = 0; i < edges.size(); ++i) {
        ShapeEdge& e = edges[i];
        if (flip) std::swap(e.a, e.b);
        starts.push_back({e.a, uint32_t(i)});
    }
    std::sort(starts.begin(), starts.end(), [&](const auto& s, const auto& t) { return less(s.first, t.first); });
    const uint32_t colors[4] = {in, in, out, out};
    const uint32_t wedge[4] = {in, out, out, out};
    // Outward unit normal of an edge on screen.
    auto normal = [](ShapePoint a, ShapePoint b, float* nx, float* ny) {
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::sqrt(dx * dx + dy * dy);
        if (!(len > 0.0) || !std::isfinite(len)) return false;
        *nx = float(dy / len);
        *ny = float(-dx / len);
        return true;
    };
    for (const ShapeEdge& e : edges) {
        const ShapePoint a = screen(e.a), b = screen(e.b);
        float nx, ny;
        if (!normal(a, b, &nx, &ny)) continue;
        const float q[4][2] = {{a.x, a.y}, {b.x, b.y}, {b.x + nx, b.y + ny}, {a.x + nx, a.y + ny}};
        d.QuadShadeQueue(q, colors, setup);
        // The edge that goes on from b.
        auto it = std::lower_bound(starts.begin(), starts.end(), e.b,
                                   [&](const auto& s, ShapePoint p) { return less(s.first, p); });
        if (it == starts.end() || it->first.x != e.b.x || it->first.y != e.b.y) continue;
        const ShapeEdge& f = edges[it->second];
        const ShapePoint c = screen(f.b);
        float mx, my;
        if (!normal(b, c, &mx, &my)) continue;
        // Outward corners only: there the two quads part.
        const double turn = (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
        if (!(turn > 0.0)) continue;
        const float t[4][2] = {{b.x, b.y}, {b.x + nx, b.y + ny}, {b.x + mx, b.y + my}, {b.x + mx, b.y + my}};
        d.QuadShadeQueue(t, wedge, setup);
    }
}

}  // namespace

void ShapeQueue(GfxDevice& d, const ShapeQuads& pieces, uint32_t color, uint32_t mode, bool smooth) {
    if (!d.Exists() || d.ResourcesLost() || pieces.empty()) return;
    int setup = FillModeSetup(mode, color, d.CapModulate(), d.CapAddOne());
    if (setup < 0) return;
    uint32_t fade = color & 0x00FFFFFFu;  // what the fringe fades to
    if (smooth) {
        switch (mode) {
        case 0:
            // Opaque, blended by alpha so that the fringe fades over what
            // is under it in the same run of fills.
            color |= 0xFF000000u;
            fade = color & 0x00FFFFFFu;
            setup = kAlphaFillSetup;
            break;
        case 1: fade = color & 0xFF000000u; break;
        case 2: fade = color | 0x00FFFFFFu; break;
        default: break;
        }
    }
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
    if (smooth) FringeQueue(d, pieces, color, fade, setup);
}

}  // namespace gfx
