// World drawing: object layers, the plain pass, the sorted render list and
// its three outputs, grids and dotted lines.
#include "gamebase/world/world_render.h"

#include <algorithm>
#include <cmath>

#include "gamebase/objects/list_render.h"
#include "gamebase/particles/world_parts.h"
#include "gamebase/world/world_rotate.h"
#include "gfx/cust_img.h"
#include "gfx/page_draw.h"

namespace gb {

namespace {

// Draws world objects. Each object is drawn in layers: the back layer, the shadow, the secondary
// layers around the main image, and the overlay. WorldListRenderPlain draws objects in list order.
// WorldListRenderSort builds w.renderList with particle cells and visible objects, ordered by pass
// and diagonal. WorldListRender, WorldListRenderCust and WorldListRenderMap then only replay that
// list, so it must be built first. Helpers clip scaled map copies, draw cell grids and space
// points along dotted lines.
size_t SeqLen(const AnimRef& a) { return a.kind == AnimKind::kSeq ? a.frames->size() : 0; }

// The position of a layer that runs in step with AInds: fAInd scaled by
// length(other) / length(AInds); fAInd itself when either is not an
// animation with frames (an integer layer shows its one frame anyway).
float InStep(const WorldObj& o, const AnimRef& other) {
    // For example, with 8 frames in AInds, 4 in the other layer and fAInd 6, the result is 6 / 8 ×
    // 4 = 3.
    const size_t a = SeqLen(o.anim), b = SeqLen(other);
    if (a == 0 || b == 0) return o.fAInd;
    return o.fAInd / float(a) * float(b);
}

// A layer on the engine clock: speed × now milliseconds.
double ClockPos(float speed, uint32_t now) { return double(speed) * double(now); }

// Rounds to nearest (ties to even) into the 32-bit range; NaN gives 0.
int64_t Near(float v) {
    const double r = std::nearbyint(double(v));
    // NaN is the only value that compares unequal to itself.
    if (!(r == r)) return 0;
    return int64_t(std::clamp(r, -2147483648.0 * 4, 2147483647.0 * 4));
}

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A null page, or a page of any other resource kind, has no frames to show.
bool ImagePage(const gfx::Page* p) { return p && p->resourceKind == gfx::ResourceKind::kSeq; }

// The frame an object entry shows on its main image page; false when it
// shows none.
bool MainFrame(const WorldObj& o, gfx::Frame* f) {
    if (!ImagePage(o.page) || o.anim.kind == AnimKind::kNone) return false;
    int64_t frame = 0;
    // False when the index maps to no frame or the page has no such frame.
    return AnimFrameAt(o.anim, o.fAInd, &frame) && o.page->FrameGet(frame, f);
}

}  // namespace

void WorldObjBackDraw(WorldObj& o, uint32_t now, float x, float y) {
    // The back layer runs on the engine clock, not on fAInd, so it animates apart from the
    // object's own index.
    if (o.animBk.kind == AnimKind::kNone) return;
    LayerDraw(o.pageBk, o.animBk, ClockPos(o.fASpeedBk, now), o.aModeBk, x, y);
}

void WorldObjMainDraw(World& w, WorldObj& o, uint32_t now, float x, float y) {
    // A shadow is drawn only with a shadow animation, a vertical shift under 0.1 of a cell, and a
    // row below inside the grid.
    if (o.animD.kind != AnimKind::kNone && std::fabs(o.shY) < 0.1f && uint64_t(o.cellY) + 1 < w.p.sizeY) {
        // The horizontal shift is rounded to the nearest cell. For example, cellX 3 with shX 0.6
        // gives floor(1.1) = 1, so column 4.
        const int64_t cx = int64_t(o.cellX) + int64_t(std::floor(double(o.shX) + 0.5));
        // CellAt can return null, for instance when the rounded column falls outside the grid;
        // then no shadow is drawn.
        if (Cell* below = w.CellAt(cx, int64_t(o.cellY) + 1)) {
            for (ListNode* n = below->objs.first; n; n = n->next) {
                // One receiving object in the cell below is enough; the break ensures the shadow
                // is drawn once.
                if (!(WObjOfCell(n)->cMask & w.p.cMaskReciveShadow)) continue;
                LayerDraw(o.pageD ? o.pageD : o.page, o.animD, o.fAInd, 1, x, y);
                break;
            }
        }
    }
    if (o.anim.kind != AnimKind::kNone) {
        gfx::Page* second = o.page2 ? o.page2 : o.page;
        // anim2 goes under the main image and anim20 over it. Both use page2, or the main page
        // when page2 is null, and both use aMode2.
        if (o.anim2.kind != AnimKind::kNone) LayerDraw(second, o.anim2, InStep(o, o.anim2), o.aMode2, x, y);
        LayerDraw(o.page, o.anim, o.fAInd, o.aMode, x, y);
        if (o.anim20.kind != AnimKind::kNone) LayerDraw(second, o.anim20, InStep(o, o.anim20), o.aMode2, x, y);
    }
    if (o.animOvr.kind != AnimKind::kNone) {
        LayerDraw(o.pageOvr, o.animOvr, ClockPos(o.fASpeedOvr, now), o.aModeOvr, x, y);
    }
}

void WorldListRenderPlain(World& w, uint32_t now) {
    for (ListNode* n = w.objs.first; n; n = n->next) {
        WorldObj& o = *WObjOf(n);
        // Killed and hidden objects are skipped here, but the sorted path skips only the hidden
        // flags.
        if (o.flags & (kWKilled | kWHidden)) continue;
        const float x = float(int64_t(w.scrX) + ScreenCoord(w.p.shX * (float(o.cellX) + o.shX)));
        const float y = float(int64_t(w.scrY) + ScreenCoord(w.p.shY * (float(o.cellY) + o.shY)));
        WorldObjBackDraw(o, now, x, y);
        WorldObjMainDraw(w, o, now, x, y);
    }
}

void WorldListRenderSort(World& w, const SortWindow& win) {
    std::vector<RenderEntry>& list = w.renderList;
    list.clear();
    const int64_t l = int64_t(win.l) - w.scrX, t = int64_t(win.t) - w.scrY;
    const int64_t r = int64_t(win.r) - w.scrX, b = int64_t(win.b) - w.scrY;
    auto push = [&](const RenderEntry& e) {
        // The vector grows by half plus one, with at least 10 slots, before a push that would fill
        // it.
        if (list.size() == list.capacity()) list.reserve(std::max<size_t>(10, list.capacity() * 3 / 2 + 1));
        list.push_back(e);
        // The 1-based order of arrival is the last sort key, because std::sort is not stable.
        list.back().order = uint32_t(list.size());
    };

    if (w.parts.count) {
        for (uint32_t cy = 0; cy < w.p.sizeY; ++cy) {
            for (uint32_t cx = 0; cx < w.p.sizeX; ++cx) {
                if (!w.CellAt(cx, cy)->parts) continue;
                const int64_t x = Near(float(cx) * w.p.shX), y = Near(float(cy) * w.p.shY);
                // The window was moved into world pixels by subtracting the scroll, so both sides
                // compare without the scroll.
                if (x < l || x > r || y < t || y > b) continue;
                // A particle cell is drawn at its top-left pixel with pass 1.
                push({nullptr, cx, cy, Clamp32(w.scrX + x), Clamp32(w.scrY + y), kRenderCell, 1, 0});
            }
        }
    }

    const WorldRotView turn = WorldRotViewGet(w);
    // Rotation applies only while it runs and shifts are in use.
    const bool rotate = turn.running && !win.noShift;
    for (ListNode* n = w.objs.first; n; n = n->next) {
        WorldObj& o = *WObjOf(n);
        if ((o.cMask & win.exclude) || (o.flags & (kWHidden | kWHidden2))) continue;
        float u = float(o.cellX), v = float(o.cellY);
        if (!win.noShift) {
            u += o.shX;
            v += o.shY;
        }
        // Cells are scaled by the view's step, and then the height shZ is added along shZX and
        // shZY.
        u = u * turn.sx + w.p.shZX * o.shZ;
        v = v * turn.sy + w.p.shZY * o.shZ;
        // The spring offset is added after scaling, so it is in pixels.
        if (o.flags & kWSpring) {
            u += o.spring.px;
            v += o.spring.py;
        }
        if (rotate) {
            const FPair m = turn.Map(u, v);
            u = m.x;
            v = m.y;
        }
        const int64_t x = Near(u), y = Near(v);
        if (x < l || x > r || y < t || y > b) continue;
        // The low byte of rPass is read as signed, so 0xFF becomes pass -1 and sorts before pass
        // 0.
        push({&o, 0, 0, Clamp32(w.scrX + x), Clamp32(w.scrY + y), kRenderObj, int8_t(uint8_t(o.rPass & 0xFF)), 0});
    }

    // In place: the pass, then x - y, then the order found.
    std::sort(list.begin(), list.end(), [](const RenderEntry& a, const RenderEntry& b) {
        if (a.pass != b.pass) return a.pass < b.pass;
        const int64_t da = int64_t(a.x) - a.y, db = int64_t(b.x) - b.y;
        if (da != db) return da < db;
        return a.order < b.order;
    });
    for (size_t i = 0; i < list.size(); ++i) {
        // Slots are 1-based, so the first entry in the sorted list gets 1.
        if (list[i].obj) list[i].obj->renderSlot = uint32_t(i + 1);
    }
}

void WorldListRender(World& w, uint32_t now) {
    for (const RenderEntry& e : w.renderList) {
        if (e.kind == kRenderCell) {
            // The cell is looked up again by its coordinates; a cell that CellAt no longer finds
            // is skipped.
            if (const Cell* c = w.CellAt(e.cellX, e.cellY)) PartsCellDraw(w, *c, e.x, e.y);
            continue;
        }
        if (!e.obj) continue;
        WorldObjBackDraw(*e.obj, now, float(e.x), float(e.y));
        WorldObjMainDraw(w, *e.obj, now, float(e.x), float(e.y));
    }
}

void WorldListRenderCust(World& w, gfx::CustImage24& img) {
    for (const RenderEntry& e : w.renderList) {
        if (e.kind != kRenderObj || !e.obj) continue;
        gfx::Frame f;
        // Only the main image's frame goes into the 24-bit image. Back, shadow, secondary and
        // overlay layers are left out.
        if (MainFrame(*e.obj, &f)) gfx::CustImgFrameDraw(img, *e.obj->page, f, e.x, e.y, true);
    }
}

bool MapRectsClip(MapRects& m, uint32_t w, uint32_t h) {
    const int64_t tw = int64_t(m.r) - m.l, th = int64_t(m.b) - m.t;
    // A zero-width or zero-height target cannot be scaled, so it is refused before any division.
    if (tw == 0 || th == 0) return false;
    const int64_t sw = int64_t(m.sr) - m.sl, sh = int64_t(m.sb) - m.st;
    int64_t l = m.l, t = m.t, r = m.r, b = m.b, sl = m.sl, st = m.st, sr = m.sr, sb = m.sb;
    if (l < 0) {
        // The source is trimmed in proportion to the part cut off the target. For example, l -10,
        // r 90, sl 0 and sr 50 give sl += 10 × 50 / 100 = 5, with l set to 0.
        sl += (0 - l) * sw / tw;
        l = 0;
    }
    if (r > int64_t(w)) {
        sr -= (r - int64_t(w)) * sw / tw;
        r = w;
    }
    if (t < 0) {
        st += (0 - t) * sh / th;
        t = 0;
    }
    if (b > int64_t(h)) {
        sb -= (b - int64_t(h)) * sh / th;
        b = h;
    }
    // False when clipping leaves nothing of the target or of the source.
    if (r <= l || b <= t || sr <= sl || sb <= st) return false;
    m = {int32_t(l), int32_t(t), int32_t(r), int32_t(b), int32_t(sl), int32_t(st), int32_t(sr), int32_t(sb)};
    return true;
}

void WorldListRenderMap(World& w, gfx::CustImage24& img, int32_t mx, int32_t my) {
    const int64_t cw = int64_t(std::trunc(std::clamp(w.p.shX, -1e9f, 1e9f)));
    const int64_t ch = int64_t(std::trunc(std::clamp(w.p.shY, -1e9f, 1e9f)));
    if (cw == 0 || ch == 0) return;  // cells under a pixel have no map scale
    // Integer division makes a whole scale. For example, mx 96 with cells 32 pixels wide gives 3.
    const double kx = double(mx / cw), ky = double(my / ch);
    for (const RenderEntry& e : w.renderList) {
        if (e.kind != kRenderObj || !e.obj) continue;
        const WorldObj& o = *e.obj;
        gfx::Frame f;
        if (!MainFrame(o, &f)) continue;
        const double left = double(o.cellX) + f.left, top = double(o.cellY) + f.top;
        const double right = double(o.cellX) + f.right, bottom = double(o.cellY) + f.bottom;
        MapRects m;
        m.sl = f.srcX;
        m.st = f.srcY;
        // The source keeps the frame's pixel size, taken from its right minus left and bottom
        // minus top.
        m.sr = f.srcX + int32_t(std::trunc(right - left));
        m.sb = f.srcY + int32_t(std::trunc(bottom - top));
        auto tr = [](double v) { return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); };
        m.l = tr(left * kx);
        m.t = tr(top * ky);
        m.r = tr(right * kx);
        m.b = tr(bottom * ky);
        if (!MapRectsClip(m, img.width, img.height)) continue;
        gfx::CustImgScaledCopy(img, *o.page, m.l, m.t, m.r, m.b, m.sl, m.st, m.sr, m.sb);
    }
}

void RenderGrid(gfx::Page& page, const gfx::Frame& in, const gfx::Frame& out, int32_t x0, int32_t y0, int32_t sx,
                int32_t sy, uint32_t cols, uint32_t rows, int32_t l, int32_t t, int32_t r, int32_t b) {
    for (uint32_t i = 0; i < rows; ++i) {
        const float y = float(int64_t(y0) + int64_t(i) * sy);
        // Cells with their column in [l, r) and their row in [t, b) get the in frame; every other
        // cell gets the out frame.
        const bool rowIn = int64_t(t) <= int64_t(i) && int64_t(i) < int64_t(b);
        for (uint32_t j = 0; j < cols; ++j) {
            const bool inside = rowIn && int64_t(l) <= int64_t(j) && int64_t(j) < int64_t(r);
            gfx::FrameDraw(page, inside ? in : out, float(int64_t(x0) + int64_t(j) * sx), y, 1, gfx::kDefaultColor);
        }
    }
}

std::vector<std::pair<int64_t, int64_t>> RenderLinePoints(const std::vector<std::pair<double, double>>& pts,
                                                          uint32_t spacing, uint32_t phase, double ox, double oy) {
    std::vector<std::pair<int64_t, int64_t>> out;
    const double s = spacing ? double(spacing) : 1.0;
    // Spacing 0 is treated as 1. The phase, taken modulo the spacing, moves the first point along.
    double dist = double(phase % (spacing ? spacing : 1));
    auto near = [](double v) {
        const double r = std::nearbyint(v);
        return r == r ? int64_t(std::clamp(r, -9.0e15, 9.0e15)) : int64_t(0);
    };
    for (size_t k = 1; k < pts.size(); ++k) {
        const double dx = pts[k].first - pts[k - 1].first, dy = pts[k].second - pts[k - 1].second;
        // Segment length is the larger of |dx| and |dy|, so a diagonal step counts as one.
        const double len = std::max(std::fabs(dx), std::fabs(dy));
        if (!std::isfinite(len)) continue;
        for (; dist < len; dist += s) {
            const double f = dist / len;
            out.emplace_back(near(pts[k - 1].first + f * dx + ox), near(pts[k - 1].second + f * dy + oy));
        }
        // The leftover distance carries into the next segment, keeping the spacing even across
        // corners. For example, spacing 4 and phase 1 on a segment of length 10 give points at 1,
        // 5 and 9, and carry 3.
        dist -= len;
    }
    return out;
}

}  // namespace gb
