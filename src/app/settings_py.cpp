// App functions of the settings: the full-screen setting and the values that
// scripts keep by name in the settings store. Value names are Latin-1 (str
// is encoded, bytes are taken as they are). Texts are Latin-1 too when they
// can be, so older stores and readers keep their meaning; a str with other
// characters is stored as UTF-8 and marked so in the key file.
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "app/app_host.h"
#include "app/interp/interpreter_host.h"
#include "app/settings.h"
#include "app/settings_store.h"
#include "app/settings_values.h"
#include "gfx/display_host.h"
#include "platform/store_file.h"
#include "script/app_parts.h"
#include "script/fast_args.h"

namespace script {

namespace {

// A buffer the argument parser allocated for an "et" argument.
struct ParsedBytes {
    char* p = nullptr;
    Py_ssize_t n = 0;
    ~ParsedBytes() { PyMem_Free(p); }
    std::string_view View() const { return p ? std::string_view(p, static_cast<size_t>(n)) : std::string_view(); }
};

app::StoreRoot RootOf(unsigned char currentUser) {
    return currentUser ? app::StoreRoot::kUser : app::StoreRoot::kSystem;
}

// A passing failure of the store (descriptors or memory used up, I/O error)
// fails the call with OSError: the script learns that nothing was read or
// saved, and the store itself is left as it is.
PyObject* StoreError(int error, const std::string& keyFile) {
    errno = error;
    return PyErr_SetFromErrnoWithFilename(PyExc_OSError, keyFile.c_str());
}

// A value that could not be stored raises OSError: a passing failure
// (descriptors or memory used up, I/O error, the lock held too long by
// another process) whatever the root, any failure under the user's own root
// (a read-only folder, a full disk). Writes under the system root fail for
// ordinary users as a matter of course and stay silent. A wait for the lock
// cut short by a termination signal ends the script as the signal asks.
PyObject* WriteResult(unsigned char currentUser, const std::string& keyFile, bool ok, const std::string& err,
                      int error) {
    if (ok) Py_RETURN_NONE;
    if (error == EINTR && TerminationRaise()) return nullptr;
    if (error == ETIMEDOUT) std::fprintf(stderr, "brackenfold: a script value was not saved: %s\n", err.c_str());
    if (!currentUser && !platform::IsTransientError(error)) Py_RETURN_NONE;
    return StoreError(error, keyFile);
}

PyObject* DefaultOrNone(PyObject* def) {
    if (!def) def = Py_None;
    Py_INCREF(def);
    return def;
}

PyObject* CfgFullScrGet(PyObject*, PyObject*) { return PyBool_FromLong(app::Host().settings.fullScreen); }

PyObject* CfgFullScrSet(PyObject*, PyObject* args) {
    unsigned char full = 0;
    unsigned long depth = 0;
    if (!ParseArgs(args, "b|k:CfgFullScrSet", &full, &depth)) return nullptr;
    app::FullScreenRequest(&app::Host().settings, full != 0, static_cast<uint32_t>(depth));
    gfx::GfxModeSwitch(full != 0, static_cast<uint32_t>(depth));
    Py_RETURN_NONE;
}

PyObject* CfgFullColorGet(PyObject*, PyObject*) { return PyLong_FromLong(app::Host().settings.colorDepth); }

// A str beyond Latin-1 as UTF-8 bytes (a new reference), or null with no
// error set when the text is Latin-1 or not a str (the "et#" format then
// reads it as before).
PyObject* Utf8TextOf(PyObject* args) {
    if (PyTuple_GET_SIZE(args) < 2) return nullptr;
    PyObject* text = PyTuple_GET_ITEM(args, 1);
    if (!PyUnicode_Check(text) || PyUnicode_MAX_CHAR_VALUE(text) <= 0xFF) return nullptr;
    PyObject* b = PyUnicode_AsUTF8String(text);
    if (!b) PyErr_Clear();  // lone surrogates: "et#" raises its usual error
    return b;
}

PyObject* RCfgStrSet(PyObject*, PyObject* args) {
    ParsedBytes name, text;
    unsigned char user = 1;
    PyObject* utf8 = Utf8TextOf(args);
    PyObject* other = nullptr;
    const bool parsed = utf8 ? ParseArgs(args, "etO|b:RCfgStrSet", "latin-1", &name.p, &other, &user)
                             : ParseArgs(args, "etet#|b:RCfgStrSet", "latin-1", &name.p, "latin-1", &text.p,
                                         &text.n, &user);
    if (!parsed) {
        Py_XDECREF(utf8);
        return nullptr;
    }
    const std::string_view bytes =
        utf8 ? std::string_view(PyBytes_AS_STRING(utf8), size_t(PyBytes_GET_SIZE(utf8))) : text.View();
    std::string err;
    int error = 0;
    const std::string file = app::GameKeyFile(RootOf(user));
    bool ok = app::ScriptValueSetString(file, name.p, bytes, &err, &error, utf8 != nullptr);
    Py_XDECREF(utf8);
    return WriteResult(user, file, ok, err, error);
}

PyObject* RCfgStrGet(PyObject*, PyObject* args) {
    ParsedBytes name;
    PyObject* def = nullptr;
    unsigned char user = 1;
    if (!ParseArgs(args, "et|Ob:RCfgStrGet", "latin-1", &name.p, &def, &user)) return nullptr;
    int error = 0;
    const std::string file = app::GameKeyFile(RootOf(user));
    bool utf8 = false;
    std::optional<std::string> v = app::ScriptValueGetString(file, name.p, &error, &utf8);
    if (error) return StoreError(error, file);
    if (!v) return DefaultOrNone(def);
    // Text the store marks as UTF-8 is decoded so (a damaged byte becomes
    // U+FFFD); anything else is 8-bit text as it always was.
    if (utf8) return PyUnicode_DecodeUTF8(v->data(), static_cast<Py_ssize_t>(v->size()), "replace");
    return Latin1Str(v->data(), static_cast<Py_ssize_t>(v->size()));
}

PyObject* RCfgIntSet(PyObject*, PyObject* args) {
    ParsedBytes name;
    long value = 0;
    unsigned char user = 1;
    if (!ParseArgs(args, "etl|b:RCfgIntSet", "latin-1", &name.p, &value, &user)) return nullptr;
    // The stored number has 32 bits.
    if (value > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "signed integer is greater than maximum");
        return nullptr;
    }
    if (value < INT32_MIN) {
        PyErr_SetString(PyExc_OverflowError, "signed integer is less than minimum");
        return nullptr;
    }
    std::string err;
    int error = 0;
    const std::string file = app::GameKeyFile(RootOf(user));
    bool ok = app::ScriptValueSetInt(file, name.p, static_cast<int32_t>(value), &err, &error);
    return WriteResult(user, file, ok, err, error);
}

PyObject* RCfgIntGet(PyObject*, PyObject* args) {
    ParsedBytes name;
    PyObject* def = nullptr;
    unsigned char user = 1;
    if (!ParseArgs(args, "et|Ob:RCfgIntGet", "latin-1", &name.p, &def, &user)) return nullptr;
    int error = 0;
    const std::string file = app::GameKeyFile(RootOf(user));
    std::optional<int32_t> v = app::ScriptValueGetInt(file, name.p, &error);
    if (error) return StoreError(error, file);
    if (!v) return DefaultOrNone(def);
    return PyLong_FromLong(*v);
}

}  // namespace

const PyMethodDef kAppSettingsMethods[] = {
    {"CfgFullScrGet", CfgFullScrGet, METH_NOARGS,
     "CfgFullScrGet() -> bool\n"
     "True when the settings ask for full screen."},
    {"CfgFullScrSet", CfgFullScrSet, METH_VARARGS,
     "CfgFullScrSet(fullScreen, depth=0)\n"
     "Switches the display between full screen and a window (and the colour depth, 16 "
     "or 32 bits; 0 keeps it) and stores it in the settings.\n"
     "Arguments:\n"
     "  fullScreen (int): True (or 1) for full screen, False for a window.\n"
     "  depth (int): the colour depth in bits, 16 or 32; 0 keeps the current one."},
    {"CfgFullColorGet", CfgFullColorGet, METH_NOARGS,
     "CfgFullColorGet() -> int\n"
     "The colour depth of the settings in bits (16 or 32)."},
    {"RCfgStrSet", RCfgStrSet, METH_VARARGS,
     "RCfgStrSet(name, text, currentUser=True) -> None\n"
     "Stores text under the settings value name (the user's store, or the system-wide "
     "one with currentUser False). Text with characters beyond Latin-1 is stored as "
     "UTF-8 and marked so; other text and bytes are stored as 8-bit text. OSError when "
     "it cannot be stored (a read-only folder, a full disk, the store locked by another "
     "process for over 10 s); a system-wide store the user may not write is left alone "
     "silently.\n"
     "Arguments:\n"
     "  name (str): the settings value's name.\n"
     "  text (str): the text stored.\n"
     "  currentUser (int): True (or 1) writes the user's store, False the system-wide one."},
    {"RCfgStrGet", RCfgStrGet, METH_VARARGS,
     "RCfgStrGet(name, default=None, currentUser=True) -> str or None\n"
     "The text stored under the settings value name, or default when there is none.\n"
     "Arguments:\n"
     "  name (str): the settings value's name.\n"
     "  default (str | None): returned when there is none.\n"
     "  currentUser (int): True (or 1) reads the user's store, False the system-wide one."},
    {"RCfgIntSet", RCfgIntSet, METH_VARARGS,
     "RCfgIntSet(name, value, currentUser=True) -> None\n"
     "Stores a signed 32-bit number under the settings value name; OSError when it "
     "cannot be stored, as for RCfgStrSet.\n"
     "Arguments:\n"
     "  name (str): the settings value's name.\n"
     "  value (int): a signed 32-bit number.\n"
     "  currentUser (int): True (or 1) writes the user's store, False the system-wide one."},
    {"RCfgIntGet", RCfgIntGet, METH_VARARGS,
     "RCfgIntGet(name, default=None, currentUser=True) -> int or None\n"
     "The number stored under the settings value name, or default when there is none.\n"
     "Arguments:\n"
     "  name (str): the settings value's name.\n"
     "  default (int | None): returned when there is none.\n"
     "  currentUser (int): True (or 1) reads the user's store, False the system-wide one."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
