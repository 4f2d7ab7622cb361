// Named storages opened by scripts (App.CustStgType), as image loading sees
// them. The type itself is the App module's (app/app_storage_py.cpp); its
// objects and the lookup in them are here, below everything that reads them.
#pragma once

#include <cstdint>

#include "script/py.h"
#include "storage/file_map.h"
#include "storage/storage.h"

namespace script {

// An App.CustStgType object: the storage file it has open, if any.
struct CustStgObject {
    PyObject_HEAD
    uint32_t reserved;
    sl::CSLFileMap map;
};

// The type the running interpreter's App module made (null before and
// after): what IsCustStg checks for.
void CustStgTypeSet(PyTypeObject* type);

// True when `o` is an App.CustStgType object (or a subclass instance).
bool IsCustStg(PyObject* o);
// Looks `name` up in the object's storage, the name localized to the current
// language first. False when the storage is closed or lacks the entry.
bool CustStgEntryOpen(PyObject* stg, const char* name, gl::CGLFileStorage2Entry& entry);

}  // namespace script
