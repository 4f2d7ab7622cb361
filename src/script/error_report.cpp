#include "script/error_report.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

#include "script/interpreter.h"
#include "script/py.h"

namespace script {

namespace {

struct ReportState {
    bool developing = false;
    std::string lastText;     // the error kept for the panel
    std::string lastPrinted;  // the traceback printed last
    uint64_t repeats = 0;     // prints of lastPrinted left out
    uint64_t serial = 0;
    // When the current run of repeats began, or its last count line was
    // printed: a long run says so once a second.
    std::chrono::steady_clock::time_point countSince;
};

// How often an error that keeps repeating reports its count.
constexpr std::chrono::seconds kRepeatCountEvery{1};

ReportState& State() {
    static ReportState s;
    return s;
}

// A module of the interpreter's own library, imported without the storage
// import hook (a game module of the same name cannot stand in for it).
PyRef LibraryModule(const char* name) {
    return PyRef(PyImport_ImportModuleLevel(name, nullptr, nullptr, nullptr, 0));
}

// Script sources waiting for linecache (see SourceLinesRegister), by file
// name; a module loaded again replaces its text.
std::unordered_map<std::string, std::string>& PendingSources() {
    static std::unordered_map<std::string, std::string> pending;
    return pending;
}

// linecache.cache[fileName] = (size, None, lines, fileName): a None
// modification time tells linecache the entry has no file to check.
void LinecacheEntrySet(PyObject* cache, const std::string& fileName, std::string_view source) {
    PyRef text(PyUnicode_DecodeUTF8(source.data(), static_cast<Py_ssize_t>(source.size()), "replace"));
    PyRef lines(text ? PyUnicode_Splitlines(text.get(), 1) : nullptr);
    PyRef entry(lines ? Py_BuildValue("(nOOs)", static_cast<Py_ssize_t>(source.size()), Py_None,
                                      lines.get(), fileName.c_str())
                      : nullptr);
    if (!entry || PyDict_SetItemString(cache, fileName.c_str(), entry.get()) != 0) PyErr_Clear();
}

// linecache.cache (borrowed), or null while the module is still being
// executed (its own imports pass through the import hook before the cache
// exists).
PyObject* LinecacheCache(PyObject* linecache) {
    PyObject* dict = PyModule_GetDict(linecache);  // borrowed
    PyObject* cache = dict ? PyDict_GetItemString(dict, "cache") : nullptr;
    if (!dict) PyErr_Clear();
    return cache && PyDict_Check(cache) ? cache : nullptr;
}

// Hands the waiting sources to `linecache` once its cache is there.
void PendingSourcesGive(PyObject* linecache) {
    PyObject* cache = LinecacheCache(linecache);
    if (!cache) return;
    for (const auto& [fileName, source] : PendingSources()) LinecacheEntrySet(cache, fileName, source);
    PendingSources().clear();
}

// linecache when something already imported it (borrowed), else null.
PyObject* LinecacheLoaded() {
    PyObject* modules = PyImport_GetModuleDict();  // borrowed
    return modules ? PyDict_GetItemString(modules, "linecache") : nullptr;
}

// traceback.format_exception(value) joined; empty when that fails.
std::string FormatException(PyObject* value) {
    // traceback imports linecache: the scripts' lines go there first.
    SourceLinesFlush();
    PyRef tbModule = LibraryModule("traceback");
    PyRef lines(tbModule ? PyObject_CallMethod(tbModule.get(), "format_exception", "O", value)
                         : nullptr);
    PyRef empty(PyUnicode_FromString(""));
    PyRef joined(lines && empty ? PyUnicode_Join(empty.get(), lines.get()) : nullptr);
    const char* utf8 = joined ? PyUnicode_AsUTF8(joined.get()) : nullptr;
    if (!utf8) {
        PyErr_Clear();
        return {};
    }
    return utf8;
}

// Writes to the script's sys.stderr (tests and games may replace it), or to
// the process's when there is none.
void WriteStderr(const std::string& text) {
    PyObject* err = PySys_GetObject("stderr");  // borrowed
    if (err && err != Py_None) {
        PyRef s(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
        if (s && PyFile_WriteObject(s.get(), err, Py_PRINT_RAW) == 0) {
            PyRef r(PyObject_CallMethod(err, "flush", nullptr));
            PyErr_Clear();
            return;
        }
        PyErr_Clear();
    }
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// An error that repeats (the same traceback every frame) is printed once;
// the repeats are counted, and the count is printed once a second while
// they go on and when another error or the end of the pass comes, in
// every mode, so a log stays readable.
void Print(ReportState& s, const std::string& text) {
    const auto now = std::chrono::steady_clock::now();
    if (text == s.lastPrinted) {
        ++s.repeats;
        if (now - s.countSince >= kRepeatCountEvery) {
            ErrorRepeatsFlush();
            s.countSince = now;
        }
        return;
    }
    ErrorRepeatsFlush();
    WriteStderr(text);
    s.lastPrinted = text;
    s.countSince = now;
}

// More room for the interpreter's recursion while an error is printed: an
// error raised near the recursion limit (a handler called from deep inside a
// recursive script) is formatted by Python code that needs frames of its
// own, and would otherwise fail into the interpreter's last-resort printer.
class RecursionHeadroom {
public:
    RecursionHeadroom() : limit_(Py_GetRecursionLimit()) { Py_SetRecursionLimit(limit_ + kExtra); }
    ~RecursionHeadroom() { Py_SetRecursionLimit(limit_); }
    RecursionHeadroom(const RecursionHeadroom&) = delete;
    RecursionHeadroom& operator=(const RecursionHeadroom&) = delete;

private:
    static constexpr int kExtra = 200;
    int limit_;
};

}  // namespace

bool ReportScriptError() {
    if (!PyErr_Occurred()) return false;
    RecursionHeadroom headroom;
    if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
        // The interpreter's own printing would end the process here, skipping
        // the engine's shutdown and the settings save.
        PyErr_Clear();
        return true;
    }
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    if (tb && value) PyException_SetTraceback(value, tb);
    std::string text = value ? FormatException(value) : std::string();
    ReportState& s = State();
    ++s.serial;
    if (text.empty()) {
        // Formatting failed (a broken traceback module): the interpreter's
        // own printer still says what happened.
        ErrorRepeatsFlush();
        PyErr_Restore(type, value, tb);
        PyErr_Print();
        PyErr_Clear();
        s.lastPrinted.clear();
        if (s.developing) s.lastText = "(see the terminal for this error)";
        return false;
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(tb);
    Print(s, text);
    if (s.developing) s.lastText = text;
    return false;
}

bool ExitRequestPending() {
    return PyErr_Occurred() &&
           (PyErr_ExceptionMatches(PyExc_SystemExit) || PyErr_ExceptionMatches(PyExc_KeyboardInterrupt));
}

int ReportMainEnd() {
    constexpr int kInterruptedStatus = 130;  // what a shell reports for Ctrl+C
    if (!PyErr_Occurred()) return 0;
    if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) {
        ReportScriptError();
        return kInterruptedStatus;
    }
    if (!PyErr_ExceptionMatches(PyExc_SystemExit)) {
        ReportScriptError();
        return 1;
    }
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    PyRef typeRef(type), valueRef(value), tbRef(tb);
    PyRef code(value ? PyObject_GetAttrString(value, "code") : nullptr);
    PyErr_Clear();
    if (!code || code.get() == Py_None) return 0;
    if (PyLong_Check(code.get())) {
        int overflow = 0;
        const long n = PyLong_AsLongAndOverflow(code.get(), &overflow);
        PyErr_Clear();
        return overflow ? 1 : static_cast<int>(n);
    }
    // sys.exit("message"): the message is what the player sees.
    PyRef text(PyObject_Str(code.get()));
    const char* utf8 = text ? PyUnicode_AsUTF8(text.get()) : nullptr;
    if (utf8) WriteStderr(std::string(utf8) + "\n");
    PyErr_Clear();
    return 1;
}

void ErrorReportDeveloping(bool on) {
    ErrorRepeatsFlush();
    ReportState& s = State();
    s.developing = on;
    s.lastText.clear();
    s.lastPrinted.clear();
}

const std::string& LastErrorText() { return State().lastText; }
uint64_t ErrorSerial() { return State().serial; }
void LastErrorDismiss() { State().lastText.clear(); }

void ErrorRepeatsFlush() {
    ReportState& s = State();
    if (s.repeats == 0) return;
    std::string line = "brackenfold: the error above repeated " + std::to_string(s.repeats) +
                       (s.repeats == 1 ? " more time\n" : " more times\n");
    s.repeats = 0;
    if (Py_IsInitialized()) WriteStderr(line);
    else std::fputs(line.c_str(), stderr);
}

void SourceLinesRegister(const std::string& fileName, std::string_view source) {
    // linecache (with tokenize, re and enum, which it imports) is a good
    // part of the interpreter's start-up: until an error is formatted or a
    // script imports it, the text waits here.
    PyObject* linecache = LinecacheLoaded();
    if (PyObject* cache = linecache ? LinecacheCache(linecache) : nullptr) {
        LinecacheEntrySet(cache, fileName, source);
        return;
    }
    PendingSources()[fileName] = std::string(source);
}

void SourceLinesFlush() {
    if (PendingSources().empty()) return;
    PyRef linecache = LibraryModule("linecache");
    if (!linecache) {
        PyErr_Clear();
        return;
    }
    PendingSourcesGive(linecache.get());
}

void SourceLinesFlushIfLoaded() {
    if (PendingSources().empty()) return;
    if (PyObject* linecache = LinecacheLoaded()) PendingSourcesGive(linecache);
}

void SourceLinesForget() { PendingSources().clear(); }

}  // namespace script
