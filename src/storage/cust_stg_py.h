// Named storages opened by scripts (App.CustStgType), as image loading sees
// them.
#pragma once

#include "script/py.h"
#include "storage/storage.h"

namespace script {

// True when `o` is an App.CustStgType object (or a subclass instance).
bool IsCustStg(PyObject* o);
// Looks `name` up in the object's storage, the name localized to the current
// language first. False when the storage is closed or lacks the entry.
bool CustStgEntryOpen(PyObject* stg, const char* name, gl::CGLFileStorage2Entry& entry);

}  // namespace script
