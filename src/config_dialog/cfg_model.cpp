// The configuration dialog's rules: filling the pages from the settings,
// the key controls' capture machine, Test, and what OK writes back.
#include "config_dialog/cfg_model.h"

#include <algorithm>
#include <utility>

namespace cfgdlg {

namespace {

// Virtual-key codes the capture machine reacts to: space arms a control and starts a capture, and
// Escape ends a capture without binding.
constexpr uint8_t kVkSpace = 32;
constexpr uint8_t kVkEscape = 27;

// Only 800 x 600 modes at 16, 24 or 32 bits reach the list; any other size or depth that is
// reported is dropped.
bool ModeListed(const ReportedMode& m) {
    return m.width == 800 && m.height == 600 && (m.depth == 16 || m.depth == 24 || m.depth == 32);
}

// Clamping to 0..kVolumeMax before narrowing keeps an out-of-range int from wrapping in the
// uint8_t: 200 becomes 128 and -5 becomes 0.
uint8_t VolumeClamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, kVolumeMax)); }

}  // namespace

std::string ModeText(std::string_view format, uint32_t depth) {
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // At the end of the text `next` is '\0', so a trailing percent sign is copied as it is.
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && (next == 'd' || next == 'i' || next == 'u')) {
            // Later conversions are consumed but print nothing: "%d/%d" with depth 32 gives "32/".
            if (!used) out += std::to_string(depth);
            used = true;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string NameCut(std::string_view name, size_t max) {
    size_t chars = 0;
    size_t i = 0;
    while (i < name.size()) {
        // A character is its lead byte and the continuation bytes after it.
        size_t len = 1;
        while (i + len < name.size() && (static_cast<unsigned char>(name[i + len]) & 0xC0) == 0x80) ++len;
        // The limit is checked after a character is measured but before it is counted, so `i`
        // stops at the start of the first extra character: "aéb" with max 2 gives "aé", which is 3
        // bytes.
        if (chars == max) break;
        ++chars;
        i += len;
    }
    return std::string(name.substr(0, i));
}

bool KeyControl::KeyDown(uint8_t vk) {
    // While capturing, every key down is swallowed so the dialog never acts on it; the key is
    // taken on key up.
    if (mode_ == KeyMode::kCapturing) return true;
    if (vk != kVkSpace) return false;
    // Only an idle control arms; space going down again while armed changes nothing.
    if (mode_ == KeyMode::kIdle) mode_ = KeyMode::kArmed;
    return true;  // an auto-repeat of the space bar while armed too
}

bool KeyControl::KeyUp(uint8_t vk, bool* taken) {
    *taken = false;
    // When armed, only the release of space moves on to capturing; other releases are left to the
    // dialog.
    if (mode_ == KeyMode::kArmed) {
        if (vk != kVkSpace) return false;
        mode_ = KeyMode::kCapturing;
        return true;
    }
    if (mode_ != KeyMode::kCapturing) return false;
    // A key the engine has no code for cannot be bound; the capture goes on.
    if (vk == 0) return true;
    // Escape ends the capture, keeps the old key and leaves `taken` false.
    if (vk != kVkEscape) {
        key_ = vk;
        *taken = true;
    }
    mode_ = KeyMode::kIdle;
    return true;
}

bool GraphicsPage::TestPress(const CfgTexts& texts, const TestHooks& hooks) const {
    // A windowed setting or an invalid selection makes Test do nothing, and the player is never
    // asked.
    if (windowed || selection < 0 || selection >= int(modes.size())) return false;
    if (!hooks.ask || !hooks.ask(texts.testTitle, texts.testPrompt)) return false;
    // A missing run hook counts as a failed set-up, so the failure message is shown.
    const bool ok = hooks.run && hooks.run(modes[size_t(selection)].depth, accel);
    if (!ok && hooks.fail) hooks.fail(texts.testTitle, texts.testFailed);
    return ok;
}

void ControlsPage::KeyCaptured(int index) {
    // Other controls holding the same code drop to kNoKey, which leaves `index` as the only
    // holder.
    const uint8_t vk = keys[index].Key();
    for (int i = 0; i < kKeyControls; ++i) {
        if (i != index && keys[i].Key() == vk) keys[i].Hold(kNoKey);
    }
}

CfgModel::CfgModel(const CfgValues& values, CfgTexts texts, const std::vector<ReportedMode>& reported,
                   std::vector<JoystickEntry> joysticks, KeyNamer keyName, AboutContent about)
    : texts_(std::move(texts)), about_(std::move(about)), keyName_(std::move(keyName)) {
    graphics_.windowed = !values.fullScreen;
    for (const ReportedMode& m : reported) {
        if (!ModeListed(m)) continue;
        // If a depth is reported twice, the later entry is selected; if the configured depth is
        // missing, the selection stays -1 and Apply leaves colorDepth unchanged.
        if (m.depth == values.colorDepth) graphics_.selection = int(graphics_.modes.size());
        graphics_.modes.push_back({ModeText(texts_.modeFormat, m.depth), m.depth});
    }

    sound_.sound = VolumeClamp(values.soundVolume);
    sound_.music = VolumeClamp(values.musicVolume);

    for (int i = 0; i < kKeyControls; ++i) controls_.keys[i].Hold(values.keys[i]);
    controls_.joystickOn = values.joystickOn;
    controls_.joysticks = std::move(joysticks);
    for (JoystickEntry& j : controls_.joysticks) j.name = NameCut(j.name, kJoyNameMax);
    // Device 0 is selected first, then the configured device if it is listed.
    for (uint32_t want : {0u, values.joystickId}) {
        for (size_t i = 0; i < controls_.joysticks.size(); ++i) {
            if (controls_.joysticks[i].id == want) {
                controls_.joySelection = int(i);
                break;
            }
        }
    }
}

std::string CfgModel::KeyName(uint8_t vk) const {
    // kNoKey (255) never reaches the namer and always shows keyNone.
    if (vk > 254) return texts_.keyNone;
    std::string name = keyName_ ? keyName_(vk) : std::string();
    return name.empty() ? texts_.keyNone : name;
}

bool CfgModel::KeyUp(int index, uint8_t vk) {
    bool taken = false;
    const bool used = controls_.keys[index].KeyUp(vk, &taken);
    // The page hears of the capture only after the control has stored the key, because KeyCaptured
    // reads it back through Key().
    if (taken) controls_.KeyCaptured(index);
    return used;
}

void CfgModel::Apply(CfgValues* out) const {
    out->fullScreen = !graphics_.windowed;
    if (graphics_.selection >= 0 && graphics_.selection < int(graphics_.modes.size())) {
        out->colorDepth = static_cast<uint8_t>(graphics_.modes[size_t(graphics_.selection)].depth);
    }
    out->soundVolume = VolumeClamp(sound_.sound);
    out->musicVolume = VolumeClamp(sound_.music);
    for (int i = 0; i < kKeyControls; ++i) out->keys[i] = controls_.keys[i].Key();
    out->joystickOn = controls_.joystickOn;
    // With no valid joystick selection, the joystickId already in `out` is kept.
    if (controls_.joySelection >= 0 && controls_.joySelection < int(controls_.joysticks.size())) {
        out->joystickId = controls_.joysticks[size_t(controls_.joySelection)].id;
    }
}

}  // namespace cfgdlg
