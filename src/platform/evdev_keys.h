// Key codes of the Linux input layer (evdev), as X servers and Wayland
// report them (X keycodes are evdev codes plus 8), turned into the engine's
// virtual-key codes through the same key table the game window uses.
#pragma once

#include <cstdint>

namespace platform {

// The SDL scancode of an evdev key code, 0 when the engine does not know it.
uint32_t ScancodeFromEvdev(uint32_t code);
// Virtual-key code of an evdev key code, 0 when the engine does not know it.
uint8_t VKeyFromEvdev(uint32_t code);
// Virtual-key code of an X keycode (evdev code + 8), 0 when unknown.
uint8_t VKeyFromXKeycode(uint32_t keycode);

}  // namespace platform
