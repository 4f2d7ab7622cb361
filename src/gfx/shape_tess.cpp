#include "gfx/shape_tess.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2.0 * kPi;
// The chords of a curve stay this close to it, in screen pixels: half a
// pixel, which the pixel grid hides, keeps small curves to a few pieces.
constexpr double kCurveTolerance = 0.5;
// A mitre reaching further than this many half-widths becomes a bevel.
constexpr double kMitreLimit = 4.0;

void Push(ShapeQuads& out, ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    out.push_back(d);
}

ShapePoint Pt(double x, double y) { return {float(x), float(y)}; }

uint32_t ArcSegments(uint32_t segments, double sweep) {
    const double n = std::ceil(double(segments) * std::fabs(sweep) / kTurn);
    return uint32_t(std::clamp(n, 1.0, double(segments)));
}

}  // namespace

uint32_t ShapeSegments(double radius) {
    if (!(radius > kCurveTolerance)) return 8;
    const double step = std::acos(1.0 - kCurveTolerance / radius);
    const double n = std::ceil(kTurn / step / 4.0) * 4.0;
    return uint32_t(std::clamp(n, 8.0, 1024.0));
}

void ShapeLine(ShapeQuads& out, float x0, float y0, float x1, float y1, float width) {
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    const double len = std::hypot(dx, dy);
    if (!(len > 0.0) || !(width > 0.0f)) return;
    const double nx = -dy / len * width * 0.5, ny = dx / len * width * 0.5;
    Push(out, Pt(x0 + nx, y0 + ny), Pt(x1 + nx, y1 + ny), Pt(x1 - nx, y1 - ny), Pt(x0 - nx, y0 - ny));
}

void ShapePolyLine(ShapeQuads& out, const ShapePoint* p, size_t n, float width, bool closed) {
    if (!(width > 0.0f)) return;
    thread_local std::vector<ShapePoint> q;
    q.clear();
    for (size_t i = 0; i < n; ++i) {
        if (q.empty() || p[i].x != q.back().x || p[i].y != q.back().y) q.push_back(p[i]);
    }
    if (closed && q.size() > 1 && q.front().x == q.back().x && q.front().y == q.back().y) q.pop_back();
    const size_t m = q.size();
    if (m < 2) return;
    if (m == 2) closed = false;
    const size_t segs = closed ? m : m - 1;
    const double hw = width * 0.5;
    // Per segment: unit direction and the corners at both ends (left is
    // the side of the normal (-dy, dx)).
    struct Seg {
        double dx, dy, len;
        ShapePoint sl, sr, el, er;
    };
    thread_local std::vector<Seg> s;
    s.resize(segs);
    for (size_t i = 0; i < segs; ++i) {
        const ShapePoint a = q[i], b = q[(i + 1) % m];
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::hypot(dx, dy);
        s[i].dx = dx / len;
        s[i].dy = dy / len;
        s[i].len = len;
        const double nx = -s[i].dy * hw, ny = s[i].dx * hw;
        s[i].sl = Pt(a.x + nx, a.y + ny);
        s[i].sr = Pt(a.x - nx, a.y - ny);
        s[i].el = Pt(b.x + nx, b.y + ny);
        s[i].er = Pt(b.x - nx, b.y - ny);
    }
    // Joins: the segments meeting at a corner end on one mitre line, or
    // keep their square ends and a bevel triangle fills the outer gap.
    const size_t first = closed ? 0 : 1, last = closed ? m : m - 1;
    for (size_t j = first; j < last; ++j) {
        Seg& a = s[(j + segs - 1) % segs];
        Seg& b = s[j % segs];
        const ShapePoint c = q[j];
        const double mx = -a.dy - b.dy, my = a.dx + b.dx;  // the sum of the two normals
        const double half = std::hypot(mx, my) * 0.5;      // cosine of half the turn
        if (half > 1.0 / kMitreLimit) {
            const double k = hw / (2.0 * half * half);
            const ShapePoint l = Pt(c.x + mx * k, c.y + my * k), r = Pt(c.x - mx * k, c.y - my * k);
            a.el = b.sl = l;
            a.er = b.sr = r;
        } else {
            // A bevel on the outer side. On the inner side both segments
            // end where their inner edges cross, when that point lies
            // within both, so that nothing is drawn twice; the bevel
            // triangle starts there too.
            const bool towardLeft = a.dx * b.dy - a.dy * b.dx > 0.0;
            ShapePoint in = c;
            if (half > 1e-9 && hw / half <= std::min(a.len, b.len)) {
                const double k = hw / (2.0 * half * half);
                in = towardLeft ? Pt(c.x + mx * k, c.y + my * k) : Pt(c.x - mx * k, c.y - my * k);
                if (towardLeft) {
                    a.el = b.sl = in;
                } else {
                    a.er = b.sr = in;
                }
            }
            if (towardLeft) {
                Push(out, in, a.er, b.sr, b.sr);
            } else {
                Push(out, in, a.el, b.sl, b.sl);
            }
        }
    }
    for (const Seg& g : s) Push(out, g.sl, g.el, g.er, g.sr);
}

void ShapeEllipseFill(ShapeQuads& out, float cx, float cy, float rx, float ry, uint32_t segments) {
    if (!(rx > 0.0f) || !(ry > 0.0f)) return;
    const uint32_t strips = std::max<uint32_t>(segments / 2, 2);
    ShapePoint l0 = Pt(cx, cy - double(ry)), r0 = l0;
    for (uint32_t k = 1; k <= strips; ++k) {
        const double t = -kPi / 2 + kPi * k / strips;
        const double w = k == strips ? 0.0 : rx * std::cos(t);
        const double y = k == strips ? double(cy) + ry : cy + ry * std::sin(t);
        const ShapePoint l1 = Pt(cx - w, y), r1 = Pt(cx + w, y);
        Push(out, l0, r0, r1, l1);
        l0 = l1;
        r0 = r1;
    }
}

void ShapeEllipseRing(ShapeQuads& out, float cx, float cy, float rx, float ry, float width, double a0, double a1,
                      uint32_t segments) {
    if (!(width > 0.0f) || !(rx >= 0.0f) || !(ry >= 0.0f) || !std::isfinite(a0) || !std::isfinite(a1)) return;
    double sweep = a1 - a0;
    const bool full = std::fabs(sweep) >= kTurn;
    if (full) sweep = kTurn;
    const uint32_t n = full ? segments : ArcSegments(segments, sweep);
    const double hw = width * 0.5;
    // Inside the band's inner edge stays on its own side of the centre.
    const double inner = std::min<double>(hw, std::min(rx, ry));
    ShapePoint po{}, pi{}, first[2]{};
    for (uint32_t k = 0; k <= n; ++k) {
        ShapePoint o, i;
        if (full && k == n) {
            o = first[0], i = first[1];
        } else {
            const double t = a0 + sweep * k / n, c = std::cos(t), sn = std::sin(t);
            double nx = double(ry) * c, ny = double(rx) * sn;
            const double len = std::hypot(nx, ny);
            if (len > 0.0) {
                nx /= len, ny /= len;
            } else {
                nx = c, ny = sn;
            }
            const double x = cx + rx * c, y = cy + ry * sn;
            o = Pt(x + nx * hw, y + ny * hw);
            i = Pt(x - nx * inner, y - ny * inner);
            if (k == 0) first[0] = o, first[1] = i;
        }
        if (k > 0) Push(out, po, o, i, pi);
        po = o, pi = i;
    }
}

void ShapePieFill(ShapeQuads& out, float cx, float cy, float rx, float ry, double a0, double a1,
                  uint32_t segments) {
    if (!(rx > 0.0f) || !(ry > 0.0f) || !std::isfinite(a0) || !std::isfinite(a1)) return;
    double sweep = a1 - a0;
    if (sweep == 0.0) return;
    if (std::fabs(sweep) >= kTurn) {
        ShapeEllipseFill(out, cx, cy, rx, ry, segments);
        return;
    }
    const uint32_t n = std::max<uint32_t>(ArcSegments(segments, sweep), 2);
    auto at = [&](uint32_t k) {
        const double t = a0 + sweep * k / n;
        return Pt(cx + rx * std::cos(t), cy + ry * std::sin(t));
    };
    const ShapePoint c{cx, cy};
    // Two segments a piece: the centre and three points of the curve.
    ShapePoint p0 = at(0);
    uint32_t k = 0;
    for (; k + 2 <= n; k += 2) {
        const ShapePoint p1 = at(k + 1), p2 = at(k + 2);
        Push(out, c, p0, p1, p2);
        p0 = p2;
    }
    if (k < n) {
        const ShapePoint p1 = at(n);
        Push(out, c, p0, p1, p1);
    }
}

void ShapePolyFill(ShapeQuads& out, const ShapePoint* p, size_t n, FillRule rule) {
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
        double X(double y) const {
            if (y == y0) return x0;
            if (y == y1) return x1;
            return x0 + (x1 - x0) * (y - y0) / (y1 - y0);
        }
    };
    thread_local std::vector<Edge> edges;
    thread_local std::vector<double> ys;
    edges.clear();
    ys.clear();
    for (size_t i = 0; i < n; ++i) {
        const ShapePoint a = p[i], b = p[(i + 1) % n];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return;
        ys.push_back(a.y);
        if (a.y == b.y) continue;  // flat edges bound no band from the side
        if (a.y < b.y) {
            edges.push_back({a.x, a.y, b.x, b.y, 1});
        } else {
            edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.size() < 2) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // Heights where two edges cross: bands end there too, so that inside
    // a band the edges keep their order.
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& a = edges[i];
        for (size_t j = i + 1; j < edges.size() && edges[j].y0 < a.y1; ++j) {
            const Edge& b = edges[j];
            const double lo = std::max(a.y0, b.y0), hi = std::min(a.y1, b.y1);
            if (!(hi > lo)) continue;
            const double d0 = a.X(lo) - b.X(lo), d1 = a.X(hi) - b.X(hi);
            if ((d0 < 0.0 && d1 > 0.0) || (d0 > 0.0 && d1 < 0.0)) {
                const double y = lo + (hi - lo) * d0 / (d0 - d1);
                if (y > lo && y < hi) ys.push_back(y);
            }
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    struct Cut {
        double top, bottom, mid;
        int dir;
    };
    thread_local std::vector<size_t> active;
    thread_local std::vector<Cut> cuts;
    active.clear();
    size_t next = 0;
    for (size_t b = 0; b + 1 < ys.size(); ++b) {
        const double y0 = ys[b], y1 = ys[b + 1];
        while (next < edges.size() && edges[next].y0 <= y0) active.push_back(next++);
        std::erase_if(active, [&](size_t e) { return edges[e].y1 <= y0; });
        cuts.clear();
        for (size_t e : active) {
            const Edge& g = edges[e];
            const double top = g.X(y0), bottom = g.X(y1);
            cuts.push_back({top, bottom, (top + bottom) * 0.5, g.dir});
        }
        std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.mid < b.mid; });
        int wind = 0;
        size_t left = 0;
        for (size_t i = 0; i < cuts.size(); ++i) {
            const bool was = rule == FillRule::kEvenOdd ? (wind & 1) != 0 : wind != 0;
            wind += cuts[i].dir;
            const bool now = rule == FillRule::kEvenOdd ? (wind & 1) != 0 : wind != 0;
            if (!was && now) {
                left = i;
            } else if (was && !now) {
                const Cut& l = cuts[left];
                const Cut& r = cuts[i];
                Push(out, Pt(l.top, y0), Pt(r.top, y0), Pt(r.bottom, y1), Pt(l.bottom, y1));
            }
        }
    }
}

void ShapeOutline(std::vector<ShapeEdge>& out, const ShapeQuads& pieces) {
    out.clear();
    // Slanted and vertical edges: kept when no other piece has the same
    // two corners. Horizontal edges: gathered by height, then the spans
    // facing up and those facing down cancel where they overlap.
    struct Slanted {
        ShapePoint lo, hi;  // the corners in a fixed order, to find twins
        size_t index;       // in `out`
    };
    struct Flat {
        float y, x0, x1;  // x0 < x1
        bool down;        // the piece lies below (at larger y)
    };
    thread_local std::vector<Slanted> slanted;
    thread_local std::vector<Flat> flats;
    thread_local std::vector<uint8_t> keep;
    slanted.clear();
    flats.clear();
    auto less = [](ShapePoint p, ShapePoint q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
    for (size_t i = 0; i + 4 <= pieces.size(); i += 4) {
        const ShapePoint* p = &pieces[i];
        double area = 0.0;
        for (int k = 0; k < 4; ++k) {
            const ShapePoint a = p[k], b = p[(k + 1) & 3];
            area += double(a.x) * b.y - double(b.x) * a.y;
        }
        if (!(std::fabs(area) > 1e-12)) continue;  // no inside, no outline
        for (int k = 0; k < 4; ++k) {
            ShapePoint a = p[k], b = p[(k + 1) & 3];
            if (area < 0.0) std::swap(a, b);
            if (a.x == b.x && a.y == b.y) continue;
            if (a.y == b.y) {
                // Walked with positive area, an edge running towards +x has
                // the piece below it.
                flats.push_back({a.y, std::min(a.x, b.x), std::max(a.x, b.x), b.x > a.x});
                continue;
            }
            slanted.push_back(less(a, b) ? Slanted{a, b, out.size()} : Slanted{b, a, out.size()});
            out.push_back({a, b});
        }
    }
    // Twins cancel.
    keep.assign(out.size(), 1);
    std::sort(slanted.begin(), slanted.end(), [&](const Slanted& s, const Slanted& t) {
        if (s.lo.x != t.lo.x || s.lo.y != t.lo.y) return less(s.lo, t.lo);
        return less(s.hi, t.hi);
    });
    for (size_t i = 0; i < slanted.size();) {
        size_t j = i + 1;
        while (j < slanted.size() && slanted[j].lo.x == slanted[i].lo.x && slanted[j].lo.y == slanted[i].lo.y &&
               slanted[j].hi.x == slanted[i].hi.x && slanted[j].hi.y == slanted[i].hi.y) {
            ++j;
        }
        if (j - i > 1) {
            for (size_t k = i; k < j; ++k) keep[slanted[k].index] = 0;
        }
        i = j;
    }
    size_t w = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (keep[i]) out[w++] = out[i];
    }
    out.resize(w);
    // Horizontal spans: at each height, walk the span ends in order and
    // count the pieces above and below that reach over each stretch.
    std::sort(flats.begin(), flats.end(), [](const Flat& a, const Flat& b) { return a.y < b.y; });
    enum : uint8_t { kBelowIn, kBelowOut, kAboveIn, kAboveOut };
    thread_local std::vector<std::pair<float, uint8_t>> ends;  // x, what starts or stops there
    for (size_t i = 0; i < flats.size();) {
        size_t j = i;
        ends.clear();
        while (j < flats.size() && flats[j].y == flats[i].y) {
            const Flat& f = flats[j++];
            ends.push_back({f.x0, f.down ? kBelowIn : kAboveIn});
            ends.push_back({f.x1, f.down ? kBelowOut : kAboveOut});
        }
        std::sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const float y = flats[i].y;
        int below = 0, above = 0;
        float from = 0.0f;
        int state = 0;  // 1: piece below only, -1: piece above only
        for (size_t k = 0; k < ends.size(); ++k) {
            switch (ends[k].second) {
            case kBelowIn: ++below; break;
            case kBelowOut: --below; break;
            case kAboveIn: ++above; break;
            default: --above; break;
            }
            if (k + 1 < ends.size() && ends[k + 1].first == ends[k].first) continue;
            const float x = ends[k].first;
            const int now = (below > 0) == (above > 0) ? 0 : (below > 0 ? 1 : -1);
            if (now == state) continue;
            if (state == 1) out.push_back({{from, y}, {x, y}});
            if (state == -1) out.push_back({{x, y}, {from, y}});
            state = now;
            from = x;
        }
        i = j;
    }
}

}  // namespace gfx
