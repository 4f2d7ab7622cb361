// World motion methods of GameBase.WorldListType: jumps, moves on the two
// channels, and the world cycle with its events.
#include "gamebase/engine_clock.h"
#include "gamebase/world/world_motion.h"
#include "gamebase/world/world_py.h"
#include "script/interpreter.h"

namespace script {

namespace {

// Every method of this file reaches its world through this helper, so a method resolves its world
// from the list object it is called on.
gb::World& Wd(PyObject* self) { return WorldOf(self); }

// The world object argument, which must stand in this world.
gb::WorldObj* Member(PyObject* self, PyObject* obj) {
    // Membership is decided by the core's world pointer alone: an object in another world, or in
    // none, gets a ValueError and a null result, which each caller returns as-is to raise it.
    gb::WorldObj& o = WCoreOf(obj);
    if (o.world == &Wd(self)) return &o;
    PyErr_SetString(PyExc_ValueError, "obj are not in list");
    return nullptr;
}

// The world's events become handler calls.
struct CycleSink {
    // The world whose announcements Announce routes through the same call collector.
    gb::World& w;
    // Collects the handler calls made while world code runs; Finish() afterwards decides whether
    // the Python method succeeds, so every user of a sink must call it before returning.
    HandlerCalls calls;

    // Hold and Drop add and remove one reference to the object's script wrapper, so each Hold must
    // be matched by exactly one Drop.
    void Hold(gb::WorldObj& o) { Py_INCREF(WSelf(o)); }
    void Drop(gb::WorldObj& o) { Py_DECREF(WSelf(o)); }
    // argv[0] is left empty ahead of the real arguments, and only argv + 1 with a count of 1 is
    // passed, so the handler receives the object alone.
    void Fire(gb::WorldObj& o, int slot) {
        PyObject* argv[2] = {nullptr, WSelf(o)};
        calls.Call(o.ev, o.evMask, slot, argv + 1, 1);
    }
    // Same argument layout as Fire, but dispatched through CallOnce.
    void FireOnce(gb::WorldObj& o, int slot) {
        PyObject* argv[2] = {nullptr, WSelf(o)};
        calls.CallOnce(o.ev, o.evMask, slot, argv + 1, 1);
    }
    // The handler of kWEvOnCycle gets two arguments, the object and its time step as a Python
    // float.
    void FireCycle(gb::WorldObj& o, float t) {
        PyRef step(PyFloat_FromDouble(t));
        // If the float cannot be built, the error is reported here and this object's cycle handler
        // is skipped instead of aborting the whole cycle.
        if (!step) {
            ReportScriptError();
            return;
        }
        PyObject* argv[3] = {nullptr, WSelf(o), step.get()};
        calls.Call(o.ev, o.evMask, gb::kWEvOnCycle, argv + 1, 2);
    }
    void Announce(gb::WorldObj& o) { WorldAnnounce(w, o, calls); }
};

// ---- jumps and moves

bool JumpTarget(gb::World& w, unsigned long x, unsigned long y) {
    // Both the bounds check and the error report use the coordinates narrowed to 32 bits, so they
    // always agree with what MoveToCell receives.
    if (w.InGrid(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) return true;
    // RaiseCellCoords sets the Python error; false makes the caller return null.
    RaiseCellCoords(CellArg{static_cast<uint32_t>(x), static_cast<uint32_t>(y)});
    return false;
}

PyObject* ObjMoveJump(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    unsigned long x = 0, y = 0;
    // "O!" accepts only instances of the world object type (or subclasses); "kk" reads the
    // coordinates as unsigned longs.
    if (!ParseArgs(args, nargs, "O!kk:ObjMoveJump", WorldBaseTypeGet(), &obj, &x, &y)) return nullptr;
    gb::WorldObj* o = Member(self, obj);
    if (!o || !JumpTarget(Wd(self), x, y)) return nullptr;
    // No sink is passed, so this jump calls no script handler.
    gb::MoveToCell(Wd(self), *o, uint32_t(x), uint32_t(y), gb::EngineClockNow());
    Py_RETURN_NONE;
}

PyObject* ObjMoveJumpInt(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    unsigned long x = 0, y = 0;
    float shX = 0, shY = 0;
    if (!ParseArgs(args, nargs, "O!kkff:ObjMoveJumpInt", WorldBaseTypeGet(), &obj, &x, &y, &shX, &shY)) {
        return nullptr;
    }
    gb::WorldObj* o = Member(self, obj);
    if (!o || !JumpTarget(Wd(self), x, y)) return nullptr;
    // Keeps the object alive while arrival handlers run, since they may drop every other reference
    // to it.
    PyRef hold(Py_NewRef(obj));
    gb::MoveToCell(Wd(self), *o, uint32_t(x), uint32_t(y), gb::EngineClockNow());
    CycleSink sink{Wd(self), {}};
    // The arrival runs with its events collected in the sink; the shifts and directions below are
    // written after it, so they override whatever the arrival or its handlers left.
    gb::WorldArrive(*o, true, sink);
    o->shX = shX;
    o->shY = shY;
    o->moveDir[0] = o->moveDir[1] = gb::kDirLast;
    // The jump and the new shifts are already in place even when a handler failed; only the error
    // is reported.
    if (!sink.calls.Finish()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* ObjMoveDir(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    float speed = 0;
    unsigned long dir = gb::kDirLast;
    unsigned char secondary = 0;
    // dir defaults to kDirLast, which keeps the channel's current direction; secondary picks the
    // channel, any non-zero meaning the second.
    if (!ParseArgs(args, nargs, "O!f|kb:ObjMoveDir", WorldBaseTypeGet(), &obj, &speed, &dir, &secondary)) {
        return nullptr;
    }
    gb::WorldObj* o = Member(self, obj);
    if (!o) return nullptr;
    // Values that do not fit in 32 bits become kDirLast instead of wrapping: on a platform with
    // 64-bit long, 2^32 + 1 would otherwise narrow to direction 1.
    gb::ObjMoveDir(Wd(self), *o, speed, dir > 0xFFFFFFFFul ? gb::kDirLast : uint32_t(dir), secondary != 0,
                   gb::EngineClockNow());
    Py_RETURN_NONE;
}

// Takes no list and checks no membership, so any world object is accepted, even one outside this
// world.
PyObject* ObjMoveStop(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    unsigned char secondary = 0;
    if (!ParseArgs(args, nargs, "O!|b:MoveStop", WorldBaseTypeGet(), &obj, &secondary)) return nullptr;
    // Only the chosen channel's move flag is cleared; speed, direction and shifts stay as they
    // were.
    WCoreOf(obj).flags &= ~(secondary ? gb::kWMove2 : gb::kWMove1);
    Py_RETURN_NONE;
}

PyObject* ObjMoveShift(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    float dx = 0, dy = 0;
    if (!ParseArgs(args, nargs, "O!ff:ObjMoveShift", WorldBaseTypeGet(), &obj, &dx, &dy)) return nullptr;
    gb::WorldObj* o = Member(self, obj);
    if (!o) return nullptr;
    // The boolean result comes straight from gb::ObjMoveShift.
    return PyBool_FromLong(gb::ObjMoveShift(Wd(self), *o, dx, dy, gb::EngineClockNow()));
}

PyObject* ObjMoveToNear(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    unsigned char reset = 0;
    if (!ParseArgs(args, nargs, "O!|b:ObjMoveToNear", WorldBaseTypeGet(), &obj, &reset)) return nullptr;
    gb::WorldObj* o = Member(self, obj);
    if (!o) return nullptr;
    // Any non-zero reset byte is passed as true.
    gb::ObjMoveToNear(Wd(self), *o, reset != 0, gb::EngineClockNow());
    Py_RETURN_NONE;
}

PyObject* ObjIsOnCell(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    unsigned long dir = gb::kDirLast;
    if (!ParseArgs(args, nargs, "O!|k:ObjIsOnCell", WorldBaseTypeGet(), &obj, &dir)) return nullptr;
    // Direction values above kDirLast are clamped to kDirLast, the both-axes check, e.g. 9 is
    // checked as 4; no membership check is made.
    return PyBool_FromLong(gb::ObjIsOnCell(WCoreOf(obj), dir > gb::kDirLast ? gb::kDirLast : uint32_t(dir)));
}

// ---- the world cycle

PyObject* ListCycle(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float dt = 0, dt2 = 0;
    unsigned char quiet = 0;
    // Fast path: exactly two exact floats are read directly, skipping ParseArgs; ints, float
    // subclasses or a third argument go through ParseArgs. quiet stays 0 here.
    if (nargs == 2 && PyFloat_CheckExact(args[0]) && PyFloat_CheckExact(args[1])) {
        dt = static_cast<float>(PyFloat_AS_DOUBLE(args[0]));
        dt2 = static_cast<float>(PyFloat_AS_DOUBLE(args[1]));
    } else if (!ParseArgs(args, nargs, "ff|b:ListCycle", &dt, &dt2, &quiet)) {
        return nullptr;
    }
    // All events of the cycle are gathered in this sink and settled once by Finish after the whole
    // frame has run.
    CycleSink sink{Wd(self), {}};
    gb::WorldCycle(Wd(self), dt, dt2, quiet != 0, gb::EngineClockNow(), sink);
    if (!sink.calls.Finish()) return nullptr;
    Py_RETURN_NONE;
}

// Every method in the table below uses the fastcall convention.
constexpr int kFast = METH_FASTCALL;

}  // namespace

// Entries are matched by name at attribute lookup; the all-null entry ends the table.
const PyMethodDef kWorldMotionMethods[] = {
    {"ObjMoveJump", FastFunc(ObjMoveJump), kFast,
     "ObjMoveJump(obj, x, y)\nMoves the object to cell (x, y) at once; shifts, channels and flags stay, no event "
     "fires.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world.\n"
     "  x, y (int): the new cell's column and row."},
    {"ObjMoveJumpInt", FastFunc(ObjMoveJumpInt), kFast,
     "ObjMoveJumpInt(obj, x, y, fShX, fShY)\nMoves the object to cell (x, y) and ends its moves as an arrival "
     "(announced, WEvOnCell), then sets the shifts (cells) and both directions to none.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world.\n"
     "  x, y (int): the new cell's column and row.\n"
     "  fShX, fShY (float): the new shift from the cell, cells."},
    {"ObjMoveDir", FastFunc(ObjMoveDir), kFast,
     "ObjMoveDir(obj, speed, dir=4, secondary=0)\nStarts or continues a glide on a channel at speed cells per "
     "time unit toward dir (4 keeps the channel's direction); a resting object enters the neighbour cell at once.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world.\n"
     "  speed (float): cells per time unit.\n"
     "  dir (int): the direction, DirLeft .. DirBottom (0..3); 4 keeps the channel's direction.\n"
     "  secondary (int): 0 for the primary motion channel, 1 for the secondary one."},
    {"ObjMoveStop", FastFunc(ObjMoveStop), kFast,
     "ObjMoveStop(obj, secondary=0)\nStops the channel; the shift stays.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world.\n"
     "  secondary (int): 0 for the primary motion channel, 1 for the secondary one."},
    {"ObjMoveShift", FastFunc(ObjMoveShift), kFast,
     "ObjMoveShift(obj, dx, dy) -> bool\nAdds (dx, dy) cells to the shifts and moves the object into the cell "
     "they round to; False when both round to 0.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world.\n"
     "  dx, dy (float): added to the shifts, cells."},
    {"ObjMoveToNear", FastFunc(ObjMoveToNear), kFast,
     "ObjMoveToNear(obj, reset=0)\nMoves the object to the cell nearest its position; reset zeroes the shifts.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world.\n"
     "  reset (int): 1 also sets the shifts to 0."},
    {"ObjIsOnCell", FastFunc(ObjIsOnCell), kFast,
     "ObjIsOnCell(obj, dir=4) -> bool\nTrue when the shift along dir's axis (both axes for 4) is below 0.05 cells.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world.\n"
     "  dir (int): a direction whose axis is checked (0..3), or 4 for both axes."},
    {"ListCycle", FastFunc(ListCycle), kFast,
     "ListCycle(dt, dt2, quiet=0)\nOne frame of the world: springs, glides with their arrival and half-way "
     "events, animations, countdowns and cell membership; dt2 for objects on the second time step; quiet fires "
     "only WEvOnCell.\n"
     "Arguments:\n"
     "  dt (float): the frame's time step, the world's time units (speeds are cells per time unit).\n"
     "  dt2 (float): the second time step, for objects set with StateSCycle.\n"
     "  quiet (int): 1 fires only WEvOnCell."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
