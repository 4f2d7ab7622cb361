// The renderer core: sprite throughput through the image emitter, the quad
// batch and each backend; tile upload with conversion against memcpy; the
// batch reorder on large frames.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "gfx/gfx_device.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/pixel_dither.h"
#include "gfx/soft/soft_backend.h"
#include "platform/gl_context.h"

namespace {

using namespace gfx;

// A 32 x 32 RGBA sprite: a transparent border of four pixels around an
// opaque 24 x 24 square (the peers' sprite).
struct Sprite {
    std::vector<uint8_t> rgba = std::vector<uint8_t>(32 * 32 * 4);
    UploadSource src;
    TileTable tiles;
    explicit Sprite(uint32_t seed) {
        for (uint32_t y = 0; y < 32; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                uint8_t* p = &rgba[(y * 32 + x) * 4];
                p[0] = uint8_t(seed * 16 + x * 4);
                p[1] = uint8_t(255 - y * 6);
                p[2] = uint8_t(seed * 40 + x * y);
                const bool border = x < 4 || y < 4 || x > 27 || y > 27;
                p[3] = border ? 0 : 255;
            }
        }
        src = {rgba.data(), 32, 32, 32 * 4};
        TileTableBuild(tiles, 32, 32);
    }
    ~Sprite() { TileTableFree(tiles); }
};

struct Mover {
    float x, y, dx, dy;
    uint32_t sprite;
};

std::unique_ptr<RenderBackend> MakeBackend(bool gl) {
    if (!gl) return SoftBackendCreate();
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return gl::GlBackendCreate(platform::GlContextCreateOffscreen());
}

// N moving sprites from 16 textures, alpha blended, over a cleared frame.
void Sprites(benchmark::State& state, bool gl) {
    const int n = int(state.range(0));
    GfxDevice& d = Device();
    DeviceConfig cfg;
    cfg.linearFilter = false;
    if (!d.Create(MakeBackend(gl), nullptr, cfg)) {
        state.SkipWithError("no device for this backend");
        return;
    }
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (uint32_t i = 0; i < 16; ++i) sprites.push_back(std::make_unique<Sprite>(i));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, 768), py(0, 568), v(-3, 3);
    std::vector<Mover> movers(n);
    for (Mover& m : movers) m = {px(rng), py(rng), v(rng), v(rng), uint32_t(rng() % 16)};
    auto frame = [&] {
        d.FrameBegin();
        d.RectFill(0, 0, 800, 600, 0xFF000000u, 0);
        for (Mover& m : movers) {
            m.x += m.dx;
            m.y += m.dy;
            if (m.x < 0 || m.x > 768) m.dx = -m.dx;
            if (m.y < 0 || m.y > 568) m.dy = -m.dy;
            // Whole pixels, as a game places its sprites.
            const float x = float(int(m.x)), y = float(int(m.y));
            Sprite& s = *sprites[m.sprite];
            d.ImageEmit(s.tiles, x, y, x + 32, y + 32, 0, 0, 1, 0xFFFFFFFFu, UploadRgba, &s.src);
        }
        d.FrameEnd();
        d.Backend()->Finish();
    };
    for (int i = 0; i < 10; ++i) frame();  // warm-up: uploads, shader caches
    for (auto _ : state) frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    d.Release();
}

void BM_SpritesSoft(benchmark::State& s) { Sprites(s, false); }
void BM_SpritesGl(benchmark::State& s) { Sprites(s, true); }
BENCHMARK(BM_SpritesSoft)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpritesGl)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One full 256 x 256 RGBA tile converted into the staging layout.
void Upload(benchmark::State& state, PixelFormat f) {
    std::vector<uint8_t> rgba(256 * 256 * 4);
    std::mt19937 rng(1);
    for (uint8_t& b : rgba) b = uint8_t(rng());
    UploadSource src{rgba.data(), 256, 256, 256 * 4};
    PixelConverter c;
    ConverterBuild(c, f);
    std::vector<uint8_t> dst(256 * 256 * 4);
    for (auto _ : state) {
        UploadRgba(c, dst.data(), 256 * BytesPerPixel(f), 256, 256, 0, 0, &src);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgba.size()));
}

void BM_UploadA8R8G8B8(benchmark::State& s) { Upload(s, PixelFormat::kA8R8G8B8); }
// The dithered upload with each kernel of the diffusion (0 scalar, 1 SSE2,
// 2 AVX2, 3 AVX-512); kernels this processor lacks are skipped.
void BM_UploadA4R4G4B4Dithered(benchmark::State& s) {
    const DitherKernel before = DitherKernelSelected();
    if (!DitherKernelSelect(DitherKernel(s.range(0)))) {
        s.SkipWithError("kernel not available here");
        return;
    }
    Upload(s, PixelFormat::kA4R4G4B4);
    DitherKernelSelect(before);
}
// The yardstick of the uploads: a plain copy of a tile's bytes between two
// page-aligned buffers. Two vectors of this size come from the system with
// the same small offset into their pages; on some processors the library's
// string-copy path then runs about fifteen times slower (the destination
// trails the source by a few bytes modulo 4096), which would make any upload
// look fast beside it.
void BM_UploadMemcpy(benchmark::State& state) {
    constexpr size_t kBytes = 256 * 256 * 4;
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> a(static_cast<uint8_t*>(std::aligned_alloc(4096, kBytes)));
    std::unique_ptr<uint8_t, Free> b(static_cast<uint8_t*>(std::aligned_alloc(4096, kBytes)));
    if (!a || !b) {
        state.SkipWithError("no memory");
        return;
    }
    std::memset(a.get(), 1, kBytes);
    std::memset(b.get(), 0, kBytes);
    for (auto _ : state) {
        std::memcpy(b.get(), a.get(), kBytes);
        benchmark::DoNotOptimize(b.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
// The software renderer taking a converted tile from staging into a texture
// (done once per changed tile, e.g. each frame a custom image is redrawn).
void BM_SoftTextureUpdate(benchmark::State& state) {
    std::unique_ptr<RenderBackend> b = SoftBackendCreate();
    const PixelFormat f = PixelFormat(state.range(0));
    const TextureId t = b->TextureCreate(f);
    if (!t || !b->StagingCreate(f)) {
        state.SkipWithError("no texture");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(b->TextureUpdate(t));
}
BENCHMARK(BM_SoftTextureUpdate)->Arg(int(PixelFormat::kA8R8G8B8))->Arg(int(PixelFormat::kA4R4G4B4));
BENCHMARK(BM_UploadA8R8G8B8);
BENCHMARK(BM_UploadA4R4G4B4Dithered)->Arg(0)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(BM_UploadMemcpy);

// A frame of N quads with random textures and positions: queueing plus the
// reorder and the chunked draw calls, on a backend that draws nothing.
class NullBackend final : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    BackendCaps Caps() const override { return {}; }
    PixelFormat DesktopFormat() const override { return PixelFormat::kX8R8G8B8; }
    bool DisplayFormatOk(PixelFormat) const override { return true; }
    bool TextureFormatOk(PixelFormat, PixelFormat t) const override { return t == PixelFormat::kA8R8G8B8; }
    DeviceStatus Status() override { return DeviceStatus::kOk; }
    bool Reset(const PresentParams&) override { return true; }
    void ForceLoss(int) override {}
    TextureId TextureCreate(PixelFormat) override { return ++next_; }
    void TextureRelease(TextureId) override {}
    bool StagingCreate(PixelFormat) override { return true; }
    void StagingRelease() override {}
    bool StagingLock(uint8_t** b, uint32_t* p) override {
        *b = staging_.data();
        *p = 1024;
        return true;
    }
    void StagingUnlock() override {}
    bool TextureUpdate(TextureId) override { return true; }
    bool VertexBufferCreate(uint32_t n) override {
        vb_.resize(n);
        return true;
    }
    void VertexBufferRelease() override {}
    Vertex* VertexLock(uint32_t first, uint32_t, LockMode) override { return vb_.data() + first; }
    void VertexUnlock() override {}
    bool IndexBufferCreate(const uint16_t*, uint32_t) override { return true; }
    void IndexBufferRelease() override {}
    void FilterSet(bool) override {}
    void SetupApply(int) override {}
    void TextureBind(TextureId) override {}
    void ViewportSet(int32_t, int32_t, int32_t, int32_t) override {}
    void SceneBegin() override {}
    void SceneEnd() override {}
    void DrawIndexed(uint32_t, uint32_t, uint32_t, uint32_t) override { ++draws; }
    void Present() override {}
    bool FrameRead(std::vector<uint32_t>&) override { return false; }
    void Clear(uint32_t) override {}
    uint64_t draws = 0;

private:
    TextureId next_ = 0;
    std::vector<uint8_t> staging_ = std::vector<uint8_t>(256 * 1024);
    std::vector<Vertex> vb_;
};

void Reorder(benchmark::State& state, bool reorder) {
    const int n = int(state.range(0));
    GfxDevice& d = Device();
    auto backend = std::make_unique<NullBackend>();
    NullBackend* nb = backend.get();
    d.Create(std::move(backend), nullptr, {});
    d.ReorderEnable(reorder);
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (uint32_t i = 0; i < 16; ++i) sprites.push_back(std::make_unique<Sprite>(i));
    std::mt19937 rng(3);
    std::vector<std::pair<float, float>> pos(n);
    std::vector<uint32_t> which(n);
    for (int i = 0; i < n; ++i) {
        pos[i] = {float(rng() % 768), float(rng() % 568)};
        which[i] = rng() % 16;
    }
    uint64_t draws = 0, frames = 0;
    for (auto _ : state) {
        nb->draws = 0;
        d.FrameBegin();
        for (int i = 0; i < n; ++i) {
            Sprite& s = *sprites[which[i]];
            d.ImageEmit(s.tiles, pos[i].first, pos[i].second, pos[i].first + 32, pos[i].second + 32, 0, 0, 1,
                        0xFFFFFFFFu, UploadRgba, &s.src);
        }
        d.FrameEnd();
        draws += nb->draws;
        ++frames;
    }
    state.counters["draws_per_frame"] = double(draws) / double(frames);
    state.SetComplexityN(n);
    d.ReorderEnable(true);
    d.Release();
}

void BM_BatchReorder(benchmark::State& s) { Reorder(s, true); }
void BM_BatchNoReorder(benchmark::State& s) { Reorder(s, false); }
BENCHMARK(BM_BatchReorder)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_BatchNoReorder)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
