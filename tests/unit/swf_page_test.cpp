// Flash pages: finding the movie, frame stepping with speed, loop and
// range, and uploads only after a redraw or a new device generation.
#include <gtest/gtest.h>

#include "gfx/gfx_device.h"
#include "gfx/swf_page.h"
#include "gfx_test_backend.h"
#include "swf_fixtures.h"
#include "test_files.h"

namespace gfx {
namespace {

class SwfPageTest : public ::testing::Test {
protected:
    bftest::TempDir dir;
    SwfPage page;
    void SetUp() override {
        bftest::WriteFile(dir.File("steps.swf"), bftest::SwfSteps(10));
        bftest::WriteFile(dir.File("broken.swf"), bftest::SwfSteps(10).substr(0, 40));
    }
    bool Make(float speed, bool looped, uint32_t from = 0, uint32_t to = uint32_t(-1)) {
        std::string why;
        return page.Create("", dir.File("steps"), 100, 100, speed, looped, from, to, &why);
    }
    // The x of the green square in the page's bitmap (frame f draws it at 5 f).
    int SquareX() {
        const uint8_t* px = page.container->pixels.get() + size_t(50) * 100 * 4;
        for (int x = 0; x < 100; ++x)
            if (px[x * 4 + 1] == 200 && px[x * 4 + 3] == 255) return x;
        return -1;
    }
};

TEST_F(SwfPageTest, CreationSetsTheRange) {
    ASSERT_TRUE(Make(0.01f, true));
    EXPECT_TRUE(page.loaded);
    EXPECT_EQ(page.lastFrame, 9u);
    EXPECT_EQ(page.first, 0u);
    EXPECT_EQ(page.final, 9u);  // ulTo -1 means the last frame
    EXPECT_EQ(page.current, -1);
    EXPECT_FALSE(page.playing);
    EXPECT_EQ(SquareX(), 0);  // frame 0 is drawn at once
    ASSERT_TRUE(Make(0.01f, true, 50, 3));
    EXPECT_EQ(page.first, 9u);  // clamped to the last frame
    EXPECT_EQ(page.final, 3u);
}

TEST_F(SwfPageTest, MovieLookup) {
    std::string why;
    const uint32_t gen = Device().Generation();
    // Beside the executable first, then the name as given.
    EXPECT_TRUE(page.Create(dir.Path() + "/", "steps", 10, 10, 0, true, 0, 9, &why));
    EXPECT_EQ(Device().Generation(), gen - 1);  // every page uploads again
    EXPECT_TRUE(page.Create("/nonexistent/", dir.File("steps"), 10, 10, 0, true, 0, 9, &why));
    EXPECT_FALSE(page.Create("", dir.File("missing"), 10, 10, 0, true, 0, 9, &why));
    EXPECT_FALSE(page.loaded);
    // The first movie found is the one played, even when it is damaged.
    bftest::WriteFile(dir.File("twin.swf"), bftest::SwfSteps(10).substr(0, 40));
    bftest::WriteFile(dir.File("sub_twin.swf"), bftest::SwfSteps(10));
    EXPECT_FALSE(page.Create(dir.Path() + "/", "twin", 10, 10, 0, true, 0, 9, &why));
    EXPECT_FALSE(page.Create("", dir.File("broken"), 10, 10, 0, true, 0, 9, &why));
    EXPECT_FALSE(page.Create("", dir.File("steps"), kMaxSwfPageSide + 1, 10, 0, true, 0, 9, &why));
}

// Cycle steps as described: one table of (speed, looped, range, start,
// steps of elapsed time) and the frame and playing state after each step.
TEST_F(SwfPageTest, FrameStepping) {
    struct Step {
        uint32_t dt;
        int32_t frame;
        bool playing;
    };
    struct Case {
        const char* what;
        float speed;
        bool looped;
        uint32_t from, to, start;
        std::vector<Step> steps;
    } cases[] = {
        {"looped", 0.01f, true, 0, 9, 0, {{100, 1, true}, {800, 9, true}, {100, 0, true}, {250, 2, true}}},
        {"looped at once", 0.01f, true, 0, 9, 0, {{1000, 0, true}}},
        {"not looped stops on the last", 0.01f, false, 0, 9, 0, {{1000, 9, false}, {100, 9, false}, {5000, 9, false}}},
        {"backwards wraps to final", -0.01f, true, 0, 9, 0, {{100, 9, true}, {100, 8, true}, {850, 0, true}, {200, 9, true}}},
        {"backwards not looped stops on first", -0.01f, false, 0, 9, 5, {{300, 2, true}, {300, 0, false}}},
        {"range", 0.01f, true, 3, 6, 3, {{100, 4, true}, {200, 6, true}, {100, 3, true}}},
        {"start outside the range", 0.01f, true, 3, 6, 8, {{0, 3, true}}},
        {"no speed", 0.0f, true, 0, 9, 4, {{1000, 4, true}}},
        {"from past the last frame", 0.01f, true, 50, 9, 0, {{100, 9, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Make(c.speed, c.looped, c.from, c.to));
        page.Cycle(100);  // nothing moves before Play
        EXPECT_EQ(page.current, -1);
        page.Play(c.looped, c.start);
        for (const Step& s : c.steps) {
            page.Cycle(s.dt);
            EXPECT_EQ(page.current, s.frame) << "after " << s.dt;
            EXPECT_EQ(page.playing, s.playing) << "after " << s.dt;
        }
    }
}

TEST_F(SwfPageTest, StopPlayAndFree) {
    ASSERT_TRUE(Make(0.01f, false));
    page.Play(false, 0);
    page.Cycle(1000);
    EXPECT_EQ(page.current, 9);
    EXPECT_EQ(SquareX(), 45);
    EXPECT_FALSE(page.playing);
    page.Play(true, 2);  // playing again from frame 2
    page.Cycle(0);
    EXPECT_EQ(page.current, 2);
    EXPECT_EQ(SquareX(), 10);
    page.Stop();
    page.Cycle(500);
    EXPECT_EQ(page.current, 2);
    page.Free();
    EXPECT_FALSE(page.loaded);
    page.Play(true, 0);
    page.Cycle(100);
    page.Render(0, 0, 0, 0xFFFFFFFFu);
    EXPECT_FALSE(page.playing);
    EXPECT_EQ(page.container, nullptr);
}

TEST_F(SwfPageTest, RenderUploadsAfterRedrawsOnly) {
    bftest::BackendLog log;
    bftest::TestWindow window;
    DeviceConfig cfg;
    cfg.linearFilter = false;
    ASSERT_TRUE(Device().Create(std::make_unique<bftest::TestBackend>(&log), &window, cfg));
    ASSERT_TRUE(Make(0.01f, true));
    auto frame = [&](float x) {
        Device().FrameBegin();
        Device().Backend()->Clear(0xFF101010u);
        page.Render(x, 100, 0, 0xFFFFFFFFu);
        Device().FrameEnd();
        std::vector<uint32_t> px;
        Device().Backend()->FrameRead(px);
        return px;
    };
    auto px = frame(200);
    const int first = log.textureUpdates;
    EXPECT_GT(first, 0);
    EXPECT_EQ(px[size_t(150) * kScreenW + 202] & 0xFFFFFFu, 0x00C800u);  // the square, copied
    frame(200);
    EXPECT_EQ(log.textureUpdates, first);  // nothing new to upload
    page.Play(true, 0);
    page.Cycle(300);
    px = frame(200);
    EXPECT_GT(log.textureUpdates, first);
    EXPECT_EQ(px[size_t(150) * kScreenW + 217] & 0xFFFFFFu, 0x00C800u);
    const int second = log.textureUpdates;
    Device().GenerationLower();
    frame(200);
    EXPECT_GT(log.textureUpdates, second);  // a new device generation uploads again
    page.Free();
    Device().Release();
}

}  // namespace
}  // namespace gfx
