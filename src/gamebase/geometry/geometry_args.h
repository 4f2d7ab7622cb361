// Argument reading and result building for the fast-call geometry glue:
// the point, rectangle and vector tuples that script/fast_args.h does not
// read, with the same rule.
//
// Each argument kind reads the plain shapes that scripts pass every frame
// (exact ints, floats and tuples) directly. Anything else, and every
// wrong argument, goes through the interpreter's own parser with the
// function's format, so accepted values, conversions and error messages are
// exactly the interpreter's.
#pragma once

#include <tuple>
#include <utility>

#include "gamebase/geometry/geometry.h"
#include "script/fast_args.h"
#include "script/py.h"

namespace script::geo {

inline bool FastLong(PyObject* o, long& v) {
    if (!PyLong_CheckExact(o)) return false;
#if PY_VERSION_HEX < 0x030C0000
    // Ints of one digit (below 2^30 in size), read in place.
    const Py_ssize_t size = Py_SIZE(o);
    if (size == 0) {
        v = 0;
        return true;
    }
    if (size == 1 || size == -1) {
        v = size * static_cast<long>(reinterpret_cast<PyLongObject*>(o)->ob_digit[0]);
        return true;
    }
#endif
    int overflow = 0;
    v = PyLong_AsLongAndOverflow(o, &overflow);
    return overflow == 0 && !(v == -1 && PyErr_Occurred());
}

inline bool FastFloat(PyObject* o, float& v) {
    if (PyFloat_CheckExact(o)) {
        v = static_cast<float>(PyFloat_AS_DOUBLE(o));
        return true;
    }
    long l = 0;
    if (!FastLong(o, l)) return false;
    v = static_cast<float>(static_cast<double>(l));
    return true;
}

// A tuple of exactly n items, each read by `read`.
template <Py_ssize_t N, class T, class Read>
bool FastTuple(PyObject* o, T* out, Read read) {
    if (!PyTuple_CheckExact(o) || PyTuple_GET_SIZE(o) != N) return false;
    for (Py_ssize_t i = 0; i < N; ++i) {
        if (!read(PyTuple_GET_ITEM(o, i), out[i])) return false;
    }
    return true;
}

// ---- argument kinds: storage, fast read, and the pointers the format wants

struct PntArg {  // "(ll)"
    long v[2] = {0, 0};
    bool Fast(PyObject* o) { return FastTuple<2>(o, v, FastLong); }
    auto Ptrs() { return std::tuple{&v[0], &v[1]}; }
    gb::Pnt Get() const { return {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1])}; }
};

struct RectArg {  // "(llll)"
    long v[4] = {0, 0, 0, 0};
    bool Fast(PyObject* o) { return FastTuple<4>(o, v, FastLong); }
    auto Ptrs() { return std::tuple{&v[0], &v[1], &v[2], &v[3]}; }
    gb::Rect Get() const {
        return {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                static_cast<int32_t>(v[3])};
    }
};

struct VecArg {  // "(ff)"
    float v[2] = {0, 0};
    bool Fast(PyObject* o) { return FastTuple<2>(o, v, FastFloat); }
    auto Ptrs() { return std::tuple{&v[0], &v[1]}; }
    gb::Vec Get() const { return {v[0], v[1]}; }
};

struct FRectArg {  // "(ffff)"
    float v[4] = {0, 0, 0, 0};
    bool Fast(PyObject* o) { return FastTuple<4>(o, v, FastFloat); }
    auto Ptrs() { return std::tuple{&v[0], &v[1], &v[2], &v[3]}; }
    gb::FRect Get() const { return {v[0], v[1], v[2], v[3]}; }
};

struct LongArg {  // "l": kept as a signed 32-bit value
    long v = 0;
    bool Fast(PyObject* o) { return FastLong(o, v); }
    auto Ptrs() { return std::tuple{&v}; }
    int32_t Get() const { return static_cast<int32_t>(v); }
};

struct ULongArg {  // "k": any int, kept as an unsigned 32-bit value
    unsigned long v = 0;
    bool Fast(PyObject* o) {
        if (!PyLong_CheckExact(o)) return false;
        v = PyLong_AsUnsignedLongMask(o);
        return !(v == static_cast<unsigned long>(-1) && PyErr_Occurred());
    }
    auto Ptrs() { return std::tuple{&v}; }
    uint32_t Get() const { return static_cast<uint32_t>(v); }
};

struct FloatArg {  // "f"
    float v = 0;
    bool Fast(PyObject* o) { return FastFloat(o, v); }
    auto Ptrs() { return std::tuple{&v}; }
    float Get() const { return v; }
};

struct FlagArg {  // "b": the interpreter's range check is left to its parser
    unsigned char v = 0;
    bool Fast(PyObject* o) {
        if (o == Py_True || o == Py_False) {
            v = o == Py_True;
            return true;
        }
        long l = 0;
        if (!FastLong(o, l) || l < 0 || l > 255) return false;
        v = static_cast<unsigned char>(l);
        return true;
    }
    auto Ptrs() { return std::tuple{&v}; }
    bool Get() const { return v != 0; }
};

struct ObjArg {  // "O"
    PyObject* v = nullptr;
    bool Fast(PyObject* o) {
        v = o;
        return true;
    }
    auto Ptrs() { return std::tuple{&v}; }
    PyObject* Get() const { return v; }
};

// Reads `n` positional arguments into `a...`, of which the first
// `required` must be present. Kinds beyond `n` keep their defaults. On
// failure the interpreter's error is set.
template <class... A>
bool ParseMin(Py_ssize_t required, PyObject* const* args, Py_ssize_t n, const char* format, A&... a) {
    if (n >= required && n <= static_cast<Py_ssize_t>(sizeof...(A))) {
        Py_ssize_t i = 0;
        bool ok = ((i >= n || a.Fast(args[i]) ? (++i, true) : false) && ...);
        if (ok) return true;
        if (PyErr_Occurred()) PyErr_Clear();
    }
    return std::apply([&](auto*... p) { return ParseStack(args, n, format, p...); },
                      std::tuple_cat(a.Ptrs()...));
}

template <class... A>
bool Parse(PyObject* const* args, Py_ssize_t n, const char* format, A&... a) {
    return ParseMin(static_cast<Py_ssize_t>(sizeof...(A)), args, n, format, a...);
}

// ---- results

template <class... O>
PyObject* TupleOf(O... items) {
    PyObject* v[] = {items...};
    for (PyObject* o : v) {
        if (!o) {
            for (PyObject* x : v) Py_XDECREF(x);
            return nullptr;
        }
    }
    PyObject* t = PyTuple_New(sizeof...(O));
    if (!t) {
        for (PyObject* x : v) Py_DECREF(x);
        return nullptr;
    }
    for (Py_ssize_t i = 0; i < static_cast<Py_ssize_t>(sizeof...(O)); ++i) PyTuple_SET_ITEM(t, i, v[i]);
    return t;
}

inline PyObject* Int(int32_t v) { return PyLong_FromLong(v); }
inline PyObject* UInt(uint32_t v) { return PyLong_FromUnsignedLong(v); }
inline PyObject* Float(float v) { return PyFloat_FromDouble(v); }
inline PyObject* Bool(bool v) { return PyBool_FromLong(v); }
inline PyObject* Result(gb::Pnt p) { return TupleOf(Int(p.x), Int(p.y)); }
inline PyObject* Result(gb::Rect r) { return TupleOf(Int(r.left), Int(r.top), Int(r.right), Int(r.bottom)); }
inline PyObject* Result(gb::Vec v) { return TupleOf(Float(v.x), Float(v.y)); }
inline PyObject* Result(gb::FRect r) {
    return TupleOf(Float(r.left), Float(r.top), Float(r.right), Float(r.bottom));
}

}  // namespace script::geo
