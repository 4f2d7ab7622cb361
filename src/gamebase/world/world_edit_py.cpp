// The quarter turn of a GameBase.WorldListType and its row and column
// edits.
#include "gamebase/engine_clock.h"
#include "gamebase/world/world_rotate.h"
#include "gamebase/world/world_py.h"

namespace script {

namespace {

WorldListObject* W(PyObject* self) { return reinterpret_cast<WorldListObject*>(self); }
gb::World& Wd(PyObject* self) { return WorldOf(self); }

// Arrivals at the end of a turn: announced, WEvOnCell as in the world cycle.
struct ArriveSink {
    gb::World& w;
    HandlerCalls calls;

    // Hold and Drop keep the script object alive across handler calls that might release its last
    // reference.
    void Hold(gb::WorldObj& o) { Py_INCREF(WSelf(o)); }
    void Drop(gb::WorldObj& o) { Py_DECREF(WSelf(o)); }
    void Fire(gb::WorldObj& o, int slot) {
        PyObject* argv[2] = {nullptr, WSelf(o)};
        calls.Call(o.ev, o.evMask, slot, argv + 1, 1);
    }
    void Announce(gb::WorldObj& o) { WorldAnnounce(w, o, calls); }
};

// It returns null after setting ValueError, so a caller can return it directly.
PyObject* WorldSizeError() {
    PyErr_SetString(PyExc_ValueError, "world size not valid");
    return nullptr;
}

// ---- rotation

PyObject* WorldRotStart(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* cell = nullptr;
    // The default None clears any stored callback.
    PyObject* callback = Py_None;
    float speed = 0;
    if (!ParseArgs(args, nargs, "Of|O:WorldRotStart", &cell, &speed, &callback)) return nullptr;
    CellArg c;
    // The cell is read as unsigned coordinates, so negative cells fail here before the world is
    // touched.
    if (!CellArgRead(cell, CellRead::kUnsigned, &c)) return nullptr;
    // A turn that fails WorldRotFitCheck raises before the rotation state or the callback changes.
    if (!gb::WorldRotFitCheck(Wd(self))) return WorldSizeError();
    gb::WorldRotStart(Wd(self), static_cast<float>(c.x), static_cast<float>(c.y), speed);
    // The old callback is released only after the new one is stored, so code that runs during the
    // release sees a consistent field.
    PyObject* old = W(self)->rotCallback;
    W(self)->rotCallback = callback == Py_None ? nullptr : Py_NewRef(callback);
    Py_XDECREF(old);
    Py_RETURN_NONE;
}

PyObject* WorldRotIsPresent(PyObject* self, PyObject*) { return PyBool_FromLong(gb::WorldRotRunning(Wd(self))); }

PyObject* WorldRotCycle(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float dt = 0;
    if (!ParseArgs(args, nargs, "f:WorldRotCycle", &dt)) return nullptr;
    // The sink gathers the arrival handlers of the turn; Finish below decides whether the call
    // fails.
    ArriveSink sink{Wd(self), {}};
    const gb::RotStep step = gb::WorldRotCycle(Wd(self), dt, gb::EngineClockNow(), sink);
    // A refused step raises the same error as a refused size change.
    if (step == gb::RotStep::kRefused) return WorldSizeError();
    if (step != gb::RotStep::kTurning && W(self)->rotCallback) {
        // The callback stays set; it is held for the call in case it
        // replaces itself.
        PyRef negative(PyLong_FromLong(step == gb::RotStep::kDoneCcw ? 1 : 0));
        // A failed PyLong allocation leaves Python's error set, so null is returned at once.
        if (!negative) return nullptr;
        PyObject* argv[2] = {nullptr, negative.get()};
        sink.calls.CallKeep(W(self)->rotCallback, argv + 1, 1);
    }
    // Finish runs after the callback as well, so an error from any handler or from the callback
    // surfaces here as a null return.
    if (!sink.calls.Finish()) return nullptr;
    Py_RETURN_NONE;
}

// ---- grid edits

PyObject* Edit(PyObject* self, PyObject* const* args, Py_ssize_t nargs, ArgFormat format, gb::GridOp op) {
    unsigned long index = 0;
    if (!ParseArgs(args, nargs, format, &index)) return nullptr;
    gb::World& w = Wd(self);
    if (!WorldCreatedCheck(w)) return nullptr;
    // Row ops work on sizeY and column ops on sizeX; deletes allow one index fewer than inserts.
    const bool rows = op == gb::GridOp::kRowAdd || op == gb::GridOp::kRowDel;
    const bool del = op == gb::GridOp::kRowDel || op == gb::GridOp::kColDel;
    // The size is held in 64 bits so that adding 1 below cannot wrap.
    const uint64_t size = rows ? w.p.sizeY : w.p.sizeX;
    // Inserts may append at index == size, while deletes need an existing line. With sizeY 4,
    // EdLineAdd accepts 0..4 and EdLineDel accepts 0..3.
    if (index >= size + (del ? 0 : 1)) {
        PyErr_SetString(PyExc_ValueError, "ind not valid");
        return nullptr;
    }
    // Deleting the only line would leave a grid with a zero side.
    if (del && size == 1) {
        PyErr_SetString(PyExc_ValueError, rows ? "last line can not be deleted" : "last column can not be deleted");
        return nullptr;
    }
    // The new size is checked against the cell cap before anything is made;
    // a refused edit leaves the world as it was.
    if (!gb::GridRebuild(w, op, uint32_t(index), gb::EngineClockNow())) return WorldSizeError();
    // This runs only after a successful rebuild; a refused rebuild returned above without
    // releasing anything.
    PartsDropsRelease(w);  // the particles of a deleted line
    // Marks the world as changed after each successful edit.
    w.state |= gb::kWorldChanged;
    Py_RETURN_NONE;
}

PyObject* EdLineAdd(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    return Edit(self, args, nargs, "k:EdLineAdd", gb::GridOp::kRowAdd);
}
PyObject* EdLineDel(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    return Edit(self, args, nargs, "k:EdLineDel", gb::GridOp::kRowDel);
}
PyObject* EdColAdd(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    return Edit(self, args, nargs, "k:EdColAdd", gb::GridOp::kColAdd);
}
PyObject* EdColDel(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    return Edit(self, args, nargs, "k:EdColDel", gb::GridOp::kColDel);
}

constexpr int kFast = METH_FASTCALL;

}  // namespace

// The table ends with the all-null entry that Python's method tables need.
const PyMethodDef kWorldEditMethods[] = {
    {"WorldRotStart", FastFunc(WorldRotStart), kFast,
     "WorldRotStart(cell, fSpeed, callback=None)\nStarts a quarter turn of the whole world about cell (an object "
     "or an (x, y) tuple) at fSpeed radians per time unit (negative: counter-clockwise); callback(negative) is "
     "called with 1 or 0 when the turn completes (None removes it).\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): the cell turned about, a world object (its cell) or an "
     "(x, y) cell.\n"
     "  fSpeed (float): radians per time unit; negative turns counter-clockwise.\n"
     "  callback (Callable[..., Any] | None): called as callback(negative) with 1 or 0 when the turn "
     "ends."},
    {"WorldRotIsPresent", WorldRotIsPresent, METH_NOARGS,
     "WorldRotIsPresent() -> bool\nTrue while a turn runs; call WorldRotCycle only then."},
    {"WorldRotCycle", FastFunc(WorldRotCycle), kFast,
     "WorldRotCycle(dt)\nAdvances the turn; gliding objects settle into their cells meanwhile. Past a quarter "
     "turn the gliding objects arrive, the grid (with its objects, particles, lock times and temperatures) turns "
     "and the callback runs.\n"
     "Arguments:\n"
     "  dt (float): the time that passed, the world's time units."},
    {"EdLineAdd", FastFunc(EdLineAdd), kFast,
     "EdLineAdd(y)\nInserts an empty row at y (0..ulSizeY); the rows from y move one down with their objects. "
     "Every cell becomes fresh.\n"
     "Arguments:\n"
     "  y (int): where the row is inserted, 0..ulSizeY."},
    {"EdLineDel", FastFunc(EdLineDel), kFast,
     "EdLineDel(y)\nDeletes row y (0..ulSizeY-1): its objects are killed, its particles destroyed, the rows below "
     "move up. The last remaining row cannot be deleted.\n"
     "Arguments:\n"
     "  y (int): the row deleted, 0..ulSizeY-1."},
    {"EdColAdd", FastFunc(EdColAdd), kFast,
     "EdColAdd(x)\nInserts an empty column at x (0..ulSizeX); the columns from x move one right.\n"
     "Arguments:\n"
     "  x (int): where the column is inserted, 0..ulSizeX."},
    {"EdColDel", FastFunc(EdColDel), kFast,
     "EdColDel(x)\nDeletes column x (0..ulSizeX-1): its objects are killed, its particles destroyed. The last "
     "remaining column cannot be deleted.\n"
     "Arguments:\n"
     "  x (int): the column deleted, 0..ulSizeX-1."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
