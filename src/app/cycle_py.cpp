// App functions of the frame cycle and the restart loop.
#include "app/app_host.h"
#include "app/cycle.h"
#include "app/interp/interpreter_host.h"
#include "script/app_parts.h"
#include "script/fast_args.h"
#include "script/interpreter.h"
#include "script/module_builder.h"

namespace script {

namespace {

// Calls the callables CycleRun stored in the host. Update and render are
// always called (a wrong one prints its error every frame); a missing
// handler is not called. A handler that asks to exit (sys.exit,
// KeyboardInterrupt) ends the cycle: no handler is called after it, and
// CycleRun raises the request again so it ends Main as it would there.
class ScriptCycleHandlers : public app::CycleHandlers {
public:
    ~ScriptCycleHandlers() override {
        Py_XDECREF(exitType_);
        Py_XDECREF(exitValue_);
        Py_XDECREF(exitTrace_);
    }
    void Key(uint8_t vkey, bool down) override {
        if (!Ended()) Check(ScriptCall(app::Host().cbKey, "(ii)", static_cast<int>(vkey), down ? 1 : 0));
    }
    void MouseButton(int32_t x, int32_t y, int button, bool down) override {
        if (!Ended()) Check(ScriptCall(app::Host().cbMouseButton, "(iiii)", x, y, button, down ? 1 : 0));
    }
    void MouseMove(int32_t x, int32_t y) override {
        if (!Ended()) Check(ScriptCall(app::Host().cbMouseMove, "(ii)", x, y));
    }
    void JoyKey(int key, bool pressed) override {
        if (!Ended()) Check(ScriptCall(app::Host().cbJoystick, "(ii)", key, pressed ? 1 : 0));
    }
    void PadEvent(int pad, int kind, int index, float value) override {
        PyObject* fn = PadHandler();
        if (fn && !Ended()) Check(ScriptCall(fn, "(iiid)", pad, kind, index, static_cast<double>(value)));
    }
    void Update(int32_t step) override {
        if (!Ended()) Check(ScriptCall(app::Host().cbUpdate, "(i)", step));
    }
    void Render() override {
        if (!Ended()) Check(ScriptCall(app::Host().cbRender, "()"));
    }
    void ClearPendingError() override { PyErr_Clear(); }

    bool Ended() const { return exitType_ != nullptr; }
    // Makes the kept exit request the pending exception again.
    void RaiseExit() {
        PyErr_Restore(exitType_, exitValue_, exitTrace_);
        exitType_ = exitValue_ = exitTrace_ = nullptr;
    }

private:
    void Check(bool called) {
        if (called) return;
        PyErr_Fetch(&exitType_, &exitValue_, &exitTrace_);
        app::Host().flags &= ~app::kFlagCycleRunning;
    }
    PyObject* exitType_ = nullptr;
    PyObject* exitValue_ = nullptr;
    PyObject* exitTrace_ = nullptr;
};

struct Callables {
    PyObject* update;
    PyObject* render;
    PyObject* key;
    PyObject* mouseButton;
    PyObject* mouseMove;
    PyObject* joystick;
};

Callables Stored() {
    const app::AppHost& h = app::Host();
    return {h.cbUpdate, h.cbRender, h.cbKey, h.cbMouseButton, h.cbMouseMove, h.cbJoystick};
}

void Store(const Callables& c) {
    app::AppHost& h = app::Host();
    h.cbUpdate = c.update;
    h.cbRender = c.render;
    h.cbKey = c.key;
    h.cbMouseButton = c.mouseButton;
    h.cbMouseMove = c.mouseMove;
    h.cbJoystick = c.joystick;
}

// None given for an optional handler counts as no handler.
PyObject* Optional(PyObject* o) { return o == Py_None ? nullptr : o; }

PyObject* CycleRun(PyObject*, PyObject* args) {
    Callables c{};
    if (!ParseArgs(args, "OO|OOOO:CycleRun", &c.update, &c.render, &c.key, &c.mouseButton,
                          &c.mouseMove, &c.joystick)) {
        Store(Callables{});
        return nullptr;
    }
    c.key = Optional(c.key);
    c.mouseButton = Optional(c.mouseButton);
    c.mouseMove = Optional(c.mouseMove);
    c.joystick = Optional(c.joystick);
    // The argument tuple keeps the callables alive while the cycle runs. A
    // cycle run from inside a handler gives the outer one its callables back.
    const Callables outer = Stored();
    Store(c);
    ScriptCycleHandlers handlers;
    app::RunFrameLoop(handlers);
    Store(outer);
    if (handlers.Ended()) {
        handlers.RaiseExit();
        return nullptr;
    }
    // Asked to end from outside (a signal, a storage lost): Main ends as
    // after sys.exit(), its finally blocks run, and the pass shuts down.
    if (app::EndRequested()) {
        TerminationDelivered();
        PyErr_SetNone(PyExc_SystemExit);
        return nullptr;
    }
    Py_RETURN_NONE;
}

PyObject* CycleStop(PyObject*, PyObject*) {
    app::Host().flags &= ~app::kFlagCycleRunning;
    Py_RETURN_NONE;
}

PyObject* CycleReStart(PyObject*, PyObject* args) {
    unsigned long mode = 0;
    if (!ParseArgs(args, "k:CycleReStart", &mode)) return nullptr;
    app::AppHost& h = app::Host();
    h.restartMode = static_cast<int32_t>(mode);
    h.flags &= ~app::kFlagCycleRunning;
    Py_RETURN_NONE;
}

const IntConstant kRestartConstants[] = {
    {"ReStartModeCfg", app::kReStartModeCfg},
    {"ReStartModeReStart", app::kReStartModeReStart},
    {"ReStartModeNone", app::kReStartModeNone},
    {nullptr, 0},
};

}  // namespace

const PyMethodDef kAppCycleMethods[] = {
    {"CycleRun", CycleRun, METH_VARARGS,
     "CycleRun(update, render, key=None, button=None, move=None, joystick=None)\n"
     "Runs the frame loop until CycleStop, CycleReStart, the window's close button or "
     "the frame limit ends it: each frame calls update(step) with the frame's step in "
     "ms, then render(); key(vkey, down), button(x, y, button, down), move(x, y) and "
     "joystick(key, pressed) receive input events. SystemExit or KeyboardInterrupt "
     "raised in a handler ends the cycle and is raised again by CycleRun; so is "
     "SystemExit when the process is asked to end (SIGTERM, SIGINT, SIGHUP).\n"
     "Arguments:\n"
     "  update (Callable[..., Any]): called first in each frame as update(step), step the frame's time in "
     "milliseconds.\n"
     "  render (Callable[..., Any]): called after update as render(); it draws the frame.\n"
     "  key (Callable[..., Any] | None): called as key(vkey, down) for each key pressed (down true) or "
     "released.\n"
     "  button (Callable[..., Any] | None): called as button(x, y, button, down) for each mouse button, "
     "(x, y) in frame pixels.\n"
     "  move (Callable[..., Any] | None): called as move(x, y) when the pointer moves, frame pixels.\n"
     "  joystick (Callable[..., Any] | None): called as joystick(key, pressed) for each joystick key "
     "(VKJoy*)."},
    {"CycleStop", CycleStop, METH_NOARGS,
     "CycleStop()\n"
     "Ends the running frame cycle at its next idle moment; CycleRun then returns."},
    {"CycleReStart", CycleReStart, METH_VARARGS,
     "CycleReStart(mode)\n"
     "Ends the frame cycle and, when Main has returned, runs the game again: "
     "ReStartModeReStart starts at once (a fresh interpreter, settings kept), "
     "ReStartModeCfg shows the configuration dialog first, ReStartModeNone ends the "
     "process.\n"
     "Arguments:\n"
     "  mode (int): ReStartModeReStart, ReStartModeCfg or ReStartModeNone."},
    {nullptr, nullptr, 0, nullptr},
};

bool AddAppCycleConstants(PyObject* module) { return AddIntConstants(module, kRestartConstants); }

}  // namespace script
