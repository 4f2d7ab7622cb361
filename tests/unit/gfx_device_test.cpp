// Display device: formats, mode switches, transform and clip stacks, fills.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "gfx/frame_capture.h"
#include "gfx/gfx_device.h"
#include "gfx_test_backend.h"
#include "test_files.h"

namespace gfx {
namespace {

using bftest::BackendLog;
using bftest::TestBackend;
using bftest::TestWindow;

// Every test shares the one device that Device() returns. TearDown releases it, and each Create
// gives it a new TestBackend that records into log.
struct DeviceFixture : ::testing::Test {
    BackendLog log;
    TestWindow window;
    void TearDown() override { Device().Release(); }
    bool Create(bool full, uint32_t depth) {
        DeviceConfig cfg;
        cfg.fullScreen = full;
        cfg.depth = depth;
        return Device().Create(std::make_unique<TestBackend>(&log), &window, cfg);
    }
};

TEST_F(DeviceFixture, FormatChoiceByModeAndDepth) {
    const struct {
        bool full;
        uint32_t depth;
        bool ok;
        PixelFormat back, texture;
    } cases[] = {
        {false, 16, true, PixelFormat::kX8R8G8B8, PixelFormat::kA8R8G8B8},  // desktop format
        {true, 32, true, PixelFormat::kX8R8G8B8, PixelFormat::kA8R8G8B8},
        {true, 16, true, PixelFormat::kR5G6B5, PixelFormat::kA4R4G4B4},
        {true, 24, false, PixelFormat::kUnknown, PixelFormat::kUnknown},  // no row for 24
    };
    for (const auto& c : cases) {
        // Create runs again on each pass without a Release in between, and each success must still
        // report generation 1.
        EXPECT_EQ(Create(c.full, c.depth), c.ok) << c.full << " " << c.depth;
        if (!c.ok) continue;
        EXPECT_EQ(Device().BackBufferFormat(), c.back);
        EXPECT_EQ(Device().TextureFormat(), c.texture);
        // Dithering is needed exactly when the texture format is narrower than A8R8G8B8.
        EXPECT_EQ(Device().Converter().needsDither, c.texture != PixelFormat::kA8R8G8B8);
        EXPECT_EQ(Device().Generation(), 1u);
        EXPECT_TRUE(Device().CapModulate() && Device().CapAddOne());
        ASSERT_FALSE(window.placements.empty());
        // The window's last placement records whether the device went full screen.
        EXPECT_EQ(window.placements.back(), c.full);
    }
}

TEST_F(DeviceFixture, ModeSwitchRules) {
    ASSERT_TRUE(Create(true, 32));
    const uint32_t gen = Device().Generation();
    // Depth 0 keeps the current depth.
    Device().ModeSwitch(true, 0);  // full screen, depth kept: no switch
    EXPECT_EQ(Device().Generation(), gen);
    EXPECT_EQ(Device().TextureFormat(), PixelFormat::kA8R8G8B8);
    // A real change of depth raises the generation by one and picks the 16-bit texture format.
    Device().ModeSwitch(true, 16);
    EXPECT_EQ(Device().Generation(), gen + 1);
    EXPECT_EQ(Device().TextureFormat(), PixelFormat::kA4R4G4B4);
    EXPECT_FALSE(Device().ResourcesLost());
    // Back in a window the desktop texture format returns, but the requested depth of 16 is kept.
    Device().ModeSwitch(false, 0);
    EXPECT_FALSE(Device().FullScreen());
    EXPECT_EQ(Device().TextureFormat(), PixelFormat::kA8R8G8B8);
    EXPECT_EQ(Device().RequestedDepth(), 16u);
    EXPECT_EQ(window.placements.back(), false);
    // A screen smaller than the frame keeps full screen on.
    window.width = 640;
    window.height = 480;
    // The screen is now 640 by 480, smaller than the 800 by 600 frame.
    Device().ModeSwitch(true, 0);
    Device().ModeSwitch(false, 0);
    EXPECT_TRUE(Device().FullScreen());
}

TEST(GfxModes, ThirtyTwoThenSixteen) {
    std::vector<uint32_t> depths;
    // The user pointer comes back as u. Only 800 by 600 is offered, first at 32 bits and then at
    // 16.
    GfxModesEnum([](uint32_t w, uint32_t h, uint32_t d, void* u) {
        EXPECT_EQ(w, 800u);
        EXPECT_EQ(h, 600u);
        static_cast<std::vector<uint32_t>*>(u)->push_back(d);
    }, &depths);
    EXPECT_EQ(depths, (std::vector<uint32_t>{32, 16}));
}

TEST_F(DeviceFixture, TransformStack) {
    ASSERT_TRUE(Create(false, 32));
    Device().FrameBegin();
    GfxDevice& d = Device();
    // The 0.5 added back undoes the pixel-centre offset, so results are in whole pixels.
    auto at = [&](float x, float y) {
        float ox, oy;
        d.PointTransform(x, y, &ox, &oy);
        return std::pair<float, float>(ox + 0.5f, oy + 0.5f);
    };
    // A move then a rotation: the rotation acts after the move.
    d.TransApply({1, 0, 0, 1, 10, 0, false}, false, false);
    const float s = 1, k = 0;  // sin, cos of pi/2
    // The origin moves to (10, 0), and the quarter turn then takes it to (0, 10).
    d.TransApply({k, s, -s, k, 0, 0, false}, false, false);
    auto p = at(0, 0);
    EXPECT_NEAR(p.first, 0, 1e-5);
    EXPECT_NEAR(p.second, 10, 1e-5);
    // set replaces the top; push first makes one pop undo it.
    d.TransApply({1, 0, 0, 1, 5, 5, false}, true, false);
    EXPECT_EQ(at(0, 0), std::make_pair(5.0f, 5.0f));
    // The third argument pushes a new entry first, and it combines with the one below to give (10,
    // 10).
    d.TransApply({1, 0, 0, 1, 5, 5, false}, false, true);
    EXPECT_EQ(d.TransDepth(), 2u);
    EXPECT_EQ(at(0, 0), std::make_pair(10.0f, 10.0f));
    EXPECT_TRUE(d.TransPop());
    // The base entry can't be popped.
    EXPECT_FALSE(d.TransPop());
    EXPECT_EQ(at(0, 0), std::make_pair(5.0f, 5.0f));
    // Near-identity scales keep the identity flag.
    d.TransFlushAll();
    // A scale this close to 1 keeps the identity flag, so (100, 0) maps to exactly 100.
    d.TransApply({1.0004f, 0, 0, 1, 0, 0, false}, false, false);
    EXPECT_TRUE(d.TransTop().identity);
    EXPECT_EQ(at(100, 0).first, 100.0f);
    d.TransApply({1.001f, 0, 0, 1, 0, 0, false}, true, false);
    EXPECT_FALSE(d.TransTop().identity);
    // The pixel-centre offset applies with and without a transform.
    d.TransIdentity();
    float ox, oy;
    d.PointTransform(3, 4, &ox, &oy);
    EXPECT_EQ(ox, 2.5f);
    EXPECT_EQ(oy, 3.5f);
    Device().FrameEnd();
}

TEST_F(DeviceFixture, ClipStackClampsAndAppliesEachTop) {
    ASSERT_TRUE(Create(false, 32));
    GfxDevice& d = Device();
    d.FrameBegin();
    d.RectFill(0, 0, 800, 600, 0xFF000000, 0);
    // ClipPush takes corners, not sizes, and clamps them to the 800 by 600 screen.
    d.ClipPush(-50, -50, 900, 700);
    EXPECT_EQ(std::vector<int32_t>(d.ClipTop(), d.ClipTop() + 4), (std::vector<int32_t>{0, 0, 800, 600}));
    d.ClipPush(10, 10, 20, 20);
    d.RectFill(0, 0, 800, 600, 0xFFFFFFFF, 0);
    EXPECT_TRUE(d.ClipPop());
    // After the pop the clip is full screen again, so the blue fill reaches (35, 35).
    d.RectFill(30, 30, 40, 40, 0xFF0000FF, 0);
    EXPECT_TRUE(d.ClipPop());
    EXPECT_FALSE(d.ClipPop());
    // A reversed rectangle is an empty clip at its left and top edges; fills
    // with corners that are not finite are not queued at all.
    d.ClipPush(500, 400, 100, 100);
    // The right and bottom edges are pulled back to the left and top, which gives an empty clip.
    EXPECT_EQ(std::vector<int32_t>(d.ClipTop(), d.ClipTop() + 4), (std::vector<int32_t>{500, 400, 500, 400}));
    double box[4];
    EXPECT_FALSE(d.VisibleBox(box));
    EXPECT_TRUE(d.ClipPop());
    // A fill with a NaN or infinite corner adds nothing to the batch.
    const size_t queued = d.BatchSize();
    d.RectFill(std::nanf(""), 0, 10, 10, 0xFF00FF00, 0);
    d.RectFill(0, 0, INFINITY, 10, 0xFF00FF00, 0);
    d.RectFill(-INFINITY, -INFINITY, INFINITY, INFINITY, 0xFF00FF00, 0);
    EXPECT_EQ(d.BatchSize(), queued);
    d.FrameEnd();
    std::vector<uint32_t> px;
    d.Backend()->FrameRead(px);
    EXPECT_EQ(px[15 * 800 + 15], 0xFFFFFFFFu);
    EXPECT_EQ(px[25 * 800 + 25], 0xFF000000u);  // outside the small clip
    EXPECT_EQ(px[35 * 800 + 35], 0xFF0000FFu);  // after the pop: whole screen
    // The next frame starts with one full-screen clip entry again.
    d.FrameBegin();
    d.ClipPush(0, 0, 1, 1);
    d.FrameEnd();
    d.FrameBegin();
    // A clip pushed and never popped does not carry into the next frame.
    EXPECT_EQ(d.ClipDepth(), 1u);
    d.FrameEnd();
}

TEST_F(DeviceFixture, FillModes) {
    ASSERT_TRUE(Create(false, 32));
    const struct {
        uint32_t mode, color;
        bool drawn;
        // Each case fills the screen with 0xFF404040 first and checks one pixel.
        uint32_t want;  // over 0xFF404040
    } cases[] = {
        {0, 0x00102030, true, 0xFF102030},
        {1, 0xFF102030, true, 0xFF506070},
        {1, 0xFF000000, false, 0},
        {2, 0xFF808080, true, 0xFF202020},
        {3, 0x00FFFFFF, false, 0},
        {3, 0x01FFFFFF, true, 0xFF414141},
        {4, 0xFFFFFFFF, false, 0},
    };
    for (const auto& c : cases) {
        Device().FrameBegin();
        Device().RectFill(0, 0, 800, 600, 0xFF404040, 0);
        Device().RectFill(0, 0, 800, 600, c.color, c.mode);
        Device().FrameEnd();
        std::vector<uint32_t> px;
        Device().Backend()->FrameRead(px);
        EXPECT_EQ(px[1000], c.drawn ? c.want : 0xFF404040u) << c.mode << " " << std::hex << c.color;
    }
}

TEST(OutputModes, SetupsAndColours) {
    EXPECT_EQ(OutputModeSetup(0, 0, true, true), 5);
    EXPECT_EQ(OutputModeSetup(3, 0, false, true), 1);
    EXPECT_EQ(OutputModeSetup(8, 0, true, false), -1);
    EXPECT_EQ(OutputModeSetup(11, 0xFFFFFFFF, true, true), 1);
    // Mode 11's result depends on the colour's top byte: 0xFF gives 1 and 0x80 gives 10.
    EXPECT_EQ(OutputModeSetup(11, 0x80FFFFFF, true, true), 10);
    EXPECT_EQ(OutputModeSetup(12, 0, true, true), -1);
    EXPECT_EQ(OutputModeSetup(13, 0xFFFFFFFF, true, true), 0);
    EXPECT_EQ(OutputModeSetup(14, 300, true, true), 11);
    EXPECT_EQ(OutputModeSetup(15, 1, true, true), -1);
    EXPECT_EQ(OutputModeColor(12, 300), 0xFFFFFFFFu);
    // Mode 12 gives white whatever the colour. Mode 9 keeps only the top byte, and mode 6 passes
    // the colour through.
    EXPECT_EQ(OutputModeColor(9, 0x12345680), 0x80000000u);
    EXPECT_EQ(OutputModeColor(6, 0x12345680), 0x12345680u);
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

TEST(FrameCapture, EveryNthFrameAndTheLastAtRelease) {
    bftest::TempDir dir;
    std::unique_ptr<RenderBackend> b = SoftBackendCreate();
    // A capture is taken every third frame, and the last frame is also taken at release.
    FrameCapture cap({dir.Path() + "/shots", 3, true});
    for (uint64_t f = 1; f <= 7; ++f) cap.OnFrame(*b, f);
    cap.OnRelease(*b, 7);
    // Frames 3 and 6 are taken by OnFrame and frame 7 at release, three files in all.
    EXPECT_EQ(cap.Written(), 3u);
    for (uint64_t f : {3, 6, 7}) EXPECT_TRUE(std::filesystem::exists(CaptureFileName(dir.Path() + "/shots", f))) << f;
    EXPECT_FALSE(std::filesystem::exists(CaptureFileName(dir.Path() + "/shots", 1)));
    // The last frame is not written twice when it was already chosen.
    FrameCapture again({dir.Path(), 2, true});
    // Frame 2 is already chosen by the every-second-frame rule, so release does not write it
    // again.
    again.OnFrame(*b, 2);
    again.OnRelease(*b, 2);
    EXPECT_EQ(again.Written(), 1u);
    // An empty directory turns capture off.
    FrameCapture off({"", 1, true});
    off.OnFrame(*b, 1);
    off.OnRelease(*b, 1);
    EXPECT_EQ(off.Written(), 0u);
    // Frame numbers are zero-padded to six digits.
    EXPECT_EQ(CaptureFileName("d", 42), "d/frame-000042.png");
}

}  // namespace
}  // namespace gfx
