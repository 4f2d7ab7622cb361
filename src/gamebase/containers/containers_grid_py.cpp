// The grid types of the GameBase module: Array2DType, a fixed grid of
// object slots, and FlagArray, a fixed grid of bits.
#include <new>

#include "gamebase/containers/containers.h"
#include "gamebase/gamebase_parts.h"
#include "gamebase/geometry/geometry_args.h"
#include "script/fast_args.h"
#include "script/module_builder.h"

namespace script {

namespace {

using namespace geo;

struct Array2DObject {
    PyObject_HEAD
    gb::CGrid<PyObject*> grid;  // a null slot holds None
};

struct FlagArrayObject {
    PyObject_HEAD
    gb::CBitGrid bits;
};

PyObject* Raise(PyObject* kind, const char* message) {
    PyErr_SetString(kind, message);
    return nullptr;
}

PyObject* BadSizes() { return Raise(PyExc_ValueError, "not valid sizes"); }

// ---- Array2DType

gb::CGrid<PyObject*>& Grid(PyObject* self) { return reinterpret_cast<Array2DObject*>(self)->grid; }

// Grid() reinterprets self, so the grid must be built here: tp_alloc zero-fills the memory, and
// placement new constructs the CGrid in it so that ArrayDealloc's explicit destructor call has a
// live object to destroy. When tp_alloc fails, null is returned and no grid is built.
PyObject* ArrayNew(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (self) new (&Grid(self)) gb::CGrid<PyObject*>();
    return self;
}

// Empties the slots one at a time, reading the size anew each step: a
// release can run script code that replaces the storage.
void ArrayFlush(gb::CGrid<PyObject*>& grid) {
    for (size_t i = 0; i < grid.Slots().size(); ++i) {
        // The slot is nulled before its object is released, so script code run by the release
        // finds an empty slot and never a pointer to a freed object.
        PyObject* old = grid.Slots()[i];
        grid.Slots()[i] = nullptr;
        Py_XDECREF(old);
    }
}

// The references are swapped into a local vector first, so slots is already empty when a release
// runs script code that might read or refill it.
void ReleaseAll(std::vector<PyObject*>& slots) {
    std::vector<PyObject*> gone;
    gone.swap(slots);
    for (PyObject* o : gone) Py_XDECREF(o);
}

// Py_VISIT returns early when a visit fails and skips null slots. The type is visited because a
// heap type's instances hold a reference to it.
int ArrayTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    for (PyObject* o : Grid(self).Slots()) Py_VISIT(o);
    return 0;
}

// Breaks reference cycles for the garbage collector. The grid keeps its size, and every slot is
// left null, which reads back as None.
int ArrayClear(PyObject* self) {
    ArrayFlush(Grid(self));
    return 0;
}

// The order matters. The type is saved before tp_free because the instance's type reference is
// dropped last. The object is untracked so the collector cannot traverse it while it is being torn
// down. The storage is swapped out and released before the CGrid destructor runs.
void ArrayDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    std::vector<PyObject*> old;
    old.swap(Grid(self).Slots());
    ReleaseAll(old);
    Grid(self).~CGrid();
    type->tp_free(self);
    Py_DECREF(type);
}

// __init__ can run again on a live object. Each call gives a fresh sizeX by sizeY grid of null
// slots, and the previous objects are released only after the new storage is in place.
int ArrayInit(PyObject* self, PyObject* args, PyObject* kwargs) {
    long sizeX = 0, sizeY = 0;
    if (!NoKeywords("Array2D::__init__", kwargs)) return -1;
    if (!ParseArgs(args, "ll:Array2D::__init__", &sizeX, &sizeY)) return -1;
    // This guards the casts to uint32_t: for example, -1 or 2^32 raise ValueError, while zero
    // passes the check.
    if (sizeX < 0 || sizeY < 0 || sizeX > long{UINT32_MAX} || sizeY > long{UINT32_MAX}) {
        BadSizes();
        return -1;
    }
    std::vector<PyObject*> old;
    // On success, Reset hands the previous slot references back in old. On failure the caller gets
    // MemoryError and nothing is released here.
    if (!Grid(self).Reset(static_cast<uint32_t>(sizeX), static_cast<uint32_t>(sizeY), nullptr, old)) {
        PyErr_NoMemory();
        return -1;
    }
    ReleaseAll(old);
    return 0;
}

PyObject* NotValidGetInds() { return Raise(PyExc_ValueError, "not valid get inds"); }

// The default is returned only for indices outside the grid. An in-range slot that is null still
// reads as None, not as the default. For example, on a 3 by 2 grid, ObjGet(3, 0, 7) returns 7.
PyObject* ArrayObjGet(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    LongArg x, y;
    ObjArg fallback;
    if (!ParseMin(2, args, n, "ll|O:ObjGet", x, y, fallback)) return nullptr;
    // InRange is tested on the signed values before the casts to uint32_t below, so an index that
    // fails it is never cast.
    if (!Grid(self).InRange(x.v, y.v)) return fallback.v ? Py_NewRef(fallback.v) : NotValidGetInds();
    PyObject* o = Grid(self).At(static_cast<uint32_t>(x.v), static_cast<uint32_t>(y.v));
    return Py_NewRef(o ? o : Py_None);
}

// Storing None keeps Py_None itself in the slot rather than null. Both read back as None, and
// ObjRgnCalc counts neither.
PyObject* ArrayObjSet(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    LongArg x, y;
    ObjArg obj;
    if (!Parse(args, n, "llO:ObjSet", x, y, obj)) return nullptr;
    if (!Grid(self).InRange(x.v, y.v)) return NotValidGetInds();
    // The new reference is stored in the slot before the old object is released. Script code run
    // by that release therefore already sees the new object in the slot.
    PyObject*& slot = Grid(self).At(static_cast<uint32_t>(x.v), static_cast<uint32_t>(y.v));
    PyObject* old = slot;
    slot = Py_NewRef(obj.v);
    Py_XDECREF(old);
    Py_RETURN_NONE;
}

PyObject* ArrayFlushAll(PyObject* self, PyObject*) {
    ArrayFlush(Grid(self));
    Py_RETURN_NONE;
}

// Counts the slots holding an object other than None in a half-open region.
PyObject* ArrayObjRgnCalc(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    gb::CGrid<PyObject*>& g = Grid(self);
    ULongArg x0, y0, x1, y1;
    // x1 and y1 are preset to the grid's size before parsing, so leaving them out extends the
    // region to the last column and row.
    x1.v = g.SizeX();
    y1.v = g.SizeY();
    if (!ParseMin(0, args, n, "|kkkk:ObjRgnCalc", x0, y0, x1, y1)) return nullptr;
    // Only a non-empty region inside the grid is accepted, so an empty grid always raises here.
    // For example, on a 4 by 3 grid, ObjRgnCalc(1, 0) scans x 1..3 and y 0..2, which is 9 slots.
    if (!(x0.v < x1.v && x1.v <= g.SizeX() && y0.v < y1.v && y1.v <= g.SizeY())) {
        return Raise(PyExc_ValueError, "not valid ranges");
    }
    long count = 0;
    for (unsigned long y = y0.v; y < y1.v; ++y) {
        for (unsigned long x = x0.v; x < x1.v; ++x) {
            PyObject* o = g.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            // The bool adds 1 for each slot holding an object other than None.
            count += o && o != Py_None;
        }
    }
    return PyLong_FromLong(count);
}

PyObject* ArraySizeX(PyObject* self, void*) { return PyLong_FromUnsignedLong(Grid(self).SizeX()); }
PyObject* ArraySizeY(PyObject* self, void*) { return PyLong_FromUnsignedLong(Grid(self).SizeY()); }

PyMethodDef kArrayMethods[] = {
    {"ObjGet", FastFunc(ArrayObjGet), METH_FASTCALL,
     "ObjGet(x, y, default=...) -> obj\nThe object in slot (x, y); outside the grid default, or ValueError without one.\n"
     "Arguments:\n"
     "  x, y (int): the slot's column and row, from 0.\n"
     "  default (object): returned for a slot outside the grid; left out, that is a ValueError."},
    {"ObjSet", FastFunc(ArrayObjSet), METH_FASTCALL, "ObjSet(x, y, obj)\nStores obj in slot (x, y).\n"
     "Arguments:\n"
     "  x, y (int): the slot's column and row, from 0.\n"
     "  obj (object): the object stored; None empties the slot."},
    {"FlushAll", ArrayFlushAll, METH_NOARGS, "FlushAll()\nEvery slot back to None."},
    {"ObjRgnCalc", FastFunc(ArrayObjRgnCalc), METH_FASTCALL,
     "ObjRgnCalc(x0=0, y0=0, x1=ulSizeX, y1=ulSizeY) -> int\nNumber of slots other than None in x0 <= x < x1, "
     "y0 <= y < y1.\n"
     "Arguments:\n"
     "  x0, y0 (int): the region's first column and row.\n"
     "  x1, y1 (int): the column and row after the region (excluded)."},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef kArrayGetSet[] = {
    {"ulSizeX", ArraySizeX, nullptr, "ulSizeX -> int\nNumber of columns (read-only).", nullptr},
    {"ulSizeY", ArraySizeY, nullptr, "ulSizeY -> int\nNumber of rows (read-only).", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// A grid of object slots must join the cyclic garbage collector, hence the traverse and clear
// slots that match Py_TPFLAGS_HAVE_GC in kArraySpec.
PyType_Slot kArraySlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(ArrayNew)},
    {Py_tp_init, reinterpret_cast<void*>(ArrayInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ArrayDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(ArrayTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(ArrayClear)},
    {Py_tp_methods, kArrayMethods},
    {Py_tp_getset, kArrayGetSet},
    {Py_tp_doc, const_cast<char*>("Array2DType(sizeX, sizeY)\nA fixed grid of sizeX by sizeY object slots, all None "
                                  "at first.\n"
     "Arguments:\n"
     "  sizeX, sizeY (int): the number of columns and rows.")},
    {0, nullptr},
};

PyType_Spec kArraySpec = {"GameBase.Array2DType", sizeof(Array2DObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
                          kArraySlots};

// ---- FlagArray

gb::CBitGrid& Bits(PyObject* self) { return reinterpret_cast<FlagArrayObject*>(self)->bits; }

// Bits() reinterprets self, so placement new constructs the CBitGrid in the memory that tp_alloc
// zero-filled. FlagDealloc later destroys it explicitly.
PyObject* FlagNew(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (self) new (&Bits(self)) gb::CBitGrid();
    return self;
}

// No GC untracking is done because FlagArray holds bits only, never object references, and its
// spec has no Py_TPFLAGS_HAVE_GC.
void FlagDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    Bits(self).~CBitGrid();
    type->tp_free(self);
    Py_DECREF(type);
}

int FlagInit(PyObject* self, PyObject* args, PyObject* kwargs) {
    unsigned long sizeX = 0, sizeY = 0;
    if (!NoKeywords("__init__", kwargs)) return -1;
    if (!ParseArgs(args, "kk:__init__", &sizeX, &sizeY)) return -1;
    // This guards the casts to uint32_t: a size above UINT32_MAX raises ValueError instead of
    // being truncated.
    if (sizeX > UINT32_MAX || sizeY > UINT32_MAX) {
        BadSizes();
        return -1;
    }
    // When Reset fails, MemoryError is raised and __init__ reports failure.
    if (!Bits(self).Reset(static_cast<uint32_t>(sizeX), static_cast<uint32_t>(sizeY))) {
        PyErr_NoMemory();
        return -1;
    }
    return 0;
}

// The two indices are joined by a backslash; for example, x 5 and y 2 give "not valid ind: 5\2".
PyObject* NotValidInd(unsigned long x, unsigned long y) {
    PyErr_Format(PyExc_ValueError, "not valid ind: %lu\\%lu", x, y);
    return nullptr;
}

// The result is the bool that Set reports for bit (x, y), passed back to the caller as a Python
// bool.
PyObject* FlagSet(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    ULongArg x, y;
    FlagArg value;
    if (!Parse(args, n, "kkb:Set", x, y, value)) return nullptr;
    if (!Bits(self).InRange(x.v, y.v)) return NotValidInd(x.v, y.v);
    return PyBool_FromLong(Bits(self).Set(static_cast<uint32_t>(x.v), static_cast<uint32_t>(y.v), value.Get()));
}

// The default object is returned as it stands, not converted to bool, and only for indices outside
// the grid.
PyObject* FlagGet(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    ULongArg x, y;
    ObjArg fallback;
    if (!ParseMin(2, args, n, "kk|O:Get", x, y, fallback)) return nullptr;
    if (!Bits(self).InRange(x.v, y.v)) return fallback.v ? Py_NewRef(fallback.v) : NotValidInd(x.v, y.v);
    return PyBool_FromLong(Bits(self).Get(static_cast<uint32_t>(x.v), static_cast<uint32_t>(y.v)));
}

PyObject* FlagSetAll(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    FlagArg value;
    // Preset to 1 before parsing, so SetAll() with no argument sets every bit.
    value.v = 1;
    if (!ParseMin(0, args, n, "|b:SetAll", value)) return nullptr;
    Bits(self).SetAll(value.Get());
    Py_RETURN_NONE;
}

PyMethodDef kFlagMethods[] = {
    {"Set", FastFunc(FlagSet), METH_FASTCALL,
     "Set(x, y, value) -> bool\nSets (value non-zero) or clears bit (x, y); returns its previous state.\n"
     "Arguments:\n"
     "  x, y (int): the bit's column and row, from 0.\n"
     "  value (int): non-zero sets the bit, 0 clears it."},
    {"Get", FastFunc(FlagGet), METH_FASTCALL,
     "Get(x, y, default=...) -> bool\nBit (x, y); outside the grid default, or ValueError without one.\n"
     "Arguments:\n"
     "  x, y (int): the bit's column and row, from 0.\n"
     "  default (object): returned for a bit outside the grid; left out, that is a ValueError."},
    {"SetAll", FastFunc(FlagSetAll), METH_FASTCALL, "SetAll(value=1)\nSets (value non-zero) or clears every bit.\n"
     "Arguments:\n"
     "  value (int): non-zero sets every bit, 0 clears them."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kFlagSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(FlagNew)},
    {Py_tp_init, reinterpret_cast<void*>(FlagInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(FlagDealloc)},
    {Py_tp_methods, kFlagMethods},
    {Py_tp_doc, const_cast<char*>("FlagArray(sizeX, sizeY)\nA fixed grid of sizeX by sizeY bits, all clear at "
                                  "first.\n"
     "Arguments:\n"
     "  sizeX, sizeY (int): the number of columns and rows.")},
    {0, nullptr},
};

PyType_Spec kFlagSpec = {"GameBase.FlagArray", sizeof(FlagArrayObject), 0, Py_TPFLAGS_DEFAULT, kFlagSlots};

}  // namespace

// && short-circuits, so FlagArray is not added when adding Array2DType fails.
bool AddGameBaseGridTypes(PyObject* module) {
    return AddType(module, &kArraySpec) && AddType(module, &kFlagSpec);
}

}  // namespace script
