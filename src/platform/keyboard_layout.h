// The layout-dependent facts about keys. Keys are named by Windows
// virtual-key codes; the engine's own rules (shift state, control codes,
// the numeric pad) live in input/key_chars.h.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // The character the key types with no modifier held, as a code point;
    // 0 when it types none. Numeric-pad keys answer 0.
    virtual uint32_t BaseChar(uint8_t vkey) = 0;
    // The layout's name of the key (UTF-8), or empty when it has none.
    virtual std::string KeyName(uint8_t vkey) = 0;
    virtual bool CapsLockOn() = 0;
};

}  // namespace platform
