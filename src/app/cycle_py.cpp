// App functions of the frame cycle and the restart loop.
#include "app/app_host.h"
#include "script/app_parts.h"
#include "script/module_builder.h"

namespace script {

namespace {

PyObject* CycleReStart(PyObject*, PyObject* args) {
    long mode = 0;
    if (!PyArg_ParseTuple(args, "l:CycleReStart", &mode)) return nullptr;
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
    {"CycleReStart", CycleReStart, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

bool AddAppCycleConstants(PyObject* module) { return AddIntConstants(module, kRestartConstants); }

}  // namespace script
