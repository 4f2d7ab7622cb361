// App functions and constants of the gamepads, and the pad event handler.
#include "input/gamepad.h"
#include "script/app_parts.h"
#include "script/fast_args.h"
#include "script/module_builder.h"

namespace script {

namespace {

// The handler given to PadHandlerSet; one reference, dropped at shutdown.
PyObject* g_padHandler = nullptr;

// Builds the ValueError for a bad index and returns nullptr so callers can return its result
// directly.
PyObject* IndError(const char* what, long index) {
    PyErr_Format(PyExc_ValueError, "%s ind \"%ld\" not valid", what, index);
    return nullptr;
}

// Pad numbers run from 0 to kPadSlots - 1; anything else is rejected before Slot is asked.
bool PadIndexOk(long pad) { return pad >= 0 && pad < input::kPadSlots; }

PyObject* PadNumbGet(PyObject*, PyObject*) { return PyLong_FromLong(input::ThePads().Numb()); }

PyObject* PadNameGet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    long pad = 0;
    if (!ParseArgs(a, n, "l:PadNameGet", &pad)) return nullptr;
    if (!PadIndexOk(pad)) return IndError("pad", pad);
    // Slot gives null for a number no pad holds, which reads as None.
    const input::PadSlot* s = input::ThePads().Slot(static_cast<int>(pad));
    if (!s) Py_RETURN_NONE;
    // Invalid UTF-8 in the name becomes U+FFFD instead of raising.
    return PyUnicode_DecodeUTF8(s->name.data(), static_cast<Py_ssize_t>(s->name.size()), "replace");
}

PyObject* PadButtonCheck(PyObject*, PyObject* const* a, Py_ssize_t n) {
    long pad = 0, button = 0;
    if (!ParseArgs(a, n, "ll:PadButtonCheck", &pad, &button)) return nullptr;
    if (!PadIndexOk(pad)) return IndError("pad", pad);
    // The button is range-checked before it serves as a shift count below.
    if (button < 0 || button >= platform::kPadButtonCount) return IndError("button", button);
    const input::PadSlot* s = input::ThePads().Slot(static_cast<int>(pad));
    // A free number reads False, not an error.
    return PyBool_FromLong(s && ((s->state.buttons >> button) & 1u));
}

PyObject* PadAxisGet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    long pad = 0, axis = 0;
    if (!ParseArgs(a, n, "ll:PadAxisGet", &pad, &axis)) return nullptr;
    if (!PadIndexOk(pad)) return IndError("pad", pad);
    if (axis < 0 || axis >= platform::kPadAxisCount) return IndError("axis", axis);
    const input::PadSlot* s = input::ThePads().Slot(static_cast<int>(pad));
    // A free number reads 0.0; otherwise PadAxisValue converts the raw axis value.
    return PyFloat_FromDouble(s ? input::PadAxisValue(s->state.axes[axis]) : 0.0);
}

uint16_t Strength(float f) {
    if (!(f > 0.0f)) return 0;
    return f >= 1.0f ? 65535 : static_cast<uint16_t>(f * 65535.0f + 0.5f);
}

PyObject* PadRumbleSet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    long pad = 0;
    float low = 0, high = 0;
    unsigned long ms = 0;
    if (!ParseArgs(a, n, "lffk:PadRumbleSet", &pad, &low, &high, &ms)) return nullptr;
    if (!PadIndexOk(pad)) return IndError("pad", pad);
    const input::PadSlot* s = input::ThePads().Slot(static_cast<int>(pad));
    // Durations wider than 32 bits are held at 0xFFFFFFFF ms, so 5000000000 becomes 4294967295.
    const uint32_t duration = ms > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
    // A free number gives False without asking the device; otherwise Rumble's result is returned.
    return PyBool_FromLong(s && platform::Pads().Rumble(s->id, Strength(low), Strength(high), duration));
}

// None clears the handler; any other non-callable is a TypeError and leaves the old handler in
// place.
PyObject* PadHandlerSet(PyObject*, PyObject* handler) {
    if (handler != Py_None && !PyCallable_Check(handler)) {
        PyErr_SetString(PyExc_TypeError, "pad handler must be callable or None");
        return nullptr;
    }
    // The new reference is stored before the old one is dropped, because dropping it can run
    // Python code, which then sees the new handler rather than a freed object.
    PyObject* old = g_padHandler;
    g_padHandler = handler == Py_None ? nullptr : Py_NewRef(handler);
    Py_XDECREF(old);
    Py_RETURN_NONE;
}

// PadButtonNumb and PadAxisNumb are counts, PadNumbMax the number of slots; the null-named entry
// ends the table.
const IntConstant kPadConstants[] = {
    {"PadButtonA", platform::kPadButtonA},
    {"PadButtonB", platform::kPadButtonB},
    {"PadButtonX", platform::kPadButtonX},
    {"PadButtonY", platform::kPadButtonY},
    {"PadButtonBack", platform::kPadButtonBack},
    {"PadButtonGuide", platform::kPadButtonGuide},
    {"PadButtonStart", platform::kPadButtonStart},
    {"PadButtonLeftStick", platform::kPadButtonLeftStick},
    {"PadButtonRightStick", platform::kPadButtonRightStick},
    {"PadButtonLeftShoulder", platform::kPadButtonLeftShoulder},
    {"PadButtonRightShoulder", platform::kPadButtonRightShoulder},
    {"PadButtonDpadUp", platform::kPadButtonDpadUp},
    {"PadButtonDpadDown", platform::kPadButtonDpadDown},
    {"PadButtonDpadLeft", platform::kPadButtonDpadLeft},
    {"PadButtonDpadRight", platform::kPadButtonDpadRight},
    {"PadButtonMisc1", platform::kPadButtonMisc1},
    {"PadButtonPaddle1", platform::kPadButtonPaddle1},
    {"PadButtonPaddle2", platform::kPadButtonPaddle2},
    {"PadButtonPaddle3", platform::kPadButtonPaddle3},
    {"PadButtonPaddle4", platform::kPadButtonPaddle4},
    {"PadButtonTouchpad", platform::kPadButtonTouchpad},
    {"PadButtonNumb", platform::kPadButtonCount},
    {"PadAxisLeftX", platform::kPadAxisLeftX},
    {"PadAxisLeftY", platform::kPadAxisLeftY},
    {"PadAxisRightX", platform::kPadAxisRightX},
    {"PadAxisRightY", platform::kPadAxisRightY},
    {"PadAxisTriggerLeft", platform::kPadAxisTriggerLeft},
    {"PadAxisTriggerRight", platform::kPadAxisTriggerRight},
    {"PadAxisNumb", platform::kPadAxisCount},
    {"PadEventAdded", input::kPadEventAdded},
    {"PadEventRemoved", input::kPadEventRemoved},
    {"PadEventButton", input::kPadEventButton},
    {"PadEventAxis", input::kPadEventAxis},
    {"PadNumbMax", input::kPadSlots},
    {nullptr, 0},
};

}  // namespace

// Returns the stored handler without a new reference, or nullptr when none is set; it stays valid
// only until PadHandlerSet or PadHandlerRelease drops it.
PyObject* PadHandler() { return g_padHandler; }

// Py_CLEAR nulls the variable before dropping the reference, so code run by the drop sees no
// handler.
void PadHandlerRelease() { Py_CLEAR(g_padHandler); }

// The all-null entry ends the table.
const PyMethodDef kAppPadMethods[] = {
    {"PadNumbGet", PadNumbGet, METH_NOARGS,
     "PadNumbGet() -> int\n"
     "One more than the highest gamepad number in use, 0 without pads. A pad keeps "
     "its number (0 to PadNumbMax - 1) while it stays connected; a new pad takes the "
     "lowest free number, so a number below this count may be free (PadNameGet gives "
     "None for it). Pads are read once a frame."},
    {"PadNameGet", FastFunc(PadNameGet), METH_FASTCALL,
     "PadNameGet(pad) -> str or None\n"
     "The product name of gamepad `pad`, or None when no pad has that number.\n"
     "Arguments:\n"
     "  pad (int): the gamepad's number, from 0."},
    {"PadButtonCheck", FastFunc(PadButtonCheck), METH_FASTCALL,
     "PadButtonCheck(pad, button) -> bool\n"
     "True while a button (PadButtonA .. PadButtonTouchpad, standard layout: A is the "
     "bottom face button) of gamepad `pad` is held; False for a free number.\n"
     "Arguments:\n"
     "  pad (int): the gamepad's number, from 0.\n"
     "  button (int): PadButtonA .. PadButtonTouchpad."},
    {"PadAxisGet", FastFunc(PadAxisGet), METH_FASTCALL,
     "PadAxisGet(pad, axis) -> float\n"
     "The position of an axis of gamepad `pad`: sticks (PadAxisLeftX .. PadAxisRightY) "
     "-1.0 to 1.0 with y growing downwards, triggers (PadAxisTriggerLeft, "
     "PadAxisTriggerRight) 0.0 to 1.0; 0.0 for a free number.\n"
     "Arguments:\n"
     "  pad (int): the gamepad's number, from 0.\n"
     "  axis (int): PadAxisLeftX .. PadAxisTriggerRight."},
    {"PadRumbleSet", FastFunc(PadRumbleSet), METH_FASTCALL,
     "PadRumbleSet(pad, low, high, ms) -> bool\n"
     "Rumbles gamepad `pad` for ms milliseconds with the low- and high-frequency "
     "motors at strengths 0.0 to 1.0 (0, 0 stops it); False when the pad has no "
     "rumble or no pad has that number.\n"
     "Arguments:\n"
     "  pad (int): the gamepad's number, from 0.\n"
     "  low, high (float): the strengths of the low- and high-frequency motors, 0.0-1.0.\n"
     "  ms (int): how long it rumbles, milliseconds."},
    {"PadHandlerSet", PadHandlerSet, METH_O,
     "PadHandlerSet(handler)\n"
     "Sets the gamepad event handler (None removes it). While a frame cycle runs it "
     "is called before the frame's update as handler(pad, event, index, value): "
     "PadEventAdded and PadEventRemoved when a pad connects or leaves (index and "
     "value 0), PadEventButton with the button and 1.0 or 0.0, PadEventAxis with the "
     "axis and its new position. Pads connected when the game starts are there "
     "without an event. The first pad also drives the joystick keys (d-pad or left "
     "stick as directions, A, B, X, Y as VKJoyBtn1 .. VKJoyBtn4).\n"
     "Arguments:\n"
     "  handler (Callable[..., Any] | None): called as handler(pad, event, index, value); None removes "
     "it."},
    {nullptr, nullptr, 0, nullptr},
};

// Returns what AddIntConstants returns for the table above.
bool AddAppPadConstants(PyObject* module) { return AddIntConstants(module, kPadConstants); }

}  // namespace script
