// Gamepads through SDL's game-controller layer: every pad SDL knows (its
// built-in database, SDL_GAMECONTROLLERCONFIG, mappings the game adds) in
// the standard layout, with buttons and axes named as on an Xbox pad. The
// same layer serves both video backends: it needs no window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Buttons and axes in SDL's standard layout, in SDL's order.
enum PadButton : int {
    kPadButtonA, kPadButtonB, kPadButtonX, kPadButtonY,
    kPadButtonBack, kPadButtonGuide, kPadButtonStart,
    kPadButtonLeftStick, kPadButtonRightStick,
    kPadButtonLeftShoulder, kPadButtonRightShoulder,
    kPadButtonDpadUp, kPadButtonDpadDown, kPadButtonDpadLeft, kPadButtonDpadRight,
    kPadButtonMisc1, kPadButtonPaddle1, kPadButtonPaddle2, kPadButtonPaddle3, kPadButtonPaddle4,
    kPadButtonTouchpad,
    kPadButtonCount,
};
enum PadAxis : int {
    kPadAxisLeftX, kPadAxisLeftY, kPadAxisRightX, kPadAxisRightY,
    kPadAxisTriggerLeft, kPadAxisTriggerRight,
    kPadAxisCount,
};

struct PadReading {
    uint32_t buttons = 0;              // bit b: button b held
    int16_t axes[kPadAxisCount] = {};  // sticks -32768..32767, triggers 0..32767
};

class PadDevice {
public:
    virtual ~PadDevice() = default;
    // Brings the list of pads and their states up to date (hot-plug).
    virtual void Update() = 0;
    // Ids of the pads attached now, oldest first; an id is never reused
    // while the process runs.
    virtual std::vector<int32_t> Attached() = 0;
    // The last state read; false when the pad is gone.
    virtual bool Read(int32_t id, PadReading* out) = 0;
    // The pad's product name (UTF-8).
    virtual std::string Name(int32_t id) = 0;
    // Rumble at two strengths (0..65535) for `ms`; false when the pad has
    // no rumble or is gone.
    virtual bool Rumble(int32_t id, uint16_t low, uint16_t high, uint32_t ms) = 0;
    // Adds mappings in the gamecontrollerdb.txt format; the number taken.
    virtual int MappingsAdd(std::string_view text) = 0;
};

// The process's pads.
PadDevice& Pads();

// Virtual pads for tests, seen by the game-controller layer as real ones.
class PadTestControl {
public:
    virtual ~PadTestControl() = default;
    // Attaches a pad with every standard button and axis; its number for
    // the calls below, or -1 with a reason in `err`.
    virtual int Attach(std::string* err) = 0;
    virtual bool ButtonSet(int pad, int button, bool down) = 0;
    virtual bool AxisSet(int pad, int axis, int16_t value) = 0;
    virtual bool Detach(int pad) = 0;
    // The last rumble asked of the pad.
    virtual bool RumbleGet(int pad, uint16_t* low, uint16_t* high) = 0;
};
PadTestControl& PadTest();

}  // namespace platform
