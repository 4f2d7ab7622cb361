// The configuration dialog's rules, free of any toolkit: the four pages
// (About, Controls, Graphics, Sound), their controls' states, the key
// controls' capture machine, and what OK writes into the settings. A view
// (the GTK dialog under src/platform/gtk/) shows this state, forwards the
// user's actions here and redraws what changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cfgdlg {

constexpr uint8_t kNoKey = 255;
constexpr int kKeyControls = 5;   // left, right, up, down, fire 1
constexpr int kVolumeMax = 128;
constexpr int kVolumeTick = 16;
constexpr size_t kJoyNameMax = 32;  // characters of a joystick's product name

// The settings the dialog edits. The host copies them in before the dialog
// opens and takes them back after OK.
struct CfgValues {
    bool fullScreen = true;
    uint8_t colorDepth = 32;
    uint8_t soundVolume = 128;
    uint8_t musicVolume = 128;
    uint8_t keys[kKeyControls] = {37, 39, 38, 40, 32};
    bool joystickOn = true;
    uint32_t joystickId = 0;
};

// Texts of the dialog, UTF-8. Missing string-table keys arrive empty.
struct CfgTexts {
    std::string title;        // "CfgTitle"
    std::string modeFormat;   // "CfgCfxMode": one integer, the colour depth
    std::string testTitle;    // "CfgCfxTestTitle"
    std::string testPrompt;   // "CfgCfxTestPrompt"
    std::string testFailed;   // "CfgGfxTestFailed"
    std::string keyNone = "None";
};

// What the game supplies for the About page. Without a picture and lines
// the page shows its caption alone.
struct AboutContent {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width x height pixels, 4 bytes each, rows top down
    std::string heading;        // centred beside the picture
    std::string credit;         // centred across the middle
    std::string footer;         // right-aligned at the bottom
    bool HasPicture() const { return width && height && rgba.size() == size_t(width) * height * 4; }
};

struct ReportedMode {
    uint32_t width = 0, height = 0, depth = 0;
};

struct JoystickEntry {
    std::string name;  // at most kJoyNameMax characters
    uint32_t id = 0;   // device number
};

// "CfgCfxMode" with its integer filled in. Only %d, %i and %u take the value
// (the first one; later ones stay empty) and %% gives a percent sign; any
// other text, including stray percent signs, is shown as it is, so a table
// entry can never read beyond its one argument.
std::string ModeText(std::string_view format, uint32_t depth);

// Cuts a UTF-8 name to at most `max` characters.
std::string NameCut(std::string_view name, size_t max);

enum class KeyMode : uint8_t { kIdle, kArmed, kCapturing };

// One key control: the key it holds (kNoKey for none), its name, focus and
// mode. Space pressed arms it, space released starts the capture, and the
// next key released is taken (space included) unless it is Escape.
class KeyControl {
public:
    uint8_t Key() const { return key_; }
    KeyMode Mode() const { return mode_; }
    bool Focused() const { return focused_; }
    // Drawn as a pressed button while armed or capturing.
    bool Pressed() const { return mode_ != KeyMode::kIdle; }
    // While capturing the control takes every key, so the dialog does not
    // act on Tab, Return, Escape or the arrows.
    bool WantsAllKeys() const { return mode_ == KeyMode::kCapturing; }

    void FocusIn() { focused_ = true; }
    void FocusOut() {
        focused_ = false;
        mode_ = KeyMode::kIdle;
    }
    // A key went down; true when the control used it.
    bool KeyDown(uint8_t vk);
    // A key came up; true when the control used it. `*taken` becomes true
    // when the control now holds a newly captured key (the page must hear
    // of it). Key 0 (a key the engine does not know) is not taken.
    bool KeyUp(uint8_t vk, bool* taken);
    // A left click: the control takes the focus and captures.
    void ButtonDown() {
        focused_ = true;
        mode_ = KeyMode::kCapturing;
    }
    // Holds `vk` without telling anyone; back to idle.
    void Hold(uint8_t vk) {
        key_ = vk;
        mode_ = KeyMode::kIdle;
    }

private:
    uint8_t key_ = kNoKey;
    bool focused_ = false;
    KeyMode mode_ = KeyMode::kIdle;
};

// What pressing Test needs from outside: the question before the test, the
// test itself, and the failure message.
struct TestHooks {
    // True when the player answers OK to `prompt` under `title`.
    std::function<bool(const std::string& title, const std::string& prompt)> ask;
    // Runs the display test; false when it could not be set up.
    std::function<bool(uint32_t depth, bool accel)> run;
    // Shows `text` under `title` with an error icon.
    std::function<void(const std::string& title, const std::string& text)> fail;
};

struct GraphicsPage {
    struct Mode {
        std::string text;
        uint32_t depth = 0;
    };
    std::vector<Mode> modes;
    int selection = -1;  // index into modes, -1 for none
    bool windowed = false;
    bool accel = false;  // "Use 3D acceleration, if any (slow)"

    bool ModeListEnabled() const { return !windowed; }
    bool TestEnabled() const { return !windowed; }
    // The hidden ambient-lighting box follows the 3D box.
    bool AmbientEnabled() const { return accel; }
    // Test does something only with a mode selected: asks, then runs the
    // test; a failed set-up is reported. True when the test ran.
    bool TestPress(const CfgTexts& texts, const TestHooks& hooks) const;
};

struct SoundPage {
    int sound = kVolumeMax;
    int music = kVolumeMax;
};

struct ControlsPage {
    KeyControl keys[kKeyControls];
    std::vector<JoystickEntry> joysticks;
    int joySelection = -1;  // index into joysticks, -1 for none
    bool joystickOn = false;

    bool JoyListEnabled() const { return joystickOn; }
    // A control captured a new key: every other control holding it lets go,
    // so no key is bound twice.
    void KeyCaptured(int index);
};

// The whole dialog.
class CfgModel {
public:
    using KeyNamer = std::function<std::string(uint8_t vk)>;

    // Fills the pages from `values`: the modes of exactly 800 x 600 at 16,
    // 24 or 32 bits from `reported` (in the reported order), the joysticks
    // in `joysticks`. `keyName` gives the layout's name of a key (empty for
    // none); unbound keys show texts.keyNone.
    CfgModel(const CfgValues& values, CfgTexts texts, const std::vector<ReportedMode>& reported,
             std::vector<JoystickEntry> joysticks, KeyNamer keyName, AboutContent about = {});

    const CfgTexts& Texts() const { return texts_; }
    const AboutContent& About() const { return about_; }
    GraphicsPage& Graphics() { return graphics_; }
    SoundPage& Sound() { return sound_; }
    ControlsPage& Controls() { return controls_; }

    // The name a key control shows for `vk`.
    std::string KeyName(uint8_t vk) const;

    // Key events of control `index`, passed on to the control and, when a
    // new key was taken, to the page. Return what KeyControl returns.
    bool KeyDown(int index, uint8_t vk) { return controls_.keys[index].KeyDown(vk); }
    bool KeyUp(int index, uint8_t vk);

    // OK: every page writes its values. (Cancel simply never calls this.)
    void Apply(CfgValues* out) const;

private:
    CfgTexts texts_;
    AboutContent about_;
    KeyNamer keyName_;
    GraphicsPage graphics_;
    SoundPage sound_;
    ControlsPage controls_;
};

}  // namespace cfgdlg
