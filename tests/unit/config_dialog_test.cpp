// The configuration dialog's rules without any toolkit: key capture and
// bindings, the pages' enabled states, Test, and what OK and Cancel leave
// in the settings. Also the host's copy of the settings in and out, and the
// key codes a toolkit reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config_dialog.h"
#include "config_dialog/cfg_model.h"
#include "platform/evdev_keys.h"
#include "platform/key_table.h"

namespace {

using cfgdlg::CfgModel;
using cfgdlg::CfgValues;
using cfgdlg::KeyMode;
using cfgdlg::kNoKey;

// Key codes are Windows virtual keys, the numbering the key controls and the stored settings use.
constexpr uint8_t kVkSpace = 32, kVkEscape = 27, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;
constexpr uint8_t kVkA = 65;
// Indexes of the five key controls, in the order the values' keys array keeps them.
enum { kLeft, kRight, kUp, kDown, kFire };

// Two usable modes at 800 x 600, in 32 and 16 bits.
const std::vector<cfgdlg::ReportedMode> kBothModes = {{800, 600, 32}, {800, 600, 16}};

// Names keys from the platform key table; a code without an entry gets an empty name, which the
// model shows as "None", as KeyName(7) below shows.
std::string UsName(uint8_t vk) {
    const platform::KeyTableEntry* k = platform::KeyForVKey(vk);
    return k ? k->name : "";
}

// Fixed texts let the tests check the mode text and the Test prompts; by default the values are
// empty, both modes are reported and there are no joysticks.
CfgModel Model(const CfgValues& v = {}, const std::vector<cfgdlg::ReportedMode>& modes = kBothModes,
               std::vector<cfgdlg::JoystickEntry> joys = {}) {
    cfgdlg::CfgTexts t;
    t.modeFormat = "800 x 600, %d bits";
    t.testTitle = "Test";
    t.testPrompt = "Test now?";
    t.testFailed = "The test failed.";
    return CfgModel(v, t, modes, std::move(joys), UsName);
}

// Space down and up on control `i`, then `vk` down and up.
void Capture(CfgModel& m, int i, uint8_t vk) {
    m.Controls().keys[i].FocusIn();
    m.KeyDown(i, kVkSpace);
    m.KeyUp(i, kVkSpace);
    m.KeyDown(i, vk);
    m.KeyUp(i, vk);
}

// Apply writes into a copy of v, so a caller can pass the values that fields the dialog leaves
// alone should keep.
CfgValues Applied(const CfgModel& m, CfgValues v = {}) {
    m.Apply(&v);
    return v;
}

TEST(CfgKeyControl, SpaceReleasedStartsACaptureAndTheNextReleasedKeyIsTaken) {
    struct Case {
        const char* what;
        uint8_t next;
        uint8_t held;
    } cases[] = {
        {"an arrow", kVkUp, kVkUp},
        {"the space bar itself", kVkSpace, kVkSpace},
        {"Escape keeps the old key", kVkEscape, kVkA},
        {"a key without a code keeps capturing", 0, kVkA},
    };
    // Each case starts from key A held and focused; the release of the next key decides: Escape
    // and a code of 0 leave A, any other code is taken.
    for (const Case& c : cases) {
        cfgdlg::KeyControl k;
        k.Hold(kVkA);
        k.FocusIn();
        bool taken = true;
        EXPECT_TRUE(k.KeyDown(kVkSpace)) << c.what;
        EXPECT_EQ(k.Mode(), KeyMode::kArmed) << c.what;
        EXPECT_TRUE(k.Pressed()) << c.what;
        EXPECT_FALSE(k.WantsAllKeys()) << c.what;
        // Releasing the space bar starts the capture but binds nothing, so taken is false although
        // the release was handled.
        EXPECT_TRUE(k.KeyUp(kVkSpace, &taken)) << c.what;
        EXPECT_FALSE(taken) << c.what;
        EXPECT_EQ(k.Mode(), KeyMode::kCapturing) << c.what;
        EXPECT_TRUE(k.WantsAllKeys()) << c.what;
        EXPECT_TRUE(k.KeyDown(c.next)) << c.what;
        EXPECT_TRUE(k.KeyUp(c.next, &taken)) << c.what;
        // taken is true only when the held key changed, which is why it is compared with c.held !=
        // kVkA; the space case shows the space bar itself can be bound.
        EXPECT_EQ(taken, c.held != kVkA) << c.what;
        EXPECT_EQ(k.Key(), c.held) << c.what;
        // A code of 0 is ignored and capturing goes on; every other release, Escape included, ends
        // it.
        EXPECT_EQ(k.Mode(), c.next == 0 ? KeyMode::kCapturing : KeyMode::kIdle) << c.what;
    }
}

TEST(CfgKeyControl, IdleKeysGoToTheDialogAndFocusLossOrHoldEndsACapture) {
    cfgdlg::KeyControl k;
    k.Hold(kVkA);
    bool taken = true;
    // Tab, Return and the arrows move the focus or press OK while idle.
    for (uint8_t vk : {uint8_t(9), uint8_t(13), kVkLeft}) {
        // While idle the control handles neither press nor release, so these keys go on to the
        // dialog.
        EXPECT_FALSE(k.KeyDown(vk));
        EXPECT_FALSE(k.KeyUp(vk, &taken));
        EXPECT_FALSE(taken);
    }
    // A key released while armed that is not the space bar does nothing.
    k.KeyDown(kVkSpace);
    EXPECT_FALSE(k.KeyUp(kVkA, &taken));
    EXPECT_EQ(k.Mode(), KeyMode::kArmed);

    // A mouse button gives focus and starts capturing at once, skipping the armed step.
    k.ButtonDown();
    EXPECT_TRUE(k.Focused());
    EXPECT_EQ(k.Mode(), KeyMode::kCapturing);
    // Losing focus ends the capture and keeps the held key.
    k.FocusOut();
    EXPECT_FALSE(k.Focused());
    EXPECT_EQ(k.Mode(), KeyMode::kIdle);
    EXPECT_EQ(k.Key(), kVkA);

    k.ButtonDown();
    // Hold during a capture sets the key and ends the capture.
    k.Hold(kVkDown);
    EXPECT_EQ(k.Mode(), KeyMode::kIdle);
    EXPECT_EQ(k.Key(), kVkDown);
}

TEST(CfgControls, NoKeyIsBoundTwiceAndNamesFollow) {
    CfgModel m = Model();
    EXPECT_EQ(m.KeyName(m.Controls().keys[kUp].Key()), "Up");
    // The up arrow bound to "Left:" leaves "Up:" with none.
    Capture(m, kLeft, kVkUp);
    EXPECT_EQ(m.Controls().keys[kLeft].Key(), kVkUp);
    EXPECT_EQ(m.Controls().keys[kUp].Key(), kNoKey);
    EXPECT_EQ(m.KeyName(m.Controls().keys[kUp].Key()), "None");
    // Escape while capturing keeps the old key, and nothing else changes.
    Capture(m, kRight, kVkEscape);
    const CfgValues v = Applied(m);
    // Left took Up and Up was left with none; Right, Down and Fire keep their defaults, so the
    // Escape capture on Right changed nothing.
    const uint8_t want[cfgdlg::kKeyControls] = {kVkUp, kVkRight, kNoKey, kVkDown, kVkSpace};
    for (int i = 0; i < cfgdlg::kKeyControls; ++i) EXPECT_EQ(v.keys[i], want[i]) << i;
    // Codes above 254 and keys without a name show "None".
    EXPECT_EQ(m.KeyName(255), "None");
    EXPECT_EQ(m.KeyName(7), "None");
}

TEST(CfgGraphics, ModesWindowedAndWhatOkKeeps) {
    struct Case {
        const char* what;
        std::vector<cfgdlg::ReportedMode> reported;
        uint8_t depth;
        std::vector<uint32_t> listed;
        int selection;
    } cases[] = {
        {"both reported, 16 set", kBothModes, 16, {32, 16}, 1},
        {"other sizes and depths left out", {{1024, 768, 32}, {800, 600, 8}, {800, 600, 24}, {800, 600, 32}}, 32,
         {24, 32}, 1},
        {"no mode of the set depth", {{800, 600, 16}}, 32, {16}, -1},
        {"nothing usable", {{640, 480, 32}}, 32, {}, -1},
    };
    // Only 800 x 600 modes are listed, in reported order and without the 8-bit one; the selection
    // is the index of the set depth, or -1, so 32 set with 24 and 32 listed selects 1.
    for (const Case& c : cases) {
        CfgValues v;
        v.colorDepth = c.depth;
        CfgModel m = Model(v, c.reported);
        std::vector<uint32_t> listed;
        for (const auto& mode : m.Graphics().modes) listed.push_back(mode.depth);
        EXPECT_EQ(listed, c.listed) << c.what;
        EXPECT_EQ(m.Graphics().selection, c.selection) << c.what;
        // Windowed: the mode list and Test are off, and OK saves windowed;
        // the depth stays unless a mode is selected.
        m.Graphics().windowed = true;
        EXPECT_FALSE(m.Graphics().ModeListEnabled()) << c.what;
        EXPECT_FALSE(m.Graphics().TestEnabled()) << c.what;
        CfgValues out;
        out.colorDepth = c.depth;
        m.Apply(&out);
        EXPECT_FALSE(out.fullScreen) << c.what;
        // With no selection the depth passed in stays; the checks below show a selection
        // overwriting it.
        EXPECT_EQ(out.colorDepth, c.depth) << c.what;
    }
    CfgModel m = Model();
    EXPECT_EQ(m.Graphics().modes[1].text, "800 x 600, 16 bits");
    // Selecting index 1 makes OK save 16 bits, in full screen since windowed was never set.
    m.Graphics().selection = 1;
    EXPECT_EQ(Applied(m).colorDepth, 16);
    EXPECT_TRUE(Applied(m).fullScreen);
    // Ambient is enabled only with acceleration on.
    EXPECT_FALSE(m.Graphics().AmbientEnabled());
    m.Graphics().accel = true;
    EXPECT_TRUE(m.Graphics().AmbientEnabled());
}

TEST(CfgGraphics, TestAsksThenRunsAndReportsAFailedSetUp) {
    struct Log {
        std::vector<std::string> calls;
    };
    // Each hook logs its call with its arguments, so a case compares the whole sequence of calls.
    auto hooks = [](Log& log, bool answer, bool works) {
        cfgdlg::TestHooks h;
        h.ask = [&log, answer](const std::string& title, const std::string& prompt) {
            log.calls.push_back("ask " + title + ": " + prompt);
            return answer;
        };
        h.run = [&log, works](uint32_t depth, bool accel) {
            log.calls.push_back("run " + std::to_string(depth) + (accel ? " 3d" : ""));
            return works;
        };
        h.fail = [&log](const std::string& title, const std::string& text) {
            log.calls.push_back("fail " + title + ": " + text);
        };
        return h;
    };
    struct Case {
        const char* what;
        std::vector<cfgdlg::ReportedMode> modes;
        bool windowed, answer, works;
        std::vector<std::string> calls;
    } cases[] = {
        {"empty mode list: nothing", {}, false, true, true, {}},
        {"windowed: nothing", kBothModes, true, true, true, {}},
        {"cancelled", kBothModes, false, false, true, {"ask Test: Test now?"}},
        {"runs", kBothModes, false, true, true, {"ask Test: Test now?", "run 32 3d"}},
        {"fails", kBothModes, false, true, false,
         {"ask Test: Test now?", "run 32 3d", "fail Test: The test failed."}},
    };
    // Test does nothing with an empty list or in windowed mode; otherwise it asks first, runs only
    // on yes with the selected depth (32 here) and accel, and on failure reports the test title
    // with the failed text.
    for (const Case& c : cases) {
        CfgModel m = Model({}, c.modes);
        m.Graphics().windowed = c.windowed;
        m.Graphics().accel = true;
        Log log;
        m.Graphics().TestPress(m.Texts(), hooks(log, c.answer, c.works));
        EXPECT_EQ(log.calls, c.calls) << c.what;
    }
}

TEST(CfgSoundAndJoystick, PagesStartFromTheSettingsAndOkWritesThem) {
    CfgValues v;
    v.soundVolume = 40;
    v.musicVolume = 200;  // out of range in a damaged store
    v.joystickOn = false;
    v.joystickId = 2;
    CfgModel m = Model(v, kBothModes,
                       {{"Pad zero", 0}, {"A joystick with a very long product name indeed", 2}, {"Three", 3}});
    EXPECT_EQ(m.Sound().sound, 40);
    // A volume above range comes back as 128.
    EXPECT_EQ(m.Sound().music, 128);
    EXPECT_EQ(m.Controls().joySelection, 1);  // the configured device wins over device 0
    // Names are cut to 32 bytes.
    EXPECT_EQ(m.Controls().joysticks[1].name, "A joystick with a very long prod");
    // The device list is enabled only while joystickOn is set.
    EXPECT_FALSE(m.Controls().JoyListEnabled());
    m.Controls().joystickOn = true;
    EXPECT_TRUE(m.Controls().JoyListEnabled());
    m.Controls().joySelection = 2;
    m.Sound().sound = 64;
    const CfgValues out = Applied(m);
    EXPECT_EQ(out.soundVolume, 64);
    EXPECT_EQ(out.musicVolume, 128);
    EXPECT_TRUE(out.joystickOn);
    // Selection 2 saves that entry's device number, 3, not the list index.
    EXPECT_EQ(out.joystickId, 3u);

    // A configured device that is not listed: device 0 stays selected, and
    // with no device at all the number is kept.
    EXPECT_EQ(Model(v, kBothModes, {{"Pad zero", 0}}).Controls().joySelection, 0);
    EXPECT_EQ(Applied(Model(v, kBothModes, {}), v).joystickId, 2u);
}

TEST(CfgTextsTest, ModeFormatTakesOneIntegerAndNothingElse) {
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"%d bits", "16 bits"},
        {"800x600 %u-bit (%i)", "800x600 16-bit ()"},
        {"100%% %s %n %x %", "100% %s %n %x %"},
        {"", ""},
    };
    // One integer conversion (%d, %u, %i) takes the number and a second becomes empty, so "(%i)"
    // gives "()"; %% gives %, and other conversions or a lone trailing % stay as written.
    for (const Case& c : cases) EXPECT_EQ(cfgdlg::ModeText(c.format, 16), c.text) << c.format;
    // The limit counts characters, not bytes: two two-byte characters are kept whole and the x
    // after them is dropped.
    EXPECT_EQ(cfgdlg::NameCut("\xc3\xa4\xc3\xb6x", 2), "\xc3\xa4\xc3\xb6");
}

TEST(CfgHost, SettingsGoInAndComeBackWithTheRestUntouched) {
    app::Settings s;
    s.ctrlKeys[5] = 13;
    s.colorDepth = 16;
    s.fullScreen = false;
    s.soundVolume = 3;
    s.joystickId = 1;
    // The dialog's fields are copied out of the settings; fields it does not show are left in s.
    CfgValues v = app::CfgValuesFrom(s);
    EXPECT_EQ(v.colorDepth, 16);
    EXPECT_FALSE(v.fullScreen);
    EXPECT_EQ(v.soundVolume, 3);
    EXPECT_EQ(v.joystickId, 1u);
    v.keys[kFire] = kVkA;
    v.musicVolume = 9;
    // Only the dialog's fields go back: Fire is ctrlKeys[4], and ctrlKeys[5] keeps 13.
    app::CfgValuesInto(v, &s);
    EXPECT_EQ(s.ctrlKeys[4], kVkA);
    EXPECT_EQ(s.ctrlKeys[5], 13);  // the second fire key is not the dialog's
    EXPECT_EQ(s.musicVolume, 9);
}

TEST(EvdevKeys, ToolkitKeyCodesGiveTheGameWindowsVirtualKeys) {
    struct Case {
        uint32_t xKeycode;  // evdev + 8
        uint8_t vk;
    } cases[] = {
        {9, kVkEscape}, {38, kVkA}, {65, kVkSpace}, {111, kVkUp}, {113, kVkLeft}, {114, kVkRight},
        {116, kVkDown}, {36, 13}, {23, 9}, {50, 16}, {62, 16}, {67, 112}, {90, 96}, {0, 0}, {7, 0}, {600, 0},
    };
    // Both Shift keys give 16, while 0, codes without a key and codes past the table such as 600
    // give 0.
    for (const Case& c : cases) EXPECT_EQ(platform::VKeyFromXKeycode(c.xKeycode), c.vk) << c.xKeycode;
    // Every evdev code maps onto a scancode the key table knows.
    for (uint32_t code = 0; code < 0x200; ++code) {
        const uint32_t sc = platform::ScancodeFromEvdev(code);
        // A scancode of 0 means the evdev code has none and is skipped.
        if (sc) {
            EXPECT_NE(platform::VKeyFromScancode(sc), 0) << code;
        }
    }
    // And every virtual key of the table can be typed into a key control.
    for (const platform::KeyTableEntry& k : platform::KeyTable()) {
        bool reached = false;
        // The search stops at the first evdev code that gives this virtual key.
        for (uint32_t code = 0; code < 0x200 && !reached; ++code) reached = platform::VKeyFromEvdev(code) == k.vkey;
        EXPECT_TRUE(reached) << k.name;
    }
}

}  // namespace
