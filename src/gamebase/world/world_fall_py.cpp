// The fall and slide methods of GameBase.WorldListType: one object, one
// cell, or the whole grid from the last row up.
#include "gamebase/engine_clock.h"
#include "gamebase/world/world_fall.h"
#include "gamebase/world/world_py.h"

namespace script {

namespace {

gb::World& Wd(PyObject* self) { return WorldOf(self); }

struct FallSink {
    HandlerCalls calls;

    void Fire(gb::WorldObj& o, int slot) {
        PyObject* argv[2] = {nullptr, WSelf(o)};
        calls.Call(o.ev, o.evMask, slot, argv + 1, 1);
    }
    void FireSlide(gb::WorldObj& o, uint32_t side1, uint32_t side2) {
        PyRef a(PyLong_FromUnsignedLong(side1)), b(PyLong_FromUnsignedLong(side2));
        if (!a || !b) return;
        PyObject* argv[4] = {nullptr, WSelf(o), a.get(), b.get()};
        calls.Call(o.ev, o.evMask, gb::kWEvOnSlide, argv + 1, 3);
    }
    // Runs the check with the object held, so its handlers may drop it.
    bool Check(gb::World& w, gb::WorldObj& o) {
        PyRef hold(Py_NewRef(WSelf(o)));
        return gb::FallSlideRun(w, o, gb::EngineClockNow(), *this);
    }
};

// Checks the objects linked into a cell in list order; `skipMoving` leaves
// out objects that glide on either channel. True if any check was.
bool CellRun(gb::World& w, gb::Cell& c, bool skipMoving, FallSink& sink) {
    bool any = false;
    gb::CellWalk walk(w, c);
    while (gb::WorldObj* o = walk.Next()) {
        if (skipMoving && (o->flags & (gb::kWMove1 | gb::kWMove2))) continue;
        if (sink.Check(w, *o)) any = true;
    }
    return any;
}

PyObject* CellFallSlideTry(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* arg = nullptr;
    if (!ParseArgs(args, nargs, "O:CellFallSlideTry", &arg)) return nullptr;
    gb::World& w = Wd(self);
    CellArg c;
    if (!WorldCreatedCheck(w) || !CellArgRead(arg, CellRead::kUnsigned, &c)) return nullptr;
    gb::Cell* cell = w.CellAt(c.x, c.y);
    if (!cell) return RaiseCellCoords(c);
    FallSink sink;
    CellRun(w, *cell, false, sink);
    if (!sink.calls.Finish()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* ObjFallSlide(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    if (!ParseArgs(args, nargs, "O!:ObjSlide", WorldBaseTypeGet(), &obj)) return nullptr;
    if (WCoreOf(obj).world != &Wd(self)) {
        PyErr_SetString(PyExc_ValueError, "obj are not in list");
        return nullptr;
    }
    FallSink sink;
    const bool r = sink.Check(Wd(self), WCoreOf(obj));
    if (!sink.calls.Finish()) return nullptr;
    return PyBool_FromLong(r);
}

PyObject* ListFallSlideCycle(PyObject* self, PyObject*) {
    gb::World& w = Wd(self);
    FallSink sink;
    bool any = false;
    // From the last row up and right to left, whatever the gravity; sizes
    // are read anew since handlers may edit the grid.
    for (int64_t y = int64_t(w.p.sizeY) - 1; y >= 0; --y) {
        for (int64_t x = int64_t(w.p.sizeX) - 1; x >= 0; --x) {
            if (gb::Cell* c = w.CellAt(x, y)) any |= CellRun(w, *c, true, sink);
        }
    }
    if (!sink.calls.Finish()) return nullptr;
    return PyBool_FromLong(any);
}

constexpr int kFast = METH_FASTCALL;

}  // namespace

const PyMethodDef kWorldFallMethods[] = {
    {"CellFallSlideTry", FastFunc(CellFallSlideTry), kFast,
     "CellFallSlideTry(cell)\nRuns the fall and slide check for every object linked into the cell, in order.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell."},
    {"ObjFallSlide", FastFunc(ObjFallSlide), kFast,
     "ObjFallSlide(obj) -> bool\nThe fall and slide check of one object: WEvOnFall when the cell below "
     "(ulDirBottom) is open, WEvOnSlide(obj, side1, side2) when it may roll off round objects; True when a way "
     "exists.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world."},
    {"ListFallSlideCycle", ListFallSlideCycle, METH_NOARGS,
     "ListFallSlideCycle() -> bool\nThe check for every resting object, from the last row up; True if any was."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
