/*
 * Lets a note be attached to the pending exception without disturbing it, and calls a script
 * callable with built arguments, printing what it raises unless the exception is an exit request.
 */
#include "script/interpreter.h"

#include <cstdarg>
#include <string>

namespace script {

void ErrorNoteAdd(const std::string& note) {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    if (!type) return;
    // Normalizing turns a lazily set exception into an instance that add_note can be called on; if
    // add_note itself fails, its error is cleared so the original exception is restored unchanged.
    PyErr_NormalizeException(&type, &value, &tb);
    if (value) {
        PyObject* r = PyObject_CallMethod(value, "add_note", "s", note.c_str());
        if (!r) PyErr_Clear();
        Py_XDECREF(r);
    }
    PyErr_Restore(type, value, tb);
}

bool ScriptCall(PyObject* callable, const char* format, ...) {
    if (!callable) return true;
    va_list va;
    va_start(va, format);
    PyObject* args = Py_VaBuildValue(format, va);
    va_end(va);
    // Py_VaBuildValue returns a bare value rather than a tuple for a one-item format such as "l",
    // and PyObject_Call needs a tuple.
    if (args && !PyTuple_Check(args)) {
        PyObject* t = PyTuple_Pack(1, args);
        Py_DECREF(args);
        args = t;
    }
    PyObject* result = args ? PyObject_Call(callable, args, nullptr) : nullptr;
    Py_XDECREF(args);
    if (!result) {
        if (ExitRequestPending()) return false;
        ReportScriptError();
        return true;
    }
    Py_DECREF(result);
    return true;
}

}  // namespace script
