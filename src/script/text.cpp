/*
 * Turns script str or bytes into byte strings for game text, with Latin-1 as the mapping for str,
 * and wraps that in "O&" converters that return 1 on success and 0 with an exception set.
 */
#include "script/text.h"

namespace script {

bool Latin1FromObject(PyObject* o, std::string* out) {
    if (PyUnicode_Check(o)) {
        PyObject* b = PyUnicode_AsLatin1String(o);
        if (!b) return false;
        out->assign(PyBytes_AS_STRING(b), static_cast<size_t>(PyBytes_GET_SIZE(b)));
        Py_DECREF(b);
        return true;
    }
    if (PyBytes_Check(o)) {
        out->assign(PyBytes_AS_STRING(o), static_cast<size_t>(PyBytes_GET_SIZE(o)));
        return true;
    }
    PyErr_Format(PyExc_TypeError, "expected str or bytes, got %.200s", Py_TYPE(o)->tp_name);
    return false;
}

int Latin1Arg(PyObject* o, void* target) {
    return Latin1FromObject(o, static_cast<std::string*>(target)) ? 1 : 0;
}

int Latin1NameArg(PyObject* o, void* target) {
    std::string* s = static_cast<std::string*>(target);
    if (!Latin1FromObject(o, s)) return 0;
    // Both str and bytes can hold a NUL, which would cut the name short once it is used as a C
    // string.
    if (s->find('\0') != std::string::npos) {
        PyErr_SetString(PyExc_ValueError, "embedded null character");
        return 0;
    }
    return 1;
}

}  // namespace script
