#include "app/interp/interpreter_host.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/end_requests.h"
#include "platform/paths.h"
#include "script/error_report.h"
#include "script/py.h"

namespace script {

namespace {
bool g_running = false;

// Cleared once the termination request was raised in this pass, and while
// the interpreter is being finalized (pending calls still run then).
std::atomic<bool> g_terminationArmed{false};
std::atomic<bool> g_watchStop{false};
std::thread g_watcher;

void TerminationSet() {
    PyErr_SetNone(platform::TerminationSignal() == SIGINT ? PyExc_KeyboardInterrupt : PyExc_SystemExit);
}

// Raises the request from a trace event, which the interpreter attributes
// to the instruction about to run. Raised straight from the pending call,
// the interpreter (3.11) would place it before the target of the loop's
// backward jump: outside the try block of a loop that starts it, so its
// finally block would not run.
int TerminationTrace(PyObject*, PyFrameObject*, int, PyObject*) {
    PyEval_SetTrace(nullptr, nullptr);
    TerminationSet();
    return -1;
}

// Runs on the main thread at the script's next check for pending work.
int TerminationPending(void*) {
    if (!g_terminationArmed.exchange(false)) return 0;
    // An event for every instruction of the running frame, so even a loop
    // of one instruction gets one.
    if (PyFrameObject* frame = PyEval_GetFrame()) {
        if (PyObject_SetAttrString(reinterpret_cast<PyObject*>(frame), "f_trace_opcodes", Py_True) != 0) {
            PyErr_Clear();
        }
    }
    PyEval_SetTrace(TerminationTrace, nullptr);
    return 0;
}

void WatchRun() {
    while (!g_watchStop.load()) {
        if (platform::TerminationWait(1000)) {
            Py_AddPendingCall(TerminationPending, nullptr);
            // A call added from another thread is only noticed once the
            // script's thread takes the interpreter lock again: taking it
            // here for a moment makes the script give it up (at its next
            // instruction) and take it back.
            const PyGILState_STATE st = PyGILState_Ensure();
            PyGILState_Release(st);
            return;
        }
    }
}

void WatchStart() {
    g_terminationArmed.store(true);
    g_watchStop.store(false);
    g_watcher = std::thread(WatchRun);
}

void WatchStop() {
    g_terminationArmed.store(false);
    if (!g_watcher.joinable()) return;
    g_watchStop.store(true);
    platform::TerminationWaitWake();
    // The watcher may be waiting for the interpreter lock.
    Py_BEGIN_ALLOW_THREADS
    g_watcher.join();
    Py_END_ALLOW_THREADS
}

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
    WatchStart();
    return true;
}

void InterpreterStop() {
    if (!g_running) return;
    WatchStop();
    Py_FinalizeEx();
    // Sources no script of this interpreter asked for die with it.
    script::SourceLinesForget();
    g_running = false;
}

bool InterpreterRunning() { return g_running; }

void TerminationDelivered() { g_terminationArmed.store(false); }

bool TerminationRaise() {
    if (platform::TerminationSignal() == 0) return false;
    if (g_terminationArmed.exchange(false)) {
        TerminationSet();
    } else {
        PyErr_SetNone(PyExc_SystemExit);
    }
    return true;
}

}  // namespace script
