#include "app/window_proc.h"

#include "app/dev_loop.h"
#include "app/window_modes.h"
#include "input/text_input.h"
#include "input/vkeys.h"
#include "sound/snd_device.h"

namespace app {

namespace {

using platform::MessageType;
using platform::WindowMessage;

constexpr uint32_t ButtonBit(int button) { return 1u << button; }

platform::Window* Wnd(const WindowContext& ctx) { return ctx.window ? ctx.window() : nullptr; }

// Confines the pointer again after a move or resize, when confinement is
// wanted and the window is active.
void ReapplyConfine(const WindowContext& ctx) {
    const uint32_t want = kFlagClipWanted | kFlagWindowActive;
    if ((ctx.host->flags & want) != want) return;
    if (platform::Window* w = Wnd(ctx)) w->SetConfine(true);
}

void Activate(const WindowContext& ctx) {
    AppHost& h = *ctx.host;
    if (h.flags & kFlagWindowActive) return;
    h.flags |= kFlagWindowActive;
    // The next frame step must not include the time spent inactive.
    if (ctx.clock) h.lastTick = ctx.clock->TimeMs();
    snd::SndPauseAll(false);
    h.joystick.keyBits = 0;
    input::KeyBitsClear(h.keyBits);
    platform::Window* w = Wnd(ctx);
    MouseReread(&h, w);
    if ((h.flags & kFlagClipWanted) && w) w->SetConfine(true);
}

void Deactivate(const WindowContext& ctx) {
    AppHost& h = *ctx.host;
    if (!(h.flags & kFlagWindowActive)) return;
    h.flags &= ~kFlagWindowActive;
    snd::SndPauseAll(true);
    h.joystick.keyBits = 0;
    // The wanted flag stays, so the next activation confines again.
    if (h.flags & kFlagClipWanted) {
        if (platform::Window* w = Wnd(ctx)) w->SetConfine(false);
    }
}

// A close request while the cycle runs only ends the cycle: the script
// decides what happens to the window once CycleRun has returned. Outside a
// cycle no message is dispatched, so there is nothing else to do.
void Close(const WindowContext& ctx) {
    AppHost& h = *ctx.host;
    if (!(h.flags & kFlagCycleRunning)) return;
    h.flags &= ~kFlagCycleRunning;
    if (h.flags & kFlagClipWanted) {
        if (platform::Window* w = Wnd(ctx)) w->SetConfine(false);
    }
    h.flags &= ~kFlagClipWanted;
}

void KeyDown(const WindowContext& ctx, const WindowMessage& m) {
    if (m.wasDown && DevKeyHeldBack(m.vkey)) return;
    if (DevKeyDown(m.vkey, m.wasDown)) return;  // it hid the error panel
    if (!m.wasDown) input::KeyBitSet(ctx.host->keyBits, m.vkey);
    // Alt+Enter switches full screen; the game still gets the key.
    if (m.type == MessageType::kSysKeyDown && m.vkey == input::VK_RETURN && !m.wasDown) FullScreenToggle();
    if (ctx.handlers) ctx.handlers->Key(m.vkey, true);
}

void KeyUp(const WindowContext& ctx, const WindowMessage& m) {
    if (DevKeyUp(m.vkey)) return;
    if (ctx.handlers) ctx.handlers->Key(m.vkey, false);
    input::KeyBitClear(ctx.host->keyBits, m.vkey);
}

void MouseMove(const WindowContext& ctx, const WindowMessage& m) {
    AppHost& h = *ctx.host;
    // Positions travel as signed 16-bit values, as in the system's messages.
    const int32_t x = static_cast<int16_t>(m.x);
    const int32_t y = static_cast<int16_t>(m.y);
    if (x == h.mouseX && y == h.mouseY) return;
    if (ctx.handlers) ctx.handlers->MouseMove(x, y);
    h.mouseX = x;
    h.mouseY = y;
}

void ButtonDown(const WindowContext& ctx, const WindowMessage& m) {
    AppHost& h = *ctx.host;
    if (m.button > 2) return;
    if (h.mouseButtons == 0) {
        if (platform::Window* w = Wnd(ctx)) w->SetCapture(true);
    }
    if (ctx.handlers) ctx.handlers->MouseButton(h.mouseX, h.mouseY, m.button, true);
    h.mouseButtons |= ButtonBit(m.button);
}

void ButtonUp(const WindowContext& ctx, const WindowMessage& m) {
    AppHost& h = *ctx.host;
    if (m.button > 2) return;
    if (ctx.handlers) ctx.handlers->MouseButton(h.mouseX, h.mouseY, m.button, false);
    h.mouseButtons &= ~ButtonBit(m.button);
    if (h.mouseButtons == 0) {
        if (platform::Window* w = Wnd(ctx)) w->SetCapture(false);
    }
}

}  // namespace

void MouseReread(AppHost* host, platform::Window* wnd) {
    int32_t x = 0, y = 0;
    if (wnd && wnd->CursorPosition(&x, &y)) {
        host->mouseX = x;
        host->mouseY = y;
    }
    host->mouseButtons = 0;
}

void WindowProc(const WindowContext& ctx, const WindowMessage& m) {
    switch (m.type) {
        case MessageType::kMove:
            ReapplyConfine(ctx);
            break;
        case MessageType::kSize:
            if (m.minimized) {
                ctx.host->flags |= kFlagMinimized;
            } else {
                ctx.host->flags &= ~kFlagMinimized;
                ReapplyConfine(ctx);
            }
            break;
        case MessageType::kActivate:
        case MessageType::kSetFocus:
            Activate(ctx);
            break;
        case MessageType::kDeactivate:
        case MessageType::kKillFocus:
            Deactivate(ctx);
            break;
        case MessageType::kPaint:
            break;  // frames are drawn by the frame cycle
        case MessageType::kClose:
            Close(ctx);
            break;
        case MessageType::kSetCursor:
            if (platform::Window* w = Wnd(ctx)) w->SetCursorHidden(m.inClient);
            break;
        case MessageType::kKeyDown:
        case MessageType::kSysKeyDown:
            KeyDown(ctx, m);
            break;
        case MessageType::kKeyUp:
        case MessageType::kSysKeyUp:
            KeyUp(ctx, m);
            break;
        case MessageType::kMouseMove:
            MouseMove(ctx, m);
            break;
        case MessageType::kButtonDown:
            ButtonDown(ctx, m);
            break;
        case MessageType::kButtonUp:
            ButtonUp(ctx, m);
            break;
        case MessageType::kText:
            input::TextTyped(m.text);
            break;
        case MessageType::kRestoreRequest:
            if (platform::Window* w = Wnd(ctx)) w->RestoreAndActivate();
            break;
    }
}

}  // namespace app
