// Reading DefineShape 1..4: style arrays and shape records. Flash stores an
// edge once with the fill on its left (fill 0) and the one on its right
// (fill 1); here every fill gets its own list of directed edges, chained
// into contours, so that a renderer can fill each style as one path.
#include <algorithm>
#include <unordered_map>

#include "gfx/swf/swf_read_parts.h"

namespace gfx::swf {

namespace {

// Positions are clamped to ±kCoordLimit, which keeps them in int32 and keeps sums such as seg.x0 +
// x from overflowing it.
constexpr int64_t kCoordLimit = int64_t(1) << 30;

// One edge as read, with its style indices already made global, counted over the whole shape's
// arrays rather than the current style set.
struct RawEdge {
    Segment seg;
    uint32_t fill0, fill1, line;  // 1-based indices into the shape's arrays, 0 = none
};

void GradientRead(Reader& r, int version, bool focal, FillStyle& f) {
    r.Align();
    f.spread = uint8_t(r.UB(2));
    r.UB(2);  // interpolation: the player blends in sRGB
    // The stop count has 4 bits, so at most 15 stops.
    const uint32_t n = r.UB(4);
    for (uint32_t i = 0; i < n && !r.bad; ++i) {
        GradStop s;
        s.ratio = r.U8();
        s.color = version >= 3 ? RgbaRead(r) : RgbRead(r);
        f.stops.push_back(s);
    }
    // Keeps the focal point within the gradient circle, −1..1 of its radius.
    if (focal) f.focal = std::clamp(r.Fixed8(), -1.0f, 1.0f);
}

void FillStyleRead(Reader& r, int version, FillStyle& f) {
    const uint8_t type = r.U8();
    switch (type) {
    case 0x00:
        f.kind = FillKind::kSolid;
        f.color = version >= 3 ? RgbaRead(r) : RgbRead(r);
        break;
    case 0x10:
    case 0x12:
    case 0x13:
        f.kind = type == 0x10 ? FillKind::kLinear : type == 0x12 ? FillKind::kRadial : FillKind::kFocal;
        f.matrix = MatrixRead(r);
        GradientRead(r, version, type == 0x13, f);
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.kind = FillKind::kBitmap;
        f.bitmapId = r.U16();
        f.matrix = MatrixRead(r);
        // Bit 0 set means clipped and bit 1 set means unsmoothed: 0x41 gives a clipped smoothed
        // fill, 0x42 a repeating unsmoothed one.
        f.repeat = (type & 1) == 0;
        f.smooth = (type & 2) == 0;
        break;
    default:
        // An unknown type marks the reader bad, which ends every read loop.
        r.bad = true;
    }
}

uint32_t CountRead(Reader& r, bool extended) {
    uint32_t n = r.U8();
    // 0xFF escapes to a 16-bit count only when extended; fill counts are extended from version 2,
    // line counts always.
    if (n == 0xFF && extended) n = r.U16();
    return n;
}

void StylesRead(Reader& r, int version, Shape& s) {
    const uint32_t fills = CountRead(r, version >= 2);
    for (uint32_t i = 0; i < fills && !r.bad; ++i) {
        FillStyle f;
        FillStyleRead(r, version, f);
        s.fills.push_back(std::move(f));
    }
    const uint32_t lines = CountRead(r, true);
    for (uint32_t i = 0; i < lines && !r.bad; ++i) {
        LineStyle l;
        l.width = r.U16();
        // Versions 1..3 store width and colour only; version 4 stores flags, an optional miter
        // limit, then a colour or a fill.
        if (version < 4) {
            l.color = version >= 3 ? RgbaRead(r) : RgbRead(r);
        } else {
            r.Align();
            l.startCap = uint8_t(r.UB(2));
            l.join = uint8_t(r.UB(2));
            l.hasFill = r.UB(1);
            r.UB(3);  // no horizontal or vertical scaling, pixel hinting
            r.UB(5);
            r.UB(1);  // no close
            r.UB(2);  // end cap: the start cap serves both ends
            // Read only for miter joins, and at least 1.
            if (l.join == 2) l.miterLimit = std::max(1.0f, r.Fixed8());
            if (l.hasFill) {
                FillStyleRead(r, version, l.fill);
            } else {
                l.color = RgbaRead(r);
            }
        }
        s.lines.push_back(std::move(l));
    }
}

// Packs a point into one key; the uint32 casts keep a negative x from spilling into y's half.
uint64_t Key(int32_t x, int32_t y) { return uint64_t(uint32_t(x)) << 32 | uint32_t(y); }

Segment Reversed(const Segment& s) { return {s.x1, s.y1, s.cx, s.cy, s.x0, s.y0, s.curve}; }

// Orders one style's directed edges so that each contour's edges follow one
// another.
std::vector<Segment> Chain(const std::vector<Segment>& edges) {
    std::unordered_map<uint64_t, std::vector<uint32_t>> byStart;
    // Indices are pushed in reverse so that pop_back takes the lowest-numbered edge starting at a
    // point first.
    for (uint32_t i = uint32_t(edges.size()); i-- > 0;) byStart[Key(edges[i].x0, edges[i].y0)].push_back(i);
    std::vector<bool> used(edges.size(), false);
    std::vector<Segment> out;
    out.reserve(edges.size());
    for (uint32_t i = 0; i < edges.size(); ++i) {
        uint32_t at = i;
        // Follows one contour, after each edge taking the next unused edge that starts at its end;
        // it stops at a dead end, and the outer loop starts the next contour at the next unused
        // edge.
        while (!used[at]) {
            used[at] = true;
            out.push_back(edges[at]);
            auto it = byStart.find(Key(edges[at].x1, edges[at].y1));
            if (it == byStart.end()) break;
            auto& list = it->second;
            while (!list.empty() && used[list.back()]) list.pop_back();
            if (list.empty()) break;
            at = list.back();
            list.pop_back();
        }
    }
    return out;
}

void LayerClose(std::vector<RawEdge>& edges, Shape& s) {
    if (edges.empty()) return;
    ShapeLayer layer;
    std::unordered_map<uint32_t, std::vector<Segment>> fills, lines;
    std::vector<uint32_t> fillOrder, lineOrder;
    for (const RawEdge& e : edges) {
        for (int side = 0; side < 2; ++side) {
            const uint32_t f = side == 0 ? e.fill0 : e.fill1;
            if (f == 0) continue;
            auto& list = fills[f];
            if (list.empty()) fillOrder.push_back(f);
            // fill0 lies on the left, so its copy is reversed and every style has its fill on the
            // same side of all its edges, letting them chain head to tail: (0,0)→(10,0) with fill0
            // = 1 and fill1 = 2 gives style 1 (10,0)→(0,0) and style 2 the edge as read.
            list.push_back(side == 0 ? Reversed(e.seg) : e.seg);
        }
        if (e.line) {
            auto& list = lines[e.line];
            if (list.empty()) lineOrder.push_back(e.line);
            // Line edges keep file order; they are stroked, not chained.
            list.push_back(e.seg);
        }
    }
    // Fills are drawn in the order of their styles, as the file lists them.
    std::sort(fillOrder.begin(), fillOrder.end());
    // Stored indices are 1-based, so f − 1 indexes s.fills.
    for (uint32_t f : fillOrder) layer.fills.push_back({f - 1, Chain(fills[f])});
    std::sort(lineOrder.begin(), lineOrder.end());
    for (uint32_t l : lineOrder) layer.lines.push_back({l - 1, std::move(lines[l])});
    s.layers.push_back(std::move(layer));
    // Cleared so the next style set starts a fresh layer.
    edges.clear();
}

int32_t Clamp(int64_t v) { return int32_t(std::clamp(v, -kCoordLimit, kCoordLimit)); }

}  // namespace

bool ShapeRead(Reader& r, int version, Shape& s) {
    s.bounds = RectRead(r);
    if (version == 4) {
        RectRead(r);  // edge bounds
        r.U8();       // winding and stroke-scaling flags
    }
    StylesRead(r, version, s);
    r.Align();
    // Bit widths of the style indices in the records that follow; a new style set brings its own.
    uint32_t fillBits = r.UB(4), lineBits = r.UB(4);
    uint32_t fillBase = 0, lineBase = 0;  // styles of the current set start here
    uint32_t fillCount = uint32_t(s.fills.size()), lineCount = uint32_t(s.lines.size());
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    int64_t x = 0, y = 0;
    std::vector<RawEdge> edges;
    // Maps a record's index to a global 1-based one, with 0 and indices past the current set
    // meaning none: with a second set at base 3 holding 2 fills, index 2 becomes 5, that is
    // s.fills[4].
    auto style = [](uint32_t index, uint32_t base, uint32_t count) {
        return index == 0 || index > count ? 0u : base + index;
    };
    while (!r.bad) {
        if (r.UB(1) == 0) {
            const uint32_t flags = r.UB(5);
            if (flags == 0) break;  // end of shape
            // A move sets the pen absolutely.
            if (flags & 0x01) {
                const uint32_t n = r.UB(5);
                x = r.SB(n);
                y = r.SB(n);
            }
            if (flags & 0x02) fill0 = style(r.UB(fillBits), fillBase, fillCount);
            if (flags & 0x04) fill1 = style(r.UB(fillBits), fillBase, fillCount);
            if (flags & 0x08) line = style(r.UB(lineBits), lineBase, lineCount);
            // A new style set closes the current layer, because the indices that follow refer to
            // the new set, and clears the current styles.
            if ((flags & 0x10) && version >= 2) {
                LayerClose(edges, s);
                fillBase = uint32_t(s.fills.size());
                lineBase = uint32_t(s.lines.size());
                StylesRead(r, version, s);
                fillCount = uint32_t(s.fills.size()) - fillBase;
                lineCount = uint32_t(s.lines.size()) - lineBase;
                r.Align();
                fillBits = r.UB(4);
                lineBits = r.UB(4);
                fill0 = fill1 = line = 0;
            }
            continue;
        }
        Segment seg{};
        seg.x0 = Clamp(x);
        seg.y0 = Clamp(y);
        const bool straight = r.UB(1);
        // The stored bit count is 2 less than the deltas' width.
        const uint32_t n = r.UB(4) + 2;
        if (straight) {
            int64_t dx = 0, dy = 0;
            // A general line has both deltas; otherwise a second flag picks a vertical (dy only)
            // or horizontal one.
            if (r.UB(1)) {
                dx = r.SB(n);
                dy = r.SB(n);
            } else if (r.UB(1)) {
                dy = r.SB(n);
            } else {
                dx = r.SB(n);
            }
            x = Clamp(x + dx);
            y = Clamp(y + dy);
            seg.curve = false;
            // Straight edges get their midpoint as control point; curve = false makes PathAdd draw
            // a line.
            seg.cx = int32_t((int64_t(seg.x0) + x) / 2);
            seg.cy = int32_t((int64_t(seg.y0) + y) / 2);
        } else {
            // The control delta is from the start, the anchor delta from the control point.
            const int64_t cdx = r.SB(n), cdy = r.SB(n), adx = r.SB(n), ady = r.SB(n);
            seg.curve = true;
            seg.cx = Clamp(x + cdx);
            seg.cy = Clamp(y + cdy);
            x = Clamp(seg.cx + adx);
            y = Clamp(seg.cy + ady);
        }
        seg.x1 = int32_t(x);
        seg.y1 = int32_t(y);
        // Edges with no style are dropped but still move the pen.
        if (fill0 || fill1 || line) edges.push_back({seg, fill0, fill1, line});
    }
    // On a bad read s keeps the styles and layers read so far.
    if (r.bad) return false;
    LayerClose(edges, s);
    return true;
}

}  // namespace gfx::swf
