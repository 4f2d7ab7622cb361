/*
 * Provides a video backend with no display. Messages live in in-memory queues, the window is a
 * record of state, and the keyboard and joystick are simulated. Test code drives it through
 * HeadlessControl, reached via Headless(): Post feeds the message queue, or a deferred queue while
 * deferring is on, and WaitMessage moves the deferred messages into the live queue. Only the
 * newest window is tracked, and the window and the backend clear each other's pointers on
 * destruction, so either may go first. The clock runs on real time or a fixed per-frame step, and
 * switches to test mode once a test sets, advances or auto-steps it.
 */
#include "platform/headless/headless_video.h"

#include <deque>
#include <sched.h>

#include "platform/clock.h"
#include "platform/frame_pacer.h"
#include "platform/key_table.h"
#include "platform/keyboard_layout.h"

namespace platform {

namespace {

// Answers come from the fixed key table, so they do not depend on any host layout. Unknown keys
// give 0 and an empty name, and Caps Lock always reads as off.
class HeadlessKeyboard : public KeyboardLayout {
public:
    uint32_t BaseChar(uint8_t vkey) override {
        const KeyTableEntry* k = KeyForVKey(vkey);
        // Casting through unsigned char keeps characters above 127 from sign-extending into huge
        // code points.
        return k ? static_cast<unsigned char>(k->baseChar) : 0;
    }
    std::string KeyName(uint8_t vkey) override {
        const KeyTableEntry* k = KeyForVKey(vkey);
        return k ? k->name : "";
    }
    bool CapsLockOn() override { return false; }
};

// Shows at most one device, index 0, and only after Attach. Open and Query fail while FailQueries
// is on, and Query also fails after Detach even if the device is still open.
class VirtualJoystick : public JoystickDevice {
public:
    uint32_t Count() override { return attached_ ? 1 : 0; }
    std::string Name(uint32_t index) override { return attached_ && index == 0 ? "Virtual Joystick" : ""; }
    bool Open(uint32_t index, JoystickCaps* caps) override {
        open_ = attached_ && index == 0 && !fail_;
        if (open_) *caps = caps_;
        return open_;
    }
    bool Query(JoystickReading* out) override {
        if (!open_ || !attached_ || fail_) return false;
        *out = reading_;
        return true;
    }
    void Close() override { open_ = false; }

    void Attach(const JoystickCaps& caps) {
        attached_ = true;
        caps_ = caps;
        // Each attachment starts from a zeroed reading, so values set for an earlier device do not
        // carry over.
        reading_ = JoystickReading{};
    }
    void Detach() { attached_ = false; }
    void Set(const JoystickReading& r) { reading_ = r; }
    void FailQueries(bool fail) { fail_ = fail; }

private:
    bool attached_ = false;
    bool open_ = false;
    bool fail_ = false;
    JoystickCaps caps_;
    JoystickReading reading_;
};

class HeadlessVideo;

// Keeps the window's state in a WindowInfo that tests read back, and posts the messages the
// matching actions produce through owner_. Once owner_ is null, actions change only local state or
// nothing.
class HeadlessWindow : public Window {
public:
    HeadlessWindow(HeadlessVideo* owner, const WindowDesc& desc);
    ~HeadlessWindow() override;

    void Show(bool visible) override { info_.visible = visible; }
    void Minimize() override;
    void RestoreAndActivate() override;
    void Raise() override { ++info_.raiseCount; }
    void SetFullScreen(bool on) override;
    bool CursorPosition(int32_t* x, int32_t* y) override;
    void WarpCursor(int32_t x, int32_t y) override;
    void SetCursorHidden(bool hidden) override { info_.cursorHidden = hidden; }
    void SetCapture(bool on) override { info_.captured = on; }
    void SetConfine(bool on) override { info_.confined = on; }
    WindowInfo Info() const override { return info_; }
    void* NativeHandle() override { return nullptr; }

    void Focus(bool focused);
    void MoveTo(int32_t x, int32_t y);
    void Detach() { owner_ = nullptr; }

private:
    HeadlessVideo* owner_;
    WindowInfo info_;
};

class HeadlessVideo : public VideoBackend, public HeadlessControl {
public:
    ~HeadlessVideo() override {
        // The window may outlive the backend; detaching it keeps its destructor and methods from
        // reaching the freed backend.
        if (window_) window_->Detach();
    }

    const char* Name() const override { return "headless"; }

    bool DesktopMode(DisplayMode* mode) override {
        if (!desktopReadable_) return false;
        *mode = desktop_;
        return true;
    }

    std::unique_ptr<Window> CreateWindow(const WindowDesc& desc) override {
        // An older window is cut loose, so its later actions post nothing.
        if (window_) window_->Detach();
        auto w = std::make_unique<HeadlessWindow>(this, desc);
        window_ = w.get();
        return w;
    }

    bool PollMessage(WindowMessage* msg) override {
        if (queue_.empty()) return false;
        *msg = queue_.front();
        queue_.pop_front();
        return true;
    }
    // Tests post messages from the engine's own thread, so nothing can
    // arrive while the engine waits: waiting returns at once.
    bool WaitMessage(int) override {
        // Counts every wait. Deferred messages become visible only here, after the engine has
        // asked to wait.
        ++waits_;
        for (const WindowMessage& m : deferred_) queue_.push_back(m);
        deferred_.clear();
        return true;
    }
    void DiscardMessages() override {
        queue_.clear();
        deferred_.clear();
    }
    void Yield() override {
        // In virtual mode each yield advances the clock by one frame of frameMs_. In test mode it
        // adds the auto step, which stays 0 until SetAutoStep is called, so the clock stands
        // still.
        switch (clockMode_) {
        case ClockMode::kReal:
            // Real time keeps a display's pace (60 Hz) rather than spinning,
            // unless BRACKENFOLD_VSYNC=0 asks for the unlimited loop.
            if (paced_) pacer_.Frame(RefreshPeriodNs(60));
            break;
        case ClockMode::kVirtual: clock_ += frameMs_; break;
        case ClockMode::kTest: clock_ += autoStep_; break;
        }
        sched_yield();
    }
    bool MousePresent() override { return mousePresent_; }
    KeyboardLayout& Keyboard() override { return keyboard_; }
    JoystickDevice& Joystick() override { return joystick_; }
    uint32_t TimeMs() override { return Clock(); }

    // HeadlessControl
    void Post(const WindowMessage& msg) override { (deferring_ ? deferred_ : queue_).push_back(msg); }
    // Counts both queues, so deferred messages count as pending before WaitMessage releases them.
    size_t Pending() const override { return queue_.size() + deferred_.size(); }
    void SetDeferring(bool on) override { deferring_ = on; }
    uint64_t Waits() const override { return waits_; }
    void SetFocus(bool focused) override {
        if (window_) window_->Focus(focused);
    }
    // Unlike SetPointer, this also posts a mouse-move message.
    void MovePointer(int32_t x, int32_t y) override {
        pointerX_ = x;
        pointerY_ = y;
        Post(WindowMessage::Mouse(MessageType::kMouseMove, x, y));
    }
    void SetPointer(int32_t x, int32_t y) override {
        pointerX_ = x;
        pointerY_ = y;
    }
    void MoveWindow(int32_t x, int32_t y) override {
        if (window_) window_->MoveTo(x, y);
    }
    void SetDesktop(bool readable, const DisplayMode& mode) override {
        desktopReadable_ = readable;
        desktop_ = mode;
    }
    void SetMousePresent(bool present) override { mousePresent_ = present; }
    // With realStart_ at 4294967290 and TickMs() at 5 after the wrap, the reading is 11 ms.
    uint32_t Clock() const override {
        // Unsigned difference: the reading wraps like the system's clock.
        return clockMode_ == ClockMode::kReal ? TickMs() - realStart_ : clock_;
    }
    // These three move the clock into test mode first, so from then on only the test and Yield's
    // auto step change it.
    void SetClock(uint32_t ms) override {
        TakeClock();
        clock_ = ms;
    }
    void AdvanceClock(uint32_t ms) override {
        TakeClock();
        clock_ += ms;
    }
    void SetAutoStep(uint32_t ms) override {
        TakeClock();
        autoStep_ = ms;
    }
    void JoyAttach(const JoystickCaps& caps) override { joystick_.Attach(caps); }
    void JoyDetach() override { joystick_.Detach(); }
    void JoySet(const JoystickReading& reading) override { joystick_.Set(reading); }
    void JoyFailQueries(bool fail) override { joystick_.FailQueries(fail); }
    bool HasWindow() const override { return window_ != nullptr; }
    WindowInfo CurrentWindowInfo() const override { return window_ ? window_->Info() : WindowInfo{}; }

    // For the window.
    void WindowGone(HeadlessWindow* w) {
        if (window_ == w) window_ = nullptr;
    }
    // Public so that HeadlessWindow::CursorPosition can read the position directly.
    int32_t pointerX_ = 400;
    int32_t pointerY_ = 300;

private:
    enum class ClockMode { kReal, kVirtual, kTest };

    // The test takes the clock over where it stands.
    void TakeClock() {
        // Already in test mode: the clock stays where the test put it.
        if (clockMode_ == ClockMode::kTest) return;
        // Clock() is read while the old mode still holds, so the switch keeps the current time
        // instead of jumping.
        clock_ = Clock();
        clockMode_ = ClockMode::kTest;
    }

    std::deque<WindowMessage> queue_;
    std::deque<WindowMessage> deferred_;
    bool deferring_ = false;
    uint64_t waits_ = 0;
    HeadlessWindow* window_ = nullptr;
    HeadlessKeyboard keyboard_;
    VirtualJoystick joystick_;
    DisplayMode desktop_{1024, 768, 32};
    bool desktopReadable_ = true;
    bool mousePresent_ = true;
    // Declared before clockMode_, whose initialiser reads it, and member declaration order sets
    // initialisation order.
    const uint32_t frameMs_ = VirtualFrameMs();
    ClockMode clockMode_ = frameMs_ ? ClockMode::kVirtual : ClockMode::kReal;
    // Taken at construction, so the real clock reads 0 when the backend is made.
    const uint32_t realStart_ = TickMs();
    uint32_t clock_ = 0;
    uint32_t autoStep_ = 0;
    const bool paced_ = VsyncWanted();
    FramePacer pacer_{true};
};

// A new window starts shown and focused, and no messages are posted for either.
HeadlessWindow::HeadlessWindow(HeadlessVideo* owner, const WindowDesc& desc) : owner_(owner) {
    info_.title = desc.title;
    info_.x = desc.x;
    info_.y = desc.y;
    info_.width = desc.width;
    info_.height = desc.height;
    info_.visible = true;
    info_.fullScreen = desc.fullScreen;
    info_.focused = true;
}

// Full screen covers the virtual desktop; windowed is the frame's size,
// centred on it.
void HeadlessWindow::SetFullScreen(bool on) {
    // A request for the current state changes nothing, so neither the size nor the position moves.
    if (on == info_.fullScreen) return;
    DisplayMode d{1024, 768, 32};
    // When the desktop is unreadable or the backend is gone, d keeps 1024 x 768.
    if (owner_) owner_->DesktopMode(&d);
    info_.fullScreen = on;
    if (on) {
        info_.x = info_.y = 0;
        info_.width = d.width;
        info_.height = d.height;
    } else {
        // On a 1024 x 768 desktop the 800 x 600 frame lands at (112, 84).
        info_.width = 800;
        info_.height = 600;
        info_.x = (d.width - info_.width) / 2;
        info_.y = (d.height - info_.height) / 2;
    }
}

HeadlessWindow::~HeadlessWindow() {
    // The backend is told only if it still tracks this window.
    if (owner_) owner_->WindowGone(this);
}

void HeadlessWindow::Focus(bool focused) {
    // A focus state that is already held posts nothing, so the activate and deactivate pairs never
    // repeat.
    if (!owner_ || focused == info_.focused) return;
    info_.focused = focused;
    if (focused) {
        owner_->Post(WindowMessage::Of(MessageType::kActivate));
        owner_->Post(WindowMessage::Of(MessageType::kSetFocus));
    } else {
        // The system takes the capture away from a window that loses focus.
        info_.captured = false;
        owner_->Post(WindowMessage::Of(MessageType::kDeactivate));
        owner_->Post(WindowMessage::Of(MessageType::kKillFocus));
    }
}

void HeadlessWindow::Minimize() {
    if (!owner_ || info_.minimized) return;
    // Deactivate and kill-focus are posted first, then the size message with minimized set.
    Focus(false);
    info_.minimized = true;
    WindowMessage m = WindowMessage::Of(MessageType::kSize);
    m.minimized = true;
    owner_->Post(m);
}

void HeadlessWindow::RestoreAndActivate() {
    if (!owner_) return;
    if (info_.minimized) {
        info_.minimized = false;
        // The size message carries the width and height through the Mouse constructor's two
        // coordinates.
        owner_->Post(WindowMessage::Mouse(MessageType::kSize, info_.width, info_.height));
    }
    Focus(true);
    ++info_.raiseCount;
}

void HeadlessWindow::MoveTo(int32_t x, int32_t y) {
    info_.x = x;
    info_.y = y;
    if (owner_) owner_->Post(WindowMessage::Mouse(MessageType::kMove, x, y));
}

bool HeadlessWindow::CursorPosition(int32_t* x, int32_t* y) {
    if (!owner_) return false;
    *x = owner_->pointerX_;
    *y = owner_->pointerY_;
    return true;
}

void HeadlessWindow::WarpCursor(int32_t x, int32_t y) {
    // Goes through MovePointer, so a warp also posts a mouse-move message.
    if (owner_) owner_->MovePointer(x, y);
}

}  // namespace

std::unique_ptr<VideoBackend> MakeHeadlessVideo() { return std::make_unique<HeadlessVideo>(); }

// Returns null unless the headless backend is active; the dynamic_cast reaches the test interface
// of the backend that Video() returns.
HeadlessControl* Headless() {
    if (!VideoIsHeadless()) return nullptr;
    return dynamic_cast<HeadlessControl*>(&Video());
}

}  // namespace platform
