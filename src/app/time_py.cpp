// App functions that read the engine clock. The frame cycle advances
// gameTime and frameTime; these only report them.
#include <cstdint>

#include "app/app_host.h"
#include "app/wrap_time.h"
#include "script/app_parts.h"

namespace script {

namespace {

uint32_t GameClock() { return static_cast<uint32_t>(app::Host().gameTime); }

PyObject* CycleTime(PyObject*, PyObject*) { return PyLong_FromLong(app::Host().frameTime); }

PyObject* TimeGet(PyObject*, PyObject*) { return PyLong_FromLong(app::Host().gameTime); }

// Times are 32-bit clock readings; larger or negative ints are taken modulo
// 2^32, so TimeGet() - 1 and TimeGet() + 2**32 - 1 name the same moment.
PyObject* TimePast(PyObject*, PyObject* args) {
    unsigned long t = 0;
    if (!PyArg_ParseTuple(args, "k:TimePast", &t)) return nullptr;
    return PyLong_FromLong(app::TimeSince(GameClock(), static_cast<uint32_t>(t)));
}

PyObject* TimeIsPast(PyObject*, PyObject* args) {
    unsigned long t = 0;
    if (!PyArg_ParseTuple(args, "k:TimeIsPast", &t)) return nullptr;
    return PyBool_FromLong(app::TimeIsPast(static_cast<uint32_t>(t), GameClock()));
}

}  // namespace

const PyMethodDef kAppTimeMethods[] = {
    {"CycleTime", CycleTime, METH_NOARGS, nullptr},
    {"TimeGet", TimeGet, METH_NOARGS, nullptr},
    {"TimePast", TimePast, METH_VARARGS, nullptr},
    {"TimeIsPast", TimeIsPast, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
