// ListCycle over 10 000 moving, animating free objects, without handlers and
// with one handler per object that fires every frame, against the same
// frame written in pure Python on plain Python objects in the same
// interpreter (goal: 50x without handlers; with handlers no slower than the
// Python loop plus its calls). Each iteration is one frame of all objects;
// items_per_second counts objects. BM_CoreCycle runs the same frame on the
// engine's records alone, without the interpreter.
#include <benchmark/benchmark.h>

#include <vector>

#include "gamebase/objects/obj_core.h"
#include "gfx/page_py.h"
#include "script/engine_modules.h"
#include "script/py.h"

namespace {

constexpr int kObjects = 10000;

const char kScript[] = R"(
import math
import GameBase

def handler(obj):
    pass

def engine_list(page, anim, with_handler):
    lst = GameBase.ObjListType()
    for i in range(N):
        o = GameBase.ObjBaseType()
        o.fX, o.fY = float(i % 800), float(i // 800)
        o.fSX, o.fSY = 0.01 + (i % 7) * 0.001, -0.02
        o.APage, o.AInds, o.fASpeed = page, anim, 0.05 + (i % 5) * 0.01
        if with_handler:
            o.EvSet(GameBase.OEvOnOutRight, handler, -1e9)
        lst.ObjAdd(o)
    return lst

def engine_frame(lst):
    lst.ListCycle(1.0, 1.0)

class Plain:
    def __init__(self, i, frames, with_handler):
        self.fX, self.fY = float(i % 800), float(i // 800)
        self.fSX, self.fSY = 0.01 + (i % 7) * 0.001, -0.02
        self.fAInd, self.fASpeed = 0.0, 0.05 + (i % 5) * 0.01
        self.frames = frames
        self.onOutRight = handler if with_handler else None
        self.outRight = -1e9
        self.onAnimEnd = None

def python_list(frames, with_handler):
    return [Plain(i, frames, with_handler) for i in range(N)]

def python_frame(objs, dt=1.0):
    fmod = math.fmod
    for o in objs:
        moved = False
        if o.fSX != 0:
            o.fX += o.fSX * dt
            moved = True
        if o.fSY != 0:
            o.fY += o.fSY * dt
            moved = True
        if o.fASpeed != 0:
            o.fAInd += o.fASpeed * dt
            n = round(o.fAInd)
            if n < 0 or n >= o.frames:
                o.fAInd = fmod(o.fAInd, o.frames)
                if o.onAnimEnd is not None and o.onAnimEnd(o) is True:
                    o.onAnimEnd = None
        if moved and o.onOutRight is not None and o.fX > o.outRight and o.fSX >= 0:
            if o.onOutRight(o) is True:
                o.onOutRight = None
)";

struct Interp {
    PyObject* globals = nullptr;
    PyObject* page = nullptr;
    PyObject* anim = nullptr;

    Interp() {
        Py_InitializeEx(0);
        Py_XDECREF(script::DDrawModule().Create());
        Py_XDECREF(script::GameBaseModule().Create());
        // A page that holds a sequence (the animation step needs one) and an
        // animation of eight frames, made without a storage.
        auto* p = reinterpret_cast<script::PageObject*>(script::PageTypeGet()->tp_alloc(script::PageTypeGet(), 0));
        p->page = new gfx::Page();
        p->page->resourceKind = gfx::ResourceKind::kSeq;
        page = reinterpret_cast<PyObject*>(p);
        auto* a = reinterpret_cast<script::AnimObject*>(script::AnimTypeGet()->tp_alloc(script::AnimTypeGet(), 0));
        a->indices = new std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7};
        anim = reinterpret_cast<PyObject*>(a);
        globals = PyDict_New();
        PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
        PyDict_SetItemString(globals, "N", PyLong_FromLong(kObjects));
        PyObject* r = PyRun_String(kScript, Py_file_input, globals, globals);
        if (!r) PyErr_Print();
        Py_XDECREF(r);
    }

    PyObject* Fn(const char* name) { return PyDict_GetItemString(globals, name); }
};

Interp& TheInterp() {
    static Interp i;
    return i;
}

void RunFrames(benchmark::State& state, PyObject* frame, PyObject* data) {
    for (auto _ : state) {
        PyObject* r = PyObject_CallOneArg(frame, data);
        if (!r) {
            PyErr_Print();
            state.SkipWithError("script error");
            break;
        }
        Py_DECREF(r);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_ListCycle(benchmark::State& state) {
    Interp& in = TheInterp();
    script::PyRef lst(PyObject_CallFunction(in.Fn("engine_list"), "OOi", in.page, in.anim, int(state.range(0))));
    RunFrames(state, in.Fn("engine_frame"), lst.get());
}
BENCHMARK(BM_ListCycle)->ArgName("handler")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PythonLoop(benchmark::State& state) {
    Interp& in = TheInterp();
    script::PyRef objs(PyObject_CallFunction(in.Fn("python_list"), "ii", 8, int(state.range(0))));
    RunFrames(state, in.Fn("python_frame"), objs.get());
}
BENCHMARK(BM_PythonLoop)->ArgName("handler")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The handler calls alone: one call of the handler per object and frame,
// from a Python loop.
void BM_HandlerCallsAlone(benchmark::State& state) {
    Interp& in = TheInterp();
    script::PyRef code(Py_CompileString("def calls(objs):\n    for o in objs:\n        handler(o)\n", "bench",
                                        Py_file_input));
    script::PyRef r(PyEval_EvalCode(code.get(), in.globals, in.globals));
    script::PyRef objs(PyObject_CallFunction(in.Fn("python_list"), "ii", 8, 1));
    RunFrames(state, in.Fn("calls"), objs.get());
}
BENCHMARK(BM_HandlerCallsAlone)->Unit(benchmark::kMicrosecond);

// The cycle over plain records with a sink that is never called: what the
// engine itself spends per object.
struct NoSink {
    void Hold(gb::ObjCore&) {}
    void Drop(gb::ObjCore&) {}
    void Fire(gb::ObjCore&, int) {}
    void FireOnce(gb::ObjCore&, int) {}
};

void BM_CoreCycle(benchmark::State& state) {
    gfx::Page page;
    page.resourceKind = gfx::ResourceKind::kSeq;
    const std::vector<int32_t> frames{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<gb::ObjCore> objs(kObjects);
    gb::NodeList list;
    for (int i = 0; i < kObjects; ++i) {
        gb::ObjCore& o = objs[size_t(i)];
        o.fX = float(i % 800);
        o.fY = float(i / 800);
        o.fSX = 0.01f + float(i % 7) * 0.001f;
        o.fSY = -0.02f;
        o.page = &page;
        o.anim.kind = gb::AnimKind::kSeq;
        o.anim.frames = &frames;
        o.fASpeed = 0.05f + float(i % 5) * 0.01f;
        gb::ObjAnimLenUpdate(o);
        list.PushBack(&o.link);
    }
    NoSink sink;
    for (auto _ : state) {
        gb::ObjListCycle(list, 1.0f, 1.0f, sink);
        benchmark::DoNotOptimize(objs.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CoreCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
