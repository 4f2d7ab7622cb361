// The drawing state of the display device: transform and clip stacks,
// filled rectangles, and the output and fill modes onto blend setups.
#include <algorithm>
#include <cmath>

#include "gfx/gfx_device.h"

namespace gfx {

namespace {

bool NearIdentity(const Matrix& m) {
    const float id[6] = {1, 0, 0, 1, 0, 0};
    const float v[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    for (int i = 0; i < 6; ++i) {
        if (!(std::fabs(v[i] - id[i]) < 0.000625f)) return false;
    }
    return true;
}

}  // namespace

void GfxDevice::TransPush() { trans_.push_back(trans_.back()); }

bool GfxDevice::TransPop() {
    if (trans_.size() < 2) return false;
    trans_.pop_back();
    return true;
}

void GfxDevice::TransFlushAll() { trans_.assign(1, Matrix()); }

void GfxDevice::TransIdentity() { trans_.back() = Matrix(); }

void GfxDevice::TransApply(const Matrix& a, bool set, bool push) {
    if (push) TransPush();
    Matrix& m = trans_.back();
    if (set) {
        m = a;
    } else {
        // The new operation acts after the current one: A x M.
        Matrix r;
        r.a = a.a * m.a + a.c * m.b;
        r.c = a.a * m.c + a.c * m.d;
        r.e = a.a * m.e + a.c * m.f + a.e;
        r.b = a.b * m.a + a.d * m.b;
        r.d = a.b * m.c + a.d * m.d;
        r.f = a.b * m.e + a.d * m.f + a.f;
        m = r;
    }
    m.identity = NearIdentity(m);
}

void GfxDevice::PointTransform(float x, float y, float* ox, float* oy) const {
    const Matrix& m = trans_.back();
    if (!m.identity) {
        const float nx = m.a * x + m.c * y + m.e;
        const float ny = m.b * x + m.d * y + m.f;
        x = nx;
        y = ny;
    }
    *ox = x - 0.5f;
    *oy = y - 0.5f;
}

void GfxDevice::ClipPush(int32_t l, int32_t t, int32_t r, int32_t b) {
    // A reversed rectangle clips everything away: it becomes empty at its
    // left (top) edge rather than a viewport of negative size.
    const int32_t cl = std::max(l, 0), ct = std::max(t, 0);
    const int32_t cr = std::max(std::min(r, int32_t(kScreenW)), cl);
    const int32_t cb = std::max(std::min(b, int32_t(kScreenH)), ct);
    clip_.push_back({{cl, ct, cr, cb}});
    ViewportApply();
}

bool GfxDevice::VisibleBox(double box[4]) const {
    const int32_t* c = clip_.back().r;
    if (c[2] <= c[0] || c[3] <= c[1]) return false;
    // The clip rectangle with a pixel to spare, undoing the half-pixel
    // offset of PointTransform.
    const double sx0 = c[0] - 0.5, sy0 = c[1] - 0.5, sx1 = c[2] + 1.5, sy1 = c[3] + 1.5;
    const Matrix& m = trans_.back();
    if (m.identity) {
        box[0] = sx0, box[1] = sy0, box[2] = sx1, box[3] = sy1;
        return true;
    }
    const double a = m.a, b = m.b, cc = m.c, d = m.d, e = m.e, f = m.f;
    const double det = a * d - b * cc;
    // A matrix that is not finite makes every point not finite, and one
    // without an inverse flattens every rectangle: nothing is drawn.
    if (!std::isfinite(a + b + cc + d + e + f) || !std::isfinite(det) || det == 0.0) return false;
    const double corners[4][2] = {{sx0, sy0}, {sx1, sy0}, {sx1, sy1}, {sx0, sy1}};
    box[0] = box[1] = HUGE_VAL;
    box[2] = box[3] = -HUGE_VAL;
    for (const auto& p : corners) {
        const double x = (d * (p[0] - e) - cc * (p[1] - f)) / det;
        const double y = (a * (p[1] - f) - b * (p[0] - e)) / det;
        box[0] = std::min(box[0], x), box[2] = std::max(box[2], x);
        box[1] = std::min(box[1], y), box[3] = std::max(box[3], y);
    }
    // The drawing runs in single precision: widen by its relative error
    // with room to spare, so that rounding never hides an edge copy.
    const double slack = 1.0 + (std::fabs(box[0]) + std::fabs(box[1]) + std::fabs(box[2]) + std::fabs(box[3]) +
                                std::fabs(e / det) + std::fabs(f / det)) * 0x1p-18;
    box[0] -= slack, box[1] -= slack, box[2] += slack, box[3] += slack;
    return true;
}

bool GfxDevice::ClipPop() {
    if (clip_.size() < 2) return false;
    clip_.pop_back();
    ViewportApply();
    return true;
}

void GfxDevice::ClipFlushAll() {
    clip_.assign(1, {{0, 0, int32_t(kScreenW), int32_t(kScreenH)}});
    ViewportApply();
}

void GfxDevice::RectFill(float l, float t, float r, float b, uint32_t color, uint32_t mode) {
    if (!backend_ || resourcesLost_) return;
    const int setup = FillModeSetup(mode, color, CapModulate(), CapAddOne());
    if (setup < 0) return;
    const float in[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
    float out[4][2];
    for (int i = 0; i < 4; ++i) PointTransform(in[i][0], in[i][1], &out[i][0], &out[i][1]);
    if (setup == kOpaqueFillSetup && CoversScreen(out)) {
        // Every pixel takes the colour: whatever is still queued is hidden,
        // and the batch starts with a clear, which the backend does far
        // cheaper than shading a full-screen quad.
        batch_.clear();
        Quad q{};
        q.setup = kClearQuad;
        q.v[0].color = color;
        q.minX = q.minY = -0.5f;
        q.maxX = float(kScreenW) - 0.5f, q.maxY = float(kScreenH) - 0.5f;
        batch_.push_back(q);
        return;
    }
    QuadFillQueue(out, color, setup);
}

bool GfxDevice::CoversScreen(const float q[4][2]) const {
    const int32_t* c = clip_.back().r;
    if (c[0] != 0 || c[1] != 0 || c[2] != int32_t(kScreenW) || c[3] != int32_t(kScreenH)) return false;
    // An upright rectangle (corners top-left, top-right, bottom-right,
    // bottom-left) reaching past every side of the screen; the corners are
    // half a pixel before the logical points they were made from.
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(q[i][0]) || !std::isfinite(q[i][1])) return false;
    }
    const bool upright = q[0][1] == q[1][1] && q[2][1] == q[3][1] && q[0][0] == q[3][0] && q[1][0] == q[2][0];
    const float l = std::min(q[0][0], q[1][0]) + 0.5f, r = std::max(q[0][0], q[1][0]) + 0.5f;
    const float t = std::min(q[0][1], q[3][1]) + 0.5f, b = std::max(q[0][1], q[3][1]) + 0.5f;
    return upright && l <= 0.0f && t <= 0.0f && r >= float(kScreenW) && b >= float(kScreenH);
}

int OutputModeSetup(uint32_t mode, uint32_t color, bool mod, bool add) {
    switch (mode) {
    case 0: return 5;
    case 1: return 1;
    case 2: return mod ? 2 : -1;
    case 3: return mod ? 2 : 1;
    case 4: return add ? 0 : -1;
    case 5: return add ? 0 : 1;
    case 6: return mod ? 3 : -1;
    case 7: return mod ? 3 : 1;
    case 8: return mod && add ? 4 : -1;
    case 9: return mod ? 9 : -1;
    case 10: return add ? 8 : -1;
    case 11:
    case 12:
        if (!add || color == 0) return -1;
        return color == 0xFFFFFFFFu ? 1 : 10;
    case 13:
    case 14:
        if (!add || color == 0) return -1;
        return color == 0xFFFFFFFFu ? 0 : 11;
    default: return -1;
    }
}

uint32_t OutputModeColor(uint32_t mode, uint32_t color) {
    if (mode == 9) return color << 24;
    if (mode == 12 || mode == 14) return std::min<uint32_t>(color, 255) * 0x01010101u;
    return color;
}

int FillModeSetup(uint32_t mode, uint32_t color, bool mod, bool add) {
    switch (mode) {
    case 0: return 12;
    case 1: return add && (color & 0xFFFFFFu) ? 13 : -1;
    case 2: return mod && (color & 0xFFFFFFu) ? 14 : -1;
    case 3: return (color >> 24) ? 15 : -1;
    default: return -1;
    }
}

}  // namespace gfx
