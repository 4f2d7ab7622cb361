// Geometry helpers from a script: a loop of 1 000 000 mixed Rect*/Vec*
// calls of GameBase against the same arithmetic written in Python on
// tuples, in the same interpreter. Reports nanoseconds per call for both
// and the speed-up of the engine's functions, and for scale the same loop
// calling the builtin len, the least a call from a script can cost.
#include <benchmark/benchmark.h>

#include <ctime>

#include "script/engine_modules.h"
#include "script/py.h"

namespace {

// Eight calls per pass: four on rectangles, four on vectors.
constexpr const char* kScript = R"(
import GameBase as G

def engine(passes):
    r = (0, 0, 100, 50)
    v = (1.5, 2.5)
    for i in range(passes):
        p = (i & 15, 3)
        r2 = G.RectMove(r, p)
        c = G.RectCenterGet(r2)
        inside = G.RectPntCheck(r2, c)
        a = G.RectAnd(r, r2)
        w = G.VecAdd(v, (0.5, 0.25))
        m = G.VecMult(w, 0.5)
        n = G.VecLenGet(m)
        u = G.VecRotate90(m)

def floor(passes):
    r = (0, 0, 100, 50)
    v = (1.5, 2.5)
    for i in range(passes):
        p = (i & 15, 3)
        r2 = len(r)
        c = len(p)
        inside = len(r)
        a = len(p)
        w = len(v)
        m = len(v)
        n = len(v)
        u = len(v)

def half(s):
    return s // 2 if s >= 0 else -(-s // 2)

def python(passes):
    r = (0, 0, 100, 50)
    v = (1.5, 2.5)
    for i in range(passes):
        p = (i & 15, 3)
        r2 = (r[0] + p[0], r[1] + p[1], r[2] + p[0], r[3] + p[1])
        c = (half(r2[0] + r2[2]), half(r2[1] + r2[3]))
        inside = r2[0] <= c[0] < r2[2] and r2[1] <= c[1] < r2[3]
        a = (max(r[0], r2[0]), max(r[1], r2[1]), min(r[2], r2[2]), min(r[3], r2[3]))
        w = (v[0] + 0.5, v[1] + 0.25)
        m = (w[0] * 0.5, w[1] * 0.5)
        n = (m[0] * m[0] + m[1] * m[1]) ** 0.5
        u = (m[1], -m[0])
)";

constexpr long kCalls = 1000000;
constexpr long kPasses = kCalls / 8;

struct Script {
    PyObject* engine = nullptr;
    PyObject* python = nullptr;
    PyObject* floor = nullptr;
    Script() {
        Py_InitializeEx(0);
        PyObject* mod = script::GameBaseModule().Create();
        Py_XDECREF(mod);
        PyObject* g = PyModule_GetDict(PyImport_AddModule("__main__"));
        PyObject* r = PyRun_String(kScript, Py_file_input, g, g);
        if (!r) PyErr_Print();
        Py_XDECREF(r);
        engine = PyDict_GetItemString(g, "engine");
        python = PyDict_GetItemString(g, "python");
        floor = PyDict_GetItemString(g, "floor");
    }
};

Script& TheScript() {
    static Script s;
    return s;
}

// The calling thread's CPU time: on a shared machine the wall clock also
// counts the time other processes hold the core.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double RunSeconds(PyObject* fn) {
    const double t0 = ThreadSeconds();
    PyObject* r = PyObject_CallFunction(fn, "l", kPasses);
    const double t1 = ThreadSeconds();
    if (!r) PyErr_Print();
    Py_XDECREF(r);
    return t1 - t0;
}

// Each iteration runs both loops once; the counters are the best of all
// iterations in thread CPU time, so a stray scheduling pause does not
// decide the ratio.
void BM_GeometryMixedMillion(benchmark::State& state) {
    Script& s = TheScript();
    double bestEngine = 1e9, bestPython = 1e9, bestFloor = 1e9;
    for (auto _ : state) {
        const double e = RunSeconds(s.engine);
        const double p = RunSeconds(s.python);
        const double f = RunSeconds(s.floor);
        bestEngine = e < bestEngine ? e : bestEngine;
        bestPython = p < bestPython ? p : bestPython;
        bestFloor = f < bestFloor ? f : bestFloor;
    }
    state.counters["engine_ns_per_call"] = bestEngine * 1e9 / kCalls;
    state.counters["python_ns_per_call"] = bestPython * 1e9 / kCalls;
    state.counters["len_ns_per_call"] = bestFloor * 1e9 / kCalls;
    state.counters["speedup"] = bestPython / bestEngine;
}
BENCHMARK(BM_GeometryMixedMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
