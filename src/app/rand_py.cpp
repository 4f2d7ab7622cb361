// App.RandType: the script face of the engine's random generator. A new
// object is seeded from the millisecond tick count, so two objects made
// within the same millisecond give the same sequence.
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/clock.h"
#include "script/app_parts.h"
#include "script/fast_args.h"
#include "script/module_builder.h"
#include "script/rand.h"

namespace script {

namespace {

// The generator lives inline after the object header. RandNew constructs it in place.
struct RandObject {
    PyObject_HEAD
    Rand rng;
};

// The cast holds only for instances of the type built from kRandSpec.
Rand& Rng(PyObject* self) { return reinterpret_cast<RandObject*>(self)->rng; }

// Seeding happens here rather than in __init__, so script subclasses whose
// own __init__ does not call the base one still get a seeded generator.
PyObject* RandNew(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    // tp_alloc hands back zeroed memory without running a constructor, so Rand is built here with
    // placement new, seeded from the millisecond tick count.
    new (&reinterpret_cast<RandObject*>(self)->rng) Rand(platform::TickMs());
    return self;
}

// Accepts and ignores any arguments.
int RandInit(PyObject*, PyObject*, PyObject*) { return 0; }

void RandDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

// Both bounds are parsed as C ints. How they are ordered is left to Rand::Range.
PyObject* RandRange(PyObject* self, PyObject* args) {
    int a = 0, b = 0;
    if (!ParseArgs(args, "ii:RandRange", &a, &b)) return nullptr;
    return PyLong_FromLong(Rng(self).Range(a, b));
}

PyObject* RandLim(PyObject* self, PyObject* args) {
    int n = 0;
    if (!ParseArgs(args, "i:RandLim", &n)) return nullptr;
    // The result of Lim goes back to the script as an unsigned long.
    return PyLong_FromUnsignedLong(Rng(self).Lim(n));
}

PyObject* RandFRange(PyObject* self, PyObject* args) {
    float a = 0, b = 0;
    if (!ParseArgs(args, "ff:RandFLim", &a, &b)) return nullptr;
    return PyFloat_FromDouble(Rng(self).FRange(a, b));
}

PyObject* RandFLim(PyObject* self, PyObject* args) {
    float x = 0;
    if (!ParseArgs(args, "f:RandFLim", &x)) return nullptr;
    return PyFloat_FromDouble(Rng(self).FLim(x));
}

PyObject* RandBool(PyObject* self, PyObject*) { return PyBool_FromLong(Rng(self).Bool()); }

PyObject* RandList(PyObject* self, PyObject* args) {
    PyObject* seq = nullptr;
    // "O" accepts any object; the branches below decide what is usable.
    if (!ParseArgs(args, "O:Rand list", &seq)) return nullptr;
    PyObject* item = nullptr;
    if (PyList_Check(seq)) {
        Py_ssize_t n = PyList_GET_SIZE(seq);
        // Empty sequences are rejected before Index is asked to pick one of n, because there is
        // nothing to pick for n = 0.
        if (n == 0) {
            PyErr_SetString(PyExc_ValueError, "empty list");
            return nullptr;
        }
        // PyList_GET_ITEM returns a borrowed reference, so the item needs its own reference before
        // it is returned.
        item = PyList_GET_ITEM(seq, static_cast<Py_ssize_t>(Rng(self).Index(static_cast<size_t>(n))));
    } else if (PyTuple_Check(seq)) {
        Py_ssize_t n = PyTuple_GET_SIZE(seq);
        if (n == 0) {
            PyErr_SetString(PyExc_ValueError, "empty tuple");
            return nullptr;
        }
        item = PyTuple_GET_ITEM(seq, static_cast<Py_ssize_t>(Rng(self).Index(static_cast<size_t>(n))));
    } else {
        // PyList_Check and PyTuple_Check accept subclasses too. Any other object, dict and str
        // included, ends here.
        PyErr_SetString(PyExc_ValueError, "obj are not coinainer");
        return nullptr;
    }
    // The borrowed item gets a new reference for the caller.
    return Py_NewRef(item);
}

PyObject* RandListSwap(PyObject* self, PyObject* args) {
    PyObject* list = nullptr;
    long long count = 0;
    // "O!" requires a list or a subclass of list. count is optional and stays 0 when omitted.
    if (!ParseArgs(args, "O!|L:ListSwap", &PyList_Type, &list, &count)) return nullptr;
    // A negative count would wrap to billions of swaps.
    if (count < 0 || count > UINT32_MAX) {
        PyErr_SetString(PyExc_ValueError, "swap count not valid");
        return nullptr;
    }
    // Swapping item pointers runs no script code, so the list cannot change
    // size underneath.
    PyObject** items = reinterpret_cast<PyListObject*>(list)->ob_item;
    // Shuffle receives the list length and the count and calls the lambda for each pair of indices
    // it swaps.
    Rng(self).Shuffle(static_cast<size_t>(PyList_GET_SIZE(list)), static_cast<uint32_t>(count),
                      [items](size_t i, size_t j) {
                          // Only pointers move, and each object still appears in the list exactly
                          // once, so no reference count changes.
                          PyObject* t = items[i];
                          items[i] = items[j];
                          items[j] = t;
                      });
    Py_RETURN_NONE;
}

PyObject* RandProb(PyObject* self, PyObject* args) {
    // scale defaults to Rand::kDrawCount. With the 32768 the docstring gives, p = 8192 is true
    // about a quarter of the time.
    unsigned long p = 0, scale = Rand::kDrawCount;
    if (!ParseArgs(args, "k|k:Prob", &p, &scale)) return nullptr;
    return PyBool_FromLong(Rng(self).Prob(static_cast<uint32_t>(p), static_cast<uint32_t>(scale)));
}

// Method table for RandType, closed by the null sentinel that Python requires.
PyMethodDef kRandMethods[] = {
    {"Range", RandRange, METH_VARARGS,
     "Range(a, b) -> int\n"
     "A random int from a up to but not including b (for a > b: from b + 1 to a); a "
     "when they are equal.\n"
     "Arguments:\n"
     "  a, b (int): the range's start (included) and end (excluded)."},
    {"Lim", RandLim, METH_VARARGS,
     "Lim(n) -> int\n"
     "A random int from 0 to n - 1.\n"
     "Arguments:\n"
     "  n (int): how many values may come, 1 or more."},
    {"FRange", RandFRange, METH_VARARGS,
     "FRange(a, b) -> float\n"
     "A random float from a towards b (b excluded).\n"
     "Arguments:\n"
     "  a, b (float): the range's start (included) and end (excluded)."},
    {"FLim", RandFLim, METH_VARARGS,
     "FLim(x) -> float\n"
     "A random float from 0 towards x (x excluded).\n"
     "Arguments:\n"
     "  x (float): the end of the range (excluded)."},
    {"Bool", RandBool, METH_NOARGS,
     "Bool() -> bool\n"
     "True or False, about evenly."},
    {"List", RandList, METH_VARARGS,
     "List(seq)\n"
     "A random item of a list or tuple; ValueError when it is empty.\n"
     "Arguments:\n"
     "  seq (list[Any] | tuple[Any, ...]): the items chosen from."},
    {"ListSwap", RandListSwap, METH_VARARGS,
     "ListSwap(lst, count=0)\n"
     "Shuffles the list in place by length x count random swaps (count 0: length x 2); "
     "ValueError for a negative count or one past 32 bits.\n"
     "Arguments:\n"
     "  lst (list[Any]): the list shuffled in place.\n"
     "  count (int): random swaps per item; 0 gives 2."},
    {"Prob", RandProb, METH_VARARGS,
     "Prob(p, scale=32768) -> bool\n"
     "True with the probability p / scale.\n"
     "Arguments:\n"
     "  p (int): the chances out of scale, 0 or more.\n"
     "  scale (int): the whole."},
    {nullptr, nullptr, 0, nullptr},
};

// Seeding happens in tp_new. tp_init only accepts the arguments so that RandType(...) with
// arguments does not raise.
PyType_Slot kRandSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(RandNew)},
    {Py_tp_init, reinterpret_cast<void*>(RandInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(RandDealloc)},
    {Py_tp_methods, kRandMethods},
    {Py_tp_doc, const_cast<char*>(
        "RandType(*args)\n"
        "A random-number generator (a 32-bit linear congruential generator seeded from "
        "the millisecond clock); arguments are ignored.\n"
     "Arguments:\n"
     "  *args (Any): ignored.")},
    {0, nullptr},
};

// The type is named RandType, has the size of RandObject and only the default flags.
PyType_Spec kRandSpec = {"RandType", sizeof(RandObject), 0, Py_TPFLAGS_DEFAULT, kRandSlots};

}  // namespace

// True when AddType produced the type and put it into the module.
bool AddAppRand(PyObject* module) { return AddType(module, &kRandSpec) != nullptr; }

}  // namespace script
