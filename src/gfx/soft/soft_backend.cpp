/*
 * Implements the render backend entirely in memory, drawing into the frame or the render target
 * through the software rasterizer. Textures live in a vector of slots: a texture's id is its slot
 * index plus one, so 0 means none. Pixels reach a texture by being locked into the staging memory
 * and then copied across by TextureUpdate. DrawIndexed reads the vertex and index vectors and
 * hands quads or triangles to QuadDraw and TriangleDraw. Device loss is simulated: ForceLoss sets
 * a countdown that Status and Reset consult, and while a reset is pending the creation calls and
 * draws do nothing.
 */
#include "gfx/soft/soft_backend.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/pixel_convert.h"
#include "gfx/render_target_surface.h"
#include "gfx/soft/soft_raster.h"

namespace gfx {

// Calls the soft overload with its default sink of nullptr, so Present on this backend hands the
// frame to no one.
std::unique_ptr<RenderBackend> SoftBackendCreate() { return soft::SoftBackendCreate(); }

namespace soft {

namespace {

// A slot stays in textures_ after release with used cleared, and TextureCreate reuses it;
// TextureUpdate keeps argb in step with stored.
struct SoftTexture {
    bool used = false;
    PixelFormat format = PixelFormat::kUnknown;
    std::vector<uint8_t> stored;   // texels in the texture's format
    std::vector<uint32_t> argb;    // the same texels expanded for sampling
};

class SoftBackend final : public RenderBackend, public RenderTargetSurface {
public:
    explicit SoftBackend(PresentSink sink) : sink_(std::move(sink)), frame_(kScreenW * kScreenH, 0) {}

    const char* Name() const override { return "soft"; }
    BackendCaps Caps() const override { return {}; }
    PixelFormat DesktopFormat() const override { return PixelFormat::kX8R8G8B8; }
    bool DisplayFormatOk(PixelFormat f) const override { return FormatInfo(f) != nullptr; }
    bool TextureFormatOk(PixelFormat, PixelFormat t) const override {
        return t == PixelFormat::kA8R8G8B8 || t == PixelFormat::kA4R4G4B4 ||
               t == PixelFormat::kA1R5G5B5;
    }
    // After ForceLoss(2) the calls return kLost, then kLost, and then kNotReset until Reset
    // succeeds; Reset fails while the countdown is above zero.
    DeviceStatus Status() override {
        if (lostQueries_ > 0) {
            --lostQueries_;
            return DeviceStatus::kLost;
        }
        return needsReset_ ? DeviceStatus::kNotReset : DeviceStatus::kOk;
    }
    bool Reset(const PresentParams&) override {
        if (lostQueries_ > 0) return false;
        needsReset_ = false;
        return true;
    }
    void ForceLoss(int lostQueries) override {
        lostQueries_ = lostQueries;
        needsReset_ = true;
    }

    // Takes the first free slot or appends one. With slots [used, free] it reuses index 1 and
    // returns id 2. The display format passed to TextureFormatOk is ignored by it.
    TextureId TextureCreate(PixelFormat format) override {
        if (needsReset_ || !TextureFormatOk(PixelFormat::kX8R8G8B8, format)) return 0;
        size_t i = 0;
        while (i < textures_.size() && textures_[i].used) ++i;
        if (i == textures_.size()) textures_.emplace_back();
        SoftTexture& t = textures_[i];
        t.used = true;
        t.format = format;
        // Both buffers start zeroed, so an unupdated texture samples as transparent black.
        t.stored.assign(kTextureSize * kTextureSize * BytesPerPixel(format), 0);
        t.argb.assign(kTextureSize * kTextureSize, 0);
        return TextureId(i + 1);
    }
    // The slot is kept so that the other textures keep their ids; a bound texture is unbound so
    // draws stop reading it.
    void TextureRelease(TextureId id) override {
        if (SoftTexture* t = Get(id)) {
            t->used = false;
            t->stored = {};
            t->argb = {};
            if (bound_ == id) bound_ = 0;
        }
    }
    bool StagingCreate(PixelFormat format) override {
        if (needsReset_) return false;
        staging_.Create(format);
        return true;
    }
    void StagingRelease() override { staging_.Release(); }
    bool StagingLock(uint8_t** bits, uint32_t* pitch) override { return staging_.Lock(bits, pitch); }
    void StagingUnlock() override {}
    // The staging format and byte count must match the texture exactly; the stored bytes are then
    // expanded once to ARGB so that sampling needs no conversion.
    bool TextureUpdate(TextureId id) override {
        SoftTexture* t = Get(id);
        if (!t || t->format != staging_.format || staging_.bytes.size() != t->stored.size()) return false;
        std::memcpy(t->stored.data(), staging_.bytes.data(), staging_.bytes.size());
        TexelsToArgb(t->format, t->stored.data(), t->argb.data(), t->argb.size());
        return true;
    }
    bool VertexBufferCreate(uint32_t vertices) override {
        if (needsReset_) return false;
        vertices_.assign(vertices, Vertex{});
        return true;
    }
    void VertexBufferRelease() override { vertices_ = {}; }
    // Returns a pointer straight into vertices_, so writes land in the buffer at once and
    // VertexUnlock has nothing to do.
    Vertex* VertexLock(uint32_t first, uint32_t count, LockMode) override {
        if (first + count > vertices_.size()) return nullptr;
        return vertices_.data() + first;
    }
    void VertexUnlock() override {}
    bool IndexBufferCreate(const uint16_t* indices, uint32_t count) override {
        if (needsReset_) return false;
        indices_.assign(indices, indices + count);
        return true;
    }
    void IndexBufferRelease() override { indices_ = {}; }

    void FilterSet(bool linear) override { state_.linear = linear; }
    void SetupApply(int setup) override {
        // A setup outside 0..15 leaves the previous one in force.
        if (setup >= 0 && setup < 16) state_.setup = setup;
    }
    // An unknown or released id binds 0, and textured draws then read every texel as opaque black.
    void TextureBind(TextureId id) override { bound_ = Get(id) ? id : 0; }
    // Clamped to the screen: x = -10 with w = 100 gives left 0 and right 90.
    void ViewportSet(int32_t x, int32_t y, int32_t w, int32_t h) override {
        state_.scissor = {std::max(x, 0), std::max(y, 0), std::min(x + w, int32_t(kScreenW)),
                          std::min(y + h, int32_t(kScreenH))};
    }
    void SceneBegin() override {}
    void SceneEnd() override {}
    // Every index must fall in [firstVertex, firstVertex + vertexCount) and inside the vertex
    // buffer, or its triangle is skipped. If the index range runs past the buffer, nothing is
    // drawn.
    void DrawIndexed(uint32_t firstVertex, uint32_t vertexCount, uint32_t firstIndex,
                     uint32_t triangles) override {
        if (needsReset_) return;
        RasterState s = state_;
        // The state is copied, so this draw's surface and texture pointers never reach state_.
        s.frame = Surface().data();
        const SoftTexture* t = Get(bound_);
        s.texture.texels = t ? t->argb.data() : nullptr;
        const uint32_t end = firstIndex + triangles * 3;
        if (end > indices_.size()) return;
        auto ok = [&](uint16_t i) { return i >= firstVertex && i < firstVertex + vertexCount && i < vertices_.size(); };
        uint32_t k = firstIndex;
        while (k + 3 <= end) {
            const uint16_t* ix = &indices_[k];
            // Two triangles a-b-c, c-d-a form one quad.
            if (k + 6 <= end && ix[3] == ix[2] && ix[5] == ix[0] && ok(ix[0]) && ok(ix[1]) &&
                ok(ix[2]) && ok(ix[4])) {
                // The quad's corners are a, b, c and d, where d is the fourth index; the
                // rasterizer then fills it as one piece.
                const Vertex q[4] = {vertices_[ix[0]], vertices_[ix[1]], vertices_[ix[2]],
                                     vertices_[ix[4]]};
                QuadDraw(s, q);
                k += 6;
                continue;
            }
            // A lone triangle, or a pair that does not form the c-d-a pattern.
            if (ok(ix[0]) && ok(ix[1]) && ok(ix[2])) {
                TriangleDraw(s, vertices_[ix[0]], vertices_[ix[1]], vertices_[ix[2]]);
            }
            k += 3;
        }
    }
    // The frame goes out as it is: the presenter treats every pixel as
    // opaque, so no copy with the alpha set is needed.
    void Present() override {
        if (sink_) sink_(frame_.data());
    }
    // Unlike Present, this sets alpha to 0xFF on every pixel it copies.
    bool FrameRead(std::vector<uint32_t>& pixels) override {
        pixels.resize(frame_.size());
        for (size_t i = 0; i < frame_.size(); ++i) pixels[i] = frame_[i] | 0xFF000000u;
        return true;
    }
    void Clear(uint32_t argb) override { std::fill(Surface().begin(), Surface().end(), argb); }
    bool TargetSet(bool on) override {
        // The target is allocated on first use and kept after TargetSet(false), so TargetRead
        // still sees the last drawing.
        if (on && target_.empty()) target_.assign(kScreenW * kScreenH, 0);
        onTarget_ = on;
        return true;
    }
    bool TargetRead(uint32_t w, uint32_t h, uint32_t* out) override {
        if (target_.empty() || w > kScreenW || h > kScreenH) return false;
        // Copies the top-left w x h block, packed with a row pitch of w.
        for (uint32_t y = 0; y < h; ++y) std::copy_n(&target_[size_t(y) * kScreenW], w, out + size_t(y) * w);
        return true;
    }

private:
    // Maps an id to its slot; 0, an id past the end or a freed slot gives nullptr.
    SoftTexture* Get(TextureId id) {
        if (id == 0 || id > textures_.size() || !textures_[id - 1].used) return nullptr;
        return &textures_[id - 1];
    }

    PresentSink sink_;
    std::vector<uint32_t> frame_;
    std::vector<uint32_t> target_;  // the render target's surface, made on first use
    bool onTarget_ = false;
    // Clear and DrawIndexed both go through this, so they draw on the target while it is switched
    // on.
    std::vector<uint32_t>& Surface() { return onTarget_ ? target_ : frame_; }
    std::vector<SoftTexture> textures_;
    StagingMemory staging_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    RasterState state_;
    TextureId bound_ = 0;
    int lostQueries_ = 0;
    bool needsReset_ = false;
};

}  // namespace

std::unique_ptr<RenderBackend> SoftBackendCreate(PresentSink sink) {
    return std::make_unique<SoftBackend>(std::move(sink));
}

}  // namespace soft
}  // namespace gfx
