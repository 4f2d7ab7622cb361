// App functions of typed text.
#include "input/text_input.h"
#include "script/app_parts.h"

namespace script {

namespace {

// Starting and stopping only switch the gathering in input; key events are unaffected.
PyObject* CtrlTextStart(PyObject*, PyObject*) {
    input::TextInputStart();
    Py_RETURN_NONE;
}

PyObject* CtrlTextStop(PyObject*, PyObject*) {
    input::TextInputStop();
    Py_RETURN_NONE;
}

PyObject* CtrlTextGet(PyObject*, PyObject*) {
    // TextTake hands the gathered text over, so the next call sees only text typed later.
    const std::string text = input::TextTake();
    // With "replace", invalid UTF-8 becomes U+FFFD instead of raising an error.
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
}

}  // namespace

const PyMethodDef kAppCtrlTextMethods[] = {
    {"CtrlTextStart", CtrlTextStart, METH_NOARGS,
     "CtrlTextStart()\n"
     "Starts taking typed text (for a name entry): text the keyboard layout, dead "
     "keys, compose sequences and input methods make, in any script, gathers for "
     "CtrlTextGet. Key events and CtrlKey* checks go on as before."},
    {"CtrlTextStop", CtrlTextStop, METH_NOARGS,
     "CtrlTextStop()\n"
     "Stops taking typed text; text not yet read is dropped."},
    {"CtrlTextGet", CtrlTextGet, METH_NOARGS,
     "CtrlTextGet() -> str\n"
     "The text typed since the last call (an empty string when none), as a str of "
     "any characters; at most 4096 bytes of UTF-8 wait between two calls."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
