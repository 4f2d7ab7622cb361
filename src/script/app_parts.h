// Parts of the App module, each defined beside the logic it exposes.
#pragma once

#include "script/py.h"

namespace script {

// Frame cycle and restart (app/cycle_py.cpp).
extern const PyMethodDef kAppCycleMethods[];
bool AddAppCycleConstants(PyObject* module);

}  // namespace script
