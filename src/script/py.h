// The one place the interpreter's C interface is included from.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <marshal.h>

namespace script {

// Owning reference: drops its object when it goes out of scope.
class PyRef {
public:
    PyRef() = default;
    explicit PyRef(PyObject* o) : o_(o) {}
    ~PyRef() { Py_XDECREF(o_); }
    PyRef(const PyRef&) = delete;
    PyRef& operator=(const PyRef&) = delete;
    PyRef(PyRef&& r) noexcept : o_(r.o_) { r.o_ = nullptr; }
    PyRef& operator=(PyRef&& r) noexcept {
        if (this != &r) { Py_XDECREF(o_); o_ = r.o_; r.o_ = nullptr; }
        return *this;
    }
    PyObject* get() const { return o_; }
    PyObject* release() { PyObject* o = o_; o_ = nullptr; return o; }
    void reset(PyObject* o = nullptr) { Py_XDECREF(o_); o_ = o; }
    explicit operator bool() const { return o_ != nullptr; }

private:
    PyObject* o_ = nullptr;
};

// Method-table entry for a function taking keywords (METH_KEYWORDS).
inline PyCFunction KwFunc(PyCFunctionWithKeywords f) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

// Latin-1 text: game text crosses the boundary one byte per code point.
// Returns a new str, or null with an exception set.
inline PyObject* Latin1Str(const char* s, Py_ssize_t n) { return PyUnicode_DecodeLatin1(s, n, nullptr); }

}  // namespace script
