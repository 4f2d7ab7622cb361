#include "script/interpreter.h"

#include <cstdarg>
#include <cstdio>

#include "script/import_hook.h"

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
}  // namespace

bool InterpreterStart(const std::vector<std::string>& argv) {
    if (g_running) return true;
    // UTF-8 mode: file names, the standard streams and sys.argv are UTF-8
    // whatever the locale (often "C" for a game started from a launcher), so
    // a path with letters outside ASCII (a home folder named after its user)
    // reaches scripts as a real str that opens, encodes and goes to SQLite.
    PyPreConfig pre;
    PyPreConfig_InitIsolatedConfig(&pre);
    pre.utf8_mode = 1;
    if (!CheckStatus(Py_PreInitialize(&pre))) return false;
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.optimization_level = 2;
    config.verbose = 0;
    config.write_bytecode = 0;
    config.user_site_directory = 0;
    // `site` is imported after the hook is in place, so it goes through the
    // storages like every other import.
    config.site_import = 0;
    config.install_signal_handlers = 0;
    config.parse_argv = 0;

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    bool ok = CheckStatus(PyConfig_SetBytesArgv(&config, static_cast<Py_ssize_t>(args.size()),
                                                args.data()));
    if (ok) ok = CheckStatus(Py_InitializeFromConfig(&config));
    PyConfig_Clear(&config);
    if (!ok) return false;
    g_running = true;

    if (!InstallImportHook()) {
        PyErr_Print();
        return false;
    }
    ImportSiteThroughHook();
    return true;
}

void InterpreterStop() {
    if (!g_running) return;
    RemoveImportHook();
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
