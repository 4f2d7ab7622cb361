// The engine's own window messages. Each backend turns its native events
// into these records; one window procedure (app/window_proc.h) applies the
// engine's rules to them, whichever backend produced them.
#pragma once

#include <cstdint>

namespace platform {

enum class MessageType : uint8_t {
    kClose,           // the user or the system asks the window to close
    kActivate,        // the window became the active window
    kDeactivate,      // another window became active
    kSetFocus,        // keyboard focus arrived
    kKillFocus,       // keyboard focus left
    kMove,            // the window moved; x, y: client origin on the screen
    kSize,            // minimized or restored/resized; x, y: client size
    kPaint,           // part of the window must be redrawn
    kSetCursor,       // the pointer is over the window; inClient says where
    kKeyDown,         // vkey; wasDown set for an auto-repeat
    kKeyUp,           // vkey
    kSysKeyDown,      // as kKeyDown, with Alt held or F10
    kSysKeyUp,        // as kKeyUp
    kMouseMove,       // x, y: client position of the pointer
    kButtonDown,      // button 0 left, 1 right, 2 middle
    kButtonUp,
    kRestoreRequest,  // another instance asks this one to show itself
    kText,            // text typed while text input is on; text: UTF-8
};

struct WindowMessage {
    MessageType type = MessageType::kPaint;
    uint8_t vkey = 0;         // key messages: Windows virtual-key code
    bool wasDown = false;     // key down: the key was already down before
    bool minimized = false;   // kSize: the window is now minimized
    bool inClient = false;    // kSetCursor: the pointer is over the client area
    uint8_t button = 0;       // button messages
    int32_t x = 0;            // mouse, move and size messages
    int32_t y = 0;
    char text[32] = {};       // kText: UTF-8, zero-terminated (one SDL text event)

    static WindowMessage Of(MessageType t) {
        WindowMessage m;
        m.type = t;
        return m;
    }
    static WindowMessage Key(MessageType t, uint8_t vk, bool wasDown = false) {
        WindowMessage m = Of(t);
        m.vkey = vk;
        m.wasDown = wasDown;
        return m;
    }
    static WindowMessage Mouse(MessageType t, int32_t x, int32_t y, uint8_t button = 0) {
        WindowMessage m = Of(t);
        m.x = x;
        m.y = y;
        m.button = button;
        return m;
    }
};

}  // namespace platform
