// App functions that read the engine clock. The frame cycle advances
// gameTime and frameTime; these only report them.
#include <cstdint>

#include "app/app_host.h"
#include "app/wrap_time.h"
#include "script/app_parts.h"
#include "script/fast_args.h"

namespace script {

namespace {

uint32_t GameClock() { return static_cast<uint32_t>(app::Host().gameTime); }

PyObject* CycleTime(PyObject*, PyObject*) { return PyLong_FromLong(app::Host().frameTime); }

PyObject* TimeGet(PyObject*, PyObject*) { return PyLong_FromLong(app::Host().gameTime); }

// Times are 32-bit clock readings; larger or negative ints are taken modulo
// 2^32, so TimeGet() - 1 and TimeGet() + 2**32 - 1 name the same moment.
PyObject* TimePast(PyObject*, PyObject* const* a, Py_ssize_t n) {
    unsigned long t = 0;
    if (!ParseArgs(a, n, "k:TimePast", &t)) return nullptr;
    return PyLong_FromLong(app::TimeSince(GameClock(), static_cast<uint32_t>(t)));
}

PyObject* TimeIsPast(PyObject*, PyObject* const* a, Py_ssize_t n) {
    unsigned long t = 0;
    if (!ParseArgs(a, n, "k:TimeIsPast", &t)) return nullptr;
    return PyBool_FromLong(app::TimeIsPast(static_cast<uint32_t>(t), GameClock()));
}

}  // namespace

const PyMethodDef kAppTimeMethods[] = {
    {"CycleTime", CycleTime, METH_NOARGS,
     "CycleTime() -> int\n"
     "The step of the last frame in ms (0 for frames while the window is inactive)."},
    {"TimeGet", TimeGet, METH_NOARGS,
     "TimeGet() -> int\n"
     "The engine clock: ms of active play since the process started (32 bits, wraps)."},
    {"TimePast", FastFunc(TimePast), METH_FASTCALL,
     "TimePast(t) -> int\n"
     "The engine clock minus time t in ms, as a signed 32-bit number (negative for a "
     "time still to come).\n"
     "Arguments:\n"
     "  t (int): a time of the engine clock, milliseconds (wrapping at 2**32)."},
    {"TimeIsPast", FastFunc(TimeIsPast), METH_FASTCALL,
     "TimeIsPast(t) -> bool\n"
     "True when time t (ms of the engine clock) is not later than now, on the wrapping "
     "clock.\n"
     "Arguments:\n"
     "  t (int): a time of the engine clock, milliseconds (wrapping at 2**32)."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
