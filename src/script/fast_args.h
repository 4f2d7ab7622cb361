// Argument parsing for the hot entry points (drawing, time and input
// queries), called with the fast calling convention (METH_FASTCALL).
//
// The arguments a game passes almost always are exact floats and ints in
// range; those are converted inline, with no format string walked and
// nothing allocated. Anything else (a wrong count, another type, an int
// subclass, an object with __index__ or __float__, a value out of range)
// goes through the interpreter's own parser with the same tuple format, so
// every accepted value, every rule and every message stays exactly as that
// format gives them.
#pragma once

#include <cassert>
#include <climits>
#include <string_view>

#include "script/py.h"

namespace script {

// A tuple format such as "ffff|llbk:RectOut", with its argument counts
// worked out when the program is compiled. Only the codes b, i, k, l, f
// and O& (a converter) may appear before the ':'.
class ArgFormat {
public:
    consteval ArgFormat(const char* text) : text_(text) {
        bool optional = false;
        for (const char* p = text; *p && *p != ':'; ++p) {
            if (*p == '|') {
                optional = true;
                continue;
            }
            if (*p == 'O' && p[1] == '&') {
                ++p;
            } else if (*p != 'b' && *p != 'i' && *p != 'k' && *p != 'l' && *p != 'f') {
                throw "unsupported format code";
            }
            ++most_;
            if (!optional) ++required_;
        }
    }
    const char* Text() const { return text_; }
    Py_ssize_t Required() const { return required_; }
    Py_ssize_t Most() const { return most_; }

private:
    const char* text_;
    Py_ssize_t required_ = 0;
    Py_ssize_t most_ = 0;
};

namespace fast_args {

// Each converter stores the value and returns true for an argument it can
// take inline; false (with no exception set) sends the whole call to the
// full parser.

// "f": an exact float, or an exact int that converts to a double.
inline bool One(PyObject* o, float* out) {
    if (PyFloat_CheckExact(o)) {
        *out = static_cast<float>(PyFloat_AS_DOUBLE(o));
        return true;
    }
    if (PyLong_CheckExact(o)) {
        const double d = PyLong_AsDouble(o);
        if (d == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return false;
        }
        *out = static_cast<float>(d);
        return true;
    }
    return false;
}

// An exact int that fits a C long.
inline bool Long(PyObject* o, long* out) {
    if (!PyLong_CheckExact(o)) return false;
    int overflow = 0;
    const long v = PyLong_AsLongAndOverflow(o, &overflow);
    if (overflow || (v == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        return false;
    }
    *out = v;
    return true;
}

// "l"
inline bool One(PyObject* o, long* out) { return Long(o, out); }

// "i": within a C int.
inline bool One(PyObject* o, int* out) {
    long v;
    if (!Long(o, &v) || v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<int>(v);
    return true;
}

// "b": 0 to 255.
inline bool One(PyObject* o, unsigned char* out) {
    long v;
    if (!Long(o, &v) || v < 0 || v > 255) return false;
    *out = static_cast<unsigned char>(v);
    return true;
}

// "k": any exact int, taken modulo 2^64 as the format does.
inline bool One(PyObject* o, unsigned long* out) {
    if (!PyLong_CheckExact(o)) return false;
    const unsigned long v = PyLong_AsUnsignedLongMask(o);
    if (v == static_cast<unsigned long>(-1) && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    *out = v;
    return true;
}

inline bool Each(PyObject* const*, Py_ssize_t, Py_ssize_t) { return true; }

template <class T, class... R>
inline bool Each(PyObject* const* args, Py_ssize_t n, Py_ssize_t i, T* first, R*... rest) {
    if (i >= n) return true;
    return One(args[i], first) && Each(args, n, i + 1, rest...);
}

}  // namespace fast_args

// Parses `n` arguments into `out...` (one pointer per format letter, of the
// type that letter stores). Returns false with the parser's exception set.
template <class... T>
inline bool ParseArgs(PyObject* const* args, Py_ssize_t n, ArgFormat format, T*... out) {
    assert(format.Most() == Py_ssize_t(sizeof...(T)));
    if (n >= format.Required() && n <= format.Most() && fast_args::Each(args, n, 0, out...)) return true;
    return _PyArg_ParseStack(args, n, format.Text(), out...) != 0;
}

// The 8-bit text of an exact str whose characters all lie in Latin-1, or of
// exact bytes, viewed in place; false for anything else (which the caller
// converts the full way, with its errors).
inline bool Latin1View(PyObject* o, std::string_view* out) {
    if (PyUnicode_CheckExact(o) && PyUnicode_IS_READY(o) && PyUnicode_KIND(o) == PyUnicode_1BYTE_KIND) {
        *out = std::string_view(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(o)),
                                static_cast<size_t>(PyUnicode_GET_LENGTH(o)));
        return true;
    }
    if (PyBytes_CheckExact(o)) {
        *out = std::string_view(PyBytes_AS_STRING(o), static_cast<size_t>(PyBytes_GET_SIZE(o)));
        return true;
    }
    return false;
}

// Method-table entry for a function with the fast calling convention
// (METH_FASTCALL).
inline PyCFunction FastFunc(_PyCFunctionFast f) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

}  // namespace script
