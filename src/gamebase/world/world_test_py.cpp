// BfTest functions of tile worlds: a settable clock for the cell timers,
// and the cell times that scripts cannot read directly.
#include "gamebase/engine_clock.h"
#include "gamebase/world/world_py.h"
#include "script/fast_args.h"
#include "script/test_parts.h"

namespace script {

namespace {

uint32_t g_testNow = 0;
gb::ClockReader g_engineReader = nullptr;  // set while the test clock runs

uint32_t TestClock() { return g_testNow; }

// WorldClockSet(ms): the framework reads ms as the engine time from now on;
// WorldClockSet(None) gives it back the engine clock.
PyObject* WorldClockSet(PyObject*, PyObject* arg) {
    if (arg == Py_None) {
        if (g_engineReader) gb::EngineClockInstall(g_engineReader);
        g_engineReader = nullptr;
        Py_RETURN_NONE;
    }
    unsigned long ms = 0;
    if (!PyArg_Parse(arg, "k:WorldClockSet", &ms)) return nullptr;
    g_testNow = static_cast<uint32_t>(ms);
    const gb::ClockReader old = gb::EngineClockInstall(TestClock);
    if (!g_engineReader) g_engineReader = old;
    Py_RETURN_NONE;
}

gb::Cell* TestCell(PyObject* args, ArgFormat format) {
    PyObject* world = nullptr;
    unsigned long x = 0, y = 0;
    if (!ParseArgs(args, format, WorldListTypeGet(), &world, &x, &y)) return nullptr;
    gb::Cell* c = WorldOf(world).CellAt(x, y);
    if (!c) RaiseCellCoords(CellArg{int64_t(x), int64_t(y)});
    return c;
}

PyObject* CellLockGet(PyObject*, PyObject* args) {
    gb::Cell* c = TestCell(args, "O!kk:CellLockGet");
    return c ? PyLong_FromUnsignedLong(c->lockTime) : nullptr;
}

PyObject* CellTempGet(PyObject*, PyObject* args) {
    gb::Cell* c = TestCell(args, "O!kk:CellTempGet");
    return c ? PyLong_FromUnsignedLong(c->temp) : nullptr;
}

// CellObjs(world, x, y) -> list: the objects linked into the cell, in order.
PyObject* CellObjs(PyObject*, PyObject* args) {
    gb::Cell* c = TestCell(args, "O!kk:CellObjs");
    if (!c) return nullptr;
    PyRef out(PyList_New(0));
    for (gb::ListNode* n = c->objs.first; out && n; n = n->next) {
        if (PyList_Append(out.get(), WSelf(*gb::WObjOfCell(n))) != 0) return nullptr;
    }
    return out.release();
}

}  // namespace

const PyMethodDef kTestWorldMethods[] = {
    {"WorldClockSet", WorldClockSet, METH_O,
     "WorldClockSet(ms)\nThe engine time the game framework reads (None: the engine clock again).\n"
     "Arguments:\n"
     "  ms (int | None): the time the game framework reads, milliseconds; None returns it to the engine "
     "clock."},
    {"CellLockGet", CellLockGet, METH_VARARGS, "CellLockGet(world, x, y) -> int\nThe cell's lock time.\n"
     "Arguments:\n"
     "  world (GameBase.WorldListType): the world.\n"
     "  x, y (int): the cell's column and row."},
    {"CellTempGet", CellTempGet, METH_VARARGS, "CellTempGet(world, x, y) -> int\nThe cell's temperature time.\n"
     "Arguments:\n"
     "  world (GameBase.WorldListType): the world.\n"
     "  x, y (int): the cell's column and row."},
    {"CellObjs", CellObjs, METH_VARARGS,
     "CellObjs(world, x, y) -> list\nEvery object linked into the cell, killed and shadow ones too, in order.\n"
     "Arguments:\n"
     "  world (GameBase.WorldListType): the world.\n"
     "  x, y (int): the cell's column and row."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
