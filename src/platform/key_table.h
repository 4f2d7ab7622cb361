// The physical keys the engine knows: each key's scancode (the USB HID
// usage number, which SDL2 uses as its scancode), the Windows virtual-key
// code scripts see, and what the key types and is called on a US layout.
// Left and right Shift, Ctrl and Alt both give the generic VK_SHIFT,
// VK_CONTROL and VK_MENU, as Windows reports them in key messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

struct KeyTableEntry {
    uint16_t scancode;
    uint8_t vkey;
    char baseChar;   // US layout, no modifier; 0 for none
    char shiftChar;  // US layout, with Shift; 0 for none
    const char* name;  // the key's name on a US layout
};

std::span<const KeyTableEntry> KeyTable();

// Virtual-key code of a scancode, 0 when the engine does not know the key.
uint8_t VKeyFromScancode(uint32_t scancode);
// The first key that gives `vkey` (the left one of a pair, the main-block
// one before the numeric pad), or null.
const KeyTableEntry* KeyForVKey(uint8_t vkey);

}  // namespace platform
