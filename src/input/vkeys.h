// Windows virtual-key codes: the key numbers scripts see everywhere.
#pragma once

#include <cstdint>

namespace input {

// Values are the Windows codes; range ends are named alone, so pad digit d is VK_NUMPAD0 + d and
// function key n is VK_F1 + n - 1.
enum VKey : uint8_t {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_PAUSE = 19,
    VK_CAPITAL = 20,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_NUMPAD0 = 96,
    VK_NUMPAD9 = 105,
    VK_MULTIPLY = 106,
    VK_ADD = 107,
    VK_SEPARATOR = 108,
    VK_SUBTRACT = 109,
    VK_DECIMAL = 110,
    VK_DIVIDE = 111,
    VK_F1 = 112,
    VK_F10 = 121,
    VK_F12 = 123,
    VK_F24 = 135,
    VK_OEM_4 = 219,  // [
    VK_OEM_5 = 220,  // backslash
    VK_OEM_6 = 221,  // ]
};

// Key bits: one bit per virtual-key code, set while the key is held.
inline bool KeyBitTest(const uint32_t bits[8], uint8_t vk) { return (bits[vk >> 5] >> (vk & 31)) & 1u; }
// A code's bit is bit vk & 31 of word vk >> 5, so eight words cover all 256 codes: VK_RETURN (13)
// is word 0 bit 13, VK_OEM_4 (219) word 6 bit 27.
inline void KeyBitSet(uint32_t bits[8], uint8_t vk) { bits[vk >> 5] |= 1u << (vk & 31); }
inline void KeyBitClear(uint32_t bits[8], uint8_t vk) { bits[vk >> 5] &= ~(1u << (vk & 31)); }
inline void KeyBitsClear(uint32_t bits[8]) {
    for (int i = 0; i < 8; ++i) bits[i] = 0;
}
inline bool KeyBitsAny(const uint32_t bits[8]) {
    for (int i = 0; i < 8; ++i) {
        if (bits[i]) return true;
    }
    return false;
}

}  // namespace input
