// The window procedure over the engine's message records, with a fake
// window and recording handlers: no backend, no interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window_proc.h"
#include "input/vkeys.h"

namespace {

using platform::MessageType;
using platform::WindowMessage;

// Keeps every state change in info so tests can read it back. captureCalls lists each SetCapture
// argument in order. CursorPosition always succeeds with pointerX and pointerY, which tests set to
// feed activation.
class FakeWindow : public platform::Window {
public:
    void Show(bool v) override { info.visible = v; }
    void Minimize() override { info.minimized = true; }
    void RestoreAndActivate() override {
        info.minimized = false;
        ++info.raiseCount;
    }
    void Raise() override { ++info.raiseCount; }
    bool CursorPosition(int32_t* x, int32_t* y) override {
        *x = pointerX;
        *y = pointerY;
        return true;
    }
    void WarpCursor(int32_t x, int32_t y) override {
        pointerX = x;
        pointerY = y;
    }
    void SetCursorHidden(bool h) override { info.cursorHidden = h; }
    void SetCapture(bool on) override {
        info.captured = on;
        captureCalls.push_back(on);
    }
    void SetConfine(bool on) override { info.confined = on; }
    void SetFullScreen(bool on) override { info.fullScreen = on; }
    platform::WindowInfo Info() const override { return info; }
    void* NativeHandle() override { return nullptr; }

    platform::WindowInfo info;
    int32_t pointerX = 0, pointerY = 0;
    std::vector<bool> captureCalls;
};

// Returns whatever the test last stored in now, so tick values are exact.
class FixedClock : public platform::TickSource {
public:
    uint32_t TimeMs() override { return now; }
    uint32_t now = 0;
};

// Records every call, with the key bit of the key as the handler saw it.
class Recorder : public app::CycleHandlers {
public:
    explicit Recorder(app::AppHost* h) : host(h) {}
    void Key(uint8_t vk, bool down) override {
        calls.push_back("key " + std::to_string(vk) + (down ? " down" : " up") +
                        (input::KeyBitTest(host->keyBits, vk) ? " held" : " free"));
        // The hooks let a test act from inside a handler, as the window-dropping test does.
        if (onKey) onKey();
    }
    void MouseButton(int32_t x, int32_t y, int b, bool down) override {
        calls.push_back("button " + std::to_string(b) + (down ? " down" : " up") + " at " + std::to_string(x) +
                        "," + std::to_string(y));
        if (onButton) onButton();
    }
    void MouseMove(int32_t x, int32_t y) override {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void JoyKey(int, bool) override {}
    void Update(int32_t) override {}
    void Render() override {}

    app::AppHost* host;
    std::vector<std::string> calls;
    std::function<void()> onKey, onButton;
};

class WindowProcTest : public ::testing::Test {
protected:
    // The host starts with the cycle running and the window active. The window is fetched through
    // a lambda that reads wnd, so a test can set wnd to null, even from inside a handler, and
    // WindowProc sees no window from then on.
    WindowProcTest() : rec(&host) {
        host.flags = app::kFlagCycleRunning | app::kFlagWindowActive;
        ctx.host = &host;
        ctx.window = [this] { return wnd; };
        ctx.clock = &clock;
        ctx.handlers = &rec;
    }
    void Send(const WindowMessage& m) { app::WindowProc(ctx, m); }
    void Send(MessageType t) { Send(WindowMessage::Of(t)); }
    void Key(MessageType t, uint8_t vk, bool wasDown = false) { Send(WindowMessage::Key(t, vk, wasDown)); }
    void Mouse(MessageType t, int32_t x, int32_t y, uint8_t b = 0) { Send(WindowMessage::Mouse(t, x, y, b)); }

    app::AppHost host;
    FakeWindow window;
    platform::Window* wnd = &window;
    FixedClock clock;
    Recorder rec;
    app::WindowContext ctx;
};

TEST_F(WindowProcTest, KeyRepeatsCallEachTimeAndReleaseComesBeforeTheBitClears) {
    Key(MessageType::kKeyDown, 65);
    Key(MessageType::kKeyDown, 65, true);
    Key(MessageType::kSysKeyDown, 65, true);
    EXPECT_TRUE(input::KeyBitTest(host.keyBits, 65));
    Key(MessageType::kKeyUp, 65);
    EXPECT_FALSE(input::KeyBitTest(host.keyBits, 65));
    // The first press already reports the bit held, so the bit is set before the handler runs. The
    // release still reports it held, so the bit is cleared only after the handler returns.
    // Repeats, including the system-key one, call the handler every time.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"key 65 down held", "key 65 down held", "key 65 down held",
                                                   "key 65 up held"}));
}

TEST_F(WindowProcTest, RepeatOfAKeyNotSeenGoingDownDoesNotSetItsBit) {
    // The key is flagged as already down, but no earlier press was seen: the handler is still
    // called, and the bit stays clear.
    Key(MessageType::kKeyDown, 66, true);
    EXPECT_FALSE(input::KeyBitTest(host.keyBits, 66));
    EXPECT_EQ(rec.calls, std::vector<std::string>{"key 66 down free"});
}

TEST_F(WindowProcTest, SystemKeysKeepBitsToo) {
    // System-key messages set and clear key bits just as ordinary key messages do.
    Key(MessageType::kSysKeyDown, input::VK_MENU);
    EXPECT_TRUE(input::KeyBitTest(host.keyBits, input::VK_MENU));
    Key(MessageType::kSysKeyUp, input::VK_MENU);
    EXPECT_FALSE(input::KeyBitsAny(host.keyBits));
}

TEST_F(WindowProcTest, MouseMovesToTheSamePixelCallNothing) {
    for (int x : {10, 10, 11, 11, 10}) Mouse(MessageType::kMouseMove, x, 20);
    Mouse(MessageType::kMouseMove, 70000, -70000);  // wraps like 16-bit values
    // Repeats of the last position are dropped, but a return to an earlier position is not. 70000
    // - 65536 = 4464 and -70000 + 65536 = -4464.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"move 10,20", "move 11,20", "move 10,20", "move 4464,-4464"}));
    EXPECT_EQ(host.mouseX, 4464);
    EXPECT_EQ(host.mouseY, -4464);
}

TEST_F(WindowProcTest, CaptureLastsUntilTheLastButtonIsUp) {
    Mouse(MessageType::kMouseMove, 5, 6);
    // Capture is taken on the first press and released only when no bit in mouseButtons remains;
    // button 1 alone leaves 1 << 1 = 2. The record shows one call each way, with none for the
    // second press.
    Mouse(MessageType::kButtonDown, 0, 0, 0);
    Mouse(MessageType::kButtonDown, 0, 0, 1);
    Mouse(MessageType::kButtonUp, 0, 0, 0);
    EXPECT_TRUE(window.info.captured);
    EXPECT_EQ(host.mouseButtons, 2u);
    Mouse(MessageType::kButtonUp, 0, 0, 1);
    EXPECT_FALSE(window.info.captured);
    EXPECT_EQ(window.captureCalls, (std::vector<bool>{true, false}));
    // Buttons report the stored position, not the message's.
    EXPECT_EQ(rec.calls[1], "button 0 down at 5,6");
    EXPECT_EQ(rec.calls[4], "button 1 up at 5,6");
}

TEST_F(WindowProcTest, MiddleButtonAndUnknownButtons) {
    Mouse(MessageType::kButtonDown, 0, 0, 2);
    // Button 2 sets bit 4. Button 3 sets no bit and calls no handler, so only one call is
    // recorded.
    EXPECT_EQ(host.mouseButtons, 4u);
    Mouse(MessageType::kButtonDown, 0, 0, 3);
    EXPECT_EQ(host.mouseButtons, 4u);
    EXPECT_EQ(rec.calls.size(), 1u);
}

TEST_F(WindowProcTest, HandlerThatDestroysTheWindowIsSafe) {
    rec.onButton = [this] { wnd = nullptr; };
    // The handler clears wnd during the press, so the release finds no window. Its bit still
    // clears, but no capture release is sent to the old window.
    Mouse(MessageType::kButtonDown, 0, 0, 0);
    Mouse(MessageType::kButtonUp, 0, 0, 0);
    EXPECT_EQ(host.mouseButtons, 0u);
    EXPECT_EQ(window.captureCalls, std::vector<bool>{true});
}

TEST_F(WindowProcTest, DeactivationAndActivation) {
    host.flags |= app::kFlagClipWanted;
    window.info.confined = true;
    host.joystick.keyBits = 0x11;
    Key(MessageType::kKeyDown, 65);
    Mouse(MessageType::kButtonDown, 0, 0, 0);

    // Deactivation clears the active flag and the confinement and zeroes the joystick bits, but
    // keeps the clip request and the keyboard bits.
    Send(MessageType::kDeactivate);
    EXPECT_FALSE(host.flags & app::kFlagWindowActive);
    EXPECT_TRUE(host.flags & app::kFlagClipWanted);
    EXPECT_FALSE(window.info.confined);
    EXPECT_EQ(host.joystick.keyBits, 0);
    EXPECT_TRUE(input::KeyBitTest(host.keyBits, 65));  // kept until activation

    host.joystick.keyBits = 0x3;
    window.pointerX = 123;
    window.pointerY = 45;
    clock.now = 9999;
    Send(MessageType::kKillFocus);  // already inactive: nothing
    // Activation sets the active flag and stores the clock in lastTick. It zeroes keyboard,
    // joystick and mouse-button state, reads the cursor position into mouseX and mouseY, and
    // confines again because the clip is still wanted.
    Send(MessageType::kActivate);
    EXPECT_TRUE(host.flags & app::kFlagWindowActive);
    EXPECT_EQ(host.lastTick, 9999u);
    EXPECT_FALSE(input::KeyBitsAny(host.keyBits));
    EXPECT_EQ(host.joystick.keyBits, 0);
    EXPECT_EQ(host.mouseButtons, 0u);
    EXPECT_EQ(host.mouseX, 123);
    EXPECT_EQ(host.mouseY, 45);
    EXPECT_TRUE(window.info.confined);

    // A second activation (the focus message after it) changes nothing.
    clock.now = 10500;
    Key(MessageType::kKeyDown, 70);
    Send(MessageType::kSetFocus);
    EXPECT_EQ(host.lastTick, 9999u);
    EXPECT_TRUE(input::KeyBitTest(host.keyBits, 70));
}

TEST_F(WindowProcTest, CloseWhileTheCycleRunsOnlyEndsTheCycle) {
    host.flags |= app::kFlagClipWanted;
    window.info.confined = true;
    window.info.visible = true;
    // Closing ends the cycle and drops the clip request and the confinement, but does not hide the
    // window.
    Send(MessageType::kClose);
    EXPECT_FALSE(host.flags & app::kFlagCycleRunning);
    EXPECT_FALSE(host.flags & app::kFlagClipWanted);
    EXPECT_FALSE(window.info.confined);
    EXPECT_TRUE(window.info.visible);

    // Without a running cycle a close request changes nothing.
    const uint32_t flags = host.flags;
    Send(MessageType::kClose);
    EXPECT_EQ(host.flags, flags);
}

TEST_F(WindowProcTest, SizeTracksMinimizingAndReconfines) {
    WindowMessage minimized = WindowMessage::Of(MessageType::kSize);
    minimized.minimized = true;
    // A size message with minimized set raises the minimized flag. One without it clears the flag
    // and confines again when the clip is wanted, since the window is active here.
    Send(minimized);
    EXPECT_TRUE(host.flags & app::kFlagMinimized);

    host.flags |= app::kFlagClipWanted;
    Mouse(MessageType::kSize, 800, 600);
    EXPECT_FALSE(host.flags & app::kFlagMinimized);
    EXPECT_TRUE(window.info.confined);

    // Moves confine again only while active and wanted.
    window.info.confined = false;
    host.flags &= ~app::kFlagWindowActive;
    Mouse(MessageType::kMove, 10, 10);
    EXPECT_FALSE(window.info.confined);
    host.flags |= app::kFlagWindowActive;
    Mouse(MessageType::kMove, 10, 10);
    EXPECT_TRUE(window.info.confined);
}

TEST_F(WindowProcTest, CursorHiddenOnlyOverTheClientArea) {
    WindowMessage m = WindowMessage::Of(MessageType::kSetCursor);
    m.inClient = true;
    Send(m);
    EXPECT_TRUE(window.info.cursorHidden);
    m.inClient = false;
    Send(m);
    EXPECT_FALSE(window.info.cursorHidden);
}

TEST_F(WindowProcTest, RestoreRequestShowsTheWindow) {
    window.info.minimized = true;
    Send(MessageType::kRestoreRequest);
    EXPECT_FALSE(window.info.minimized);
    EXPECT_EQ(window.info.raiseCount, 1);
}

TEST_F(WindowProcTest, WithoutHandlersOrWindowStateStillFollows) {
    // With no handlers and no window, host state still follows the messages. The activation clears
    // the pressed button, and with no window to ask, it leaves the mouse position at 3.
    ctx.handlers = nullptr;
    wnd = nullptr;
    Key(MessageType::kKeyDown, 65);
    Mouse(MessageType::kMouseMove, 3, 4);
    Mouse(MessageType::kButtonDown, 0, 0, 1);
    Send(MessageType::kDeactivate);
    Send(MessageType::kActivate);
    Send(MessageType::kRestoreRequest);
    EXPECT_EQ(host.mouseX, 3);
    EXPECT_EQ(host.mouseButtons, 0u);
    EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
