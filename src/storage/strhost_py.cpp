// The StrHost module: the string table seen from scripts.
#include <string>

#include "script/engine_modules.h"
#include "script/fast_args.h"
#include "script/text.h"
#include "storage/storage_set.h"

namespace script {

namespace {

// Every script function reaches the table through the storage set on each call, so a load or
// forget made elsewhere is seen at once.
gl::StringTable& Table() { return gl::TheStorageSet().Strings(); }

// Functions with nothing to read once the table is forgotten say so instead
// of answering from freed memory.
bool RequireLoaded() {
    // Callers run this after parsing their arguments, so a malformed call reports its argument
    // error before this one.
    if (Table().Loaded()) return true;
    PyErr_SetString(PyExc_RuntimeError, "strings not loaded");
    return false;
}

// Hands the entry name and optional language to the storage set; any false result from it becomes
// one ValueError with no further detail.
PyObject* ModInit(PyObject*, PyObject* args) {
    std::string entry, lang;
    PyObject* langObj = nullptr;
    if (!ParseArgs(args, "O&|O:ModInit", Latin1NameArg, &entry, &langObj)) return nullptr;
    // The optional language goes through the same converter as the entry name; when it is left
    // out, a null pointer is passed as the language rather than an empty string.
    if (langObj && !Latin1NameArg(langObj, &lang)) return nullptr;
    if (!gl::TheStorageSet().StringsLoad(entry.c_str(), langObj ? lang.c_str() : nullptr)) {
        PyErr_SetString(PyExc_ValueError, "can't init strings");
        return nullptr;
    }
    Py_RETURN_NONE;
}

// Needs no loaded check: forgetting an unloaded table only resets it again, so calling this twice
// is harmless.
PyObject* ModFInit(PyObject*, PyObject*) {
    Table().Forget();
    Py_RETURN_NONE;
}

PyObject* LangNumb(PyObject*, PyObject*) {
    if (!RequireLoaded()) return nullptr;
    return PyLong_FromUnsignedLong(Table().LangCount());
}

PyObject* LangNameGet(PyObject*, PyObject* args) {
    int id = 0;
    if (!ParseArgs(args, "i:lang name", &id)) return nullptr;
    if (!RequireLoaded()) return nullptr;
    // A negative id is rejected before the cast, and the message repeats the id as the script
    // passed it; with two languages, -1 fails here rather than reaching LangName.
    if (id < 0 || static_cast<uint32_t>(id) >= Table().LangCount()) {
        PyErr_Format(PyExc_ValueError, "lang id %d not valid", id);
        return nullptr;
    }
    return Latin1ToStr(Table().LangName(static_cast<uint32_t>(id)));
}

PyObject* LangCurrNameGet(PyObject*, PyObject*) {
    if (!RequireLoaded()) return nullptr;
    return Latin1ToStr(Table().CurrentLangName());
}

// On failure LangSelect leaves the previous language selected, so the ValueError does not change
// what StrGet returns.
PyObject* LangIdSet(PyObject*, PyObject* args) {
    std::string name;
    if (!ParseArgs(args, "O&:LangIdSet", Latin1NameArg, &name)) return nullptr;
    if (!RequireLoaded()) return nullptr;
    if (!Table().LangSelect(name.c_str())) {
        PyErr_Format(PyExc_ValueError, "Not valid lang : %s", name.c_str());
        return nullptr;
    }
    Py_RETURN_NONE;
}

PyObject* StrGet(PyObject*, PyObject* args) {
    std::string key;
    PyObject* def = nullptr;
    if (!ParseArgs(args, "O&|O:StrGet", Latin1Arg, &key, &def)) return nullptr;
    if (!RequireLoaded()) return nullptr;
    // The view points into the loaded table's bytes and becomes a new Python string before
    // returning, so no script object keeps a pointer into the table.
    if (auto text = Table().Lookup(key)) {
        // Tables marked UTF-8 hold texts in any language; the others are
        // Latin-1, as they always were.
        if (Table().Utf8()) return PyUnicode_DecodeUTF8(text->data(), Py_ssize_t(text->size()), "replace");
        return Latin1ToStr(*text);
    }
    // The default is a borrowed argument; the extra reference makes it the new reference this
    // function must return, and it is returned as is even when it is not a string.
    if (def) {
        Py_INCREF(def);
        return def;
    }
    PyErr_Format(PyExc_ValueError, "str \"%s\" not found", key.c_str());
    return nullptr;
}

// METH_NOARGS entries receive a null second argument; the all-null entry at the end marks the
// table's end for Python.
const PyMethodDef kStrHostMethods[] = {
    {"ModInit", ModInit, METH_VARARGS,
     "ModInit(name, language=None)\n"
     "Loads the string table from the storage entry name (for example 'strings.bin') in "
     "language (default the first); ValueError when it cannot.\n"
     "Arguments:\n"
     "  name (str): the storage entry of the table, for example 'strings.bin'.\n"
     "  language (str | None): the language to select by name; None selects the first."},
    {"ModFInit", ModFInit, METH_NOARGS,
     "ModFInit()\n"
     "Forgets the string table."},
    {"LangNumb", LangNumb, METH_NOARGS,
     "LangNumb() -> int\n"
     "The number of languages in the string table."},
    {"LangNameGet", LangNameGet, METH_VARARGS,
     "LangNameGet(index) -> str\n"
     "The name of language index (0 .. LangNumb() - 1), for example 'Eng'.\n"
     "Arguments:\n"
     "  index (int): the language's position, 0 .. LangNumb() - 1."},
    {"LangCurrNameGet", LangCurrNameGet, METH_NOARGS,
     "LangCurrNameGet() -> str\n"
     "The name of the current language."},
    {"LangIdSet", LangIdSet, METH_VARARGS,
     "LangIdSet(name)\n"
     "Selects the language by name (letter case ignored; '' selects the first); it "
     "also selects localized storage entries.\n"
     "Arguments:\n"
     "  name (str): the language's name as LangNameGet gives it, letter case ignored; '' selects the "
     "first."},
    {"StrGet", StrGet, METH_VARARGS,
     "StrGet(key, default=...) -> str\n"
     "The text of key in the current language; default (when given, any object) for a "
     "missing key, else ValueError.\n"
     "Arguments:\n"
     "  key (str): the text's key in the table.\n"
     "  default (object): returned for a missing key (any object); left out, a missing key is a "
     "ValueError."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

// Built once on the first call as a function-local static and returned by reference, so every
// caller gets the same module object.
EngineModule& StrHostModule() {
    static EngineModule m("StrHost", {{kStrHostMethods, nullptr}});
    return m;
}

}  // namespace script
