// The texture cache: tiles of images held in 256 x 256 texture slots,
// reused least recently used first, and the image emitter that turns an
// image rectangle into one textured quad per tile it touches.
#include <cfenv>
#include <cmath>

#include "gfx/gfx_device.h"

namespace gfx {

void TileTableBuild(TileTable& t, uint32_t width, uint32_t height) {
    TileTableFree(t);
    t.width = width;
    t.height = height;
    t.tilesPerRow = (width + kTextureSize - 1) / kTextureSize;
    t.tileRows = (height + kTextureSize - 1) / kTextureSize;
    t.cells.assign(size_t(t.tilesPerRow) * t.tileRows, kNotResident);
}

void TileTableDrop(TileTable& t) {
    std::vector<TextureSlot>& slots = Device().slots_;
    for (int32_t& cell : t.cells) {
        if (cell == kNotResident) continue;
        if (size_t(cell) < slots.size() && slots[cell].owner == &cell) slots[cell].owner = nullptr;
        cell = kNotResident;
    }
}

void TileTableFree(TileTable& t) {
    TileTableDrop(t);
    t.cells = {};
    t.width = t.height = t.tilesPerRow = t.tileRows = 0;
}

bool GfxDevice::SlotAdd() {
    TextureId tex = backend_->TextureCreate(textureFormat_);
    if (!tex) return false;
    slots_.push_back({tex, nullptr, cacheEpoch_ - 1});
    return true;
}

int32_t GfxDevice::SlotTake(int32_t* cell) {
    int32_t chosen = -1;
    if (slots_.size() < slotLimit_ && SlotAdd()) chosen = int32_t(slots_.size() - 1);
    if (chosen < 0) {
        uint32_t bestAge = 0;
        for (size_t i = 0; i < slots_.size(); ++i) {
            const uint32_t age = cacheEpoch_ - slots_[i].lastUsed;
            if (age > bestAge) {
                bestAge = age;
                chosen = int32_t(i);
            }
        }
    }
    if (chosen < 0) {
        if (!SlotAdd()) return -1;
        chosen = int32_t(slots_.size() - 1);
    }
    TextureSlot& s = slots_[chosen];
    if (s.lastUsed == cacheEpoch_) BatchFlush();
    if (s.owner) *s.owner = kNotResident;
    s.owner = cell;
    *cell = chosen;
    s.lastUsed = cacheEpoch_ - 1;
    return chosen;
}

namespace {

// Grid lines of the source range [a, b) cut at multiples of 256.
void GridLines(int64_t a, int64_t b, std::vector<int64_t>& out) {
    out.clear();
    out.push_back(a);
    for (int64_t m = (a / kTextureSize + 1) * kTextureSize; m < b; m += kTextureSize) out.push_back(m);
    out.push_back(b);
}

// Rounds to nearest for the duration of a call, restoring the caller's mode.
struct RoundingToNearest {
    int saved = std::fegetround();
    RoundingToNearest() {
        if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    }
    ~RoundingToNearest() {
        if (saved != FE_TONEAREST) std::fesetround(saved);
    }
};

// The size of a rectangle side in whole pixels: 0 for an empty, reversed or
// non-numeric side; sides past any image are held at 2^40 (only the part
// inside the image is read).
int64_t RoundedExtent(double d) {
    if (!(d > 0.0)) return 0;
    if (!(d < 1099511627776.0)) return int64_t(1) << 40;
    return int64_t(std::nearbyint(d));
}

}  // namespace

void GfxDevice::ImageEmit(TileTable& table, float l, float t, float r, float b, int32_t sx,
                          int32_t sy, int setup, uint32_t color, UploadFn upload, const void* ctx) {
    if (!backend_ || table.cells.empty()) return;
    RoundingToNearest rounding;
    const int64_t w = RoundedExtent(double(r) - double(l));
    const int64_t h = RoundedExtent(double(b) - double(t));
    if (w <= 0 || h <= 0) return;
    // Only the part of the source area inside the image is read and drawn.
    const int64_t x0 = std::max<int64_t>(sx, 0), x1 = std::min<int64_t>(int64_t(sx) + w, table.width);
    const int64_t y0 = std::max<int64_t>(sy, 0), y1 = std::min<int64_t>(int64_t(sy) + h, table.height);
    if (x0 >= x1 || y0 >= y1) return;
    const float offX = l - float(sx), offY = t - float(sy);
    // A rectangle wholly outside what the clip rectangle shows draws
    // nothing: it is given up before any tile is looked up, uploaded or
    // queued (a world or a long list draws mostly such rectangles).
    double vis[4];
    if (!VisibleBox(vis)) return;
    if (double(x1) + offX <= vis[0] || double(x0) + offX >= vis[2] || double(y1) + offY <= vis[1] ||
        double(y0) + offY >= vis[3]) {
        return;
    }
    std::vector<int64_t>& xs = gridXs_;
    std::vector<int64_t>& ys = gridYs_;
    GridLines(x0, x1, xs);
    GridLines(y0, y1, ys);
    const size_t cols = xs.size();
    // Two rows of transformed grid points: the top and the bottom of a row
    // of cells; the bottom row becomes the next top row.
    gridScratch_.resize(cols * 4);
    float* top = gridScratch_.data();
    float* bottom = top + cols * 2;
    auto transformRow = [&](int64_t y, float* out) {
        for (size_t i = 0; i < cols; ++i) {
            PointTransform(float(xs[i]) + offX, float(y) + offY, &out[i * 2], &out[i * 2 + 1]);
        }
    };
    transformRow(ys[0], top);
    for (size_t row = 0; row + 1 < ys.size(); ++row) {
        transformRow(ys[row + 1], bottom);
        const int64_t ty = ys[row] / kTextureSize;
        const int64_t tileY = ty * kTextureSize;
        for (size_t col = 0; col + 1 < cols; ++col) {
            const int64_t tx = xs[col] / kTextureSize;
            const int64_t tileX = tx * kTextureSize;
            int32_t& cell = table.cells[size_t(ty) * table.tilesPerRow + size_t(tx)];
            bool mustUpload = false;
            if (cell == kNotResident && !resourcesLost_) {
                if (SlotTake(&cell) >= 0) mustUpload = true;
            }
            if (cell == kNotResident) continue;
            TextureSlot& slot = slots_[cell];
            if (slot.lastUsed != cacheEpoch_) {
                ++slotsTouched_;
                slot.lastUsed = cacheEpoch_;
            }
            if (mustUpload) {
                uint8_t* bits = nullptr;
                uint32_t pitch = 0;
                if (backend_->StagingLock(&bits, &pitch)) {
                    const uint32_t uw = uint32_t(std::min<int64_t>(kTextureSize, table.width - tileX));
                    const uint32_t uh = uint32_t(std::min<int64_t>(kTextureSize, table.height - tileY));
                    upload(converter_, bits, pitch, uw, uh, uint32_t(tileX), uint32_t(tileY), ctx);
                    backend_->StagingUnlock();
                    backend_->TextureUpdate(slot.texture);
                }
            }
            Quad q;
            q.texture = slot.texture;
            q.setup = uint8_t(setup);
            const float u0 = float(xs[col] - tileX) / kTextureSize;
            const float u1 = float(xs[col + 1] - tileX) / kTextureSize;
            const float v0 = float(ys[row] - tileY) / kTextureSize;
            const float v1 = float(ys[row + 1] - tileY) / kTextureSize;
            const float* c[4] = {&top[col * 2], &top[(col + 1) * 2], &bottom[(col + 1) * 2],
                                 &bottom[col * 2]};
            const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            for (int i = 0; i < 4; ++i) q.v[i] = {c[i][0], c[i][1], 1.0f, 1.0f, color, uv[i][0], uv[i][1]};
            q.minX = std::min(std::min(q.v[0].x, q.v[1].x), std::min(q.v[2].x, q.v[3].x));
            q.maxX = std::max(std::max(q.v[0].x, q.v[1].x), std::max(q.v[2].x, q.v[3].x));
            q.minY = std::min(std::min(q.v[0].y, q.v[1].y), std::min(q.v[2].y, q.v[3].y));
            q.maxY = std::max(std::max(q.v[0].y, q.v[1].y), std::max(q.v[2].y, q.v[3].y));
            if (QuadFinite(q)) batch_.push_back(q);
        }
        std::swap(top, bottom);
    }
}

}  // namespace gfx
