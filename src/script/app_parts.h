// Parts of the App module, each defined beside the logic it exposes.
#pragma once

#include "script/py.h"

namespace script {

// Frame cycle and restart (app/cycle_py.cpp).
extern const PyMethodDef kAppCycleMethods[];
bool AddAppCycleConstants(PyObject* module);

// Storage entries, the checksum and CustStgType (storage/app_storage_py.cpp).
extern const PyMethodDef kAppStorageMethods[];
bool AddAppStorageTypes(PyObject* module);

// Settings: full screen and the values scripts keep by name (app/settings_py.cpp).
extern const PyMethodDef kAppSettingsMethods[];

}  // namespace script
