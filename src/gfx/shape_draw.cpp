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
// `in`) one pixel outwards (colour `out`). Where two edges meet at a
// gentle corner their quads share a mitred outer corner, one pixel from
// both edges, so the fringe runs on as one strip (no gap outside, no
// overlap inside); at a sharp outward corner a triangle closes the gap.
void FringeQueue(GfxDevice& d, const ShapeQuads& pieces, uint32_t in, uint32_t out, int setup) {
    struct Side {
        ShapePoint a, b;       // on screen
        float nx, ny;          // outward unit normal
        float len;
        int32_t next = -1;     // the edge that goes on from b
        bool ok = false;
        ShapePoint outA, outB; // the outer corners
    };
    thread_local std::vector<ShapeEdge> edges;
    thread_local std::vector<std::pair<ShapePoint, uint32_t>> starts;
    thread_local std::vector<Side> sides;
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
    sides.resize(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        ShapeEdge& e = edges[i];
        if (flip) std::swap(e.a, e.b);
        starts.push_back({e.a, uint32_t(i)});
        Side& s = sides[i];
        s.a = screen(e.a);
        s.b = screen(e.b);
        s.next = -1;
        const double dx = double(s.b.x) - s.a.x, dy = double(s.b.y) - s.a.y, len = std::sqrt(dx * dx + dy * dy);
        s.ok = len > 0.0 && std::isfinite(len);
        if (!s.ok) continue;
        s.nx = float(dy / len);
        s.ny = float(-dx / len);
        s.len = float(len);
        s.outA = {s.a.x + s.nx, s.a.y + s.ny};
        s.outB = {s.b.x + s.nx, s.b.y + s.ny};
    }
    std::sort(starts.begin(), starts.end(), [&](const auto& s, const auto& t) { return less(s.first, t.first); });
    const uint32_t colors[4] = {in, in, out, out};
    const uint32_t wedge[4] = {in, out, out, out};
    // Corners: mitre the gentle ones, close the sharp outward ones.
    thread_local std::vector<uint8_t> wedgeAt;
    wedgeAt.assign(edges.size(), 0);
    for (size_t i = 0; i < edges.size(); ++i) {
        Side& s = sides[i];
        if (!s.ok) continue;
        auto it = std::lower_bound(starts.begin(), starts.end(), edges[i].b,
                                   [&](const auto& p, ShapePoint q) { return less(p.first, q); });
        if (it == starts.end() || it->first.x != edges[i].b.x || it->first.y != edges[i].b.y) continue;
        Side& t = sides[it->second];
        if (!t.ok || it->second == i) continue;
        const double dot = double(s.nx) * t.nx + double(s.ny) * t.ny;
        const double cross = double(s.nx) * t.ny - double(s.ny) * t.nx;  // > 0: an outward corner
        // The mitre reaches at most 1.42 pixels out (turns up to 90
        // degrees); inwards it must not pass the ends of short edges.
        const double shift = std::fabs(cross) / (1.0 + dot);
        const bool mitre = dot >= 0.0 && (cross >= 0.0 || shift < 0.5 * std::min(s.len, t.len));
        if (mitre) {
            const double k = 1.0 / (1.0 + dot);
            const ShapePoint o = {float(s.b.x + (double(s.nx) + t.nx) * k), float(s.b.y + (double(s.ny) + t.ny) * k)};
            s.outB = o;
            t.outA = o;
        } else if (cross > 0.0) {
            wedgeAt[i] = 1;
            s.next = int32_t(it->second);
        }
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        const Side& s = sides[i];
        if (!s.ok) continue;
        const float q[4][2] = {{s.a.x, s.a.y}, {s.b.x, s.b.y}, {s.outB.x, s.outB.y}, {s.outA.x, s.outA.y}};
        d.QuadShadeQueue(q, colors, setup);
        if (!wedgeAt[i]) continue;
        const Side& t = sides[size_t(s.next)];
        const float w[4][2] = {
            {s.b.x, s.b.y}, {s.b.x + s.nx, s.b.y + s.ny}, {t.a.x + t.nx, t.a.y + t.ny}, {t.a.x + t.nx, t.a.y + t.ny}};
        d.QuadShadeQueue(w, wedge, setup);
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
