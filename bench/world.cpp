// The tile world's per-frame work on the engine's records, without the
// interpreter: the world cycle of a 64 x 64 world with 2 000 objects, half
// of them gliding, and the fall and slide pass over the whole grid (goal:
// under 1 ms per frame for both). Each iteration is one frame;
// items_per_second counts objects.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gamebase/world/world_fall.h"
#include "gamebase/world/world_motion.h"

namespace {

constexpr uint32_t kSize = 64;
constexpr int kObjects = 2000;

struct NullSink {
    void Hold(gb::WorldObj&) {}
    void Drop(gb::WorldObj&) {}
    void Fire(gb::WorldObj&, int) {}
    void FireOnce(gb::WorldObj&, int) {}
    void FireCycle(gb::WorldObj&, float) {}
    void Announce(gb::WorldObj&) {}
    void FireSlide(gb::WorldObj&, uint32_t, uint32_t) {}
};

struct Scene {
    gb::World w;
    std::vector<std::unique_ptr<gb::WorldObj>> objs;

    Scene() {
        gb::WorldParams p;
        p.sizeX = p.sizeY = kSize;
        p.fallSlideLockTime = 100;
        p.cMaskNotEmpty = 1;
        p.cMaskRoundCap = 2;
        w.Create(p, 0);
        for (int i = 0; i < kObjects; ++i) {
            auto o = std::make_unique<gb::WorldObj>();
            o->cMask = 1 | (i % 3 == 0 ? 2u : 0u);
            o->cellX = uint32_t(i * 7) % kSize;
            o->cellY = uint32_t(i * 13 / kSize) % kSize;
            o->fASpeed = 0.05f;
            w.Attach(*o);
            objs.push_back(std::move(o));
        }
        w.PumpAll(0);
        Restart();
    }
    ~Scene() {
        for (auto& o : objs) w.Detach(*o, 0);
    }

    // Keeps every second object gliding back and forth along its row.
    void Restart() {
        for (size_t i = 0; i < objs.size(); i += 2) {
            gb::WorldObj& o = *objs[i];
            if (o.flags & gb::kWMove1) continue;
            const uint32_t d = o.cellX == 0 ? gb::kDirRight : o.cellX == kSize - 1 ? gb::kDirLeft : o.moveDir[0];
            gb::ObjMoveDir(w, o, 0.02f, d > gb::kDirBottom ? gb::kDirRight : d, false, 0);
        }
    }
};

void BM_WorldCycle(benchmark::State& state) {
    Scene s;
    NullSink sink;
    uint32_t now = 1;
    for (auto _ : state) {
        gb::WorldCycle(s.w, 1.0f, 1.0f, false, now += 16, sink);
        s.Restart();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WorldCycle)->Unit(benchmark::kMicrosecond);

// The fall and slide pass as the script's ListFallSlideCycle runs it:
// rows from the last, each cell's resting objects; with `handlers` every
// object carries a fall and a slide handler, so each runs the full check.
void BM_FallSlideCycle(benchmark::State& state) {
    Scene s;
    NullSink sink;
    const bool handlers = state.range(0) != 0;
    for (auto& o : s.objs) {
        if (handlers) o->ev[gb::kWEvOnFall].handler = o->ev[gb::kWEvOnSlide].handler = reinterpret_cast<gb::ScriptRef>(uintptr_t(1));
    }
    uint32_t now = 1;
    for (auto _ : state) {
        now += 16;
        int any = 0;
        for (int64_t y = kSize - 1; y >= 0; --y) {
            for (int64_t x = kSize - 1; x >= 0; --x) {
                gb::Cell* c = s.w.CellAt(x, y);
                gb::CellWalk walk(s.w, *c);
                while (gb::WorldObj* o = walk.Next()) {
                    if (o->flags & (gb::kWMove1 | gb::kWMove2)) continue;
                    any += gb::FallSlideRun(s.w, *o, now, sink);
                }
            }
        }
        benchmark::DoNotOptimize(any);
    }
    for (auto& o : s.objs) o->ev[gb::kWEvOnFall].handler = o->ev[gb::kWEvOnSlide].handler = nullptr;
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FallSlideCycle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
