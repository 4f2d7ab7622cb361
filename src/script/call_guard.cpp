// Guarded entry points. A method table entry holds a bare function pointer
// with no room for data, so each guard is a trampoline from a fixed pool:
// pool entry I calls the I-th original it was given, inside a try block.
// There is one pool per calling signature; the pools are sized with room
// for the engine's tables (about 1.7 times what they use today), and running out of one stops the engine at its
// start with a message naming the pool (a build fault, never a runtime
// condition).
#include "script/call_guard.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace script {

namespace {

template <class Sig, size_t N>
struct Pool;

template <class R, class... A, size_t N>
struct Pool<R (*)(A...), N> {
    using Fn = R (*)(A...);

    static inline Fn originals[N] = {};
    static inline size_t used = 0;

    template <size_t I>
    static R Call(A... a) {
        try {
            return originals[I](a...);
        } catch (const std::exception&) {
            ErrorFromCurrentException();
            if constexpr (std::is_pointer_v<R>) {
                return nullptr;
            } else {
                return R(-1);
            }
        }
    }

    template <size_t... I>
    static constexpr std::array<Fn, N> Make(std::index_sequence<I...>) {
        return {{&Call<I>...}};
    }
    static constexpr std::array<Fn, N> kTrampolines = Make(std::make_index_sequence<N>());

    static Fn Wrap(Fn f, const char* pool) {
        if (!f) return f;
        for (size_t i = 0; i < used; ++i) {
            if (originals[i] == f || kTrampolines[i] == f) return kTrampolines[i];
        }
        if (used == N) {
            std::fprintf(stderr, "brackenfold: the call guard pool %s is full (%zu entries)\n", pool, N);
            std::abort();
        }
        originals[used] = f;
        return kTrampolines[used++];
    }
};

using Plain = Pool<PyCFunction, 384>;  // METH_NOARGS, METH_O, METH_VARARGS; mp_subscript
// The fast conventions' function types (named here: the interpreter's own
// names for them are private before 3.13).
using FastFunction = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t);
using FastKeywordsFunction = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);

using Fast = Pool<FastFunction, 448>;
using Keywords = Pool<PyCFunctionWithKeywords, 32>;
using FastKeywords = Pool<FastKeywordsFunction, 16>;
using New = Pool<newfunc, 48>;
using Init = Pool<initproc, 48>;
using Unary = Pool<unaryfunc, 48>;  // tp_iter, tp_iternext
using Getter = Pool<getter, 96>;
using Setter = Pool<setter, 64>;

template <class To, class From>
To FnCast(From f) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

template <class P>
void* WrapSlot(void* f, const char* name) {
    return reinterpret_cast<void*>(P::Wrap(reinterpret_cast<typename P::Fn>(f), name));
}

void GuardEntry(PyMethodDef& m) {
    switch (m.ml_flags & (METH_VARARGS | METH_KEYWORDS | METH_NOARGS | METH_O | METH_FASTCALL | METH_METHOD)) {
    case METH_NOARGS:
    case METH_O:
    case METH_VARARGS:
        m.ml_meth = Plain::Wrap(m.ml_meth, "PyCFunction");
        return;
    case METH_FASTCALL:
        m.ml_meth = FnCast<PyCFunction>(Fast::Wrap(FnCast<FastFunction>(m.ml_meth), "fast"));
        return;
    case METH_VARARGS | METH_KEYWORDS:
        m.ml_meth = FnCast<PyCFunction>(Keywords::Wrap(FnCast<PyCFunctionWithKeywords>(m.ml_meth), "keywords"));
        return;
    case METH_FASTCALL | METH_KEYWORDS:
        m.ml_meth = FnCast<PyCFunction>(
            FastKeywords::Wrap(FnCast<FastKeywordsFunction>(m.ml_meth), "fast keywords"));
        return;
    default:
        std::fprintf(stderr, "brackenfold: no call guard for the convention of %s\n", m.ml_name);
        std::abort();
    }
}

void GuardGetSet(PyGetSetDef& g) {
    g.get = Getter::Wrap(g.get, "getter");
    g.set = Setter::Wrap(g.set, "setter");
}

const char* NameOf(const PyMethodDef& m) { return m.ml_name; }
const char* NameOf(const PyGetSetDef& g) { return g.name; }

// Guarded copies of the method and getset tables of type specs. The tables
// live in static storage and may be shared by several types or filled in
// at start-up, so the original is left alone and the slot points at a
// copy kept for the process (the types of every interpreter use it).
template <class T>
T* GuardedCopy(T* table, void (*guard)(T&)) {
    static std::map<const T*, std::unique_ptr<std::vector<T>>> copies;
    static std::set<const T*> made;
    if (!table || made.count(table)) return table;
    std::unique_ptr<std::vector<T>>& copy = copies[table];
    if (!copy) {
        copy = std::make_unique<std::vector<T>>();
        const T* e = table;
        for (; NameOf(*e); ++e) copy->push_back(*e);
        copy->push_back(*e);  // the null entry
        for (size_t i = 0; i + 1 < copy->size(); ++i) guard((*copy)[i]);
        made.insert(copy->data());
    }
    return copy->data();
}

}  // namespace

void ErrorFromCurrentException() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::length_error&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_Format(PyExc_SystemError, "engine error: %s", e.what());
    }
}

void GuardMethod(PyMethodDef& method) { GuardEntry(method); }

void GuardMethods(std::vector<PyMethodDef>& methods) {
    for (PyMethodDef& m : methods) {
        if (m.ml_name) GuardEntry(m);
    }
}

void GuardTypeSpec(PyType_Spec* spec) {
    for (PyType_Slot* s = spec->slots; s->slot; ++s) {
        switch (s->slot) {
        case Py_tp_methods:
            s->pfunc = GuardedCopy(static_cast<PyMethodDef*>(s->pfunc), GuardEntry);
            break;
        case Py_tp_getset:
            s->pfunc = GuardedCopy(static_cast<PyGetSetDef*>(s->pfunc), GuardGetSet);
            break;
        case Py_tp_new: s->pfunc = WrapSlot<New>(s->pfunc, "tp_new"); break;
        case Py_tp_init: s->pfunc = WrapSlot<Init>(s->pfunc, "tp_init"); break;
        case Py_tp_iter:
        case Py_tp_iternext: s->pfunc = WrapSlot<Unary>(s->pfunc, "tp_iter"); break;
        case Py_mp_subscript: s->pfunc = WrapSlot<Plain>(s->pfunc, "PyCFunction"); break;
        default: break;  // no allocation of ours behind them, or no way to report (dealloc)
        }
    }
}

}  // namespace script
