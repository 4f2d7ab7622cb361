/*
 * Turns a raw joystick device into the script view: JoystickOpen clears the state, opens the
 * device and derives each axis's center and scale from its range; JoystickPoll, idle until an open
 * succeeded, maps readings to about -1..1, keeps four button bits and reports each key whose state
 * differs from keyBits.
 */
#include "input/joystick.h"

namespace input {

void JoystickOpen(JoystickState* js, platform::JoystickDevice& dev, uint32_t id) {
    *js = JoystickState{};
    js->device = id;
    dev.Close();
    platform::JoystickCaps caps;
    if (id >= dev.Count() || !dev.Open(id, &caps)) return;
    // A device whose range is empty or reversed cannot be scaled.
    if (caps.xMax <= caps.xMin || caps.yMax <= caps.yMin) {
        dev.Close();
        return;
    }
    // Spans are taken in 64 bits so a full int32 range cannot overflow; for 0..65535 the center is
    // 32767 and the scale 2/65535, so raw 0 reads about -0.99998 and 65535 about 1.00002.
    const int64_t xSpan = static_cast<int64_t>(caps.xMax) - caps.xMin;
    const int64_t ySpan = static_cast<int64_t>(caps.yMax) - caps.yMin;
    js->present = true;
    js->xCenter = static_cast<int32_t>(caps.xMin + xSpan / 2);
    js->yCenter = static_cast<int32_t>(caps.yMin + ySpan / 2);
    js->xScale = 2.0f / static_cast<float>(xSpan);
    js->yScale = 2.0f / static_cast<float>(ySpan);
}

bool JoyKeyPressed(const JoystickState& js, int key) {
    switch (key) {
        case kJoyLeft: return js.x < -kJoyThreshold;
        case kJoyTop: return js.y < -kJoyThreshold;
        case kJoyRight: return js.x > kJoyThreshold;
        case kJoyBottom: return js.y > kJoyThreshold;
        default:
            // Keys 4 to 7 read button bits 0 to 3; any other key is never pressed.
            return key >= kJoyBtn1 && key < kJoyKeyCount && ((js.buttons >> (key - kJoyBtn1)) & 1u);
    }
}

void JoystickPoll(JoystickState* js, platform::JoystickDevice& dev, JoyKeySink* sink) {
    if (!js->present) return;
    platform::JoystickReading r;
    if (!dev.Query(&r)) return;
    js->x = static_cast<float>(static_cast<int64_t>(r.x) - js->xCenter) * js->xScale;
    js->y = static_cast<float>(static_cast<int64_t>(r.y) - js->yCenter) * js->yScale;
    js->buttons = r.buttons & 0xFu;
    for (int key = 0; key < kJoyKeyCount; ++key) {
        const bool pressed = JoyKeyPressed(*js, key);
        const bool was = (js->keyBits >> key) & 1u;
        if (pressed == was) continue;
        // keyBits changes before the report, so the next poll reports only later changes.
        js->keyBits = static_cast<uint8_t>(pressed ? js->keyBits | (1u << key) : js->keyBits & ~(1u << key));
        if (sink) sink->JoyKey(key, pressed);
    }
}

}  // namespace input
