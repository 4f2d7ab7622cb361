/*
 * Merges each part's method table into one null-terminated table and builds a module definition on
 * it; Create then makes the module, runs each populate step in order and enters it into
 * sys.modules. The vector and the PyModuleDef live as long as the EngineModule because the
 * definition points into the vector's storage. AddIntConstants and AddType are the helpers that
 * populate steps use.
 */
#include "script/module_builder.h"

#include <cstring>

#include "script/call_guard.h"

namespace script {

EngineModule::EngineModule(const char* name, std::initializer_list<ModulePart> parts)
    : parts_(parts) {
    for (const ModulePart& p : parts_) {
        for (const PyMethodDef* m = p.methods; m && m->ml_name; ++m) methods_.push_back(*m);
    }
    // The terminator goes in after every part has been merged, and methods_ must not grow
    // afterwards, since def_ keeps methods_.data().
    methods_.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});
    GuardMethods(methods_);
    def_ = PyModuleDef{PyModuleDef_HEAD_INIT, name, nullptr, -1, methods_.data(),
                       nullptr, nullptr, nullptr, nullptr};
}

PyObject* EngineModule::Create() {
    PyObject* mod = PyModule_Create(&def_);
    if (!mod) return nullptr;
    for (const ModulePart& p : parts_) {
        if (p.populate && !p.populate(mod)) {
            Py_DECREF(mod);
            return nullptr;
        }
    }
    if (PyDict_SetItemString(PyImport_GetModuleDict(), def_.m_name, mod) != 0) {
        Py_DECREF(mod);
        return nullptr;
    }
    return mod;
}

bool AddIntConstants(PyObject* module, const IntConstant* table) {
    for (const IntConstant* c = table; c->name; ++c) {
        if (PyModule_AddIntConstant(module, c->name, c->value) != 0) return false;
    }
    return true;
}

PyObject* AddType(PyObject* module, PyType_Spec* spec) {
    spec->flags |= Py_TPFLAGS_BASETYPE;
    GuardTypeSpec(spec);
    PyObject* type = PyType_FromModuleAndSpec(module, spec, nullptr);
    if (!type) return nullptr;
    // A spec named "Mod.Type" is added as "Type"; a name without a dot is used whole.
    const char* dot = std::strchr(spec->name, '.');
    const char* attr = dot ? dot + 1 : spec->name;
    if (PyModule_AddObjectRef(module, attr, type) != 0) {
        Py_DECREF(type);
        return nullptr;
    }
    Py_DECREF(type);
    return type;  // borrowed: the module holds it
}

}  // namespace script
