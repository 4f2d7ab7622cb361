// The player's settings, kept in the settings store between runs.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct Settings {
    bool fullScreen = false;
    uint32_t colorDepth = 32;
    uint8_t soundVolume = 128;
    uint8_t musicVolume = 128;
    bool joystickOn = false;
    uint32_t joystickId = 0;
    std::string playerName;
};

// Reads the settings from the store into the host; missing or bad values
// keep their defaults.
void SettingsLoad();
// Writes the host's settings to the store.
void SettingsSave();

}  // namespace app
