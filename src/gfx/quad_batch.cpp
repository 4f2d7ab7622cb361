// The quad batch: quads queued during a frame, reordered to group textures
// without changing the picture, and drawn in runs through one dynamic
// vertex buffer of 500 quads.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/gfx_device.h"

namespace gfx {

namespace {

void BoxSet(Quad& q) {
    q.minX = std::min(std::min(q.v[0].x, q.v[1].x), std::min(q.v[2].x, q.v[3].x));
    q.maxX = std::max(std::max(q.v[0].x, q.v[1].x), std::max(q.v[2].x, q.v[3].x));
    q.minY = std::min(std::min(q.v[0].y, q.v[1].y), std::min(q.v[2].y, q.v[3].y));
    q.maxY = std::max(std::max(q.v[0].y, q.v[1].y), std::max(q.v[2].y, q.v[3].y));
}

}  // namespace

bool QuadFinite(const Quad& q) {
    for (const Vertex& v : q.v) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    }
    return true;
}

void GfxDevice::QuadFillQueue(const float corners[4][2], uint32_t color, int setup) {
    Quad q;
    q.texture = 0;
    q.setup = uint8_t(setup);
    for (int i = 0; i < 4; ++i) q.v[i] = {corners[i][0], corners[i][1], 1.0f, 1.0f, color, 0.0f, 0.0f};
    BoxSet(q);
    if (QuadFinite(q)) batch_.push_back(q);
}

void GfxDevice::QuadShadeQueue(const float corners[4][2], const uint32_t colors[4], int setup) {
    Quad q;
    q.texture = 0;
    q.setup = uint8_t(setup);
    for (int i = 0; i < 4; ++i) q.v[i] = {corners[i][0], corners[i][1], 1.0f, 1.0f, colors[i], 0.0f, 0.0f};
    BoxSet(q);
    if (QuadFinite(q)) batch_.push_back(q);
}

// Moves each quad back next to an earlier quad of the same texture when it
// overlaps none of the quads it passes. Boxes that only touch do not
// overlap. The walk back is bounded, so a frame of n quads costs at most
// n times the bound; a quad that finds no partner in reach stays where it
// is, which keeps the picture the same.
void GfxDevice::Reorder() {
    const size_t n = batch_.size();
    // A batch of one texture (fills and shapes) has nothing to group.
    const TextureId only = n ? batch_[0].texture : 0;
    if (std::all_of(batch_.begin(), batch_.end(), [only](const Quad& q) { return q.texture == only; })) return;
    keys_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Quad& q = batch_[i];
        keys_[i] = {q.minX, q.minY, q.maxX, q.maxY, q.texture, uint32_t(i)};
    }
    bool moved = false;
    for (size_t qi = 1; qi < n; ++qi) {
        const ReorderKey k = keys_[qi];
        if (keys_[qi - 1].texture == k.texture) continue;  // already next to its kind
        const size_t stop = qi > kReorderWalkBack ? qi - kReorderWalkBack : 0;
        for (size_t p = qi; p-- > stop;) {
            const ReorderKey& c = keys_[p];
            if (k.maxX > c.minX && c.maxX > k.minX && k.maxY > c.minY && c.maxY > k.minY) break;
            if (p > 0 && keys_[p - 1].texture == k.texture) {
                std::memmove(&keys_[p + 1], &keys_[p], (qi - p) * sizeof(ReorderKey));
                keys_[p] = k;
                moved = true;
                break;
            }
        }
    }
    if (!moved) return;
    sorted_.resize(n);
    for (size_t i = 0; i < n; ++i) sorted_[i] = batch_[keys_[i].index];
    batch_.swap(sorted_);
}

void GfxDevice::BatchFlush() {
    if (batch_.empty()) return;
    if (!backend_ || resourcesLost_) {
        batch_.clear();
        return;
    }
    if (reorder_) Reorder();
    const bool layered = backend_->Caps().layeredTextures;
    size_t next = 0;
    if (batch_[0].setup == kClearQuad) {
        // The reorder never moves a quad in front of the first one.
        backend_->Clear(batch_[0].v[0].color);
        next = 1;
    }
    const size_t total = batch_.size();
    while (next < total) {
        const uint32_t chunk = uint32_t(std::min<size_t>(total - next, kBatchQuads - quadsInBuffer_));
        Vertex* v = backend_->VertexLock(quadsInBuffer_ * 4, chunk * 4,
                                         quadsInBuffer_ == 0 ? LockMode::kDiscard : LockMode::kNoOverwrite);
        if (!v) {
            next += chunk;  // the chunk is dropped
            continue;
        }
        // What a run must share besides its setup: the texture, or on a
        // layered backend the texture's group (each quad's layer goes into
        // its vertices' z).
        bindKeys_.resize(chunk);
        for (uint32_t i = 0; i < chunk; ++i) {
            const Quad& q = batch_[next + i];
            std::memcpy(v + i * 4, q.v, sizeof(Vertex) * 4);
            bindKeys_[i] = q.texture;
            uint32_t group = 0, layer = 0;
            if (layered && kBlendSetups[q.setup].usesTexture && backend_->TextureLayer(q.texture, &group, &layer)) {
                bindKeys_[i] = group;
                for (int c = 0; c < 4; ++c) v[i * 4 + c].z = float(layer);
            }
        }
        backend_->VertexUnlock();
        currentSetup_ = kNoSetup;
        currentTexture_ = 0;
        uint32_t i = 0;
        while (i < chunk) {
            const Quad& first = batch_[next + i];
            const bool textured = kBlendSetups[first.setup].usesTexture;
            uint32_t run = 1;
            while (i + run < chunk) {
                const Quad& q = batch_[next + i + run];
                if (q.setup != first.setup || (textured && bindKeys_[i + run] != bindKeys_[i])) break;
                ++run;
            }
            if (textured && first.texture != 0 && bindKeys_[i] != currentTexture_) {
                backend_->TextureBind(first.texture);
                currentTexture_ = bindKeys_[i];
            }
            if (first.setup != currentSetup_) {
                backend_->SetupApply(first.setup);
                currentSetup_ = first.setup;
            }
            backend_->DrawIndexed(quadsInBuffer_ * 4, run * 4, quadsInBuffer_ * 6, run * 2);
            quadsInBuffer_ += run;
            i += run;
        }
        next += chunk;
        if (quadsInBuffer_ >= kBatchQuads) {
            ++cacheEpoch_;
            quadsInBuffer_ = 0;
        }
    }
    batch_.clear();
}

}  // namespace gfx
