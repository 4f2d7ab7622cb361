// The SDL2 video backend. SDL events are turned into the engine's window
// messages here; the rules that act on them live in the window procedure.
#include "platform/sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <sched.h>

#include "platform/clock.h"
#include "platform/joystick_device.h"
#include "platform/key_table.h"
#include "platform/keyboard_layout.h"
#include "platform/sdl/sdl_text.h"

namespace platform {

namespace {

// The key table uses SDL's scancode numbers.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_0 == 39 && SDL_SCANCODE_RETURN == 40);
static_assert(SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_F13 == 104 && SDL_SCANCODE_KP_0 == 98);
static_assert(SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RGUI == 231 && SDL_SCANCODE_SLEEP == 282);

// Raised by TranslateWindowEvent and read through SdlWindowDamageCount. Being unsigned, it wraps,
// so readers compare it for change, not size.
uint32_t g_windowDamage = 0;

// The range DiscardMessages flushes: SDL's event numbers from window events through the mouse
// wheel, which includes the keyboard and mouse events Translate handles. The assert checks that
// text input is inside it too.
constexpr uint32_t kEngineEventsFirst = SDL_WINDOWEVENT;
constexpr uint32_t kEngineEventsLast = SDL_MOUSEWHEEL;
static_assert(SDL_TEXTINPUT > kEngineEventsFirst && SDL_TEXTINPUT < kEngineEventsLast);

class SdlVideo;

class SdlWindow : public Window {
public:
    SdlWindow(SdlVideo* owner, SDL_Window* w, const WindowDesc& desc)
        : owner_(owner), window_(w), title_(desc.title), fullScreen_(desc.fullScreen),
          logicalW_(desc.logicalWidth), logicalH_(desc.logicalHeight),
          windowed_{desc.x, desc.y, desc.width, desc.height} {
        if (fullScreen_) {
            // Leaving full screen later gives the frame's size, centred.
            windowed_ = SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, logicalW_, logicalH_};
        }
    }
    ~SdlWindow() override;

    void Show(bool visible) override {
        if (visible) {
            SDL_ShowWindow(window_);
        } else {
            SDL_HideWindow(window_);
        }
    }
    void Minimize() override { SDL_MinimizeWindow(window_); }
    // The windowed place and size are saved only on entering full screen. If SDL refuses the
    // switch, fullScreen_ stays as it was and nothing is restored. On leaving, the size is set
    // before the position.
    void SetFullScreen(bool on) override {
        if (on == fullScreen_) return;
        // The window comes back where and as large as the player left it.
        if (on) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        }
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
        fullScreen_ = on;
        if (!on) {
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
    }
    void RestoreAndActivate() override {
        SDL_RestoreWindow(window_);
        Raise();
    }
    void Raise() override {
        SDL_RaiseWindow(window_);
        // raiseCount_ counts requests for Info; it grows whether or not the system actually raised
        // the window.
        ++raiseCount_;
    }
    // The global mouse position minus the window's origin gives a window point, which is then
    // mapped to the frame. The result may be negative or past the frame when the cursor is outside
    // it. This always returns true.
    bool CursorPosition(int32_t* x, int32_t* y) override {
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(window_, &wx, &wy);
        ToLogical(gx - wx, gy - wy, x, y);
        return true;
    }
    void WarpCursor(int32_t x, int32_t y) override {
        int wx = 0, wy = 0;
        ToWindow(x, y, &wx, &wy);
        SDL_WarpMouseInWindow(window_, wx, wy);
    }
    void SetCursorHidden(bool hidden) override {
        cursorHidden_ = hidden;
        SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
    }
    void SetCapture(bool on) override {
        // Capturing needs the focus; without it the system does not deliver
        // outside moves anyway.
        captured_ = SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE) == 0 && on;
    }
    void SetConfine(bool on) override { SDL_SetWindowMouseGrab(window_, on ? SDL_TRUE : SDL_FALSE); }
    WindowInfo Info() const override {
        WindowInfo i;
        i.title = title_;
        SDL_GetWindowPosition(window_, &i.x, &i.y);
        SDL_GetWindowSize(window_, &i.width, &i.height);
        const uint32_t f = SDL_GetWindowFlags(window_);
        // Visible needs SHOWN set and HIDDEN clear.
        i.visible = (f & SDL_WINDOW_SHOWN) && !(f & SDL_WINDOW_HIDDEN);
        i.minimized = f & SDL_WINDOW_MINIMIZED;
        // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so desktop full
        // screen reports true here.
        i.fullScreen = f & SDL_WINDOW_FULLSCREEN;
        i.focused = f & SDL_WINDOW_INPUT_FOCUS;
        i.captured = captured_;
        i.confined = SDL_GetWindowMouseGrab(window_);
        i.cursorHidden = cursorHidden_;
        i.raiseCount = raiseCount_;
        return i;
    }
    void* NativeHandle() override { return window_; }

    uint32_t Id() const { return SDL_GetWindowID(window_); }

    // Window points to the logical frame: the frame is scaled into the
    // window (resized, full screen, HiDPI) as the renderers show it.
    void ToLogical(int wx, int wy, int32_t* x, int32_t* y) const {
        // floor, not truncation, so points left of or above the box give negative values: with box
        // x 160 and width 960 for a 640-wide frame, window x 159 gives floor(-0.67) = -1, and
        // window x 640 gives floor(480*640/960) = 320.
        const Letterbox b = Box();
        *x = static_cast<int32_t>(std::floor(static_cast<double>(wx - b.x) * logicalW_ / b.width));
        *y = static_cast<int32_t>(std::floor(static_cast<double>(wy - b.y) * logicalH_ / b.height));
    }
    // The inverse of ToLogical, with integer division. With the same box, logical x 320 gives 160
    // + 320*960/640 = 640. The 64-bit product keeps large coordinates from overflowing.
    void ToWindow(int32_t x, int32_t y, int* wx, int* wy) const {
        const Letterbox b = Box();
        *wx = b.x + static_cast<int>(static_cast<int64_t>(x) * b.width / logicalW_);
        *wy = b.y + static_cast<int>(static_cast<int64_t>(y) * b.height / logicalH_);
    }

private:
    // The frame's box in window points. It is placed in drawable pixels, as
    // the renderers place it (on a HiDPI screen a point is several pixels,
    // and whole-number scaling counts pixels), then brought back to points.
    Letterbox Box() const {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window_, &w, &h);
        SDL_GetWindowSizeInPixels(window_, &pw, &ph);
        // When SDL reports no drawable size, points are taken as pixels.
        if (pw <= 0 || ph <= 0) {
            pw = w;
            ph = h;
        }
        Letterbox b = FrameLetterbox(pw, ph, logicalW_, logicalH_);
        // A zero-sized window or box, such as a minimized window, gives the frame unscaled at the
        // origin, so ToLogical never divides by zero as long as the logical size is positive.
        if (b.width <= 0 || b.height <= 0 || w <= 0 || h <= 0) return Letterbox{0, 0, logicalW_, logicalH_};
        // HiDPI case: for 1280x720 points drawn on 2560x1440 pixels, every box value is halved.
        // Width and height are kept at least 1 so ToLogical's divisors stay nonzero.
        if (pw != w || ph != h) {
            b.x = static_cast<int32_t>(static_cast<int64_t>(b.x) * w / pw);
            b.y = static_cast<int32_t>(static_cast<int64_t>(b.y) * h / ph);
            b.width = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(b.width) * w / pw));
            b.height = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(b.height) * h / ph));
        }
        return b;
    }

    // The destructor tells owner_ through WindowGone, so SdlVideo drops its pointer before the
    // window is destroyed.
    SdlVideo* owner_;
    SDL_Window* window_;
    std::string title_;
    bool fullScreen_;
    int32_t logicalW_;
    int32_t logicalH_;
    bool captured_ = false;
    bool cursorHidden_ = false;
    int32_t raiseCount_ = 0;
    SDL_Rect windowed_;  // place and size to return to from full screen
};

class SdlKeyboard : public KeyboardLayout {
public:
    explicit SdlKeyboard(SdlVideo* owner) : owner_(owner) {}
    uint32_t BaseChar(uint8_t vkey) override;
    std::string KeyName(uint8_t vkey) override;
    bool CapsLockOn() override { return (SDL_GetModState() & KMOD_CAPS) != 0; }

private:
    SdlVideo* owner_;
};

class SdlJoystick : public JoystickDevice {
public:
    ~SdlJoystick() override { Close(); }
    uint32_t Count() override {
        if (!Init()) return 0;
        const int n = SDL_NumJoysticks();
        return n > 0 ? static_cast<uint32_t>(n) : 0;
    }
    std::string Name(uint32_t index) override {
        // An index above INT32_MAX cannot become SDL's int index, so it gets an empty name.
        if (!Init() || index > static_cast<uint32_t>(INT32_MAX)) return std::string();
        // A pad the game-controller layer knows goes by its pad name (the
        // configuration dialog lists these).
        const int i = static_cast<int>(index);
        const char* name = SDL_IsGameController(i) ? SDL_GameControllerNameForIndex(i) : nullptr;
        if (!name) name = SDL_JoystickNameForIndex(i);
        return name ? name : "";
    }
    bool Open(uint32_t index, JoystickCaps* caps) override {
        // Any earlier device is closed first, so at most one joystick is open, and joy_ is null
        // after any failure.
        Close();
        if (!Init() || index > static_cast<uint32_t>(INT32_MAX)) return false;
        joy_ = SDL_JoystickOpen(static_cast<int>(index));
        if (!joy_) return false;
        // A device with no axes is refused, because Query always reads axis 0.
        if (!SDL_JoystickGetAttached(joy_) || SDL_JoystickNumAxes(joy_) < 1) {
            Close();
            return false;
        }
        // The range reported is SDL's full signed 16-bit axis range.
        caps->xMin = caps->yMin = -32768;
        caps->xMax = caps->yMax = 32767;
        return true;
    }
    // SDL_JoystickUpdate refreshes the state, since joystick events are ignored. y reads 0 on a
    // one-axis device, and only the first four buttons reach bits 0 to 3.
    bool Query(JoystickReading* out) override {
        if (!joy_) return false;
        SDL_JoystickUpdate();
        // A device pulled out reads as not answering; it is never reopened.
        if (!SDL_JoystickGetAttached(joy_)) return false;
        out->x = SDL_JoystickGetAxis(joy_, 0);
        out->y = SDL_JoystickNumAxes(joy_) > 1 ? SDL_JoystickGetAxis(joy_, 1) : 0;
        out->buttons = 0;
        const int buttons = SDL_JoystickNumButtons(joy_);
        for (int b = 0; b < 4 && b < buttons; ++b) {
            if (SDL_JoystickGetButton(joy_, b)) out->buttons |= 1u << b;
        }
        return true;
    }
    void Close() override {
        if (joy_) SDL_JoystickClose(joy_);
        joy_ = nullptr;
    }

private:
    // Started once; later calls repeat the first result.
    bool Init() {
        if (!tried_) {
            tried_ = true;
            // With the game-controller layer, so pads are known by name.
            ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
            // The joystick is read by polling; its events would only fill the queue.
            if (ready_) {
                SDL_JoystickEventState(SDL_IGNORE);
                SDL_GameControllerEventState(SDL_IGNORE);
            }
        }
        return ready_;
    }
    SDL_Joystick* joy_ = nullptr;
    bool tried_ = false;
    bool ready_ = false;
};

class SdlVideo : public VideoBackend {
public:
    SdlVideo() : keyboard_(this) {
        // A closed window is a close request like any other, not a quit.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // Capture follows the engine's own rules.
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
        // A full-screen window is not minimized when it loses the focus.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    }
    // Only the video subsystem is shut down here, and only if this backend started it.
    ~SdlVideo() override {
        joystick_.Close();
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The start is tried and reported once. Text input is stopped at once, so no text events
    // arrive until TextInputSet(true).
    bool EnsureVideo() {
        if (!triedVideo_) {
            triedVideo_ = true;
            videoUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (videoUp_) {
                SDL_StopTextInput();
                WindowBufferPrefer();
            } else {
                std::fprintf(stderr, "brackenfold: SDL video cannot start: %s\n", SDL_GetError());
            }
        }
        return videoUp_;
    }

    // The software renderer shows its frame through the window's surface.
    // Left to itself, SDL puts an OpenGL renderer behind that surface, which
    // loads the GL driver (with Mesa's software driver: LLVM, about 85 MiB
    // and a third of a second) only to show one texture. The drivers named
    // here have a window buffer of their own (X11 shared memory, plain
    // memory) that shows the same pixels; the others (Wayland, KMS/DRM)
    // have none and keep SDL's choice. The OpenGL renderer never uses the
    // window surface, so this changes nothing for it, and the environment
    // variable SDL_FRAMEBUFFER_ACCELERATION still wins.
    static void WindowBufferPrefer() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver) return;
        for (const char* own : {"x11", "offscreen", "dummy"}) {
            if (std::strcmp(driver, own) == 0) {
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                return;
            }
        }
    }

    const char* Name() const override { return "sdl"; }

    // Reads display 0 only.
    bool DesktopMode(DisplayMode* mode) override {
        SDL_DisplayMode m;
        if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
        mode->width = m.w;
        mode->height = m.h;
        mode->bitsPerPixel = static_cast<int32_t>(SDL_BITSPERPIXEL(m.format));
        return true;
    }

    // A full-screen window gets no position of its own. window_ follows the latest window created;
    // Translate maps mouse coordinates through it. The minimum size is a quarter of the frame, so
    // 640x480 gives 160x120.
    std::unique_ptr<Window> CreateWindow(const WindowDesc& desc) override {
        if (!EnsureVideo()) return nullptr;
        // The player may resize the window; the frame is scaled into it.
        uint32_t flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (desc.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (desc.openGL) flags |= SDL_WINDOW_OPENGL;
        const std::string title = Latin1ToUtf8(desc.title);
        SDL_Window* w = SDL_CreateWindow(title.c_str(), desc.fullScreen ? SDL_WINDOWPOS_UNDEFINED : desc.x,
                                         desc.fullScreen ? SDL_WINDOWPOS_UNDEFINED : desc.y, desc.width,
                                         desc.height, flags);
        if (!w) {
            std::fprintf(stderr, "brackenfold: the window cannot be created: %s\n", SDL_GetError());
            return nullptr;
        }
        SDL_SetWindowMinimumSize(w, desc.logicalWidth / 4, desc.logicalHeight / 4);
        auto win = std::make_unique<SdlWindow>(this, w, desc);
        window_ = win.get();
        return win;
    }

    // SDL is polled only while pending_ is empty, so messages from one event (focus gives two)
    // come out in order before SDL is polled again. Events Translate ignores are consumed and
    // lost. Without the event layer, only queued messages are returned.
    bool PollMessage(WindowMessage* msg) override {
        if (pending_.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Event e;
            while (pending_.empty() && SDL_PollEvent(&e)) Translate(e);
        }
        if (pending_.empty()) return false;
        *msg = pending_.front();
        pending_.pop_front();
        return true;
    }

    // Passing nullptr leaves the event in SDL's queue for PollMessage to take. Without the event
    // layer, this sleeps for the whole timeout and reports false.
    bool WaitMessage(int timeoutMs) override {
        if (!pending_.empty()) return true;
        if (!SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Delay(static_cast<uint32_t>(timeoutMs));
            return false;
        }
        return SDL_WaitEventTimeout(nullptr, timeoutMs) == 1;
    }

    // Pumping first moves events the system already holds into SDL's queue so they are flushed
    // too. Event types outside the range, such as SDL_QUIT, stay queued.
    void DiscardMessages() override {
        pending_.clear();
        if (SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_PumpEvents();
            SDL_FlushEvents(kEngineEventsFirst, kEngineEventsLast);
        }
    }

    void Yield() override { sched_yield(); }
    bool MousePresent() override { return videoUp_; }
    KeyboardLayout& Keyboard() override { return keyboard_; }
    JoystickDevice& Joystick() override { return joystick_; }
    uint32_t TimeMs() override { return TickMs(); }
    void TextInputSet(bool on) override {
        if (!EnsureVideo()) return;
        if (on) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }

    void WindowGone(SdlWindow* w) {
        if (window_ == w) window_ = nullptr;
    }

private:
    void Push(const WindowMessage& m) { pending_.push_back(m); }

    // The first switch only counts damage; the second makes messages. Restored, maximized and size
    // changes do both, raising the count and sending kSize.
    void TranslateWindowEvent(const SDL_WindowEvent& we) {
        switch (we.event) {
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: ++g_windowDamage; break;
            default: break;
        }
        switch (we.event) {
            case SDL_WINDOWEVENT_CLOSE: Push(WindowMessage::Of(MessageType::kClose)); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Push(WindowMessage::Of(MessageType::kActivate));
                Push(WindowMessage::Of(MessageType::kSetFocus));
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Push(WindowMessage::Of(MessageType::kDeactivate));
                Push(WindowMessage::Of(MessageType::kKillFocus));
                break;
            case SDL_WINDOWEVENT_MINIMIZED: {
                WindowMessage m = WindowMessage::Of(MessageType::kSize);
                m.minimized = true;
                Push(m);
                break;
            }
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                int w = 0, h = 0;
                // The size is read from the window itself; a window SDL no longer knows gives 0 by
                // 0.
                if (SDL_Window* sw = SDL_GetWindowFromID(we.windowID)) SDL_GetWindowSize(sw, &w, &h);
                Push(WindowMessage::Mouse(MessageType::kSize, w, h));
                break;
            }
            // The position is SDL's screen position, not mapped to the frame.
            case SDL_WINDOWEVENT_MOVED: Push(WindowMessage::Mouse(MessageType::kMove, we.data1, we.data2)); break;
            case SDL_WINDOWEVENT_EXPOSED: Push(WindowMessage::Of(MessageType::kPaint)); break;
            case SDL_WINDOWEVENT_ENTER:
            case SDL_WINDOWEVENT_LEAVE: {
                WindowMessage m = WindowMessage::Of(MessageType::kSetCursor);
                m.inClient = we.event == SDL_WINDOWEVENT_ENTER;
                Push(m);
                break;
            }
            default: break;
        }
    }

    // A scancode with no engine key gives no message.
    void TranslateKey(const SDL_KeyboardEvent& ke) {
        const uint8_t vk = VKeyFromScancode(static_cast<uint32_t>(ke.keysym.scancode));
        if (vk == 0) return;
        // As on Windows, keys typed with Alt (but not AltGr, which sets
        // Ctrl too) and F10 are system keys.
        const uint16_t mod = ke.keysym.mod;
        const bool sys = vk == 18 || vk == 121 || ((mod & KMOD_ALT) && !(mod & KMOD_CTRL));
        const bool down = ke.type == SDL_KEYDOWN;
        MessageType t = down ? (sys ? MessageType::kSysKeyDown : MessageType::kKeyDown)
                             : (sys ? MessageType::kSysKeyUp : MessageType::kKeyUp);
        // Repeat is marked only on key-down messages.
        Push(WindowMessage::Key(t, vk, down && ke.repeat != 0));
    }

    void Translate(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: Push(WindowMessage::Of(MessageType::kClose)); break;
            case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: TranslateKey(e.key); break;
            case SDL_TEXTINPUT: {
                WindowMessage m = WindowMessage::Of(MessageType::kText);
                static_assert(sizeof m.text == sizeof e.text.text);
                SDL_memcpy(m.text, e.text.text, sizeof m.text);
                // The forced terminator keeps m.text a C string even if SDL filled its buffer.
                m.text[sizeof m.text - 1] = '\0';
                Push(m);
                break;
            }
            case SDL_MOUSEMOTION: {
                int32_t x = e.motion.x, y = e.motion.y;
                // Without a window, SDL's window coordinates are passed on unmapped.
                if (window_) window_->ToLogical(e.motion.x, e.motion.y, &x, &y);
                Push(WindowMessage::Mouse(MessageType::kMouseMove, x, y));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int button = -1;
                if (e.button.button == SDL_BUTTON_LEFT) button = 0;
                if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
                if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
                // Other buttons get no message, and wheel events have no case at all.
                if (button < 0) break;
                const MessageType t = e.type == SDL_MOUSEBUTTONDOWN ? MessageType::kButtonDown : MessageType::kButtonUp;
                int32_t x = e.button.x, y = e.button.y;
                if (window_) window_->ToLogical(e.button.x, e.button.y, &x, &y);
                Push(WindowMessage::Mouse(t, x, y, static_cast<uint8_t>(button)));
                break;
            }
            default: break;
        }
    }

    // Messages made from SDL events and not yet handed out by PollMessage.
    std::deque<WindowMessage> pending_;
    // The latest created window. Every mouse event is mapped through its box, whatever window id
    // the event carries.
    SdlWindow* window_ = nullptr;
    SdlKeyboard keyboard_;
    SdlJoystick joystick_;
    bool triedVideo_ = false;
    bool videoUp_ = false;
};

SdlWindow::~SdlWindow() {
    owner_->WindowGone(this);
    SDL_DestroyWindow(window_);
}

uint32_t SdlKeyboard::BaseChar(uint8_t vkey) {
    const KeyTableEntry* k = KeyForVKey(vkey);
    // vkeys 96 to 111 give no base character, as do vkeys missing from the table.
    if (!k || (vkey >= 96 && vkey <= 111)) return 0;
    // Without video, the table's own character is used.
    if (!owner_->EnsureVideo()) return static_cast<unsigned char>(k->baseChar);
    const SDL_Keycode code = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(k->scancode));
    // SDL marks keys with no character value by setting SDLK_SCANCODE_MASK in the keycode; those
    // give 0 here.
    if (code <= 0 || (code & SDLK_SCANCODE_MASK)) return 0;
    return static_cast<uint32_t>(code);
}

std::string SdlKeyboard::KeyName(uint8_t vkey) {
    const KeyTableEntry* k = KeyForVKey(vkey);
    if (!k) return "";
    if (!owner_->EnsureVideo()) return k->name;
    const auto sc = static_cast<SDL_Scancode>(k->scancode);
    const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(sc));
    // When the layout's key has no name, the scancode's name is used instead.
    if (!name || !*name) name = SDL_GetScancodeName(sc);
    return name ? name : "";
}

}  // namespace

// SDL_strlcpy truncates to the buffer size minus one and always terminates.
bool SdlTextEventPush(const char* utf8) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return SDL_PushEvent(&e) == 1;
}

uint32_t SdlWindowDamageCount() { return g_windowDamage; }

// With required true, video is not started here; EnsureVideo runs on first use.
std::unique_ptr<VideoBackend> MakeSdlVideo(bool required) {
    auto v = std::make_unique<SdlVideo>();
    if (!required && !v->EnsureVideo()) return nullptr;
    return v;
}

}  // namespace platform
