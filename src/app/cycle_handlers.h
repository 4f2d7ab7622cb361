// The receiver of everything a running frame cycle reports: input events
// from the window procedure and the frame's update and render calls. The
// script-backed one calls the callables given to CycleRun; tests and
// benchmarks use their own.
#pragma once

#include <cstdint>

#include "input/gamepad.h"
#include "input/joystick.h"

namespace app {

class CycleHandlers : public input::JoyKeySink, public input::PadSink {
public:
    virtual void Key(uint8_t vkey, bool down) = 0;
    virtual void MouseButton(int32_t x, int32_t y, int button, bool down) = 0;
    virtual void MouseMove(int32_t x, int32_t y) = 0;
    virtual void Update(int32_t step) = 0;
    virtual void Render() = 0;
    // Drops an error left pending before the update or render phase.
    virtual void ClearPendingError() {}
    // Gamepad events (input/gamepad.h); ignored unless overridden.
    void PadEvent(int pad, int kind, int index, float value) override {
        (void)pad, (void)kind, (void)index, (void)value;
    }
};

}  // namespace app
