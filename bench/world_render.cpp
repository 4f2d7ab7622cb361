// A sorted world frame through the display device: ListRenderSort and
// ListRender of a 64 x 64 world of 32-pixel cells with 2 000 objects and
// 500 particles (all of it on screen: the window covers the world), on the
// software renderer and on OpenGL. Each iteration is a whole frame: clear,
// sort, draw, present work (the GL variant waits for the GPU). Goal: the
// whole frame under 4 ms with GL. BM_WorldSort times the sort alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gamebase/particles/world_parts.h"
#include "gamebase/world/world_render.h"
#include "gfx/gfx_device.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/soft/soft_backend.h"
#include "platform/gl_context.h"

namespace {

using namespace gfx;

constexpr uint32_t kSize = 64;
constexpr int kObjects = 2000;
constexpr int kParts = 500;

// Sequence resource bytes (the layout the page resources read): a header
// with the count, 20-byte records (name offset and length, the rectangle
// around the anchor, the source corner), then the names. Frames 0..7 are
// 32 x 32 sprites anchored 8 pixels below their top; frame 8 is an 8 x 8
// spark anchored at its centre.
std::string SeqRecords() {
    const int n = 9;
    std::string s(12 + 20 * n, '\0');
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    s.replace(0, 8, "benchseq");
    put(8, n, 4);
    for (int i = 0; i < n; ++i) {
        const size_t at = 12 + 20 * size_t(i);
        const bool spark = i == 8;
        put(at, uint32_t(s.size()), 4);
        put(at + 4, 2, 4);
        s += "f" + std::to_string(i % 10);
        put(at + 8, uint16_t(spark ? -4 : 0), 2);
        put(at + 10, uint16_t(spark ? -4 : -8), 2);
        put(at + 12, uint16_t(spark ? 4 : 32), 2);
        put(at + 14, uint16_t(spark ? 4 : 24), 2);
        put(at + 16, uint32_t(spark ? 0 : (i % 4) * 32), 2);
        put(at + 18, uint32_t(spark ? 64 : (i / 4) * 32), 2);
    }
    return s;
}

struct Scene {
    Page page;
    std::string res;
    gb::World w;
    std::vector<std::unique_ptr<gb::WorldObj>> objs;
    std::vector<int32_t> walk{0, 1, 2, 3};

    Scene() {
        // A 128 x 72 RGBA page: 32 x 32 sprites with a transparent border,
        // and an 8 x 8 spark.
        if (!page.img.Allocate(PixelKind::kRgba, 128, 72)) return;
        for (uint32_t y = 0; y < 72; ++y)
            for (uint32_t x = 0; x < 128; ++x) {
                uint8_t* px = page.img.pixels.get() + y * page.img.stride + x * 4;
                px[0] = uint8_t(x * 2), px[1] = uint8_t(y * 3), px[2] = uint8_t(x ^ y);
                const uint32_t u = x % 32, v = y % 32;
                px[3] = (u < 3 || v < 3 || u > 28 || v > 28) ? 0 : 255;
            }
        page.ImageReady();
        res = SeqRecords();
        page.ResourceSet(ResourceKind::kSeq, reinterpret_cast<const uint8_t*>(res.data()), res.size());

        gb::WorldParams p;
        p.sizeX = p.sizeY = kSize;
        p.shX = p.shY = 32;
        p.shZY = -1;
        p.cMaskReciveShadow = 2;
        p.partsListMax = kParts;
        w.Create(p, 0);
        // The 64 x 64 cells are 2048 pixels square: the screen shows part
        // of them, the window covers them all.
        gb::AnimRef seq;
        seq.kind = gb::AnimKind::kSeq;
        seq.frames = &walk;
        for (int i = 0; i < kObjects; ++i) {
            auto o = std::make_unique<gb::WorldObj>();
            o->cMask = 1 | (i % 4 == 0 ? 2u : 0u);
            o->cellX = uint32_t(i * 7) % kSize;
            o->cellY = uint32_t(i * 13 / kSize) % kSize;
            o->rPass = int16_t(i % 2);
            o->page = &page;
            o->anim = seq;
            o->fAInd = float(i % 4);
            o->shX = float(i % 5) * 0.2f - 0.4f;
            if (i % 5 == 0) {
                o->anim2.kind = gb::AnimKind::kInt;
                o->anim2.value = 4 + i % 4;
            }
            if (i % 3 == 0) o->animD = o->anim2;
            w.Attach(*o);
            objs.push_back(std::move(o));
        }
        w.PumpAll(0);
        for (int i = 0; i < kParts; ++i) {
            gb::PartSpec s;
            s.page = &page;
            s.anim.kind = gb::AnimKind::kInt;
            s.anim.value = 8;
            s.x = float(i * 5 % kSize);
            s.y = float(i * 3 % kSize);
            s.vx = 0.01f * float(i % 7);
            gb::PartAdd(w, std::move(s));
        }
    }
    ~Scene() {
        gb::PartsFlushAll(w);
        for (auto& o : objs) w.Detach(*o, 0);
    }
    // Scrolls so that the screen shows a busy part of the world.
    void Frame() {
        gb::PartsCycle(w, 0.016f);
        gb::WorldListRenderSort(w, {-100000, -100000, 100000, 100000, 0, false});
        gb::WorldListRender(w, 1000);
    }
};

std::unique_ptr<RenderBackend> MakeBackend(bool gl) {
    if (!gl) return SoftBackendCreate();
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return gfx::gl::GlBackendCreate(platform::GlContextCreateOffscreen());
}

void WorldFrame(benchmark::State& state, bool gl) {
    GfxDevice& d = Device();
    DeviceConfig cfg;
    cfg.linearFilter = false;
    if (!d.Create(MakeBackend(gl), nullptr, cfg)) {
        state.SkipWithError("no device for this backend");
        return;
    }
    {
        Scene s;
        s.w.scrX = -600;
        s.w.scrY = -500;
        auto frame = [&] {
            d.FrameBegin();
            d.RectFill(0, 0, 800, 600, 0xFF000000u, 0);
            s.Frame();
            d.FrameEnd();
            d.Backend()->Finish();
        };
        for (int i = 0; i < 10; ++i) frame();
        for (auto _ : state) frame();
        state.counters["entries"] = double(s.w.renderList.size());
    }
    d.Release();
}

void BM_WorldFrameSoft(benchmark::State& s) { WorldFrame(s, false); }
void BM_WorldFrameGl(benchmark::State& s) { WorldFrame(s, true); }
BENCHMARK(BM_WorldFrameSoft)->Unit(benchmark::kMillisecond)->UseRealTime();
// CPU here is the whole process's: the driver's rasterizer threads count.
BENCHMARK(BM_WorldFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The engine side alone: particles, sort and the drawing calls into a
// device that does not exist (every layer is looked up and given up).
void BM_WorldSortAndWalk(benchmark::State& state) {
    Scene s;
    for (auto _ : state) s.Frame();
    state.SetItemsProcessed(state.iterations() * int64_t(s.w.renderList.size()));
}
BENCHMARK(BM_WorldSortAndWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
