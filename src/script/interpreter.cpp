#include "script/interpreter.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/paths.h"

namespace script {

namespace {
bool g_running = false;

bool CheckStatus(const PyStatus& st) {
    if (PyStatus_Exception(st)) {
        std::fprintf(stderr, "brackenfold: interpreter start failed: %s\n",
                     st.err_msg ? st.err_msg : "unknown error");
        return false;
    }
    return true;
}

bool PathAppend(PyWideStringList* list, const std::string& path) {
    wchar_t* wide = Py_DecodeLocale(path.c_str(), nullptr);
    if (!wide) return false;
    const bool ok = CheckStatus(PyWideStringList_Append(list, wide));
    PyMem_RawFree(wide);
    return ok;
}

// A bundled game (see tools/bundle) carries the interpreter's standard
// library beside the executable: lib/python3.X.zip with the compiled pure
// modules and lib/python3.X/lib-dynload/ with the extension modules. Then
// the interpreter's home is the executable's folder and those two are its
// only module paths, whatever is installed on the machine.
bool BundledStdlibUse(PyConfig* config) {
    const std::string exe = platform::ExecutablePath();
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return true;
    const std::string dir = exe.substr(0, slash + 1);
    const std::string version = std::to_string(PY_MAJOR_VERSION) + "." + std::to_string(PY_MINOR_VERSION);
    const std::string zip = dir + "lib/python" + std::to_string(PY_MAJOR_VERSION) +
                            std::to_string(PY_MINOR_VERSION) + ".zip";
    if (!platform::FileCheck(zip)) return true;
    if (!CheckStatus(PyConfig_SetBytesString(config, &config->home, dir.c_str()))) return false;
    config->module_search_paths_set = 1;
    return PathAppend(&config->module_search_paths, zip) &&
           PathAppend(&config->module_search_paths, dir + "lib/python" + version + "/lib-dynload");
}
}  // namespace

bool InterpreterStart(const std::vector<std::string>& argv) {
    if (g_running) return true;
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.optimization_level = 2;
    config.verbose = 0;
    config.write_bytecode = 0;
    config.user_site_directory = 0;
    // `site` is imported by the host once its import hook is in place, so
    // it goes through the storages like every other import.
    config.site_import = 0;
    config.install_signal_handlers = 0;
    config.parse_argv = 0;

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    bool ok = BundledStdlibUse(&config);
    if (ok) ok = CheckStatus(PyConfig_SetBytesArgv(&config, static_cast<Py_ssize_t>(args.size()),
                                                args.data()));
    // Games print text of any language: the standard streams are UTF-8
    // whatever the locale (the engine never sets one, so it is "C").
    if (ok) ok = CheckStatus(PyConfig_SetString(&config, &config.stdio_encoding, L"utf-8"));
    if (ok) ok = CheckStatus(Py_InitializeFromConfig(&config));
    PyConfig_Clear(&config);
    if (!ok) return false;
    g_running = true;
    return true;
}

void InterpreterStop() {
    if (!g_running) return;
    Py_FinalizeEx();
    g_running = false;
}

bool InterpreterRunning() { return g_running; }

void ErrorNoteAdd(const std::string& note) {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    if (!type) return;
    PyErr_NormalizeException(&type, &value, &tb);
    if (value) {
        PyObject* r = PyObject_CallMethod(value, "add_note", "s", note.c_str());
        if (!r) PyErr_Clear();
        Py_XDECREF(r);
    }
    PyErr_Restore(type, value, tb);
}

bool ScriptCall(PyObject* callable, const char* format, ...) {
    if (!callable) return true;
    va_list va;
    va_start(va, format);
    PyObject* args = Py_VaBuildValue(format, va);
    va_end(va);
    if (args && !PyTuple_Check(args)) {
        PyObject* t = PyTuple_Pack(1, args);
        Py_DECREF(args);
        args = t;
    }
    PyObject* result = args ? PyObject_Call(callable, args, nullptr) : nullptr;
    Py_XDECREF(args);
    if (!result) {
        if (ExitRequestPending()) return false;
        ReportScriptError();
        return true;
    }
    Py_DECREF(result);
    return true;
}

}  // namespace script
