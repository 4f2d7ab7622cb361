// Flash pages: frames per second of Cycle + Render on the software renderer
// for a 640 x 480 movie of 200 shapes that all move every frame (goal: at
// least 60). Each iteration shows a new movie frame: the display list is
// stepped, the frame is drawn with cairo, uploaded into the page's tiles
// and drawn to the screen. The movie is read once, before timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/gfx_device.h"
#include "gfx/soft/soft_backend.h"
#include "tools/common/swf_write.h"
#include "gfx/swf_page.h"

namespace {

using namespace gfx::swf;

constexpr int kShapes = 200, kFrames = 60;

std::string Movie200() {
    MovieWriter w(640, 480, 60);
    for (int i = 0; i < 4; ++i) {
        ShapeBuilder s;
        const uint8_t c = uint8_t(60 * i);
        if (i == 0) {
            s.StyleSet(0, s.Solid({255, c, 40, 255}), s.Line(1, {0, 0, 0, 255}));
            s.Rect(-15, -10, 30, 20);
        } else if (i == 1) {
            s.StyleSet(0, s.Linear({{0, {255, 255, 0, 255}}, {255, {0, 80, 255, 255}}},
                                   ShapeBuilder::GradientBox(-16, -16, 32, 32)), 0);
            s.Circle(0, 0, 16);
        } else if (i == 2) {
            s.StyleSet(0, s.Radial({{0, {255, 255, 255, 255}}, {255, {c, 160, 0, 160}}},
                                   ShapeBuilder::GradientBox(-20, -20, 40, 40)), 0);
            s.Circle(0, 0, 20);
        } else {
            s.StyleSet(0, s.Solid({40, 200, c, 200}), 0);
            s.MoveTo(0, -18);
            s.LineTo(16, 12);
            s.LineTo(-16, 12);
            s.LineTo(0, -18);
        }
        w.ShapeDefine(uint16_t(i + 1), s);
    }
    for (int f = 0; f < kFrames; ++f) {
        for (int k = 0; k < kShapes; ++k) {
            const float a = float(k) * 0.7f + float(f) * 0.05f;
            Placement p;
            p.hasMatrix = true;
            p.matrix = PlaceMatrix(320 + std::cos(a) * float(40 + k), 240 + std::sin(a * 1.3f) * float(20 + k),
                                   1.0f, float(f * 6 + k));
            if (f == 0) {
                w.Place(uint16_t(k + 1), uint16_t(k % 4 + 1), p);
            } else {
                w.Move(uint16_t(k + 1), p);
            }
        }
        w.ShowFrame();
    }
    return w.Finish(true);
}

class NoWindow : public gfx::DisplayWindow {
    bool ScreenSize(uint32_t* w, uint32_t* h) override { *w = 1280, *h = 1024; return true; }
    void Place(bool) override {}
};

// Argument: 1 for bilinear filtering, 0 for point sampling (GfxInit(0), as
// the demo runs).
void BM_SwfCycleRender(benchmark::State& st) {
    const std::string dir = std::filesystem::temp_directory_path() / "bf_bench_swf";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/shapes.swf", std::ios::binary) << Movie200();
    NoWindow window;
    gfx::DeviceConfig cfg;
    cfg.linearFilter = st.range(0) != 0;
    gfx::Device().Create(gfx::soft::SoftBackendCreate(), &window, cfg);
    gfx::SwfPage page;
    std::string why;
    if (!page.Create("", dir + "/shapes", 640, 480, 1.0f / 16, true, 0, uint32_t(-1), &why)) {
        st.SkipWithError(why.c_str());
        return;
    }
    page.Play(true, 0);
    for (auto _ : st) {
        gfx::Device().FrameBegin();
        page.Cycle(16);  // one movie frame
        page.Render(80, 60, 0, 0xFFFFFFFFu);
        gfx::Device().FrameEnd();
    }
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
    page.Free();
    gfx::Device().Release();
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_SwfCycleRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
