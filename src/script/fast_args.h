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
// worked out when the program is compiled. Any code of the interpreter's
// tuple formats may appear; a format made only of the codes b, i, k, l, f,
// O and O! is also read inline (the others always go to the full parser).
class ArgFormat {
public:
    consteval ArgFormat(const char* text) : text_(text) {
        bool optional = false;
        int depth = 0;
        for (const char* p = text; *p && *p != ':' && *p != ';'; ++p) {
            const char c = *p;
            if (c == '|') {
                optional = true;
                continue;
            }
            if (c == '$') continue;
            if (c == '(' || c == ')') {
                if (c == '(' && depth++ == 0) Count(optional);
                if (c == ')') --depth;
                inline_ = false;
                continue;
            }
            if (depth == 0) Count(optional);
            ++slots_;
            if (c == 'e') {  // "es", "et": an encoding before the buffer
                ++p;
                ++slots_;
                inline_ = false;
            }
            if (p[1] == '!' || p[1] == '&' || p[1] == '#') {
                ++p;
                ++slots_;
                if (!(c == 'O' && *p == '!')) inline_ = false;
            } else if (p[1] == '*') {
                ++p;
                inline_ = false;
            } else if (c != 'b' && c != 'i' && c != 'k' && c != 'l' && c != 'f' && c != 'O') {
                inline_ = false;
            }
            if (depth > 0) inline_ = false;
            if (*p == 0) throw "format ends inside a code";
        }
        if (depth != 0) throw "unbalanced parentheses";
    }
    const char* Text() const { return text_; }
    // Positional arguments: the fewest and the most a call may pass.
    Py_ssize_t Required() const { return required_; }
    Py_ssize_t Most() const { return most_; }
    // Pointers the format stores through (O! and O& take two, # one more).
    Py_ssize_t Slots() const { return slots_; }
    // Whether exact ints and floats in range may be read inline.
    bool Inline() const { return inline_; }

private:
    constexpr void Count(bool optional) {
        ++most_;
        if (!optional) ++required_;
    }

    const char* text_;
    Py_ssize_t required_ = 0;
    Py_ssize_t most_ = 0;
    Py_ssize_t slots_ = 0;
    bool inline_ = true;
};

// Parses the `n` arguments of a fast call by `format` with the interpreter's
// tuple parser, so that every rule and message is the format's own: the
// arguments are put in a tuple and read by PyArg_ParseTuple. Returns false
// with the parser's exception set.
[[gnu::noinline]] inline PyObject* ArgsTuple(PyObject* const* args, Py_ssize_t n) {
    PyObject* tuple = PyTuple_New(n);
    if (!tuple) return nullptr;
    for (Py_ssize_t i = 0; i < n; ++i) PyTuple_SET_ITEM(tuple, i, Py_NewRef(args[i]));
    return tuple;
}

// Kept out of line and cold: the inline path of the callers stays small.
template <class... T>
[[gnu::noinline, gnu::cold]] bool ParseStack(PyObject* const* args, Py_ssize_t n, const char* format, T... out) {
    PyObject* tuple = ArgsTuple(args, n);
    if (!tuple) return false;
    // The items stay alive after the tuple goes: the caller holds them.
    const int ok = PyArg_ParseTuple(tuple, format, out...);
    Py_DECREF(tuple);
    return ok != 0;
}

// A call with keyword arguments to a function that takes none: false with
// TypeError set.
inline bool NoKeywords(const char* name, PyObject* kwargs) {
    if (!kwargs || (PyDict_Check(kwargs) && PyDict_GET_SIZE(kwargs) == 0)) return true;
    if (!PyDict_Check(kwargs)) {
        PyErr_BadInternalCall();
        return false;
    }
    PyErr_Format(PyExc_TypeError, "%.200s() takes no keyword arguments", name);
    return false;
}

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

// "O": any object, borrowed.
inline bool One(PyObject* o, PyObject** out) {
    *out = o;
    return true;
}

// Any other kind of pointer belongs to a code that is never read inline.
template <class T>
inline bool One(PyObject*, T*) {
    return false;
}

inline bool Each(PyObject* const*, Py_ssize_t, Py_ssize_t) { return true; }
template <class... R>
inline bool Each(PyObject* const* args, Py_ssize_t n, Py_ssize_t i, PyTypeObject* type, PyObject** out,
                 R*... rest);

template <class T, class... R>
inline bool Each(PyObject* const* args, Py_ssize_t n, Py_ssize_t i, T* first, R*... rest) {
    if (i >= n) return true;
    return One(args[i], first) && Each(args, n, i + 1, rest...);
}

// "O!": an object of the type or a subtype.
template <class... R>
inline bool Each(PyObject* const* args, Py_ssize_t n, Py_ssize_t i, PyTypeObject* type, PyObject** out,
                 R*... rest) {
    if (i >= n) return true;
    if (!PyObject_TypeCheck(args[i], type)) return false;
    *out = args[i];
    return Each(args, n, i + 1, rest...);
}

}  // namespace fast_args

// Parses `n` arguments into `out...` (the pointers the format's codes
// store through, as for PyArg_ParseTuple). Returns false with the parser's
// exception set.
template <class... T>
inline bool ParseArgs(PyObject* const* args, Py_ssize_t n, ArgFormat format, T*... out) {
    assert(format.Slots() == Py_ssize_t(sizeof...(T)));
    if (format.Inline() && n >= format.Required() && n <= format.Most() && fast_args::Each(args, n, 0, out...)) {
        return true;
    }
    return ParseStack(args, n, format.Text(), out...);
}

// The same for the argument tuple of a function with the tuple calling
// convention (METH_VARARGS).
template <class... T>
inline bool ParseArgs(PyObject* args, ArgFormat format, T*... out) {
    assert(format.Slots() == Py_ssize_t(sizeof...(T)));
    if (format.Inline() && PyTuple_CheckExact(args)) {
        const Py_ssize_t n = PyTuple_GET_SIZE(args);
        PyObject* const* items = &PyTuple_GET_ITEM(args, 0);
        if (n >= format.Required() && n <= format.Most() && fast_args::Each(items, n, 0, out...)) return true;
    }
    return PyArg_ParseTuple(args, format.Text(), out...) != 0;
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
using FastFunction = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t);
inline PyCFunction FastFunc(FastFunction f) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

}  // namespace script
