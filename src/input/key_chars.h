// Characters and names of keys on the current keyboard layout, with the
// engine's rules for the modifier state and the numeric pad.
#pragma once

#include <cstdint>
#include <string>

#include "platform/keyboard_layout.h"

namespace input {

struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool capsLock = false;
};

// The character (a Latin-1 code) that `vkey` types with the modifiers, or
// -1 when it types none or more than one.
int VKeyToChar(platform::KeyboardLayout& layout, uint8_t vkey, const KeyModifiers& mods);

// The virtual-key code that types `ch` (with or without Shift), 255 when
// no key does. Main-block keys win over the numeric pad.
uint8_t CharToVKey(platform::KeyboardLayout& layout, uint8_t ch);

// The layout's name of the key as Latin-1 text (characters outside it
// become '?'), at most 127 characters; empty when the key has none.
std::string VKeyName(platform::KeyboardLayout& layout, uint8_t vkey);

}  // namespace input
