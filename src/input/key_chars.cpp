/*
 * Maps keys and characters through a layout that reports only each key's unshifted character:
 * VKeyToChar applies the numeric pad, Control, Caps Lock and Shift rules to that character,
 * CharToVKey searches all key codes for one typing a character with or without Shift, and VKeyName
 * narrows the layout's UTF-8 key name to Latin-1.
 */
#include "input/key_chars.h"

#include <cstring>

#include "input/vkeys.h"

namespace input {

namespace {

// What Shift does to the characters of a US layout's main block; layouts
// only tell the unshifted character of a key.
constexpr char kShiftPairs[] = "`~1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\",<.>/?";

uint32_t ShiftedOf(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    // Latin-1 lowercase letters 0xE0..0xFE lose 0x20, e.g. 0xE9 becomes 0xC9; 0xF7, the division
    // sign, is no letter.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 letters
    // The table holds pairs, unshifted at even and shifted at odd indexes; sizeof counts its
    // terminating null, which the bound skips. Example: '1' at index 2 gives '!' at index 3.
    for (size_t i = 0; i + 1 < sizeof kShiftPairs; i += 2) {
        if (static_cast<unsigned char>(kShiftPairs[i]) == c) return static_cast<unsigned char>(kShiftPairs[i + 1]);
    }
    return c;
}

uint32_t UnshiftedOf(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    for (size_t i = 1; i < sizeof kShiftPairs; i += 2) {
        if (static_cast<unsigned char>(kShiftPairs[i]) == c) return static_cast<unsigned char>(kShiftPairs[i - 1]);
    }
    return c;
}

bool IsLetter(uint32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

// The numeric pad types the same everywhere (Num Lock taken as on).
int NumPadChar(uint8_t vkey) {
    if (vkey >= VK_NUMPAD0 && vkey <= VK_NUMPAD9) return '0' + (vkey - VK_NUMPAD0);
    switch (vkey) {
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DECIMAL: return '.';
        case VK_DIVIDE: return '/';
        default: return -1;
    }
}

}  // namespace

int VKeyToChar(platform::KeyboardLayout& layout, uint8_t vkey, const KeyModifiers& mods) {
    // Numeric pad keys type their character whatever the layout and Shift say, and nothing with
    // Control.
    if (int pad = NumPadChar(vkey); pad >= 0) return mods.control ? -1 : pad;
    const uint32_t base = layout.BaseChar(vkey);
    // Characters outside Latin-1 are not reported.
    if (base == 0 || base > 0xFF) return -1;
    if (mods.control && !mods.alt) {
        // Control with a letter or one of [ \ ] types a control code.
        if (base >= 'a' && base <= 'z') return static_cast<int>(base - 'a' + 1);
        switch (base) {
            case '[': return 0x1B;
            case '\\': return 0x1C;
            case ']': return 0x1D;
            case ' ': return ' ';
            case '\r': return '\n';
            case '\b': return 0x7F;
            case 0x1B: return 0x1B;
            default: return -1;
        }
    }
    bool shifted = mods.shift;
    // Caps Lock inverts Shift for letters only: Shift with Caps Lock on types 'a', while Shift on
    // '1' types '!' either way.
    if (IsLetter(base) && mods.capsLock) shifted = !shifted;
    return static_cast<int>(shifted ? ShiftedOf(base) : base);
}

uint8_t CharToVKey(platform::KeyboardLayout& layout, uint8_t ch) {
    if (ch == 0) return 255;
    const uint32_t plain = UnshiftedOf(ch);
    // A character typed without Shift wins; then one typed with Shift.
    for (const uint32_t want : {static_cast<uint32_t>(ch), plain}) {
        for (int vk = 1; vk < 255; ++vk) {
            if (NumPadChar(static_cast<uint8_t>(vk)) >= 0) continue;
            const uint32_t base = layout.BaseChar(static_cast<uint8_t>(vk));
            if (base != 0 && base == want) return static_cast<uint8_t>(vk);
        }
    }
    // Only then are the pad codes tried; VK_SEPARATOR in this range types nothing and never
    // matches.
    for (int vk = VK_NUMPAD0; vk <= VK_DIVIDE; ++vk) {
        if (NumPadChar(static_cast<uint8_t>(vk)) == ch) return static_cast<uint8_t>(vk);
    }
    return 255;
}

std::string VKeyName(platform::KeyboardLayout& layout, uint8_t vkey) {
    const std::string utf8 = layout.KeyName(vkey);
    std::string out;
    for (size_t i = 0; i < utf8.size() && out.size() < 127;) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = '?';
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            len = 2;
        } else {
            len = (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        }
        out.push_back(static_cast<char>(cp <= 0xFF ? cp : '?'));
        i += len;
    }
    return out;
}

}  // namespace input
