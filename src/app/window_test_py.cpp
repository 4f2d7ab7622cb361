// BfTest functions that act on the window, the frame clock, the desktop and
// the joystick, as the user and the system would.
#include "app/app_host.h"
#include "app/cycle.h"
#include "app/main_window.h"
#include "platform/headless/headless_video.h"
#include "script/fast_args.h"
#include "script/test_parts.h"
#include "script/text.h"

namespace script {

namespace {

using platform::MessageType;
using platform::WindowMessage;

// Every test function calls this before it acts. Under another video backend the call raises
// RuntimeError instead of quietly doing nothing.
platform::HeadlessControl* Control() {
    platform::HeadlessControl* c = platform::Headless();
    if (!c) PyErr_SetString(PyExc_RuntimeError, "headless video backend not active");
    return c;
}

// Queues one message on the headless window. Returns None, or null with RuntimeError set when the
// backend is missing.
PyObject* Post(const WindowMessage& m) {
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    c->Post(m);
    Py_RETURN_NONE;
}

// The close message reaches the window procedure like a real close request, so it ends a running
// frame cycle.
PyObject* Close(PyObject*, PyObject*) { return Post(WindowMessage::Of(MessageType::kClose)); }

PyObject* KeyDown(PyObject*, PyObject* args, PyObject* kw) {
    // The keyword list has to follow the order of the format's fields.
    static const char* kwlist[] = {"vkey", "repeat", "sys", nullptr};
    unsigned char vk = 0;
    int repeat = 0, sys = 0;
    // "b" reads the key code into an unsigned char, and each "p" reads any truthy object as 1. The
    // const_cast only meets the C API's char** parameter.
    if (!PyArg_ParseTupleAndKeywords(args, kw, "b|pp:KeyDown", const_cast<char**>(kwlist), &vk, &repeat, &sys)) {
        return nullptr;
    }
    // For example, KeyDown(VK_RETURN, sys=True) queues a non-repeated system key-down, which the
    // window procedure answers with the full-screen switch.
    return Post(WindowMessage::Key(sys ? MessageType::kSysKeyDown : MessageType::kKeyDown, vk, repeat != 0));
}

PyObject* KeyUp(PyObject*, PyObject* args, PyObject* kw) {
    static const char* kwlist[] = {"vkey", "sys", nullptr};
    unsigned char vk = 0;
    int sys = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kw, "b|p:KeyUp", const_cast<char**>(kwlist), &vk, &sys)) return nullptr;
    // A key-up has no repeat form.
    return Post(WindowMessage::Key(sys ? MessageType::kSysKeyUp : MessageType::kKeyUp, vk));
}

PyObject* MouseMove(PyObject*, PyObject* args) {
    int x = 0, y = 0;
    if (!ParseArgs(args, "ii:MouseMove", &x, &y)) return nullptr;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // Unlike PointerSet, this goes through the backend's pointer move, which also produces a move
    // message.
    c->MovePointer(x, y);
    Py_RETURN_NONE;
}

PyObject* PointerSet(PyObject*, PyObject* args) {
    int x = 0, y = 0;
    if (!ParseArgs(args, "ii:PointerSet", &x, &y)) return nullptr;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // SetPointer changes only where the pointer is, so a later MouseReread sees the new place
    // while no move event reaches the game.
    c->SetPointer(x, y);
    Py_RETURN_NONE;
}

PyObject* Defer(PyObject*, PyObject* args) {
    int on = 0;
    if (!ParseArgs(args, "p:Defer", &on)) return nullptr;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // Holding messages lets a test queue several of them and have the engine take them all at its
    // next wait.
    c->SetDeferring(on != 0);
    Py_RETURN_NONE;
}

PyObject* Waits(PyObject*, PyObject*) {
    platform::HeadlessControl* c = Control();
    // The count is returned as an unsigned 64-bit Python int.
    return c ? PyLong_FromUnsignedLongLong(c->Waits()) : nullptr;
}

PyObject* MouseButton(PyObject*, PyObject* args) {
    unsigned char button = 0;
    int down = 0;
    if (!ParseArgs(args, "bp:MouseButton", &button, &down)) return nullptr;
    // The message is built at 0, 0 because the window procedure uses the host's last mouse
    // position, not the message's; buttons above 2 pass here and are dropped there.
    return Post(WindowMessage::Mouse(down ? MessageType::kButtonDown : MessageType::kButtonUp, 0, 0, button));
}

PyObject* Focus(PyObject*, PyObject* args) {
    int focused = 0;
    if (!ParseArgs(args, "p:Focus", &focused)) return nullptr;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // The backend turns this into the activation or deactivation messages the window procedure
    // acts on.
    c->SetFocus(focused != 0);
    Py_RETURN_NONE;
}

PyObject* Minimize(PyObject*, PyObject*) {
    // The control check only requires the headless backend; the window is then asked directly, and
    // nothing happens when there is none.
    if (!Control()) return nullptr;
    if (platform::Window* w = app::MainWindow()) w->Minimize();
    Py_RETURN_NONE;
}

PyObject* Restore(PyObject*, PyObject*) {
    // Same check as Minimize: the call requires the headless backend and does nothing without a
    // window.
    if (!Control()) return nullptr;
    if (platform::Window* w = app::MainWindow()) w->RestoreAndActivate();
    Py_RETURN_NONE;
}

PyObject* Move(PyObject*, PyObject* args) {
    int x = 0, y = 0;
    if (!ParseArgs(args, "ii:Move", &x, &y)) return nullptr;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // The position is in desktop pixels, unlike the frame pixels that MouseMove and PointerSet
    // take.
    c->MoveWindow(x, y);
    Py_RETURN_NONE;
}

PyObject* Pending(PyObject*, PyObject*) {
    platform::HeadlessControl* c = Control();
    // The count is returned as a size_t Python int.
    return c ? PyLong_FromSize_t(c->Pending()) : nullptr;
}

PyObject* ClockGet(PyObject*, PyObject*) {
    platform::HeadlessControl* c = Control();
    // The clock is returned as an unsigned Python int.
    return c ? PyLong_FromUnsignedLong(c->Clock()) : nullptr;
}

PyObject* ClockSet(PyObject*, PyObject* args) {
    unsigned long ms = 0;
    if (!ParseArgs(args, "k:ClockSet", &ms)) return nullptr;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // The value is cut to 32 bits, so 2**32 + 5 sets the clock to 5.
    c->SetClock(static_cast<uint32_t>(ms));
    Py_RETURN_NONE;
}

PyObject* ClockAdvance(PyObject*, PyObject* args) {
    unsigned long ms = 0;
    if (!ParseArgs(args, "k:ClockAdvance", &ms)) return nullptr;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // The step is cut to 32 bits in the same way as ClockSet.
    c->AdvanceClock(static_cast<uint32_t>(ms));
    Py_RETURN_NONE;
}

PyObject* ClockAutoStep(PyObject*, PyObject* args) {
    unsigned long ms = 0;
    if (!ParseArgs(args, "k:ClockAutoStep", &ms)) return nullptr;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // Also cut to 32 bits; each loop pass then adds this step.
    c->SetAutoStep(static_cast<uint32_t>(ms));
    Py_RETURN_NONE;
}

PyObject* DesktopSet(PyObject*, PyObject* args) {
    platform::DisplayMode mode;
    int readable = 1;
    // The three numbers go straight into the mode's fields; readable defaults to 1.
    if (!ParseArgs(args, "iii|p:DesktopSet", &mode.width, &mode.height, &mode.bitsPerPixel, &readable)) {
        return nullptr;
    }
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // Applies to the next window made, not to one already open.
    c->SetDesktop(readable != 0, mode);
    Py_RETURN_NONE;
}

PyObject* MousePresentSet(PyObject*, PyObject* args) {
    int present = 0;
    if (!ParseArgs(args, "p:MousePresentSet", &present)) return nullptr;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // The flag is handed to the backend as a plain bool.
    c->SetMousePresent(present != 0);
    Py_RETURN_NONE;
}

// Attaches the virtual joystick with both axes running from `lo` to `hi`
// and opens it as host start-up does, with the device number of the
// settings.
PyObject* JoyAttach(PyObject*, PyObject* args) {
    platform::JoystickCaps caps;
    if (!ParseArgs(args, "ii:JoyAttach", &caps.xMin, &caps.xMax)) return nullptr;
    // Both axes get the same range, so JoyAttach(0, 100) makes x and y each run from 0 to 100.
    caps.yMin = caps.xMin;
    caps.yMax = caps.xMax;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // Attaching has to come before opening so that the open finds the device.
    c->JoyAttach(caps);
    app::AppHost& h = app::Host();
    // Opened with the joystick number from the settings, as host start-up does.
    input::JoystickOpen(&h.joystick, platform::Video().Joystick(), h.settings.joystickId);
    Py_RETURN_NONE;
}

PyObject* JoyDetach(PyObject*, PyObject*) {
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // Only the virtual device goes away; the host's joystick state is not closed here.
    c->JoyDetach();
    Py_RETURN_NONE;
}

PyObject* JoySet(PyObject*, PyObject* args) {
    platform::JoystickReading r;
    unsigned int buttons = 0;
    // Buttons are optional; leaving them out releases every button.
    if (!ParseArgs(args, "ii|I:JoySet", &r.x, &r.y, &buttons)) return nullptr;
    // Each bit stands for one button, so 5 holds buttons 0 and 2.
    r.buttons = buttons;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    c->JoySet(r);
    Py_RETURN_NONE;
}

PyObject* JoyFailQueries(PyObject*, PyObject* args) {
    int fail = 0;
    if (!ParseArgs(args, "p:JoyFailQueries", &fail)) return nullptr;
    platform::HeadlessControl* c = Control();
    if (!c) return nullptr;
    // While failing is on, every joystick query reports an error until the flag is turned off.
    c->JoyFailQueries(fail != 0);
    Py_RETURN_NONE;
}

// The main window's state as a dict, or None when there is no window.
PyObject* WindowInfo(PyObject*, PyObject*) {
    platform::Window* w = app::MainWindow();
    if (!w) Py_RETURN_NONE;
    const platform::WindowInfo i = w->Info();
    // The window title is held as Latin-1 bytes and converted to str here; PyRef drops this
    // reference when it goes out of scope.
    PyRef title(Latin1ToStr(i.title));
    // A failed conversion passes its Python error on.
    if (!title) return nullptr;
    // The format must match the argument list pair by pair: 13 keys, with "O" for objects and "i"
    // for ints. Py_BuildValue takes its own references to the title and the bool objects.
    return Py_BuildValue("{sOsisisisisOsOsOsOsOsOsOsi}", "title", title.get(), "x", i.x, "y", i.y, "width",
                         i.width, "height", i.height, "visible", i.visible ? Py_True : Py_False, "minimized",
                         i.minimized ? Py_True : Py_False, "fullScreen", i.fullScreen ? Py_True : Py_False,
                         "focused", i.focused ? Py_True : Py_False, "captured", i.captured ? Py_True : Py_False,
                         "confined", i.confined ? Py_True : Py_False, "cursorHidden",
                         i.cursorHidden ? Py_True : Py_False, "raiseCount", i.raiseCount);
}

// The name comes from whichever video backend is active.
PyObject* VideoName(PyObject*, PyObject*) { return PyUnicode_FromString(platform::Video().Name()); }

// The count covers every frame cycle of the process, not only the current one.
PyObject* FramesRun(PyObject*, PyObject*) { return PyLong_FromUnsignedLongLong(app::FramesRun()); }

}  // namespace

// Each entry maps a script name to its function; the all-null entry ends the table.
const PyMethodDef kTestWindowMethods[] = {
    {"Close", Close, METH_NOARGS,
     "Close()\nQueues a close request, as the window's close button does."},
    {"KeyDown", KwFunc(KeyDown), METH_VARARGS | METH_KEYWORDS,
     "KeyDown(vkey, repeat=False, sys=False)\nQueues a key-down message for virtual-key code vkey (repeat: an "
     "auto-repeat; sys: a system key).\n"
     "Arguments:\n"
     "  vkey (int): the virtual-key code, App.VK_*.\n"
     "  repeat (int): True (or 1) marks an auto-repeat.\n"
     "  sys (int): True (or 1) marks a system key (with Alt)."},
    {"KeyUp", KwFunc(KeyUp), METH_VARARGS | METH_KEYWORDS,
     "KeyUp(vkey, sys=False)\nQueues a key-up message for virtual-key code vkey.\n"
     "Arguments:\n"
     "  vkey (int): the virtual-key code, App.VK_*.\n"
     "  sys (int): True (or 1) marks a system key."},
    {"MouseMove", MouseMove, METH_VARARGS,
     "MouseMove(x, y)\nMoves the pointer to (x, y) frame pixels and queues a move message.\n"
     "Arguments:\n"
     "  x, y (int): the pointer's new position, frame pixels."},
    {"MouseButton", MouseButton, METH_VARARGS,
     "MouseButton(button, down)\nQueues a button message (0 left, 1 right, 2 middle; down True when pressed) "
     "at the pointer.\n"
     "Arguments:\n"
     "  button (int): 0 left, 1 right, 2 middle.\n"
     "  down (int): True (or 1) for pressed, False for released."},
    {"PointerSet", PointerSet, METH_VARARGS,
     "PointerSet(x, y)\nPuts the pointer at (x, y) frame pixels without a move message.\n"
     "Arguments:\n"
     "  x, y (int): the pointer's position, frame pixels."},
    {"Defer", Defer, METH_VARARGS,
     "Defer(flag)\nWhile on, queued messages are held until the engine next waits for one.\n"
     "Arguments:\n"
     "  flag (int): True (or 1) holds queued messages; False delivers them again."},
    {"Waits", Waits, METH_NOARGS,
     "Waits() -> int\nHow often the engine waited for a message so far."},
    {"Focus", Focus, METH_VARARGS,
     "Focus(flag)\nThe user activates (True) or deactivates (False) the window.\n"
     "Arguments:\n"
     "  flag (int): True (or 1) activates the window, False deactivates it."},
    {"Minimize", Minimize, METH_NOARGS,
     "Minimize()\nThe user minimizes the window."},
    {"Restore", Restore, METH_NOARGS,
     "Restore()\nThe user restores the minimized window."},
    {"Move", Move, METH_VARARGS,
     "Move(x, y)\nThe user moves the window to (x, y) desktop pixels.\n"
     "Arguments:\n"
     "  x, y (int): the window's new position, desktop pixels."},
    {"Pending", Pending, METH_NOARGS,
     "Pending() -> int\nThe messages queued and not yet taken."},
    {"ClockGet", ClockGet, METH_NOARGS,
     "ClockGet() -> int\nThe frame clock in milliseconds."},
    {"ClockSet", ClockSet, METH_VARARGS,
     "ClockSet(ms)\nTakes the frame clock over and sets it to ms milliseconds; from then on it moves only "
     "when told.\n"
     "Arguments:\n"
     "  ms (int): the frame clock's new time, milliseconds."},
    {"ClockAdvance", ClockAdvance, METH_VARARGS,
     "ClockAdvance(ms)\nTakes the frame clock over and moves it on by ms milliseconds.\n"
     "Arguments:\n"
     "  ms (int): how far the frame clock moves on, milliseconds."},
    {"ClockAutoStep", ClockAutoStep, METH_VARARGS,
     "ClockAutoStep(ms)\nTakes the frame clock over and adds ms milliseconds on every loop pass.\n"
     "Arguments:\n"
     "  ms (int): milliseconds added on every loop pass."},
    {"DesktopSet", DesktopSet, METH_VARARGS,
     "DesktopSet(w, h, bits, readable=True)\nThe desktop the next window sees: w x h pixels of bits colour "
     "depth; readable False makes it unreadable.\n"
     "Arguments:\n"
     "  w, h (int): the desktop's size, pixels.\n"
     "  bits (int): its colour depth in bits.\n"
     "  readable (int): False (or 0) makes the desktop unreadable."},
    {"MousePresentSet", MousePresentSet, METH_VARARGS,
     "MousePresentSet(flag)\nWhether the system reports a mouse.\n"
     "Arguments:\n"
     "  flag (int): True (or 1) when the system reports a mouse."},
    {"JoyAttach", JoyAttach, METH_VARARGS,
     "JoyAttach(lo, hi)\nAttaches a virtual joystick whose axes run lo..hi, opened as at start-up.\n"
     "Arguments:\n"
     "  lo, hi (int): the range of the joystick's axes."},
    {"JoyDetach", JoyDetach, METH_NOARGS,
     "JoyDetach()\nDetaches the virtual joystick."},
    {"JoySet", JoySet, METH_VARARGS,
     "JoySet(x, y, buttons=0)\nThe virtual joystick's axes (lo..hi) and buttons (a bit a button).\n"
     "Arguments:\n"
     "  x, y (int): the axes, lo..hi.\n"
     "  buttons (int): the buttons held, one bit a button."},
    {"JoyFailQueries", JoyFailQueries, METH_VARARGS,
     "JoyFailQueries(flag)\nWhile on, queries of the virtual joystick fail.\n"
     "Arguments:\n"
     "  flag (int): True (or 1) makes queries fail; False lets them work again."},
    {"WindowInfo", WindowInfo, METH_NOARGS,
     "WindowInfo() -> dict or None\nThe window's title, place, size and state, or None without a window."},
    {"VideoName", VideoName, METH_NOARGS,
     "VideoName() -> str\nThe video backend's name (headless or sdl)."},
    {"FramesRun", FramesRun, METH_NOARGS,
     "FramesRun() -> int\nThe frames the process has run so far."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
