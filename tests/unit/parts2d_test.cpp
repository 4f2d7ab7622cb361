// The free-standing particle system without the interpreter: frame and
// life timing as tables, drivers and curves over the age, recycling and the
// pool, the availability check, and drawing through the software renderer
// (rotation and scale pushed about the particle's point).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "gamebase/particles/parts2d.h"
#include "gfx/gfx_device.h"
#include "gfx/page_draw.h"
#include "gfx_test_backend.h"
#include "page_fixtures.h"

namespace {

using gb::AnimKind;
using gb::AnimRef;
using gb::Parts2D;
using gb::P2Spawn;

AnimRef Frames(const std::vector<int32_t>& v) {
    AnimRef a;
    a.kind = AnimKind::kSeq;
    a.frames = &v;
    return a;
}

AnimRef Frame(int64_t n) {
    AnimRef a;
    a.kind = AnimKind::kInt;
    a.value = n;
    return a;
}

gb::P2CurvePtr Curve(std::vector<svc::CurvePoint> pts) {
    auto c = std::make_shared<gb::P2Curve>();
    c->points = std::move(pts);
    return c;
}

// Stand-ins for script references: the system only stores and hands them back.
gb::ScriptRef Ref(uintptr_t n) { return reinterpret_cast<gb::ScriptRef>(n * 16); }

TEST(Parts2D, SequenceFramesFollowTheirCountdown) {
    const std::vector<int32_t> four{7, 8, 9, 10};
    // -1: the particle has ended after that cycle.
    const struct {
        bool looped;
        uint32_t delay, k;
        std::vector<int> frames;
    } cases[] = {
        // A looped sequence wraps to frame 0 without restarting the countdown:
        // frame 0 shows for a single cycle after the wrap.
        {true, 10, 5, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 1, 1, 1, 2}},
        {false, 10, 5, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, -1}},
        {false, 0, 1, {1, 2, 3, -1}},
        {false, 3, 7, {1, 2, 3, -1}},  // one frame per cycle when k exceeds the delay
        {true, 0, 1, {1, 2, 3, 0, 1}},
    };
    for (const auto& c : cases) {
        Parts2D sys;
        P2Spawn s;
        s.looped = c.looped;
        ASSERT_TRUE(sys.AddSeq(s, Frames(four), nullptr, c.delay));
        for (size_t i = 0; i < c.frames.size(); ++i) {
            sys.Cycle(c.k);
            if (c.frames[i] < 0) {
                EXPECT_EQ(sys.Count(), 0u) << "cycle " << i;
            } else {
                ASSERT_EQ(sys.Count(), 1u) << "looped " << c.looped << " cycle " << i;
                EXPECT_EQ(sys.Oldest()->frame, uint32_t(c.frames[i])) << "looped " << c.looped << " cycle " << i;
            }
        }
    }
}

TEST(Parts2D, LivesEndWhenTheTicksReachThem) {
    const struct {
        int kind;  // 0 text, 1 single frame, 2 empty animation
        uint32_t life, k;
        int cyclesAlive;  // cycles survived before the one that ends it
    } cases[] = {
        {0, 100, 16, 6},  // 100, 84, 68, 52, 36, 20, 4, then 16 >= 4
        {0, 16, 16, 0},
        {0, 17, 16, 1},
        {0, 0, 0, 0},   // no life left ends even a zero-tick cycle
        {0, 1, 0, 20},  // zero ticks take nothing
        {1, 3, 1, 3},   // a single frame held 3 ticks
        {1, 0, 1, 0},
        {2, 5, 1, 5},   // no frames: ends when the first countdown runs out
    };
    const std::vector<int32_t> none;
    for (const auto& c : cases) {
        Parts2D sys;
        P2Spawn s;
        if (c.kind == 0) {
            ASSERT_TRUE(sys.AddText(s, "+10", uint16_t(c.life), true));
        } else {
            ASSERT_TRUE(sys.AddSeq(s, c.kind == 1 ? Frame(3) : Frames(none), nullptr, c.life));
        }
        int alive = 0;
        while (alive < 20) {
            sys.Cycle(c.k);
            if (sys.Count() == 0) break;
            ++alive;
        }
        EXPECT_EQ(alive, c.cyclesAlive) << "kind " << c.kind << " life " << c.life << " k " << c.k;
    }
}

TEST(Parts2D, MotionDriversAndCurvesFollowTheAge) {
    Parts2D sys;
    sys.Cycle(100);  // the age counts from the birth tick, not from 0
    P2Spawn s;
    s.x = 10.5f, s.y = 20;
    s.vx = 2, s.vy = -0.5f;
    s.angle = 1;
    s.rot.kind = gb::P2Driver::kRate;
    s.rot.rate = 0.25f;
    s.scl.kind = gb::P2Driver::kCurve;
    s.scl.curve = Curve({{0, 1}, {10, 3}});
    s.colorCurve = Curve({{0, 255.9f}, {10, 0}});
    ASSERT_TRUE(sys.AddText(s, "x", 1000, false));
    const gb::Part2D& p = *sys.Oldest();
    EXPECT_FLOAT_EQ(p.x, 10);  // a text starts at floor(fX)
    EXPECT_EQ(p.birth, 100u);
    const struct {
        uint32_t k;
        float x, y, angle, scale;
        uint32_t color;
    } steps[] = {
        {0, 10, 20, 1, 1, 255},  // age 0: the curves are already applied
        {5, 20, 17.5f, 2.25f, 2, 127},
        {5, 30, 15, 3.5f, 3, 0},
        {20, 70, 5, 8.5f, 3, 0},  // past the last point: its value
    };
    for (const auto& st : steps) {
        sys.Cycle(st.k);
        EXPECT_FLOAT_EQ(p.x, st.x) << st.k;
        EXPECT_FLOAT_EQ(p.y, st.y) << st.k;
        EXPECT_FLOAT_EQ(p.angle, st.angle) << st.k;
        EXPECT_FLOAT_EQ(p.scale, st.scale) << st.k;
        EXPECT_EQ(p.color, st.color) << st.k;
    }
    sys.FixGeom(-70, 5, 1, 0.5f);
    sys.Cycle(1);
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 10);
}

TEST(Parts2D, CurveValuesBecomeColourBits) {
    const struct {
        float v;
        uint32_t want;
    } cases[] = {
        {0, 0}, {254.99f, 254}, {-0.5f, 0xFFFFFFFFu}, {-1, 0xFFFFFFFFu}, {4278190080.0f, 0xFF000000u},
        {1e30f, 0xFFFFFFFFu}, {-1e30f, 0x80000000u}, {NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(gb::P2ColorOf(c.v), c.want) << c.v;
}

TEST(Parts2D, FullSystemRecyclesTheOldestUnpinned) {
    Parts2D sys(3);
    const bool pinned[] = {true, false, false};
    for (uintptr_t i = 0; i < 3; ++i) {
        P2Spawn s;
        s.pinned = pinned[i];
        s.pageRef = Ref(i + 1);
        ASSERT_TRUE(sys.AddSeq(s, Frame(0), Ref(i + 11), 5));
    }
    P2Spawn s;
    s.pageRef = Ref(4);
    ASSERT_TRUE(sys.AddSeq(s, Frame(0), Ref(14), 5));
    EXPECT_EQ(sys.Count(), 3u);
    // The second particle (the oldest unpinned) made room, its references handed back.
    EXPECT_EQ(sys.Dropped(), (std::vector<gb::ScriptRef>{Ref(2), Ref(12)}));
    std::vector<gb::ScriptRef> order;
    for (const gb::Part2D* p = sys.Oldest(); p; p = p->newer) order.push_back(p->pageRef);
    EXPECT_EQ(order, (std::vector<gb::ScriptRef>{Ref(1), Ref(3), Ref(4)}));
    sys.Dropped().clear();

    Parts2D pins(2);
    s.pinned = true;
    s.pageRef = nullptr;
    ASSERT_TRUE(pins.AddText(s, "a", 10, true));
    ASSERT_TRUE(pins.AddText(s, "b", 10, true));
    s.pageRef = Ref(5);
    EXPECT_FALSE(pins.AddSeq(s, Frame(0), Ref(15), 5));  // full of pinned particles
    EXPECT_EQ(pins.Count(), 2u);
    EXPECT_EQ(pins.Dropped(), (std::vector<gb::ScriptRef>{Ref(5), Ref(15)}));

    Parts2D zero(0);
    EXPECT_FALSE(zero.AddText(P2Spawn{}, "a", 10, true));
    EXPECT_EQ(zero.Count(), 0u);
}

TEST(Parts2D, RecordsComeFromBlocksOfTwentyAndAreReused) {
    Parts2D sys;
    for (int i = 0; i < 20; ++i) sys.AddText(P2Spawn{}, "t", 5, true);
    EXPECT_EQ(sys.PoolBlocks(), 1u);
    sys.AddText(P2Spawn{}, "t", 5, true);
    EXPECT_EQ(sys.PoolBlocks(), 2u);
    sys.Cycle(3);
    EXPECT_EQ(sys.Ticks(), 3u);
    sys.FlushAll();
    EXPECT_EQ(sys.Count(), 0u);
    EXPECT_EQ(sys.Ticks(), 0u);
    for (int i = 0; i < 40; ++i) sys.AddText(P2Spawn{}, "t", 5, true);
    EXPECT_EQ(sys.PoolBlocks(), 2u);
    sys.Cycle(5);  // every text ends at once
    EXPECT_EQ(sys.Count(), 0u);
    EXPECT_EQ(sys.Oldest(), nullptr);
    sys.AddText(P2Spawn{}, "t", 5, true);
    EXPECT_EQ(sys.PoolBlocks(), 2u);
    EXPECT_EQ(sys.Count(), 1u);
}

// ---- drawing

constexpr uint32_t kClear = 0xFF101010u;

uint32_t PagePixel(uint32_t x, uint32_t y) { return 0xFF000000u | (x * 5 + 30) << 16 | (y * 9 + 7) << 8 | 77; }

void MakePage(gfx::Page& p, gfx::ResourceKind kind, const std::string& res) {
    ASSERT_TRUE(p.img.Allocate(gfx::PixelKind::kRgba, 40, 30));
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 40; ++x) {
            uint8_t* px = p.img.pixels.get() + y * p.img.stride + x * 4;
            const uint32_t c = PagePixel(x, y);
            px[0] = uint8_t(c >> 16), px[1] = uint8_t(c >> 8), px[2] = uint8_t(c), px[3] = 255;
        }
    p.ImageReady();
    p.ResourceSet(kind, reinterpret_cast<const uint8_t*>(res.data()), res.size());
}

class Parts2DDraw : public ::testing::Test {
protected:
    bftest::BackendLog log;
    bftest::TestWindow window;
    gfx::Page seq, font;
    std::string seqRes, fontRes;
    void SetUp() override {
        gfx::DeviceConfig cfg;
        cfg.linearFilter = false;
        ASSERT_TRUE(gfx::Device().Create(std::make_unique<bftest::TestBackend>(&log), &window, cfg));
        seqRes = bftest::SeqBytes({{"f", -5, -6, 15, 14, 3, 4}});
        MakePage(seq, gfx::ResourceKind::kSeq, seqRes);
        fontRes = bftest::FontBytes('A', 'B', 5 * 256, 0,
                                    {{'A', 4, 6, 0, 0, 9 * 256, 0, 0, 0}, {'B', 3, 5, 0, 0, 6 * 256, 0, 10, 0}});
        MakePage(font, gfx::ResourceKind::kFont, fontRes);
    }
    void TearDown() override {
        seq.Free();
        font.Free();
        gfx::Device().Release();
    }
    std::vector<uint32_t> Shot(const std::function<void()>& draw) {
        gfx::Device().FrameBegin();
        gfx::Device().Backend()->Clear(kClear);
        draw();
        gfx::Device().FrameEnd();
        std::vector<uint32_t> px;
        gfx::Device().Backend()->FrameRead(px);
        return px;
    }
    P2Spawn At(gfx::Page& page, float x, float y) {
        P2Spawn s;
        s.page = &page;
        s.x = x, s.y = y;
        s.mode = gfx::kOModeCopy;
        return s;
    }
    gfx::Frame F() {
        gfx::Frame f{};
        EXPECT_TRUE(seq.FrameGet(0, &f));
        return f;
    }
};

TEST_F(Parts2DDraw, TurnedAndScaledParticlesMatchTheTransformStack) {
    const float pi2 = float(M_PI / 2);
    const struct {
        float angle, scale;
        bool camera;  // a transform set up by the caller before Render
    } cases[] = {{0, 1, false}, {pi2, 1, false}, {0, 2, false}, {pi2, 0.5f, false}, {pi2, 2, true}, {0, 1, true}};
    for (const auto& c : cases) {
        Parts2D sys;
        P2Spawn s = At(seq, 300, 200);
        s.angle = c.angle;
        s.scale = c.scale;
        ASSERT_TRUE(sys.AddSeq(s, Frame(0), nullptr, 10));
        const gfx::Matrix move{1, 0, 0, 1, 30, -20, false};
        const auto got = Shot([&] {
            if (c.camera) gfx::Device().TransApply(move, false, false);
            const size_t depth = gfx::Device().TransDepth();
            sys.Render(10, 5);
            EXPECT_EQ(gfx::Device().TransDepth(), depth);
        });
        // The same frame drawn by hand: rotation and scale about the point,
        // then the caller's transform.
        const auto want = Shot([&] {
            const float px = 310, py = 205, sn = std::sin(c.angle) * c.scale, k = std::cos(c.angle) * c.scale;
            const gfx::Matrix a{k, sn, -sn, k, px - k * px + sn * py, py - sn * px - k * py, false};
            gfx::Device().TransApply(a, true, false);
            if (c.camera) gfx::Device().TransApply(move, false, false);
            gfx::FrameDraw(seq, F(), px, py, gfx::kOModeCopy, gfx::kDefaultColor);
        });
        ASSERT_EQ(got.size(), 800u * 600u);
        size_t differ = 0;
        for (size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i];
        EXPECT_EQ(differ, 0u) << "angle " << c.angle << " scale " << c.scale << " camera " << c.camera;
        if (c.angle == 0 && c.scale == 1 && !c.camera) {
            // Unturned: the frame's pixels exactly where AnimOut puts them.
            for (int y = 199; y < 219; ++y)
                for (int x = 305; x < 325; ++x) ASSERT_EQ(got[y * 800 + x], PagePixel(3 + x - 305, 4 + y - 199));
        }
        if (c.angle == pi2 && c.scale == 1) {
            // A quarter turn clockwise about (310, 205): the frame's right
            // part now hangs below the point, its top part to the right.
            EXPECT_NE(got[(205 + 12) * 800 + 310], kClear);
            EXPECT_EQ(got[205 * 800 + 310 + 12], kClear);
            EXPECT_NE(got[205 * 800 + 310 - 12], kClear);
        }
    }
}

TEST_F(Parts2DDraw, TextsAreCentredOnTheirPointAndTinted) {
    Parts2D sys;
    P2Spawn s = At(font, 400.75f, 100);
    ASSERT_TRUE(sys.AddText(s, "AB", 50, true));
    s.x = 400, s.y = 150;
    s.mode = 6;  // the shape in the colour
    s.color = 0xFF00FF00u;
    ASSERT_TRUE(sys.AddText(s, "AB", 50, false));
    const auto got = Shot([&] { sys.Render(0, 0); });
    const auto want = Shot([&] {
        // "AB" advances 15 pixels: centred it starts at 400 - floor(7.5).
        gfx::TextDraw(font, "AB", 393, 100, gfx::kOModeCopy, gfx::kDefaultColor);
        gfx::TextDraw(font, "AB", 400, 150, 6, 0xFF00FF00u);
    });
    EXPECT_EQ(got, want);
    EXPECT_EQ(got[95 * 800 + 393], PagePixel(0, 1));
    EXPECT_EQ(got[145 * 800 + 400], 0xFF00FF00u);
}

TEST_F(Parts2DDraw, UnavailableModesAddNothing) {
    Parts2D sys;
    const struct {
        uint32_t mode, color;
        bool added;
    } cases[] = {
        {1, 0xFFFFFFFFu, true}, {15, 0xFFFFFFFFu, false}, {11, 0, false}, {11, 0x80FFFFFFu, true},
        {14, 0, false}, {0, 0, true},
    };
    uint32_t count = 0;
    for (const auto& c : cases) {
        P2Spawn s = At(seq, 0, 0);
        s.mode = c.mode;
        s.color = c.color;
        s.pageRef = Ref(9);
        EXPECT_EQ(sys.AddText(s, "A", 5, true), c.added) << c.mode;
        count += c.added;
        EXPECT_EQ(sys.Count(), count);
        EXPECT_EQ(sys.Dropped().size(), c.added ? 0u : 1u);
        sys.Dropped().clear();
    }
    sys.FlushAll();
    sys.Dropped().clear();
}

}  // namespace
