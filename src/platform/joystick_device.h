// A game controller read as a classic joystick: two axes and buttons.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct JoystickCaps {
    int32_t xMin = 0, xMax = 0;
    int32_t yMin = 0, yMax = 0;
};

struct JoystickReading {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t buttons = 0;  // bit 0 is button 1
};

class JoystickDevice {
public:
    virtual ~JoystickDevice() = default;
    // Number of devices attached now.
    virtual uint32_t Count() = 0;
    // The product name of device `index` (UTF-8), empty when unknown.
    virtual std::string Name(uint32_t index) {
        (void)index;
        return std::string();
    }
    // Opens device `index` (closing any other); false when it does not
    // answer or its ranges cannot be read.
    virtual bool Open(uint32_t index, JoystickCaps* caps) = 0;
    // Reads the open device; false when it does not answer.
    virtual bool Query(JoystickReading* out) = 0;
    virtual void Close() = 0;
};

}  // namespace platform
