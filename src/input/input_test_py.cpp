// BfTest functions that plug in, press, move and pull out virtual gamepads
// (SDL's virtual joysticks, which its game-controller layer takes for real
// pads), with either video backend; and typed text on the headless one.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/headless/headless_video.h"
#include "platform/pad_device.h"
#include "platform/sdl/sdl_video.h"
#include "script/fast_args.h"
#include "script/test_parts.h"

namespace script {

namespace {

// Turns a wrapper's success flag into Python's result: None on success, otherwise a ValueError
// naming the call in `what` and a nullptr return, which tells Python an exception is set.
PyObject* Done(bool ok, const char* what) {
    if (!ok) {
        PyErr_Format(PyExc_ValueError, "%s failed (no such virtual pad, button or axis)", what);
        return nullptr;
    }
    Py_RETURN_NONE;
}

// Attach reports failure as a negative number with its reason in `err`; a nonnegative result is
// the test number that the other Pad calls here take.
PyObject* PadAttach(PyObject*, PyObject*) {
    std::string err;
    const int pad = platform::PadTest().Attach(&err);
    if (pad < 0) {
        PyErr_Format(PyExc_RuntimeError, "virtual pad not attached: %s", err.c_str());
        return nullptr;
    }
    return PyLong_FromLong(pad);
}

PyObject* PadButtonSet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    int pad = 0, button = 0, down = 0;
    if (!ParseArgs(a, n, "iii:PadButtonSet", &pad, &button, &down)) return nullptr;
    // Any nonzero `down` counts as pressed, so True, 1 or 7 press and False or 0 release.
    return Done(platform::PadTest().ButtonSet(pad, button, down != 0), "PadButtonSet");
}

PyObject* PadAxisSet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    int pad = 0, axis = 0;
    float value = 0;
    if (!ParseArgs(a, n, "iif:PadAxisSet", &pad, &axis, &value)) return nullptr;
    // Values beyond the range are clamped first, so 3.0 acts as 1.0 and -2.0 as -1.0.
    const float clamped = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
    // The raw range is the signed 16-bit one: -1.0 maps to -32768, every other value to the
    // nearest whole value × 32767, so 1.0 gives 32767, 0.5 gives lround(16383.5) = 16384 and -0.5
    // gives -16384.
    const int raw = clamped <= -1.0f ? -32768 : static_cast<int>(std::lround(clamped * 32767.0f));
    return Done(platform::PadTest().AxisSet(pad, axis, static_cast<int16_t>(raw)), "PadAxisSet");
}

PyObject* PadDetach(PyObject*, PyObject* const* a, Py_ssize_t n) {
    int pad = 0;
    if (!ParseArgs(a, n, "i:PadDetach", &pad)) return nullptr;
    return Done(platform::PadTest().Detach(pad), "PadDetach");
}

PyObject* PadRumbleGet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    int pad = 0;
    if (!ParseArgs(a, n, "i:PadRumbleGet", &pad)) return nullptr;
    uint16_t low = 0, high = 0;
    if (!platform::PadTest().RumbleGet(pad, &low, &high)) return Done(false, "PadRumbleGet");
    // Raw motor strengths 0 .. 65535 come back as fractions: 65535 reads 1.0, 32768 about 0.50001.
    return Py_BuildValue("(dd)", low / 65535.0, high / 65535.0);
}

// Posts the text as the platform would: in pieces of whole characters that
// fit one text message.
PyObject* TextType(PyObject*, PyObject* arg) {
    Py_ssize_t size = 0;
    // Only a str is taken; PyUnicode_AsUTF8AndSize can itself fail and set an error, so the
    // TypeError below is set only when no error is pending.
    const char* utf8 = PyUnicode_Check(arg) ? PyUnicode_AsUTF8AndSize(arg, &size) : nullptr;
    if (!utf8) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "TextType needs a str");
        return nullptr;
    }
    // Without a headless control the text goes to SDL instead.
    platform::HeadlessControl* c = platform::Headless();
    std::string_view rest(utf8, static_cast<size_t>(size));
    while (!rest.empty()) {
        platform::WindowMessage m = platform::WindowMessage::Of(platform::MessageType::kText);
        // Each piece takes at most one byte less than the message's text field; the loop below
        // then moves the cut back while it sits on a UTF-8 continuation byte (10xxxxxx), so a
        // piece never ends inside a character: a cut on the second byte of a three-byte character
        // moves back one byte, to that character's first byte.
        size_t n = std::min(rest.size(), sizeof m.text - 1);
        while (n < rest.size() && n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) --n;
        rest.copy(m.text, n);
        rest.remove_prefix(n);
        if (c) {
            c->Post(m);
        } else if (!platform::SdlTextEventPush(m.text)) {
            PyErr_SetString(PyExc_RuntimeError, "no video backend takes text");
            return nullptr;
        }
    }
    Py_RETURN_NONE;
}

}  // namespace

// The all-null entry ends the table; METH_NOARGS and METH_O entries use the plain two-argument
// signature, METH_FASTCALL ones go through FastFunc.
const PyMethodDef kTestPadMethods[] = {
    {"PadAttach", PadAttach, METH_NOARGS,
     "PadAttach() -> int\n"
     "Plugs in a virtual gamepad with every standard button and axis; returns its "
     "test number for the calls below (not its App pad number). The engine sees it "
     "at its next frame."},
    {"PadButtonSet", FastFunc(PadButtonSet), METH_FASTCALL,
     "PadButtonSet(pad, button, down)\n"
     "Presses (down true) or releases a button (App.PadButton*) of virtual pad `pad`.\n"
     "Arguments:\n"
     "  pad (int): the virtual pad's number.\n"
     "  button (int): the button, App.PadButton*.\n"
     "  down (int): True (or 1) presses it, False releases it."},
    {"PadAxisSet", FastFunc(PadAxisSet), METH_FASTCALL,
     "PadAxisSet(pad, axis, value)\n"
     "Moves an axis (App.PadAxis*) of virtual pad `pad` to value -1.0 .. 1.0 (the "
     "device's raw range; triggers read 0.0 .. 1.0 through the pad layer).\n"
     "Arguments:\n"
     "  pad (int): the virtual pad's number.\n"
     "  axis (int): the axis, App.PadAxis*.\n"
     "  value (float): the axis position, -1.0 .. 1.0."},
    {"PadDetach", FastFunc(PadDetach), METH_FASTCALL,
     "PadDetach(pad)\n"
     "Pulls out virtual pad `pad`.\n"
     "Arguments:\n"
     "  pad (int): the virtual pad's number."},
    {"PadRumbleGet", FastFunc(PadRumbleGet), METH_FASTCALL,
     "PadRumbleGet(pad) -> (low, high)\n"
     "The motor strengths 0.0 .. 1.0 last asked of virtual pad `pad` (0, 0 once a "
     "rumble has run out).\n"
     "Arguments:\n"
     "  pad (int): the virtual pad's number."},
    {"TextType", TextType, METH_O,
     "TextType(text)\n"
     "Queues typed text as the platform's text input would deliver it (a message "
     "of the headless backend, an SDL text event with the SDL one); it reaches "
     "App.CtrlTextGet while text input is on.\n"
     "Arguments:\n"
     "  text (str): the text typed."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
