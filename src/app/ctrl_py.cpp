// App functions that read the keyboard, the mouse and the joystick.
#include <string>

#include "app/app_host.h"
#include "app/main_window.h"
#include "input/gamepad.h"
#include "input/key_chars.h"
#include "input/vkeys.h"
#include "platform/video.h"
#include "script/app_parts.h"
#include "script/fast_args.h"
#include "script/text.h"

namespace script {

namespace {

// The number of binding slots a script may index in settings.ctrlKeys and settings.joyKeys:
// indices 0..5 pass, anything larger raises ValueError.
constexpr unsigned kCtrlSlots = 6;
// Mouse buttons are bits 0..2 of the host's mouseButtons.
constexpr unsigned kMouseButtons = 3;

// Sets a Python ValueError naming the bad index and returns null, so each caller returns its
// result directly to raise it; used for bindings, joystick keys and mouse buttons alike.
PyObject* KeyIndError(unsigned index) {
    PyErr_Format(PyExc_ValueError, "key ind \"%d\" not valid", static_cast<int>(index));
    return nullptr;
}

// Tests vk's bit in the host's key bitset; the check functions below and CtrlVKeyToChar's modifier
// state all read held keys through it.
bool KeyHeld(uint8_t vk) { return input::KeyBitTest(app::Host().keyBits, vk); }

// True when any bit of the host's key bitset is set.
PyObject* CtrlKeyCheckAny(PyObject*, PyObject*) {
    return PyBool_FromLong(input::KeyBitsAny(app::Host().keyBits));
}

// The slot index is checked against kCtrlSlots, then the bound code is tested; a stored code of
// 255 always reads false, whatever its bit holds.
PyObject* CtrlKeyCheck(PyObject*, PyObject* const* a, Py_ssize_t n) {
    unsigned char index = 0;
    if (!ParseArgs(a, n, "b:CtrlKeyCheck", &index)) return nullptr;
    if (index >= kCtrlSlots) return KeyIndError(index);
    const uint8_t vk = app::Host().settings.ctrlKeys[index];
    return PyBool_FromLong(vk != 255 && KeyHeld(vk));
}

// No range check beyond what the "b" format accepts: the code is tested directly in the key
// bitset.
PyObject* CtrlVKeyCheck(PyObject*, PyObject* const* a, Py_ssize_t n) {
    unsigned char vk = 0;
    if (!ParseArgs(a, n, "b:CtrlVKeyCheck", &vk)) return nullptr;
    return PyBool_FromLong(KeyHeld(vk));
}

// Only the first byte of the converted Latin-1 text is looked up, and an empty string looks up 0;
// the result is whatever CharToVKey gives on the current layout.
PyObject* CtrlCharToVKey(PyObject*, PyObject* args) {
    std::string text;
    if (!ParseArgs(args, "O&:CtrlCharToVKey", Latin1NameArg, &text)) return nullptr;
    const uint8_t ch = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
    return PyLong_FromLong(input::CharToVKey(platform::Video().Keyboard(), ch));
}

// The modifiers come from the same key bitset (VK_MENU stands for Alt) plus the layout's Caps Lock
// state, so the character follows the keys the script sees as held; a negative result from
// VKeyToChar becomes None.
PyObject* CtrlVKeyToChar(PyObject*, PyObject* const* a, Py_ssize_t n) {
    unsigned char vk = 0;
    if (!ParseArgs(a, n, "b:CtrlKeyToChar", &vk)) return nullptr;
    platform::KeyboardLayout& layout = platform::Video().Keyboard();
    input::KeyModifiers mods;
    mods.shift = KeyHeld(input::VK_SHIFT);
    mods.control = KeyHeld(input::VK_CONTROL);
    mods.alt = KeyHeld(input::VK_MENU);
    mods.capsLock = layout.CapsLockOn();
    const int ch = input::VKeyToChar(layout, vk, mods);
    if (ch < 0) Py_RETURN_NONE;
    return PyLong_FromLong(ch);
}

PyObject* CtrlVKeyNameGet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    unsigned char vk = 0;
    if (!ParseArgs(a, n, "b:CtrlVKeyNameGet", &vk)) return nullptr;
    // The layout's name is returned as a str through the Latin-1 conversion.
    return Latin1ToStr(input::VKeyName(platform::Video().Keyboard(), vk));
}

// Tests a raw joystick key: bit key of joystick.keyBits, after checking key is below kJoyKeyCount.
PyObject* CtrlJoyVKCheck(PyObject*, PyObject* const* a, Py_ssize_t n) {
    unsigned char key = 0;
    if (!ParseArgs(a, n, "b:CtrlJoyVKCheck", &key)) return nullptr;
    if (key >= input::kJoyKeyCount) return KeyIndError(key);
    return PyBool_FromLong((app::Host().joystick.keyBits >> key) & 1u);
}

// Two steps: the slot picks a joystick key from settings.joyKeys, and that key's bit is tested;
// e.g. joyKeys[2] = 5 reads bit 5 of keyBits. Only the script's slot index raises; a stored key at
// or above kJoyKeyCount just reads false.
PyObject* CtrlJoyKeyCheck(PyObject*, PyObject* const* a, Py_ssize_t n) {
    unsigned char index = 0;
    if (!ParseArgs(a, n, "b:CtrlJoyKeyCheck", &index)) return nullptr;
    if (index >= kCtrlSlots) return KeyIndError(index);
    const app::AppHost& h = app::Host();
    const uint8_t key = h.settings.joyKeys[index];
    return PyBool_FromLong(key < input::kJoyKeyCount && ((h.joystick.keyBits >> key) & 1u));
}

// The joystick opened at start, or a pad connected now (plugged in before
// or during the game): either one presses the joystick keys.
PyObject* CtrlJoyIsPresentCheck(PyObject*, PyObject*) {
    // Numb() above zero counts as present even when no joystick was opened at start.
    return PyBool_FromLong(app::Host().joystick.present || input::ThePads().Numb() > 0);
}

PyObject* CtrlMouseIsPresentCheck(PyObject*, PyObject*) {
    // The masked flag bit goes to PyBool_FromLong, so any nonzero value reads true.
    return PyBool_FromLong(app::Host().flags & app::kFlagMousePresent);
}

PyObject* CtrlMouseKeyCheck(PyObject*, PyObject* const* a, Py_ssize_t n) {
    unsigned char button = 0;
    if (!ParseArgs(a, n, "b:CtrlMouseKeyCheck", &button)) return nullptr;
    // Indices 0..2 pass; 3 and above raise ValueError before the bit is read.
    if (button >= kMouseButtons) return KeyIndError(button);
    return PyBool_FromLong((app::Host().mouseButtons >> button) & 1u);
}

PyObject* CtrlMouseGet(PyObject*, PyObject*) {
    // Both coordinates come from the host's stored position, widened to long for the "(ll)"
    // format.
    return Py_BuildValue("(ll)", static_cast<long>(app::Host().mouseX), static_cast<long>(app::Host().mouseY));
}

PyObject* CtrlMouseXGet(PyObject*, PyObject*) { return PyLong_FromLong(app::Host().mouseX); }
PyObject* CtrlMouseYGet(PyObject*, PyObject*) { return PyLong_FromLong(app::Host().mouseY); }

// The position is stored first, so the move message the pointer's move
// produces carries the stored position and calls no handler.
void MouseSet(long x, long y) {
    app::AppHost& h = app::Host();
    // Python longs are narrowed to int32_t here, and the warp uses the narrowed values.
    h.mouseX = static_cast<int32_t>(x);
    h.mouseY = static_cast<int32_t>(y);
    // Without a main window only the stored position changes.
    if (platform::Window* w = app::MainWindow()) w->WarpCursor(h.mouseX, h.mouseY);
}

PyObject* CtrlMouseSet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    long x = 0, y = 0;
    if (!ParseArgs(a, n, "ll:CtrlMouseSet", &x, &y)) return nullptr;
    MouseSet(x, y);
    Py_RETURN_NONE;
}

PyObject* CtrlMouseXSet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    long x = 0;
    if (!ParseArgs(a, n, "l:CtrlMouseSet", &x)) return nullptr;
    // Keeps the stored y and goes through MouseSet, so the stored-first order holds for a one-axis
    // move too.
    MouseSet(x, app::Host().mouseY);
    Py_RETURN_NONE;
}

PyObject* CtrlMouseYSet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    long y = 0;
    if (!ParseArgs(a, n, "l:CtrlMouseSet", &y)) return nullptr;
    // Keeps the stored x and goes through MouseSet, like CtrlMouseXSet.
    MouseSet(app::Host().mouseX, y);
    Py_RETURN_NONE;
}

}  // namespace

// METH_FASTCALL entries go through FastFunc, the others take no arguments or an args tuple; the
// table ends with the all-null entry Python requires.
const PyMethodDef kAppCtrlMethods[] = {
    {"CtrlKeyCheckAny", CtrlKeyCheckAny, METH_NOARGS,
     "CtrlKeyCheckAny() -> bool\n"
     "True while any key is held."},
    {"CtrlKeyCheck", FastFunc(CtrlKeyCheck), METH_FASTCALL,
     "CtrlKeyCheck(binding) -> bool\n"
     "True while the key bound to a game action is held (binding CtrlKeyLeft .. "
     "CtrlKeyFire2; the bindings come from the settings).\n"
     "Arguments:\n"
     "  binding (int): the game action, CtrlKeyLeft .. CtrlKeyFire2."},
    {"CtrlVKeyCheck", FastFunc(CtrlVKeyCheck), METH_FASTCALL,
     "CtrlVKeyCheck(vkey) -> bool\n"
     "True while the key with virtual-key code vkey (App.VK_*) is held.\n"
     "Arguments:\n"
     "  vkey (int): a virtual-key code, App.VK_*, 0-255."},
    {"CtrlCharToVKey", CtrlCharToVKey, METH_VARARGS,
     "CtrlCharToVKey(text) -> int\n"
     "The virtual-key code that types the first character of text on the current "
     "keyboard layout, 255 when none does.\n"
     "Arguments:\n"
     "  text (str): its first character is looked up."},
    {"CtrlVKeyToChar", FastFunc(CtrlVKeyToChar), METH_FASTCALL,
     "CtrlVKeyToChar(vkey) -> int or None\n"
     "The character code (Latin-1, an int: chr() makes it a str) the key with virtual-key code "
     "vkey types with the current shift state, e.g. 65 (App.VK_A) gives 97 ('a'); None when it "
     "types none or several.\n"
     "Arguments:\n"
     "  vkey (int): a virtual-key code, App.VK_*, 0-255."},
    {"CtrlVKeyNameGet", FastFunc(CtrlVKeyNameGet), METH_FASTCALL,
     "CtrlVKeyNameGet(vkey) -> str\n"
     "The keyboard layout's name of the key ('Left', 'Enter'), or the empty string.\n"
     "Arguments:\n"
     "  vkey (int): a virtual-key code, App.VK_*, 0-255."},
    {"CtrlJoyVKCheck", FastFunc(CtrlJoyVKCheck), METH_FASTCALL,
     "CtrlJoyVKCheck(joyKey) -> bool\n"
     "True while joystick key joyKey (VKJoyLeft .. VKJoyBtn4) is pressed.\n"
     "Arguments:\n"
     "  joyKey (int): the joystick key, VKJoyLeft .. VKJoyBtn4."},
    {"CtrlJoyKeyCheck", FastFunc(CtrlJoyKeyCheck), METH_FASTCALL,
     "CtrlJoyKeyCheck(binding) -> bool\n"
     "True while the joystick key bound to a game action is pressed (binding "
     "CtrlJoyLeft .. CtrlJoyFire2).\n"
     "Arguments:\n"
     "  binding (int): the game action, CtrlJoyLeft .. CtrlJoyFire2."},
    {"CtrlJoyIsPresentCheck", CtrlJoyIsPresentCheck, METH_NOARGS,
     "CtrlJoyIsPresentCheck() -> bool\n"
     "True when a joystick was opened at start or a gamepad is connected now "
     "(pads plugged in while the game runs count from the next frame)."},
    {"CtrlMouseIsPresentCheck", CtrlMouseIsPresentCheck, METH_NOARGS,
     "CtrlMouseIsPresentCheck() -> bool\n"
     "True when the system has a mouse."},
    {"CtrlMouseKeyCheck", FastFunc(CtrlMouseKeyCheck), METH_FASTCALL,
     "CtrlMouseKeyCheck(button) -> bool\n"
     "True while a mouse button is held (CtrlMouseLeft, CtrlMouseRight, CtrlMouseMid).\n"
     "Arguments:\n"
     "  button (int): CtrlMouseLeft, CtrlMouseRight or CtrlMouseMid."},
    {"CtrlMouseGet", CtrlMouseGet, METH_NOARGS,
     "CtrlMouseGet() -> (x, y)\n"
     "The pointer position in frame pixels."},
    {"CtrlMouseXGet", CtrlMouseXGet, METH_NOARGS,
     "CtrlMouseXGet() -> int\n"
     "The pointer's x in frame pixels."},
    {"CtrlMouseYGet", CtrlMouseYGet, METH_NOARGS,
     "CtrlMouseYGet() -> int\n"
     "The pointer's y in frame pixels."},
    {"CtrlMouseSet", FastFunc(CtrlMouseSet), METH_FASTCALL,
     "CtrlMouseSet(x, y)\n"
     "Moves the pointer to (x, y) in frame pixels; no move event follows.\n"
     "Arguments:\n"
     "  x, y (int): the pointer's new position, frame pixels."},
    {"CtrlMouseXSet", FastFunc(CtrlMouseXSet), METH_FASTCALL,
     "CtrlMouseXSet(x)\n"
     "Moves the pointer to x in frame pixels, keeping its y.\n"
     "Arguments:\n"
     "  x (int): the pointer's new x, frame pixels."},
    {"CtrlMouseYSet", FastFunc(CtrlMouseYSet), METH_FASTCALL,
     "CtrlMouseYSet(y)\n"
     "Moves the pointer to y in frame pixels, keeping its x.\n"
     "Arguments:\n"
     "  y (int): the pointer's new y, frame pixels."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
