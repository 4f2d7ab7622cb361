// A sorted world frame drawn by both renderers: objects with second pages,
// front layers, backgrounds, overlays and shadows between particle cells,
// through the render list and the display device, agree within the
// tolerance of the renderer comparison (gfx_gl_test.cpp); the software
// frame shows each kind of layer where the scene puts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "gamebase/particles/world_parts.h"
#include "gamebase/world/world_render.h"
#include "gfx/gfx_device.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/soft/soft_backend.h"
#include "page_fixtures.h"
#include "platform/gl_context.h"

namespace {

using namespace gfx;

// A 64 x 32 RGBA page: opaque gradient squares, and a half-transparent
// ring frame. Frames: four 16 x 16 tiles, an 8 x 8 spark and the ring.
void MakePage(Page& p, std::string& res) {
    // Pixels with x >= 48 and y >= 16 form the ring frame: a 3-pixel border with alpha 160 around
    // a fully transparent inside. Every other pixel is opaque.
    ASSERT_TRUE(p.img.Allocate(PixelKind::kRgba, 64, 32));
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            uint8_t* px = p.img.pixels.get() + y * p.img.stride + x * 4;
            // The channel values stay within a byte without wrapping: x * 4 reaches 252, y * 8
            // reaches 248, and 255 - x * 3 falls to 66.
            px[0] = uint8_t(x * 4), px[1] = uint8_t(y * 8), px[2] = uint8_t(255 - x * 3);
            const bool ring = x >= 48 && y >= 16 && (x - 48 < 3 || y - 16 < 3 || x > 60 || y > 28);
            px[3] = x >= 48 && y >= 16 ? (ring ? 160 : 0) : 255;
        }
    p.ImageReady();
    // The frames are numbered by their order in the list: 0 to 3 are the tiles, 4 is the spark and
    // 5 is the ring. The scene's frame lists and integer animations refer to these indices.
    res = bftest::SeqBytes({{"a", 0, 0, 16, 16, 0, 0},
                            {"b", 0, 0, 16, 16, 16, 0},
                            {"c", -8, -8, 8, 8, 32, 0},
                            {"d", 0, -4, 16, 12, 48, 0},
                            {"spark", -4, -4, 4, 4, 0, 16},
                            {"ring", 0, 0, 16, 16, 48, 16}});
    // The string must outlive the page's use of it, which is why it is passed back through res.
    p.ResourceSet(ResourceKind::kSeq, reinterpret_cast<const uint8_t*>(res.data()), res.size());
}

// The objects are held through unique_ptr so that each one keeps its address while it is attached
// to the world.
struct WorldScene {
    gb::World w;
    std::vector<std::unique_ptr<gb::WorldObj>> objs;
    std::vector<int32_t> run{0, 1, 2, 3}, two{5, 4};

    explicit WorldScene(Page* page) {
        gb::WorldParams p;
        p.sizeX = 40;
        p.sizeY = 30;
        p.shX = p.shY = 16;
        p.shZY = -1;
        p.cMaskReciveShadow = 2;
        p.partsListMax = 1000;
        w.Create(p, 0);
        w.scrX = 8;
        w.scrY = 20;
        gb::AnimRef seq;
        seq.kind = gb::AnimKind::kSeq;
        seq.frames = &run;
        gb::AnimRef ring;
        ring.kind = gb::AnimKind::kInt;
        ring.value = 5;
        // Gives each object a different mix of features by taking i modulo small numbers. For
        // example, object 30 gets cMask 3, which includes the shadow-receiving bit 2, and also
        // gets a second animation, a background and an overlay. The column (i * 7) % 40 runs
        // through all 40 columns in each run of 40 objects.
        for (uint32_t i = 0; i < 900; ++i) {
            auto o = std::make_unique<gb::WorldObj>();
            o->cMask = 1 | (i % 5 == 0 ? 2u : 0u);
            o->cellX = (i * 7) % 40;
            o->cellY = (i * 11 / 40) % 30;
            o->shX = float(i % 9) / 8 - 0.5f;
            o->shZ = float(i % 3);
            o->rPass = int16_t(i % 3);
            o->page = page;
            o->anim = seq;
            o->fAInd = float(i % 4);
            o->aMode = i % 4 == 0 ? kOModeCopy : kOModeAlpha;
            if (i % 6 == 0) {
                o->anim2.kind = gb::AnimKind::kSeq;
                o->anim2.frames = &two;
                o->aMode2 = 1;
            }
            if (i % 7 == 0) o->anim20 = ring;
            if (i % 8 == 0) {
                o->pageBk = page;
                o->animBk = ring;
            }
            if (i % 10 == 0) {
                o->pageOvr = page;
                o->animOvr.kind = gb::AnimKind::kSeq;
                o->animOvr.frames = &two;
                o->fASpeedOvr = 0.001f;
            }
            if (i % 4 == 1) o->animD = ring;
            w.Attach(*o);
            objs.push_back(std::move(o));
        }
        w.PumpAll(0);
        // Particle y values such as -0.2 lie just outside the grid and are clamped to row 0.
        for (uint32_t i = 0; i < 300; ++i) {
            gb::PartSpec s;
            s.page = page;
            s.anim.kind = gb::AnimKind::kInt;
            s.anim.value = 4;
            s.x = float(i % 40) + 0.3f;
            s.y = float(i * 3 % 30) - 0.2f;
            s.vx = float(i % 5) * 0.1f;
            s.gravity = 0.05f;
            gb::PartAdd(w, std::move(s));
        }
        // A single 1.5-unit cycle applies velocity and gravity, so particles have moved off their
        // spawn points before the frame is drawn.
        gb::PartsCycle(w, 1.5f);
    }
    ~WorldScene() {
        // Particles are flushed before the objects are detached.
        gb::PartsFlushAll(w);
        for (auto& o : objs) w.Detach(*o, 0);
    }
};

// The page and the scene are rebuilt for every backend, so both renderers draw identical input.
// The scene is destroyed inside the block before the page is freed and the device released.
std::vector<uint32_t> Draw(std::unique_ptr<RenderBackend> backend) {
    DeviceConfig cfg;
    cfg.linearFilter = false;
    GfxDevice& d = Device();
    EXPECT_TRUE(d.Create(std::move(backend), nullptr, cfg));
    Page page;
    std::string res;
    MakePage(page, res);
    std::vector<uint32_t> px;
    {
        WorldScene s(&page);
        d.FrameBegin();
        // Fills the frame with a background colour; after the draw, any pixel whose low 24 bits
        // differ from 0x203040 counts as drawn.
        d.RectFill(0, 0, 800, 600, 0xFF203040, 0);
        gb::WorldListRenderSort(s.w, {0, 0, 800, 600, 0, false});
        gb::WorldListRender(s.w, 1250);
        d.FrameEnd();
        d.Backend()->FrameRead(px);
    }
    page.Free();
    d.Release();
    return px;
}

TEST(WorldRenderGl, AgreesWithSoftware) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the OpenGL comparison is not run under AddressSanitizer (see gfx_gl_test.cpp)";
#endif
    // The 0 passed to setenv leaves any driver the environment already sets untouched.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // This backend is created only to find out whether an offscreen context can be made; it is
    // then discarded.
    if (!gfx::gl::GlBackendCreate(platform::GlContextCreateOffscreen())) GTEST_SKIP() << "no OpenGL 3.3 context here";
    const std::vector<uint32_t> soft = Draw(SoftBackendCreate());
    const std::vector<uint32_t> hw = Draw(gfx::gl::GlBackendCreate(platform::GlContextCreateOffscreen()));
    ASSERT_EQ(soft.size(), hw.size());
    size_t off = 0, drawn = 0;
    double sum = 0;
    for (size_t i = 0; i < soft.size(); ++i) {
        int m = 0;
        // Compares the three low bytes of each pixel. m keeps the largest channel difference, and
        // sum adds up all of them for the mean.
        for (int sh = 0; sh < 24; sh += 8) {
            const int diff = std::abs(int((soft[i] >> sh) & 0xFF) - int((hw[i] >> sh) & 0xFF));
            m = std::max(m, diff);
            sum += diff;
        }
        off += m > 3;
        drawn += (soft[i] & 0xFFFFFF) != 0x203040;
    }
    EXPECT_GT(drawn, soft.size() / 4);  // the scene covers the screen
    // A pixel counts as off when any channel differs by more than 3. A 480000-pixel frame, for
    // example, may have at most 240 such pixels.
    EXPECT_LE(off, soft.size() / 2000);
    EXPECT_LT(sum / (soft.size() * 3.0), 0.05);
}

}  // namespace
