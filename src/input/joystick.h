// The joystick as scripts see it: positions scaled to about -1..1, four
// buttons, and eight joystick keys with press and release events.
#pragma once

#include <cstdint>

#include "platform/joystick_device.h"

namespace input {

enum JoyKey : int {
    kJoyLeft = 0,
    kJoyTop = 1,
    kJoyRight = 2,
    kJoyBottom = 3,
    kJoyBtn1 = 4,  // buttons 1 to 4 are keys 4 to 7
    kJoyKeyCount = 8,
};

// A position beyond this, strictly, presses a direction key.
constexpr float kJoyThreshold = 0.75f;

struct JoystickState {
    bool present = false;
    uint32_t device = 0;
    int32_t xCenter = 0;
    int32_t yCenter = 0;
    float xScale = 0.0f;
    float yScale = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    uint32_t buttons = 0;  // bit 0 is button 1; only buttons 1 to 4 are kept
    uint8_t keyBits = 0;   // bit k is joystick key k
};

// Opens device `id`: present when it exists, answers and has usable
// ranges. The state is cleared first, so an absent device reads as idle.
void JoystickOpen(JoystickState* js, platform::JoystickDevice& dev, uint32_t id);

// Receives joystick key changes.
class JoyKeySink {
public:
    virtual ~JoyKeySink() = default;
    virtual void JoyKey(int key, bool pressed) = 0;
};

// Reads the device and reports every joystick key whose state changed,
// keys 0 to 7 in order. Does nothing when absent or when the device does
// not answer.
void JoystickPoll(JoystickState* js, platform::JoystickDevice& dev, JoyKeySink* sink);

// Whether joystick key `key` counts as pressed for the given position.
bool JoyKeyPressed(const JoystickState& js, int key);

}  // namespace input
