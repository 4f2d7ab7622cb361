// Gamepads as scripts see them: up to eight numbered pads, each keeping its
// number while it stays connected (a new pad takes the lowest free one),
// buttons and axes in the standard layout, and events for every connection,
// disconnection, button change and axis change. The first pad (the lowest
// number) also drives the joystick keys, so games written for the joystick
// get pads for free.
#pragma once

#include <cstdint>
#include <string>

#include "input/joystick.h"
#include "platform/pad_device.h"

namespace input {

constexpr int kPadSlots = 8;

enum PadEventKind : int {
    kPadEventAdded = 0,    // index and value 0
    kPadEventRemoved = 1,  // index and value 0
    kPadEventButton = 2,   // index: the button; value 1.0 down, 0.0 up
    kPadEventAxis = 3,     // index: the axis; value its new position
};

// Receives pad events.
class PadSink {
public:
    virtual ~PadSink() = default;
    virtual void PadEvent(int pad, int kind, int index, float value) = 0;
};

struct PadSlot {
    bool used = false;
    int32_t id = -1;  // the device's id
    std::string name;
    platform::PadReading state;
};

// An axis as a float: sticks -1..1 (-32768 and 32767 both reach the end),
// triggers 0..1.
float PadAxisValue(int16_t raw);

class PadSet {
public:
    // Reads the device: pads that left free their numbers, new ones take
    // the lowest free number, and every change is reported in that order
    // (removals, additions, then buttons and axes pad by pad). A null sink
    // takes the changes silently.
    void Poll(platform::PadDevice& dev, PadSink* sink);
    // One more than the highest number in use (0 without pads).
    int Numb() const;
    // The pad with number `pad`, or null when that number is free.
    const PadSlot* Slot(int pad) const;
    // The joystick keys the first pad holds: d-pad or left stick (beyond
    // the joystick's threshold) as directions, A, B, X, Y as keys 4 to 7.
    uint8_t JoyKeys() const;
    // Forgets every pad (the device's pads are read afresh next time).
    void Clear();

private:
    PadSlot slots_[kPadSlots];
};

// The process's pads.
PadSet& ThePads();

// The joystick poll with the first pad folded in: a joystick key reads as
// pressed while the joystick or the pad presses it, and the sink hears
// only changes of that combined state. Called in place of JoystickPoll.
void JoystickPollWithPads(JoystickState* js, platform::JoystickDevice& dev, const PadSet& pads, JoyKeySink* sink);

}  // namespace input
