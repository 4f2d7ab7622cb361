// Window placement, the letterbox, the single-instance socket and the
// headless backend's queue and clock.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "platform/headless/headless_video.h"
#include "platform/single_instance.h"

#include <unistd.h>

namespace {

// Each case gives the desktop mode, whether it could be read, and the saved setting. A larger
// desktop centres an 800 x 600 window at (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84, while
// 801 x 601 rounds its odd pixel down to 0. A desktop smaller than 800 x 600, a depth of 15, or a
// saved full-screen setting gives full screen at the desktop size. An unreadable desktop gives
// full screen at 800 x 600.
TEST(Placement, DesktopDecidesWindowedOrFullScreen) {
    struct Case {
        platform::DisplayMode desktop;
        bool readable;
        bool full;
        app::ClientPlacement want;
    };
    const Case cases[] = {
        {{1024, 768, 16}, true, false, {false, 112, 84, 800, 600}},
        {{800, 600, 32}, true, false, {false, 0, 0, 800, 600}},
        {{801, 601, 24}, true, false, {false, 0, 0, 800, 600}},
        {{640, 480, 32}, true, false, {true, 0, 0, 640, 480}},
        {{1024, 768, 15}, true, false, {true, 0, 0, 1024, 768}},
        {{1024, 768, 32}, false, false, {true, 0, 0, 800, 600}},
        {{1920, 1080, 32}, true, true, {true, 0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        app::Settings s;
        s.fullScreen = c.full;
        // A null desktop pointer is how an unreadable desktop mode is passed in.
        const app::ClientPlacement p = app::ChoosePlacement(&s, c.readable ? &c.desktop : nullptr);
        EXPECT_EQ(p.fullScreen, c.want.fullScreen);
        // The choice is also written back into the settings, so the saved flag follows what was
        // picked.
        EXPECT_EQ(s.fullScreen, c.want.fullScreen);
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        EXPECT_EQ(p.width, c.want.width);
        EXPECT_EQ(p.height, c.want.height);
    }
}

// The 800 x 600 picture is scaled by the smaller ratio and centred. 1920 x 1080 scales by 1080 /
// 600 = 1.8 to 1440 wide, leaving 240 at each side. 1280 x 1024 scales by 1.6 to 960 high, leaving
// 32 above. A zero width gives an empty box.
TEST(Letterbox, FitsWithTheAspectKept) {
    struct Case {
        int32_t w, h;
        platform::Letterbox want;
    };
    const Case cases[] = {
        {800, 600, {0, 0, 800, 600}},     {1024, 768, {0, 0, 1024, 768}}, {1920, 1080, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}}, {0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const platform::Letterbox b = platform::FitLetterbox(c.w, c.h, 800, 600);
        EXPECT_EQ(b.x, c.want.x);
        EXPECT_EQ(b.y, c.want.y);
        EXPECT_EQ(b.width, c.want.width);
        EXPECT_EQ(b.height, c.want.height);
    }
}

TEST(SingleInstance, SecondListenerFailsAndSignalsReachTheFirst) {
    const std::string name = platform::InstanceName("BrackenfoldWindowClass", "Unit Test " + std::to_string(::getpid()));
    EXPECT_FALSE(platform::InstanceSignal(name));
    platform::InstanceServer first;
    ASSERT_TRUE(first.Listen(name));
    EXPECT_FALSE(first.TakeRequest());
    platform::InstanceServer second;
    // While the first server holds the name, a second one cannot listen on it.
    EXPECT_FALSE(second.Listen(name));
    EXPECT_TRUE(platform::InstanceSignal(name));
    EXPECT_TRUE(platform::InstanceSignal(name));
    EXPECT_TRUE(first.TakeRequest());  // both connections, one request
    EXPECT_FALSE(first.TakeRequest());
    // After closing, the name has no listener again, so signalling fails as it did at the start.
    first.Close();
    EXPECT_FALSE(platform::InstanceSignal(name));
}

TEST(SingleInstance, NamesAreBoundedAndDistinct) {
    const std::string a = platform::InstanceName("Class", std::string(200, 'a'));
    const std::string b = platform::InstanceName("Class", std::string(200, 'a') + "b");
    // Even with a 200-character part the name stays below 107 bytes, and a part that differs only
    // at its 201st character still gives a different name.
    EXPECT_LT(a.size(), 107u);
    EXPECT_NE(a, b);
    EXPECT_NE(platform::InstanceName("Class", "x"), platform::InstanceName("Class", "y"));
    platform::InstanceServer s;
    EXPECT_TRUE(s.Listen(b));
}

TEST(Headless, QueueClockAndWindowMessages) {
    auto video = platform::MakeHeadlessVideo();
    auto* control = dynamic_cast<platform::HeadlessControl*>(video.get());
    ASSERT_NE(control, nullptr);
    // 0xFFFFFFFE plus an automatic step of 3 wraps the 32-bit clock to 1 after one Yield.
    control->SetClock(0xFFFFFFFE);
    control->SetAutoStep(3);
    video->Yield();
    EXPECT_EQ(video->TimeMs(), 1u);

    platform::WindowDesc desc;
    desc.title = "t";
    desc.width = 800;
    desc.height = 600;
    auto w = video->CreateWindow(desc);
    ASSERT_TRUE(control->HasWindow());
    w->Minimize();
    std::vector<platform::MessageType> got;
    platform::WindowMessage m;
    while (video->PollMessage(&m)) got.push_back(m.type);
    EXPECT_EQ(got, (std::vector<platform::MessageType>{platform::MessageType::kDeactivate,
                                                        platform::MessageType::kKillFocus,
                                                        platform::MessageType::kSize}));

    // Messages raised while deferring are held back. PollMessage still sees nothing after
    // deferring ends, and only the next WaitMessage, which the control counts, lets them through.
    control->SetDeferring(true);
    w->RestoreAndActivate();
    control->SetDeferring(false);
    EXPECT_FALSE(video->PollMessage(&m));
    EXPECT_TRUE(video->WaitMessage(100));
    EXPECT_EQ(control->Waits(), 1u);
    EXPECT_TRUE(video->PollMessage(&m));
    EXPECT_EQ(m.type, platform::MessageType::kSize);
    EXPECT_FALSE(m.minimized);
    // Releasing the window object removes it from the backend, so HasWindow turns false.
    w.reset();
    EXPECT_FALSE(control->HasWindow());
    control->SetFocus(true);  // no window: nothing happens
}

}  // namespace
