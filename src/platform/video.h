// The video backend: the desktop, the main window and its messages, the
// frame clock, the keyboard layout and the joystick. Two implementations:
// SDL2 (a real window) and headless (a virtual window driven by tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window_message.h"

namespace platform {

class KeyboardLayout;
class JoystickDevice;

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
};

struct WindowDesc {
    std::string title;      // Latin-1 text
    std::string className;  // names the window to the desktop
    // Client area on the screen. In full screen it is the whole desktop and
    // the logical frame is shown scaled to fit with its aspect kept.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool fullScreen = false;
    bool openGL = false;           // the display device renders through OpenGL
    int32_t logicalWidth = 800;    // size of the engine's frame
    int32_t logicalHeight = 600;
};

// What a window reports about itself (tests and diagnostics).
struct WindowInfo {
    std::string title;
    int32_t x = 0, y = 0, width = 0, height = 0;  // client area on the screen
    bool visible = false;
    bool minimized = false;
    bool fullScreen = false;
    bool focused = false;
    bool captured = false;
    bool confined = false;
    bool cursorHidden = false;
    int32_t raiseCount = 0;  // times the window was brought to the front
};

// Where the logical frame lies inside a window of the given size: scaled
// to fit, aspect kept, centred.
struct Letterbox {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
Letterbox FitLetterbox(int32_t windowW, int32_t windowH, int32_t logicalW, int32_t logicalH);

// How the frame fills a window larger or smaller than itself: scaled to fit
// with its aspect kept (bars where it leaves room), or by the largest whole
// factor that fits (pixel art stays sharp; a window smaller than the frame
// falls back to fitting).
enum class FrameScale { kFit = 0, kInteger = 1 };
void FrameScaleSet(FrameScale mode);
FrameScale FrameScaleGet();
// The frame's place in a window (or drawable) of the given pixel size under
// the current scale mode.
Letterbox FrameLetterbox(int32_t windowW, int32_t windowH, int32_t logicalW, int32_t logicalH);

class Window {
public:
    virtual ~Window() = default;
    virtual void Show(bool visible) = 0;
    virtual void Minimize() = 0;
    // Restores a minimized window and makes it the active one.
    virtual void RestoreAndActivate() = 0;
    // Brings the window to the front.
    virtual void Raise() = 0;
    // Pointer position in the window's logical client coordinates.
    virtual bool CursorPosition(int32_t* x, int32_t* y) = 0;
    // Moves the pointer to a logical client point.
    virtual void WarpCursor(int32_t x, int32_t y) = 0;
    virtual void SetCursorHidden(bool hidden) = 0;
    // Keeps mouse messages coming while a button is held outside the window.
    virtual void SetCapture(bool on) = 0;
    // Confines the pointer to the client area.
    virtual void SetConfine(bool on) = 0;
    // Switches between a desktop-sized full-screen window showing the
    // scaled frame and a centred window of the frame's size.
    virtual void SetFullScreen(bool on) = 0;
    virtual WindowInfo Info() const = 0;
    // The backend's own window object (SDL_Window* for SDL2), or null.
    virtual void* NativeHandle() = 0;
};

// The source of the frame clock: milliseconds as a wrapping 32-bit value.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t TimeMs() = 0;
};

class VideoBackend : public TickSource {
public:
    virtual const char* Name() const = 0;
    // The primary screen's current mode; false when it cannot be read.
    virtual bool DesktopMode(DisplayMode* mode) = 0;
    // Null (and a reason on stderr) when the window cannot be made.
    virtual std::unique_ptr<Window> CreateWindow(const WindowDesc& desc) = 0;
    // Takes the next message without waiting.
    virtual bool PollMessage(WindowMessage* msg) = 0;
    // Waits up to `timeoutMs` for a message; true when one may be queued.
    // Backends where nothing can arrive while the engine waits return true
    // at once.
    virtual bool WaitMessage(int timeoutMs) = 0;
    // Drops every queued message (the window they belonged to is gone).
    virtual void DiscardMessages() = 0;
    // Gives the rest of the time slice to other threads.
    virtual void Yield() = 0;
    virtual bool MousePresent() = 0;
    virtual KeyboardLayout& Keyboard() = 0;
    virtual JoystickDevice& Joystick() = 0;
    // Text input on or off: while on, typed text (dead keys, compose, input
    // methods) arrives as kText messages. Off by default.
    virtual void TextInputSet(bool on) { (void)on; }
};

// The process's backend, chosen on first use from BRACKENFOLD_VIDEO
// ("sdl" or "headless"); without the variable, headless when there is no
// display (said on stderr).
VideoBackend& Video();

// True when Video() is (or will be) the headless backend.
bool VideoIsHeadless();

// The class name windows give the desktop (X11 WM_CLASS, Wayland app id),
// for windows of a video system started after the call; a name the user
// set through SDL's variables stays.
void WindowClassHint(const std::string& name);

// Whether frames shown on a display wait for its refresh: true unless
// BRACKENFOLD_VSYNC=0 asks for the unlimited loop (benchmarks).
bool VsyncWanted();

}  // namespace platform
