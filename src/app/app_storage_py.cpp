// App functions over the storages: raw entries, existence, the checksum,
// and CustStgType, a storage a script opens by name.
#include <cstdio>
#include <new>
#include <string>

#include "app/app_host.h"
#include "script/app_parts.h"
#include "script/fast_args.h"
#include "script/module_builder.h"
#include "script/text.h"
#include "script/interpreter.h"
#include "storage/crc.h"
#include "storage/cust_stg_py.h"
#include "storage/folder_storage.h"
#include "storage/storage_set.h"

namespace script {

namespace {

// PyBytes_FromStringAndSize copies the entry's bytes, so the returned object stays valid after the
// storage that mapped them is closed.
PyObject* EntryBytes(const gl::CGLFileStorage2Entry& e) {
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(e.data),
                                     static_cast<Py_ssize_t>(e.size));
}

PyObject* StgStr(PyObject*, PyObject* args) {
    std::string name;
    // When Latin1NameArg refuses the argument, its exception is left pending, and returning null
    // raises it to the script.
    if (!ParseArgs(args, "O&:StgStr", Latin1NameArg, &name)) return nullptr;
    gl::CGLFileStorage2Entry e;
    // A folder's name holds no bytes: None, as for a name nothing holds.
    if (!gl::TheStorageSet().EntryOpen(e, name.c_str(), true) || e.isDir) Py_RETURN_NONE;
    return EntryBytes(e);
}

PyObject* StgIsExist(PyObject*, PyObject* args) {
    std::string name;
    if (!ParseArgs(args, "O&:StgIsExist", Latin1NameArg, &name)) return nullptr;
    gl::CGLFileStorage2Entry e;
    // Unlike StgStr, isDir is not checked, so a folder's name counts as existing here.
    return PyBool_FromLong(gl::TheStorageSet().EntryOpen(e, name.c_str(), true));
}

// Any positional and keyword arguments are accepted and ignored; KwFunc in the method table adapts
// this three-parameter form for METH_KEYWORDS.
PyObject* AppStgAsDir(PyObject*, PyObject*, PyObject*) { Py_RETURN_FALSE; }

PyObject* CrcCalc(PyObject*, PyObject* args) {
    std::string bytes;
    if (!ParseArgs(args, "O&:CrcCalc", Latin1Arg, &bytes)) return nullptr;
    // The checksum is unsigned 32-bit; casting to int32_t first makes values from 0x80000000 up
    // come out negative, so 0xFFFFFFFF becomes -1.
    return PyLong_FromLong(static_cast<int32_t>(gl::CrcCalc(bytes)));
}

// --- CustStgType ---

// Opens `name` as given (relative to the current folder), else from the
// storage folder, else from the executable's folder; at each place a missing
// "X.stg" may be the folder "X". `why` says why a folder there could not be
// read.
bool OpenNamed(CustStgObject* self, const std::string& name, std::string* why) {
    // Whatever was open is unmapped first, so a failed open leaves the object closed rather than
    // still on the old storage.
    sl::FileMapClose(self->map);
    auto open = [&](const std::string& path) {
        std::string err;
        bool ok = gl::StorageOpenOrFolder(self->map, path, &err) != gl::StorageSource::kNone;
        // Only the first error text is kept, so why reports the earliest place that had an
        // unreadable folder.
        if (!err.empty() && why->empty()) *why = err;
        return ok;
    };
    if (open(name)) return true;
    // An absolute path is tried only as given, since a folder prefixed to it would not name the
    // same file.
    if (!name.empty() && name[0] == '/') return false;
    const app::AppHost& h = app::Host();
    if (open(h.dataDir + name)) return true;
    // When the executable's folder is the storage folder, the last try is skipped because it would
    // repeat the same path.
    return h.exeDir != h.dataDir && open(h.exeDir + name);
}

PyObject* CustStgNew(PyTypeObject* type, PyObject*, PyObject*) {
    // tp_alloc constructs no C++ members, so the map is built with placement new before any method
    // can touch it.
    auto* self = reinterpret_cast<CustStgObject*>(type->tp_alloc(type, 0));
    if (!self) return nullptr;
    self->reserved = 0;
    new (&self->map) sl::CSLFileMap();
    return reinterpret_cast<PyObject*>(self);
}

int CustStgInit(PyObject* o, PyObject* args, PyObject* kwargs) {
    PyObject* nameObj = nullptr;
    static const char* kwlist[] = {"name", nullptr};
    // PyUnicode_FSConverter hands back a new bytes reference in nameObj, which must be released
    // once the name is copied out.
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|O&:__init__", const_cast<char**>(kwlist),
                                     PyUnicode_FSConverter, &nameObj)) {
        return -1;
    }
    // Without a name the object starts closed, with the empty map from CustStgNew.
    if (!nameObj) return 0;
    std::string name(PyBytes_AS_STRING(nameObj), static_cast<size_t>(PyBytes_GET_SIZE(nameObj)));
    Py_DECREF(nameObj);
    std::string why;
    if (!OpenNamed(reinterpret_cast<CustStgObject*>(o), name, &why)) {
        PyErr_Format(PyExc_ValueError, "not valid stg name: '%s'", name.c_str());
        // The ValueError quotes the name; the reason OpenNamed found, if any, is attached to it as
        // a note.
        if (!why.empty()) ErrorNoteAdd(why);
        return -1;
    }
    return 0;
}

void CustStgDealloc(PyObject* o) {
    PyTypeObject* type = Py_TYPE(o);
    auto* self = reinterpret_cast<CustStgObject*>(o);
    // The destructor is called by hand to balance the placement new in CustStgNew before the
    // memory goes back.
    self->map.~CSLFileMap();
    type->tp_free(o);
    // Each instance of a heap type built from a spec holds a reference to its type, which is
    // dropped only after the memory is freed.
    Py_DECREF(type);
}

PyObject* CustStgOpen(PyObject* o, PyObject* args) {
    PyObject* nameObj = nullptr;
    if (!ParseArgs(args, "O&:Open", PyUnicode_FSConverter, &nameObj)) return nullptr;
    std::string name(PyBytes_AS_STRING(nameObj), static_cast<size_t>(PyBytes_GET_SIZE(nameObj)));
    Py_DECREF(nameObj);
    std::string why;
    // Open shares OpenNamed with __init__, so it also closes any storage already open before
    // searching.
    bool ok = OpenNamed(reinterpret_cast<CustStgObject*>(o), name, &why);
    // Open only answers False; a folder that is there but unreadable is a
    // mistake the developer needs to see.
    if (!why.empty()) std::fprintf(stderr, "brackenfold: CustStgType.Open: %s\n", why.c_str());
    return PyBool_FromLong(ok);
}

// Closing unmaps the storage: entries already read are copies and stay.
PyObject* CustStgClose(PyObject* o, PyObject*) {
    sl::FileMapClose(reinterpret_cast<CustStgObject*>(o)->map);
    Py_RETURN_NONE;
}

PyObject* CustStgIsOpen(PyObject* o, PyObject*) {
    return PyBool_FromLong(reinterpret_cast<CustStgObject*>(o)->map.IsOpen());
}

PyObject* CustStgStgStr(PyObject* o, PyObject* args) {
    std::string name;
    if (!ParseArgs(args, "O&:StgStr", Latin1NameArg, &name)) return nullptr;
    // Checking IsOpen first makes a closed storage an error, not a None that would look like a
    // missing entry.
    if (!reinterpret_cast<CustStgObject*>(o)->map.IsOpen()) {
        PyErr_SetString(PyExc_RuntimeError, "storage not open");
        return nullptr;
    }
    gl::CGLFileStorage2Entry e;
    // CustStgEntryOpen looks only in this object's storage, not in the game's storage set.
    if (!CustStgEntryOpen(o, name.c_str(), e) || e.isDir) Py_RETURN_NONE;
    return EntryBytes(e);
}

PyObject* CustStgStgIsExist(PyObject* o, PyObject* args) {
    std::string name;
    if (!ParseArgs(args, "O&:StgIsExist", Latin1NameArg, &name)) return nullptr;
    gl::CGLFileStorage2Entry e;
    // There is no open check here, and a folder's name also counts as existing.
    return PyBool_FromLong(CustStgEntryOpen(o, name.c_str(), e));
}

// The methods of CustStgType; the all-null entry ends the table.
PyMethodDef kCustStgMethods[] = {
    {"Open", CustStgOpen, METH_VARARGS,
     "Open(name) -> bool\n"
     "Closes any open storage, then opens the storage file name (current folder, "
     "storage folder, executable's folder; a missing X.stg may be the folder X).\n"
     "Arguments:\n"
     "  name (str): the storage file's name."},
    {"Close", CustStgClose, METH_NOARGS,
     "Close()\n"
     "Closes the storage; bytes already read stay valid."},
    {"IsOpen", CustStgIsOpen, METH_NOARGS,
     "IsOpen() -> bool\n"
     "True while a storage is open."},
    {"StgStr", CustStgStgStr, METH_VARARGS,
     "StgStr(name) -> bytes or None\n"
     "The bytes of entry name of this storage (localized variant first), or None (also "
     "for a folder's name); RuntimeError when closed.\n"
     "Arguments:\n"
     "  name (str): the entry's name."},
    {"StgIsExist", CustStgStgIsExist, METH_VARARGS,
     "StgIsExist(name) -> bool\n"
     "True when this storage holds entry name; False when closed.\n"
     "Arguments:\n"
     "  name (str): the entry's name."},
    {nullptr, nullptr, 0, nullptr},
};

// Slots of the heap type: tp_new, tp_init and tp_dealloc together handle the building and tearing
// down of the C++ map member.
PyType_Slot kCustStgSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(CustStgNew)},
    {Py_tp_init, reinterpret_cast<void*>(CustStgInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(CustStgDealloc)},
    {Py_tp_methods, kCustStgMethods},
    {Py_tp_doc, const_cast<char*>(
        "CustStgType(name=None)\n"
        "A storage file a script opens by name, beside the game's own storages; with a "
        "name it opens at once (ValueError when it cannot).\n"
     "Arguments:\n"
     "  name (str | None): the storage file opened at once, as for Open; None starts closed.")},
    {0, nullptr},
};

// Instances are sizeof(CustStgObject) bytes, and without Py_TPFLAGS_BASETYPE scripts cannot
// subclass the type.
PyType_Spec kCustStgSpec = {"CustStgType", sizeof(CustStgObject), 0, Py_TPFLAGS_DEFAULT,
                            kCustStgSlots};

}  // namespace

// Module-level functions over the game's storage set, ended by the all-null entry.
const PyMethodDef kAppStorageMethods[] = {
    {"StgStr", StgStr, METH_VARARGS,
     "StgStr(name) -> bytes or None\n"
     "The bytes of storage entry name (localized variant first), or None when no "
     "storage holds it or it names a folder.\n"
     "Arguments:\n"
     "  name (str): the entry's name."},
    {"StgIsExist", StgIsExist, METH_VARARGS,
     "StgIsExist(name) -> bool\n"
     "True when a storage holds entry name (localized variant first).\n"
     "Arguments:\n"
     "  name (str): the entry's name."},
    {"AppStgAsDir", KwFunc(AppStgAsDir), METH_VARARGS | METH_KEYWORDS,
     "AppStgAsDir(*args) -> bool\n"
     "Always False: content is always read through the storages (a folder standing in "
     "for a storage included).\n"
     "Arguments:\n"
     "  *args (Any): ignored."},
    {"CrcCalc", CrcCalc, METH_VARARGS,
     "CrcCalc(data) -> int\n"
     "The engine's 32-bit checksum of the bytes (or Latin-1 text), as a signed int.\n"
     "Arguments:\n"
     "  data (bytes | str): the bytes checked; a str is taken as Latin-1."},
    {nullptr, nullptr, 0, nullptr},
};

bool AddAppStorageTypes(PyObject* module) {
    PyObject* type = AddType(module, &kCustStgSpec);
    // The type is recorded with CustStgTypeSet even when null; success is reported only when it
    // was created.
    CustStgTypeSet(reinterpret_cast<PyTypeObject*>(type));
    return type != nullptr;
}

}  // namespace script
