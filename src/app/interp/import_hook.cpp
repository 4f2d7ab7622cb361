#include "app/interp/import_hook.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "app/interp/compile.h"
#include "script/call_guard.h"
#include "script/error_report.h"
#include "script/interpreter.h"
#include "script/py.h"
#include "storage/storage_set.h"

namespace script {

namespace {

PyObject* g_originalImport = nullptr;
// Modules this hook executed from the storages during the current
// interpreter's life; a dotted name found here is returned whole.
std::unordered_set<std::string> g_storageModules;

// Modules the interpreter provides itself, under their Python 3 names.
const char* const kBuiltinModules[] = {
    "__main__", "builtins", "sys", "cmath", "errno", "itertools", "gc", "_sre", "math",
    "posix", "operator", "signal", "struct", "time", "io", "pickle", "_weakref", "marshal",
    "_imp",
};

bool IsBuiltinModule(const char* name) {
    for (const char* b : kBuiltinModules) {
        if (std::strcmp(b, name) == 0) return true;
    }
    return false;
}

bool StrictImport() {
    const char* v = std::getenv("BRACKENFOLD_STRICT_IMPORT");
    return v && std::strcmp(v, "1") == 0;
}

PyObject* CallOriginal(PyObject* args, PyObject* kwargs) {
    return PyObject_Call(g_originalImport, args, kwargs);
}

// Raised as ModuleNotFoundError (an ImportError) with its `name` set, so
// standard-library code probing for an optional module keeps working. With
// `where`, a note says which entries were looked for in which storages (a
// game's own module that is missing is usually a misnamed file).
PyObject* NotFound(const char* name, bool where = false) {
    PyObject* msg = PyUnicode_FromFormat("CustomImport: module \"%s\" not found", name);
    PyObject* nameObj = PyUnicode_FromString(name);
    if (msg && nameObj) {
        PyErr_SetImportErrorSubclass(PyExc_ModuleNotFoundError, msg, nameObj, nullptr);
    }
    Py_XDECREF(msg);
    Py_XDECREF(nameObj);
    if (where) {
        std::string note = "looked for the entries ";
        for (const char* pattern : {"%s.pyo", "%s.pyc", "Lib\\%s.pyo", "Lib\\%s.pyc", "%s.py", "Lib\\%s.py"}) {
            char buf[1024];
            std::snprintf(buf, sizeof buf, pattern, name);
            note += std::string(note.back() == ' ' ? "" : ", ") + "\"" + buf + "\"";
        }
        note += " in " + gl::TheStorageSet().Describe();
        note += StrictImport() ? " (BRACKENFOLD_STRICT_IMPORT=1: not in the standard library)"
                               : ", then in the interpreter's standard library";
        ErrorNoteAdd(note);
    }
    return nullptr;
}

enum class EntryResult { kMissing, kSkipped, kFound };

// Tries one compiled entry. kSkipped when it exists but was made by another
// interpreter version (reported on stderr). On kFound, `*code` holds the
// unmarshalled object (null when the data was not code, error cleared).
EntryResult TryCompiled(const std::string& entryName, PyObject** code) {
    gl::CGLFileStorage2Entry e;
    if (!gl::TheStorageSet().EntryOpen(e, entryName.c_str(), true)) return EntryResult::kMissing;
    if (CompiledEntryRead(e.data, e.size, code) == CompiledEntryStatus::kOtherVersion) {
        std::fprintf(stderr,
                     "brackenfold: entry \"%s\" was compiled for another interpreter version "
                     "(bad magic number); skipped\n",
                     entryName.c_str());
        return EntryResult::kSkipped;
    }
    return EntryResult::kFound;
}

// Tries one source entry; compiles it with the engine's optimisation level.
EntryResult TrySource(const std::string& entryName, PyObject** code) {
    gl::CGLFileStorage2Entry e;
    if (!gl::TheStorageSet().EntryOpen(e, entryName.c_str(), true)) return EntryResult::kMissing;
    std::string src(e.Bytes());
    // Tracebacks through this module show its lines from the entry.
    SourceLinesRegister(entryName, src);
    *code = Py_CompileStringExFlags(src.c_str(), entryName.c_str(), Py_file_input, nullptr, 2);
    return EntryResult::kFound;
}

// Finds and executes module `name` from the storages. Returns the module, or
// null: with an exception set when the module's own code failed or did not
// compile, without one when the storages do not hold it.
PyObject* ImportFromStorages(const char* name) {
    static const char* const kCompiled[] = {"%s.pyo", "%s.pyc", "Lib\\%s.pyo", "Lib\\%s.pyc"};
    static const char* const kSource[] = {"%s.py", "Lib\\%s.py"};
    char buf[1024];
    PyObject* code = nullptr;
    std::string found;
    for (const char* pattern : kCompiled) {
        std::snprintf(buf, sizeof buf, pattern, name);
        EntryResult r = TryCompiled(buf, &code);
        if (r == EntryResult::kFound) {
            found = buf;
            break;
        }
    }
    if (found.empty()) {
        for (const char* pattern : kSource) {
            std::snprintf(buf, sizeof buf, pattern, name);
            if (TrySource(buf, &code) == EntryResult::kFound) {
                found = buf;
                if (!code) return nullptr;  // the SyntaxError stays set
                break;
            }
        }
    }
    if (found.empty()) return nullptr;
    if (!code || !PyCode_Check(code)) {
        Py_XDECREF(code);
        return NotFound(name);
    }
    PyObject* mod = PyImport_ExecCodeModuleEx(name, code, found.c_str());
    Py_DECREF(code);
    if (mod) g_storageModules.insert(name);
    return mod;
}

PyObject* CustomImportFind(PyObject* args, PyObject* kwargs) {
    static const char* kwlist[] = {"name", "globals", "locals", "fromlist", "level", nullptr};
    const char* name = nullptr;
    PyObject *globals = nullptr, *locals = nullptr, *fromlist = nullptr;
    int level = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "s|OOOi:custom import",
                                     const_cast<char**>(kwlist), &name, &globals, &locals,
                                     &fromlist, &level)) {
        return nullptr;
    }
    // Relative imports belong to standard-library packages.
    if (level > 0) return CallOriginal(args, kwargs);

    PyObject* modules = PyImport_GetModuleDict();
    PyObject* existing = PyDict_GetItemString(modules, name);
    if (existing) {
        // Storage modules are returned whole, dotted names included. Others
        // keep the interpreter's own rules (the top package for "a.b", the
        // sub-modules of a from-list), so the standard library works.
        if (g_storageModules.count(name)) {
            Py_INCREF(existing);
            return existing;
        }
        return CallOriginal(args, kwargs);
    }

    if (IsBuiltinModule(name)) {
        PyObject* r = CallOriginal(args, kwargs);
        Py_XDECREF(r);
        PyObject* mod = PyDict_GetItemString(modules, name);
        if (!mod) {
            PyErr_Clear();
            PyErr_Format(PyExc_ImportError,
                         "customImport : builtin module %s not inited correctly", name);
            return nullptr;
        }
        PyErr_Clear();
        Py_INCREF(mod);
        return mod;
    }

    PyObject* mod = ImportFromStorages(name);
    if (mod || PyErr_Occurred()) return mod;

    if (StrictImport()) return NotFound(name, true);
    PyObject* r = CallOriginal(args, kwargs);
    if (!r && PyErr_ExceptionMatches(PyExc_ModuleNotFoundError)) {
        // Keep the engine's message when the standard library lacks it too;
        // a missing dependency of the module keeps the interpreter's own.
        PyObject *type, *value, *tb;
        PyErr_Fetch(&type, &value, &tb);
        PyErr_NormalizeException(&type, &value, &tb);
        PyObject* missing = value ? PyObject_GetAttrString(value, "name") : nullptr;
        bool same = missing && PyUnicode_Check(missing) &&
                    PyUnicode_CompareWithASCIIString(missing, name) == 0;
        Py_XDECREF(missing);
        if (same) {
            Py_XDECREF(type);
            Py_XDECREF(value);
            Py_XDECREF(tb);
            return NotFound(name, true);
        }
        PyErr_Restore(type, value, tb);
    }
    return r;
}

PyObject* CustomImport(PyObject*, PyObject* args, PyObject* kwargs) {
    PyObject* r = CustomImportFind(args, kwargs);
    // The scripts' sources reach linecache once a script's import (of
    // traceback, warnings, linecache itself) has loaded it.
    if (r) SourceLinesFlushIfLoaded();
    return r;
}

PyMethodDef g_hookDef = {"__import__", KwFunc(CustomImport),
                         METH_VARARGS | METH_KEYWORDS, nullptr};

}  // namespace

bool InstallImportHook() {
    PyObject* builtins = PyEval_GetBuiltins();  // borrowed
    if (!builtins) return false;
    PyObject* orig = PyDict_GetItemString(builtins, "__import__");
    if (!orig) return false;
    Py_INCREF(orig);
    g_originalImport = orig;
    g_storageModules.clear();
    GuardMethod(g_hookDef);
    PyObject* hook = PyCFunction_New(&g_hookDef, nullptr);
    if (!hook) return false;
    int rc = PyDict_SetItemString(builtins, "__import__", hook);
    Py_DECREF(hook);
    return rc == 0;
}

void RemoveImportHook() {
    Py_CLEAR(g_originalImport);
    g_storageModules.clear();
}

void ImportSiteThroughHook() {
    // With strict imports the standard library is out of reach, "site"
    // included: there is nothing to import and nothing to report.
    if (StrictImport()) return;
    PyObject* site = PyImport_ImportModule("site");
    if (!site) {
        PyErr_Print();
        PyErr_Clear();
        return;
    }
    Py_DECREF(site);
}

}  // namespace script
