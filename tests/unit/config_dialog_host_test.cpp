// The configuration dialog as the host runs it, with a stand-in view in
// place of the GTK one: what the dialog is given (texts from the string
// table, modes, the About page), what OK and Cancel leave in the settings,
// and the display test on the headless backend.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app_host.h"
#include "app/config_dialog.h"
#include "config_dialog/cfg_view.h"
#include "gfx/gfx_device.h"
#include "page_fixtures.h"
#include "platform/headless/headless_video.h"
#include "platform/video.h"
#include "storage/storage_set.h"
#include "storage/string_table.h"
#include "test_files.h"

namespace {

using platform::MessageType;
using platform::WindowMessage;

// The stand-in view: `act` plays the player on the model; the answer is OK
// or Cancel.
struct FakeView {
    // Static so the plain function pointers in kFakeView can reach it; each test sets it before
    // ConfigDialogRun, and the bool it returns is the player's OK (true) or Cancel (false).
    static inline std::function<bool(cfgdlg::CfgModel&, const cfgdlg::TestHooks&)> act;
    // When false, Open fails with a reason, which the end of
    // OkWritesTheSettingsAndCancelLeavesThem uses; SetUp puts it back to true for every test.
    static inline bool display = true;
    static bool Open(std::string* why) {
        if (!display) *why = "no display in this test";
        return display;
    }
    static bool Run(cfgdlg::CfgModel& m, const cfgdlg::TestHooks& hooks) { return act(m, hooks); }
};
// Open and Run passed as plain function pointers, so the statics above are the only state they
// share.
const cfgdlg::CfgView kFakeView = {FakeView::Open, FakeView::Run};

class ConfigDialogHost : public ::testing::Test {
protected:
    // One language, five keys; there is no test prompt or About credit key, so the tests can see
    // that a missing key reaches the dialog as empty text.
    void Open(bool withPictures) {
        OpenTable(withPictures, gl::BuildStringTable(
            {"Eng"}, {"CfgTitle", "CfgCfxMode", "CfgCfxTestTitle", "CfgAboutHeading", "CfgAboutFooter"},
            {{"Einstellungen f\xfcr Pelk", "%d-bit colour", "Test", "Pelk", "(c) us"}}));
    }
    void OpenTable(bool withPictures, const std::string& strings) {
        // With pictures the storage also holds GfxTest.png, the 16 x 8 picture the display test
        // shows, and CfgAbout.png, 3 x 2, whose pixel (x, y) has alpha x + 3 * y so each pixel can
        // be told apart.
        const std::string storage =
            withPictures
                ? bftest::BuildStorage(
                      {{"strings.bin", strings},
                       {"GfxTest.png", bftest::RgbaPng(16, 8, [](uint32_t, uint32_t) { return 0xFF0000FFu; })},
                       {"CfgAbout.png",
                        bftest::RgbaPng(3, 2, [](uint32_t x, uint32_t y) { return 0x10203000u | (x + 3 * y); })}})
                : bftest::BuildStorage({{"strings.bin", strings}});
        // The file is written into the temporary directory, which is then opened with strings.bin
        // as the table and Eng as the language; a failing ASSERT here ends only this helper, not
        // the test.
        bftest::WriteFile(dir_.File("pelk.stg"), storage);
        std::string why;
        ASSERT_TRUE(gl::TheStorageSet().Open(dir_.Path() + "/", "strings.bin", "Eng", &why)) << why;
    }
    void SetUp() override {
        // The host settings are global, so they are saved here and restored in TearDown, keeping
        // one test's OK from reaching the next.
        saved_ = app::Host().settings;
        // Every test runs the dialog through FakeView; TearDown clears the view again and closes
        // the storage set.
        cfgdlg::CfgViewSet(&kFakeView);
        FakeView::display = true;
    }
    void TearDown() override {
        cfgdlg::CfgViewSet(nullptr);
        gl::TheStorageSet().Close();
        app::Host().settings = saved_;
    }
    bftest::TempDir dir_;
    app::Settings saved_;
};

TEST_F(ConfigDialogHost, TheDialogGetsItsTextsModesAndAboutPage) {
    Open(true);
    bool ran = false;
    FakeView::act = [&](cfgdlg::CfgModel& m, const cfgdlg::TestHooks& hooks) -> bool {
        ran = true;
        EXPECT_EQ(m.Texts().title, "Einstellungen f\xc3\xbcr Pelk");  // Latin-1 table text as UTF-8
        EXPECT_EQ(m.Texts().testPrompt, "");                          // missing key: empty
        // The table has no key for this text, yet it reads "None", so this one has a default of
        // its own.
        EXPECT_EQ(m.Texts().keyNone, "None");
        // Returning early keeps the index below off an empty list; the mode text is the table's
        // format filled with the mode's depth, so 32 gives "32-bit colour".
        if (m.Graphics().modes.empty()) return false;
        EXPECT_EQ(m.Graphics().modes[0].text, std::to_string(m.Graphics().modes[0].depth) + "-bit colour");
        const cfgdlg::AboutContent& a = m.About();
        EXPECT_TRUE(a.HasPicture());
        EXPECT_EQ(a.width, 3u);
        EXPECT_EQ(a.height, 2u);
        // Four RGBA bytes per pixel, row by row: pixel (1, 1) in a 3-wide picture is pixel 4, and
        // its alpha is byte 4 * 4 + 3 = 19.
        EXPECT_EQ(a.rgba[4 * 4 + 3], 4);  // pixel (1, 1): alpha 1 + 3
        EXPECT_EQ(a.heading, "Pelk");
        EXPECT_EQ(a.credit, "");
        EXPECT_EQ(a.footer, "(c) us");
        EXPECT_EQ(m.KeyName(37), "Left");
        // The run hook is only checked for being set; returning false is Cancel, so nothing is
        // written back.
        EXPECT_TRUE(hooks.run != nullptr);
        return false;
    };
    app::ConfigDialogRun();
    EXPECT_TRUE(ran);
}

// A UTF-8 table (one with a text beyond Latin-1) hands its texts over as
// they are: not widened a second time.
TEST_F(ConfigDialogHost, Utf8TableTextsReachTheDialogUnchanged) {
    // The trailing true makes the table a UTF-8 one; no pictures are stored, since only texts are
    // checked.
    OpenTable(false, gl::BuildStringTable({"Eng"}, {"CfgTitle", "CfgAboutHeading", "CfgAboutCredit"},
                                          {{"Pelk: ustawienia", "\xc5\xbb\xc3\xb3\xc5\x82w", "F\xc3\xbcr \xc5\x81\xc3\xb3" "d\xc5\xba"}},
                                          true));
    bool ran = false;
    FakeView::act = [&](cfgdlg::CfgModel& m, const cfgdlg::TestHooks&) -> bool {
        ran = true;
        EXPECT_EQ(m.Texts().title, "Pelk: ustawienia");
        EXPECT_EQ(m.About().heading, "\xc5\xbb\xc3\xb3\xc5\x82w");                 // Żółw
        EXPECT_EQ(m.About().credit, "F\xc3\xbcr \xc5\x81\xc3\xb3" "d\xc5\xba");      // Für Łódź
        EXPECT_EQ(m.Texts().testPrompt, "");
        return false;
    };
    app::ConfigDialogRun();
    EXPECT_TRUE(ran);
}

TEST_F(ConfigDialogHost, OkWritesTheSettingsAndCancelLeavesThem) {
    Open(false);
    // Cancel runs first, then OK, each from the same settings rebuilt by the first lines of the
    // loop.
    for (bool ok : {false, true}) {
        app::Settings& s = app::Host().settings;
        s = saved_;
        s.fullScreen = true;
        // Control 0 holds 37 and control 2 holds 38, so capturing 38 on control 0 has to take it
        // away from control 2.
        s.ctrlKeys[0] = 37;
        s.ctrlKeys[2] = 38;
        FakeView::act = [ok](cfgdlg::CfgModel& m, const cfgdlg::TestHooks&) {
            // ButtonDown starts a capture at once, so the press and release of 38 that follow
            // become control 0's key.
            m.Controls().keys[0].ButtonDown();
            m.KeyDown(0, 38);
            m.KeyUp(0, 38);
            m.Graphics().windowed = true;
            m.Sound().music = 17;
            return ok;
        };
        app::ConfigDialogRun();
        EXPECT_EQ(s.ctrlKeys[0], ok ? 38 : 37) << ok;
        // With OK, control 2 loses 38 because a key may be bound only once, and it ends at 255;
        // with Cancel it keeps 38.
        EXPECT_EQ(s.ctrlKeys[2], ok ? 255 : 38) << ok;
        // Windowed in the dialog is saved as fullScreen false.
        EXPECT_EQ(s.fullScreen, !ok) << ok;
        EXPECT_EQ(s.musicVolume, ok ? 17 : saved_.musicVolume) << ok;
    }
    // Without a display nothing runs and nothing changes.
    FakeView::display = false;
    bool ran = false;
    FakeView::act = [&](cfgdlg::CfgModel&, const cfgdlg::TestHooks&) { return ran = true; };
    std::string why;
    // The view's reason is handed on unchanged.
    EXPECT_FALSE(app::ConfigDialogAvailable(&why));
    EXPECT_EQ(why, "no display in this test");
    app::ConfigDialogRun();
    EXPECT_FALSE(ran);
    // With no view set at all the dialog is unavailable too.
    cfgdlg::CfgViewSet(nullptr);
    EXPECT_FALSE(app::ConfigDialogAvailable(&why));
}

TEST_F(ConfigDialogHost, DisplayTestEndsOnAKeyAButtonOrAClose) {
    Open(true);
    platform::HeadlessControl* hc = platform::Headless();
    ASSERT_NE(hc, nullptr);
    const WindowMessage enders[] = {
        WindowMessage::Key(MessageType::kKeyDown, 65),
        WindowMessage::Key(MessageType::kSysKeyDown, 18),
        WindowMessage::Mouse(MessageType::kButtonDown, 5, 5, 1),
        WindowMessage::Of(MessageType::kClose),
    };
    // Each case uses one kind of ender: a key, a system key, a mouse button, or a window close.
    for (const WindowMessage& m : enders) {
        // Held back until the test waits between its frames, as if the
        // player acted while the picture was showing.
        hc->SetDeferring(true);
        hc->Post(WindowMessage::Mouse(MessageType::kMouseMove, 1, 1));
        hc->Post(m);
        // The wait count taken first shows afterwards that the test waited between its frames,
        // which is when deferred messages are handed over.
        const uint64_t waits = hc->Waits();
        // True here; the last test shows it is false when the picture is missing.
        EXPECT_TRUE(app::DisplayTestRun(32, false)) << int(m.type);
        // Deferring is switched off before the checks, so later cases and tests get their messages
        // at once.
        hc->SetDeferring(false);
        EXPECT_GT(hc->Waits(), waits) << int(m.type);
        EXPECT_GE(gfx::Device().FrameCount(), 1u) << int(m.type);  // the picture was shown
        // Each run closes its window and leaves no posted message behind, so the next case starts
        // from an empty queue.
        EXPECT_FALSE(hc->HasWindow()) << int(m.type);
        EXPECT_EQ(hc->Pending(), 0u) << int(m.type);
    }
}

TEST_F(ConfigDialogHost, DisplayTestFailsWithoutItsPicture) {
    Open(false);
    // Storage without GfxTest.png makes the run fail, and no window is left open.
    EXPECT_FALSE(app::DisplayTestRun(32, false));
    EXPECT_FALSE(platform::Headless()->HasWindow());
}

}  // namespace
