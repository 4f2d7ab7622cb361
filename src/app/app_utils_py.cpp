// General App utilities: iteration, type and truth helpers, dotted attribute
// paths, the log sink, and the paths and version of this installation.
#include <string>
#include <string_view>

#include "app/app_host.h"
#include "script/app_parts.h"
#include "script/fast_args.h"
#include "script/interpreter.h"
#include "script/text.h"

namespace script {

namespace {

// Takes the pending exception, if any, as a normalized exception object
// with its traceback attached (new reference, or null), and clears it.
PyObject* TakePending() {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    if (!type) return nullptr;
    PyErr_NormalizeException(&type, &value, &tb);
    if (value && tb) PyException_SetTraceback(value, tb);
    Py_XDECREF(type);
    Py_XDECREF(tb);
    return value;
}

// Raises `type` with the text `prefix` + `detail` (UTF-8), keeping the
// exception pending before as its cause, so tracebacks still show what went
// wrong underneath. Always returns null.
PyObject* RaiseReplacing(PyObject* type, const char* prefix, std::string_view detail) {
    PyRef cause(TakePending());
    PyRef text(PyUnicode_DecodeUTF8(detail.data(), static_cast<Py_ssize_t>(detail.size()), "replace"));
    PyRef message(text ? PyUnicode_FromFormat("%s%U", prefix, text.get()) : nullptr);
    PyRef exc(message ? PyObject_CallOneArg(type, message.get()) : nullptr);
    if (!exc) return nullptr;
    if (cause) {
        PyException_SetContext(exc.get(), Py_NewRef(cause.get()));
        PyException_SetCause(exc.get(), cause.release());
    }
    PyErr_Restore(Py_NewRef(type), exc.release(), nullptr);
    return nullptr;
}

// ---- Dotted attribute paths ----

// Where walking a path stopped: the rest of the path from the component
// that failed, for the error message.
struct PathFailure {
    std::string_view rest;
};

// One component as an attribute name, or null when it cannot name one.
// Empty components name attributes that never exist.
PyObject* ComponentName(std::string_view c) {
    if (c.empty()) return nullptr;
    PyObject* name = PyUnicode_DecodeUTF8(c.data(), static_cast<Py_ssize_t>(c.size()), nullptr);
    if (!name) PyErr_Clear();
    return name;
}

// Follows every component but the last, starting at `obj`. Returns the
// object that owns the last component (new reference) and the last
// component in `last`; null with `fail` filled when a step fails (the
// interpreter's exception, if any, is left pending).
PyObject* WalkToLast(PyObject* obj, std::string_view path, std::string_view* last,
                     PathFailure* fail) {
    PyRef cur(Py_NewRef(obj));
    size_t pos = 0;
    for (;;) {
        size_t dot = path.find('.', pos);
        if (dot == std::string_view::npos) {
            *last = path.substr(pos);
            return cur.release();
        }
        PyRef name(ComponentName(path.substr(pos, dot - pos)));
        PyObject* next = name ? PyObject_GetAttr(cur.get(), name.get()) : nullptr;
        if (!next) {
            fail->rest = path.substr(pos);
            return nullptr;
        }
        cur.reset(next);
        pos = dot + 1;
    }
}

// Fetches the attribute at the end of `path`; null with `fail` filled on
// any failing step.
PyObject* PathGet(PyObject* obj, std::string_view path, PathFailure* fail) {
    std::string_view last;
    PyRef owner(WalkToLast(obj, path, &last, fail));
    if (!owner) return nullptr;
    PyRef name(ComponentName(last));
    PyObject* value = name ? PyObject_GetAttr(owner.get(), name.get()) : nullptr;
    if (!value) fail->rest = last;
    return value;
}

// Ordinary failures (AttributeError, a property that raised, ...) become
// the navigation error; exits and interrupts pass through untouched.
bool IsNavigationError() { return !PyErr_Occurred() || PyErr_ExceptionMatches(PyExc_Exception); }

PyObject* RaiseNavigation(const PathFailure& fail) {
    return RaiseReplacing(PyExc_ValueError, "can't navigate attribute: ", fail.rest);
}

PyObject* AttrGet(PyObject*, PyObject* args) {
    PyObject* obj = nullptr;
    const char* path = nullptr;
    Py_ssize_t len = 0;
    PyObject* dflt = nullptr;
    if (!ParseArgs(args, "Os#|O:AttrGet", &obj, &path, &len, &dflt)) return nullptr;
    PathFailure fail;
    PyObject* value = PathGet(obj, std::string_view(path, static_cast<size_t>(len)), &fail);
    if (value) return value;
    if (!IsNavigationError()) return nullptr;
    if (dflt) {
        PyErr_Clear();
        return Py_NewRef(dflt);
    }
    return RaiseNavigation(fail);
}

PyObject* AttrSet(PyObject*, PyObject* args) {
    PyObject* obj = nullptr;
    const char* path = nullptr;
    Py_ssize_t len = 0;
    PyObject* value = nullptr;
    if (!ParseArgs(args, "Os#O:AttrSet", &obj, &path, &len, &value)) return nullptr;
    PathFailure fail;
    std::string_view last;
    PyRef owner(WalkToLast(obj, std::string_view(path, static_cast<size_t>(len)), &last, &fail));
    if (owner) {
        PyRef name(ComponentName(last));
        if (name && PyObject_SetAttr(owner.get(), name.get(), value) == 0) Py_RETURN_NONE;
        fail.rest = last;
    }
    if (!IsNavigationError()) return nullptr;
    return RaiseNavigation(fail);
}

PyObject* AttrCheck(PyObject*, PyObject* args) {
    PyObject* obj = nullptr;
    const char* path = nullptr;
    Py_ssize_t len = 0;
    PyObject* ignored = nullptr;
    if (!ParseArgs(args, "Os#|O:AttrCheck", &obj, &path, &len, &ignored)) return nullptr;
    PathFailure fail;
    PyRef value(PathGet(obj, std::string_view(path, static_cast<size_t>(len)), &fail));
    if (value) Py_RETURN_TRUE;
    if (!IsNavigationError()) return nullptr;
    PyErr_Clear();
    Py_RETURN_FALSE;
}

// ---- Iteration, type and truth helpers ----

PyObject* ForEach(PyObject*, PyObject* args) {
    PyObject* callable = nullptr;
    PyObject* container = nullptr;
    if (!ParseArgs(args, "OO:ForEach", &callable, &container)) return nullptr;
    PyRef iter(PyObject_GetIter(container));
    if (!iter) {
        return RaiseReplacing(PyExc_ValueError, "can't pool iter from container", {});
    }
    PyRef fn(Py_NewRef(callable));
    for (;;) {
        PyRef item(PyIter_Next(iter.get()));
        if (!item) {
            if (PyErr_Occurred()) return nullptr;
            Py_RETURN_NONE;
        }
        PyRef result(PyObject_CallOneArg(fn.get(), item.get()));
        if (!result) {
            // A script asking to exit is obeyed, not printed.
            if (ExitRequestPending()) return nullptr;
            // Like every engine call into a script: print, clear, stop.
            ReportScriptError();
            Py_RETURN_NONE;
        }
    }
}

PyObject* TypeSome(PyObject*, PyObject* args) {
    PyObject* obj = nullptr;
    PyObject* type = nullptr;
    if (!ParseArgs(args, "OO!:TypeSome", &obj, &PyType_Type, &type)) return nullptr;
    return PyBool_FromLong(reinterpret_cast<PyObject*>(Py_TYPE(obj)) == type);
}

PyObject* Quest(PyObject*, PyObject* args) {
    PyObject *cond = nullptr, *a = nullptr, *b = nullptr;
    if (!ParseArgs(args, "OOO:Quest", &cond, &a, &b)) return nullptr;
    int truth = PyObject_IsTrue(cond);
    if (truth < 0) return nullptr;
    return Py_NewRef(truth ? a : b);
}

// There is no log file: the text is checked like any game text and dropped.
PyObject* GlLog(PyObject*, PyObject* args) {
    std::string text;
    if (!ParseArgs(args, "O&:GlLog", Latin1NameArg, &text)) return nullptr;
    Py_RETURN_NONE;
}

// ---- Paths and version ----

// Paths are file-system names, decoded the way the interpreter's os and
// open() (and the engine's own path arguments) encode them, so they can be
// joined and opened directly.
PyObject* PathStr(const std::string& path) {
    return PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()));
}

PyObject* AppPathGet(PyObject*, PyObject*) { return PathStr(app::Host().exeDir); }

PyObject* AppPathGetCommon(PyObject*, PyObject*) { return PathStr(app::Host().commonDir); }

PyObject* AppExeNameGet(PyObject*, PyObject*) { return PathStr(app::Host().exeName); }

PyObject* AppVersionGet(PyObject*, PyObject*) { return PyUnicode_FromString(BRACKENFOLD_VERSION); }

}  // namespace

const PyMethodDef kAppUtilMethods[] = {
    {"ForEach", ForEach, METH_VARARGS,
     "ForEach(fn, container)\n"
     "Calls fn(item) for each item of container in order; an exception in fn is "
     "printed and ends the loop.\n"
     "Arguments:\n"
     "  fn (Callable[..., Any]): called with each item.\n"
     "  container (object): any iterable."},
    {"TypeSome", TypeSome, METH_VARARGS,
     "TypeSome(obj, type) -> bool\n"
     "True when obj's type is exactly type (a subclass does not count).\n"
     "Arguments:\n"
     "  obj (object): the object tested.\n"
     "  type (type): the exact type it must have."},
    {"Quest", Quest, METH_VARARGS,
     "Quest(condition, a, b) -> object\n"
     "Returns a when condition is true, else b.\n"
     "Arguments:\n"
     "  condition (object): tested for truth.\n"
     "  a, b (object): returned when condition is true, and when it is false."},
    {"AttrGet", AttrGet, METH_VARARGS,
     "AttrGet(obj, path, default=...) -> object\n"
     "The attribute at the dotted path ('a.b.c') below obj; default (when given) if a "
     "step fails, else ValueError.\n"
     "Arguments:\n"
     "  obj (object): the object the path starts from.\n"
     "  path (str): attribute names joined by dots, for example 'a.b.c'.\n"
     "  default (object): returned when a step fails; left out, a failing step is a ValueError."},
    {"AttrSet", AttrSet, METH_VARARGS,
     "AttrSet(obj, path, value)\n"
     "Sets the attribute at the dotted path below obj; ValueError when a step fails.\n"
     "Arguments:\n"
     "  obj (object): the object the path starts from.\n"
     "  path (str): attribute names joined by dots; the last one is set.\n"
     "  value (object): the value set."},
    {"AttrCheck", AttrCheck, METH_VARARGS,
     "AttrCheck(obj, path) -> bool\n"
     "True when every step of the dotted path below obj resolves.\n"
     "Arguments:\n"
     "  obj (object): the object the path starts from.\n"
     "  path (str): attribute names joined by dots, for example 'a.b.c'."},
    {"GlLog", GlLog, METH_VARARGS,
     "GlLog(text)\n"
     "Accepts a log text and drops it (there is no log file).\n"
     "Arguments:\n"
     "  text (str): the text, dropped."},
    {"AppPathGet", AppPathGet, METH_NOARGS,
     "AppPathGet() -> str\n"
     "The executable's folder, ending in a separator."},
    {"AppPathGetCommon", AppPathGetCommon, METH_NOARGS,
     "AppPathGetCommon() -> str\n"
     "The game's shared data folder ($XDG_DATA_HOME/<StrGameMaker>/<StrGameName>/ "
     "for a game that names itself in its string table, else "
     "$XDG_DATA_HOME/Wendmark/Brackenfold/), or '' when it could not be made."},
    {"AppExeNameGet", AppExeNameGet, METH_NOARGS,
     "AppExeNameGet() -> str\n"
     "The executable's file name without folder and extension."},
    {"AppVersionGet", AppVersionGet, METH_NOARGS,
     "AppVersionGet() -> str\n"
     "The engine's version ('0.1.0')."},
    {nullptr, nullptr, 0, nullptr},
};

// The utilities' part also brings the module's constants and its two
// general-purpose types.
bool AddAppUtilParts(PyObject* module) {
    return AddAppConstants(module) && AddAppRand(module) && AddAppProfTimer(module);
}

}  // namespace script
