// App.ProfTimerType: a stopwatch on the high-resolution counter that adds up
// the intervals between Start and Stop.
#include <cstdint>

#include "platform/clock.h"
#include "script/app_parts.h"
#include "script/module_builder.h"

namespace script {

namespace {

// Counter ticks per second, read on the first construction and kept for
// the rest of the process.
int64_t g_frequency = 0;

// Per-object state: `accumulated` is the sum of counter ticks over the Start/Stop pairs so far,
// and `start` is the counter reading of the last Start or ClearStart; tp_alloc zeroes both.
struct ProfTimerObject {
    PyObject_HEAD
    int64_t accumulated;
    int64_t start;
};

// The cast holds only for instances of the type built from kProfTimerSpec, whose basic size is
// sizeof(ProfTimerObject).
ProfTimerObject& Timer(PyObject* self) { return *reinterpret_cast<ProfTimerObject*>(self); }

PyObject* ProfTimerNew(PyTypeObject* type, PyObject*, PyObject*) {
    // The frequency is read lazily, once. TimeGet needs an object, so it always divides by a
    // frequency that a construction has already read.
    if (g_frequency == 0) g_frequency = platform::PerfFrequency();
    // When tp_alloc fails it returns null with MemoryError set, and that null is passed straight
    // back as the failed construction.
    PyObject* self = type->tp_alloc(type, 0);  // both counts start at 0
    return self;
}

// Accepts and ignores any arguments.
int ProfTimerInit(PyObject*, PyObject*, PyObject*) { return 0; }

// Instances of a heap type hold a reference to their type. The type's tp_free is used before that
// reference is dropped, so the type stays alive for the call.
void ProfTimerDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

PyObject* ProfTimerClearStart(PyObject* self, PyObject*) {
    Timer(self).accumulated = 0;
    Timer(self).start = platform::PerfCounter();
    Py_RETURN_NONE;
}

PyObject* ProfTimerStart(PyObject* self, PyObject*) {
    Timer(self).start = platform::PerfCounter();
    Py_RETURN_NONE;
}

PyObject* ProfTimerStop(PyObject* self, PyObject*) {
    ProfTimerObject& t = Timer(self);
    // `start` is not reset here. A second Stop without a new Start adds the time since that same
    // Start again.
    t.accumulated += platform::PerfCounter() - t.start;
    Py_RETURN_NONE;
}

PyObject* ProfTimerClear(PyObject* self, PyObject*) {
    Timer(self).accumulated = 0;
    Py_RETURN_NONE;
}

PyObject* ProfTimerTimeGet(PyObject* self, PyObject*) {
    // Ticks become seconds, e.g. 30,000,000 accumulated ticks at 10,000,000 ticks per second give
    // 3.0.
    return PyFloat_FromDouble(static_cast<double>(Timer(self).accumulated) /
                              static_cast<double>(g_frequency));
}

PyMethodDef kProfTimerMethods[] = {
    {"ClearStart", ProfTimerClearStart, METH_NOARGS,
     "ClearStart()\n"
     "Forgets the time measured so far and starts measuring."},
    {"Start", ProfTimerStart, METH_NOARGS,
     "Start()\n"
     "Starts (or restarts) measuring an interval."},
    {"Stop", ProfTimerStop, METH_NOARGS,
     "Stop()\n"
     "Adds the interval since Start to the measured time."},
    {"Clear", ProfTimerClear, METH_NOARGS,
     "Clear()\n"
     "Forgets the time measured so far."},
    {"TimeGet", ProfTimerTimeGet, METH_NOARGS,
     "TimeGet() -> float\n"
     "The measured time in seconds."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kProfTimerSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(ProfTimerNew)},
    {Py_tp_init, reinterpret_cast<void*>(ProfTimerInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ProfTimerDealloc)},
    {Py_tp_methods, kProfTimerMethods},
    {Py_tp_doc, const_cast<char*>(
        "ProfTimerType()\n"
        "A stopwatch on the high-resolution counter that adds up measured intervals.")},
    {0, nullptr},
};

// The type is named ProfTimerType, has a fixed size (item size 0) and only the default flags.
PyType_Spec kProfTimerSpec = {"ProfTimerType", sizeof(ProfTimerObject), 0, Py_TPFLAGS_DEFAULT,
                              kProfTimerSlots};

}  // namespace

// True when AddType produced the type and put it into the module.
bool AddAppProfTimer(PyObject* module) { return AddType(module, &kProfTimerSpec) != nullptr; }

}  // namespace script
