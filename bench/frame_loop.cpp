// Frame-loop overhead on the headless backend: empty frames with engine-side
// handlers, the same with two script calls per frame (update and render)
// against those two calls alone, and frames that dispatch 100 injected
// input events.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdint>

#include "app/app_host.h"
#include "app/cycle.h"
#include "app/main_window.h"
#include "platform/headless/headless_video.h"
#include "script/interpreter.h"
#include "script/py.h"

namespace {

platform::HeadlessControl& Headless() {
    static platform::HeadlessControl* control = [] {
        setenv("BRACKENFOLD_VIDEO", "headless", 1);
        app::MainWindowCreate();
        return platform::Headless();
    }();
    return *control;
}

// Counts frames down and stops the cycle at zero.
class CountingHandlers : public app::CycleHandlers {
public:
    void Key(uint8_t, bool) override { ++events; }
    void MouseButton(int32_t, int32_t, int, bool) override { ++events; }
    void MouseMove(int32_t, int32_t) override { ++events; }
    void JoyKey(int, bool) override {}
    void Update(int32_t) override {
        if (onUpdate) onUpdate();
        if (--remaining <= 0) app::Host().flags &= ~app::kFlagCycleRunning;
    }
    void Render() override {}

    int64_t remaining = 0;
    int64_t events = 0;
    void (*onUpdate)() = nullptr;
};

constexpr int64_t kBatch = 1000;

void RunBatches(benchmark::State& state, CountingHandlers& h) {
    Headless();
    while (state.KeepRunningBatch(kBatch)) {
        h.remaining = kBatch;
        app::RunFrameLoop(h);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EmptyFrame(benchmark::State& state) {
    CountingHandlers h;
    RunBatches(state, h);
}
BENCHMARK(BM_EmptyFrame);

// 100 input events injected per frame: key presses and releases, pointer
// moves to new pixels, button presses and releases (capture on and off).
void Inject100() {
    platform::HeadlessControl& c = Headless();
    static int32_t x = 0;
    for (int i = 0; i < 20; ++i) {
        c.Post(platform::WindowMessage::Key(platform::MessageType::kKeyDown, 65));
        c.Post(platform::WindowMessage::Key(platform::MessageType::kKeyUp, 65));
        c.Post(platform::WindowMessage::Mouse(platform::MessageType::kMouseMove, ++x & 511, 100));
        c.Post(platform::WindowMessage::Mouse(platform::MessageType::kButtonDown, 0, 0, 0));
        c.Post(platform::WindowMessage::Mouse(platform::MessageType::kButtonUp, 0, 0, 0));
    }
}

void BM_Frame100Events(benchmark::State& state) {
    CountingHandlers h;
    h.onUpdate = Inject100;
    RunBatches(state, h);
    state.counters["events_per_frame"] =
        benchmark::Counter(static_cast<double>(h.events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Frame100Events);

// Script-side callables: two no-op functions called each frame.
struct Script {
    PyObject* update = nullptr;
    PyObject* render = nullptr;
    Script() {
        Py_InitializeEx(0);
        PyObject* main = PyImport_AddModule("__main__");
        PyObject* g = PyModule_GetDict(main);
        PyObject* r = PyRun_String("def update(step): pass\ndef render(): pass\n", Py_file_input, g, g);
        Py_XDECREF(r);
        update = PyDict_GetItemString(g, "update");
        render = PyDict_GetItemString(g, "render");
    }
};

Script& TheScript() {
    static Script s;
    return s;
}

class ScriptHandlers : public CountingHandlers {
public:
    void Update(int32_t step) override {
        script::ScriptCall(TheScript().update, "(i)", step);
        CountingHandlers::Update(step);
    }
    void Render() override { script::ScriptCall(TheScript().render, "()"); }
    void ClearPendingError() override { PyErr_Clear(); }
};

void BM_EmptyFrameWithScriptCalls(benchmark::State& state) {
    TheScript();
    ScriptHandlers h;
    RunBatches(state, h);
}
BENCHMARK(BM_EmptyFrameWithScriptCalls);

// The two script calls alone, without the loop: the difference to the
// benchmark above is what the engine adds per frame.
void BM_TwoScriptCallsAlone(benchmark::State& state) {
    Script& s = TheScript();
    int32_t step = 0;
    for (auto _ : state) {
        PyErr_Clear();
        script::ScriptCall(s.update, "(i)", step++);
        PyErr_Clear();
        script::ScriptCall(s.render, "()");
    }
}
BENCHMARK(BM_TwoScriptCallsAlone);

}  // namespace
