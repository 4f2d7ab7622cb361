// App functions of the event log (Log*): each forwards to the entry point
// of the same name in libevlogging.so and answers True only when the
// library is bound and reports success. Texts are Latin-1.
#include <string>

#include "script/app_parts.h"
#include "script/fast_args.h"
#include "script/text.h"
#include "services/evlog.h"

namespace script {

namespace {

// Looked up on every call, so after a Shutdown each function sees null and answers False without
// touching the library.
const svc::EventLogApi* Lib() {
    const svc::EventLog& log = svc::TheEventLog();
    return log.Loaded() ? &log.Api() : nullptr;
}

// Holds the parsed text arguments for the length of the call.
struct Text {
    // Filled by TextArg; the pointer from c() is handed to the library and stays valid until the
    // forwarding function returns.
    std::string s;
    const char* c() const { return s.c_str(); }
};

// Refuses embedded NUL as well as converting to Latin-1, because the library takes zero-ended
// texts and would otherwise see a truncated string.
int TextArg(PyObject* o, void* target) { return Latin1NameArg(o, &static_cast<Text*>(target)->s); }

using OneText = uint8_t (*svc::EventLogApi::*)(const char*);
using TwoTexts = uint8_t (*svc::EventLogApi::*)(const char*, const char*);

// Shared body of the one-text functions: parses one text under `format`, whose name after the
// colon is used in argument errors, then calls the member `entry` through a pointer-to-member.
// Argument errors raise; an unbound library gives False with no call made.
PyObject* Forward1(PyObject* const* args, Py_ssize_t nargs, ArgFormat format, OneText entry) {
    Text a;
    if (!ParseArgs(args, nargs, format, TextArg, &a)) return nullptr;
    const svc::EventLogApi* lib = Lib();
    // The short-circuit keeps a null lib from being dereferenced; the uint8_t result is True for
    // any nonzero byte.
    return PyBool_FromLong(lib && (lib->*entry)(a.c()) != 0);
}

// As Forward1, for entry points taking two texts; both texts are converted before the library is
// touched.
PyObject* Forward2(PyObject* const* args, Py_ssize_t nargs, ArgFormat format, TwoTexts entry) {
    Text a, b;
    if (!ParseArgs(args, nargs, format, TextArg, &a, TextArg, &b)) return nullptr;
    const svc::EventLogApi* lib = Lib();
    return PyBool_FromLong(lib && (lib->*entry)(a.c(), b.c()) != 0);
}

// Takes no arguments (METH_NOARGS) and is True exactly while the library is loaded.
PyObject* LogDll(PyObject*, PyObject*) { return PyBool_FromLong(Lib() != nullptr); }

// False comes both from an unbound library and from the library answering zero, so a False does
// not tell the two apart.
PyObject* LogSend(PyObject*, PyObject*) {
    const svc::EventLogApi* lib = Lib();
    return PyBool_FromLong(lib && lib->send() != 0);
}

PyObject* LogIsSendEnabled(PyObject*, PyObject*) {
    const svc::EventLogApi* lib = Lib();
    return PyBool_FromLong(lib && lib->isSendEnabled() != 0);
}

// Each Log* wrapper differs only in its format string, which names the function in argument
// errors, and the entry point it forwards to.
PyObject* LogGameStart(PyObject*, PyObject* const* a, Py_ssize_t n) {
    return Forward1(a, n, "O&:LogGameStart", &svc::EventLogApi::gameStart);
}
PyObject* LogGameStop(PyObject*, PyObject* const* a, Py_ssize_t n) {
    return Forward1(a, n, "O&:LogGameStop", &svc::EventLogApi::gameStop);
}
PyObject* LogLvlStart(PyObject*, PyObject* const* a, Py_ssize_t n) {
    return Forward1(a, n, "O&:LogLvlStart", &svc::EventLogApi::lvlStart);
}
PyObject* LogLvlStop(PyObject*, PyObject* const* a, Py_ssize_t n) {
    return Forward1(a, n, "O&:LogLvlStop", &svc::EventLogApi::lvlStop);
}
PyObject* LogMenuChange(PyObject*, PyObject* const* a, Py_ssize_t n) {
    return Forward1(a, n, "O&:LogMenuChange", &svc::EventLogApi::menuChange);
}
PyObject* LogEvPositive(PyObject*, PyObject* const* a, Py_ssize_t n) {
    return Forward2(a, n, "O&O&:LogEvPositive", &svc::EventLogApi::evPositive);
}
PyObject* LogEvNegative(PyObject*, PyObject* const* a, Py_ssize_t n) {
    return Forward2(a, n, "O&O&:LogEvNegative", &svc::EventLogApi::evNegative);
}
// The argument errors of the two bonus functions name LogCollect and
// LogUse, as they always have.
PyObject* LogBonusCollect(PyObject*, PyObject* const* a, Py_ssize_t n) {
    return Forward2(a, n, "O&O&:LogCollect", &svc::EventLogApi::bonusCollect);
}
PyObject* LogBonusUse(PyObject*, PyObject* const* a, Py_ssize_t n) {
    return Forward2(a, n, "O&O&:LogUse", &svc::EventLogApi::bonusUse);
}

// The value is held in a float and widened to double for the library, so it passes through single
// precision: 0.1 arrives as about 0.10000000149.
PyObject* LogStateChange(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    Text a;
    float value = 0;
    if (!ParseArgs(args, nargs, "O&f:LogStateChange", TextArg, &a, &value)) return nullptr;
    const svc::EventLogApi* lib = Lib();
    return PyBool_FromLong(lib && lib->stateChange(a.c(), static_cast<double>(value)) != 0);
}

// Casts a fast-call function through a generic function pointer into the PyCFunction slot; the
// METH_FASTCALL flag in the table entry is what tells the interpreter the real signature.
PyCFunction Fast(PyObject* (*f)(PyObject*, PyObject* const*, Py_ssize_t)) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

}  // namespace

// The METH_NOARGS entries use the plain signature and the rest are METH_FASTCALL, wrapped by Fast.
// The null entry ends the table, which is where the module builder's merge loop stops.
const PyMethodDef kAppLogMethods[] = {
    {"LogDll", LogDll, METH_NOARGS, "LogDll() -> bool\nTrue while the event-log library libevlogging.so is bound."},
    {"LogSend", LogSend, METH_NOARGS, "LogSend() -> bool\nAsks the event-log library to send what it has logged."},
    {"LogIsSendEnabled", LogIsSendEnabled, METH_NOARGS,
     "LogIsSendEnabled() -> bool\nWhether the event-log library may send."},
    {"LogGameStart", Fast(LogGameStart), METH_FASTCALL,
     "LogGameStart(text) -> bool\nLogs the start of a game; False without the event-log library.\n"
     "Arguments:\n"
     "  text (str): a free text."},
    {"LogGameStop", Fast(LogGameStop), METH_FASTCALL,
     "LogGameStop(text) -> bool\nLogs the end of a game; False without the event-log library.\n"
     "Arguments:\n"
     "  text (str): a free text."},
    {"LogLvlStart", Fast(LogLvlStart), METH_FASTCALL,
     "LogLvlStart(text) -> bool\nLogs the start of a level; False without the event-log library.\n"
     "Arguments:\n"
     "  text (str): a free text, for example the level's name."},
    {"LogLvlStop", Fast(LogLvlStop), METH_FASTCALL,
     "LogLvlStop(text) -> bool\nLogs the end of a level; False without the event-log library.\n"
     "Arguments:\n"
     "  text (str): a free text."},
    {"LogEvPositive", Fast(LogEvPositive), METH_FASTCALL,
     "LogEvPositive(event, detail) -> bool\nLogs a good event; False without the event-log library.\n"
     "Arguments:\n"
     "  event, detail (str): the event's name and a free text."},
    {"LogEvNegative", Fast(LogEvNegative), METH_FASTCALL,
     "LogEvNegative(event, detail) -> bool\nLogs a bad event; False without the event-log library.\n"
     "Arguments:\n"
     "  event, detail (str): the event's name and a free text."},
    {"LogBonusCollect", Fast(LogBonusCollect), METH_FASTCALL,
     "LogBonusCollect(bonus, detail) -> bool\nLogs a bonus collected; False without the event-log library.\n"
     "Arguments:\n"
     "  bonus, detail (str): the bonus's name and a free text."},
    {"LogBonusUse", Fast(LogBonusUse), METH_FASTCALL,
     "LogBonusUse(bonus, detail) -> bool\nLogs a bonus used; False without the event-log library.\n"
     "Arguments:\n"
     "  bonus, detail (str): the bonus's name and a free text."},
    {"LogStateChange", Fast(LogStateChange), METH_FASTCALL,
     "LogStateChange(state, value) -> bool\nLogs a state and its number; False without the event-log library.\n"
     "Arguments:\n"
     "  state (str): the state's name.\n"
     "  value (float): its number."},
    {"LogMenuChange", Fast(LogMenuChange), METH_FASTCALL,
     "LogMenuChange(menu) -> bool\nLogs a change of menu; False without the event-log library.\n"
     "Arguments:\n"
     "  menu (str): the menu's name."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
