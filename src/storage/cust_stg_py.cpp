/*
 * Recognises App.CustStgType objects by the type pointer that CustStgTypeSet stores. It opens
 * named entries from the storage those objects have mapped, using the localized name when the
 * string table is loaded and the plain name otherwise.
 */
#include "storage/cust_stg_py.h"

#include "storage/storage_set.h"

namespace script {

namespace {
PyTypeObject* g_custStgType = nullptr;
}  // namespace

void CustStgTypeSet(PyTypeObject* type) { g_custStgType = type; }

bool IsCustStg(PyObject* o) {
    return g_custStgType && PyObject_TypeCheck(o, g_custStgType);
}

bool CustStgEntryOpen(PyObject* stg, const char* name, gl::CGLFileStorage2Entry& entry) {
    entry.Clear();
    if (!IsCustStg(stg)) return false;
    // The cast is sound only because IsCustStg has just checked the type.
    const sl::CSLFileMap& map = reinterpret_cast<CustStgObject*>(stg)->map;
    if (!map.IsOpen()) return false;
    const gl::StringTable& t = gl::TheStorageSet().Strings();
    if (t.Loaded()) return gl::StorageEntryOpenLocalized(map, name, t.CurrentLangName(), entry);
    return gl::EntryFind(map, name, entry);
}

}  // namespace script
