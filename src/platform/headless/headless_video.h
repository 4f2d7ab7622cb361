// The headless video backend: a virtual desktop and window, a message queue
// that tests fill, a frame clock (real, virtual or moved by tests) and a
// virtual joystick. Nothing here needs a display; with virtual or test time
// everything is deterministic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/joystick_device.h"
#include "platform/video.h"

namespace platform {

// What a test can do to the headless backend, acting as the user and the
// system would.
class HeadlessControl {
public:
    virtual ~HeadlessControl() = default;
    // Queues a message as if the system had sent it to the window.
    virtual void Post(const WindowMessage& msg) = 0;
    virtual size_t Pending() const = 0;
    // While deferring, posted messages are held back until the engine next
    // waits for a message, as if the user acted while the game was idle.
    virtual void SetDeferring(bool on) = 0;
    // How often the engine has waited for a message.
    virtual uint64_t Waits() const = 0;
    // The window gains or loses the focus (activation and focus messages).
    virtual void SetFocus(bool focused) = 0;
    // Moves the virtual pointer (client coordinates) and queues the move.
    virtual void MovePointer(int32_t x, int32_t y) = 0;
    // Moves the pointer without a message (it travels outside the window).
    virtual void SetPointer(int32_t x, int32_t y) = 0;
    // The user moves the window's client origin to (x, y).
    virtual void MoveWindow(int32_t x, int32_t y) = 0;
    // The desktop mode reported to the engine; `readable` false makes the
    // query fail.
    virtual void SetDesktop(bool readable, const DisplayMode& mode) = 0;
    virtual void SetMousePresent(bool present) = 0;

    // The frame clock. It follows real monotonic time from the backend's
    // start, or with BRACKENFOLD_FRAME_MS=N advances exactly N ms each time
    // the frame loop yields. The first SetClock, AdvanceClock or
    // SetAutoStep hands it to the test from its current reading: from then
    // on it stands still unless moved, and `autoStep` milliseconds are
    // added each time the frame loop yields.
    virtual uint32_t Clock() const = 0;
    virtual void SetClock(uint32_t ms) = 0;
    virtual void AdvanceClock(uint32_t ms) = 0;
    virtual void SetAutoStep(uint32_t ms) = 0;

    // The virtual joystick: attached with its axis ranges, then moved.
    virtual void JoyAttach(const JoystickCaps& caps) = 0;
    virtual void JoyDetach() = 0;
    virtual void JoySet(const JoystickReading& reading) = 0;
    virtual void JoyFailQueries(bool fail) = 0;

    // The current window, if any.
    virtual bool HasWindow() const = 0;
    virtual WindowInfo CurrentWindowInfo() const = 0;
};

// The headless backend's controls, or null when another backend runs.
HeadlessControl* Headless();

// A new, independent headless backend (the process's own comes from
// Video()).
std::unique_ptr<VideoBackend> MakeHeadlessVideo();

}  // namespace platform
