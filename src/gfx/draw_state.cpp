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
    clip_.push_back({{std::max(l, 0), std::max(t, 0), std::min(r, int32_t(kScreenW)),
                      std::min(b, int32_t(kScreenH))}});
    ViewportApply();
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
    QuadFillQueue(out, color, setup);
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
