// Keyword names kept for old scripts. A few drawing and particle calls take
// keywords whose spelling changed so that one argument is spelled the same
// in every module (`colour`, `mode`, `page`, `text`); the old spelling still
// works as an alias. An alias is renamed to the current name before the
// arguments are parsed, so the interpreter's keyword parser sees one name
// and gives its usual messages; passing both spellings is a TypeError.
#pragma once

#include <initializer_list>

#include "script/py.h"

namespace script {

struct KwAlias {
    const char* name;   // the current keyword
    const char* alias;  // the older spelling it also answers to
};

// Returns a new reference to the keyword dict to parse: kwargs itself when
// no alias is used (nullptr stays nullptr), else a copy with each alias
// renamed to its current name. Returns nullptr with TypeError set when a
// call gives both a name and its alias. Check PyErr_Occurred() to tell the
// failure from a call without keywords.
inline PyObject* KwAliasesApply(const char* func, PyObject* kwargs, std::initializer_list<KwAlias> aliases) {
    if (!kwargs) return nullptr;
    PyObject* out = Py_NewRef(kwargs);
    for (const KwAlias& a : aliases) {
        PyObject* value = PyDict_GetItemString(out, a.alias);  // borrowed
        if (!value) continue;
        if (PyDict_GetItemString(out, a.name)) {
            PyErr_Format(PyExc_TypeError, "%.200s() got both '%s' and its older spelling '%s'", func, a.name,
                         a.alias);
            Py_DECREF(out);
            return nullptr;
        }
        if (out == kwargs) {
            PyObject* copy = PyDict_Copy(kwargs);
            Py_DECREF(out);
            if (!copy) return nullptr;
            out = copy;
        }
        Py_INCREF(value);
        const bool ok = PyDict_SetItemString(out, a.name, value) == 0 && PyDict_DelItemString(out, a.alias) == 0;
        Py_DECREF(value);
        if (!ok) {
            Py_DECREF(out);
            return nullptr;
        }
    }
    return out;
}

}  // namespace script
