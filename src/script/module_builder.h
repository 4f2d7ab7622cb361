// Building the engine's script modules from parts: each part is a function
// table fragment (terminated by a null entry) and an optional populate step
// that adds constants and types. Each module's parts live beside the logic
// they expose, in its *_py.cpp files.
#pragma once

#include <initializer_list>
#include <vector>

#include "script/py.h"

namespace script {

struct ModulePart {
    const PyMethodDef* methods;          // may be null
    bool (*populate)(PyObject* module);  // may be null
};

// A module definition that keeps its merged function table for the whole
// process, so it can be created again on every interpreter start.
class EngineModule {
public:
    EngineModule(const char* name, std::initializer_list<ModulePart> parts);
    // Creates the module, runs the populate steps and enters it into the
    // interpreter's module table. New reference, or null with an exception.
    PyObject* Create();
    const char* Name() const { return def_.m_name; }

private:
    std::vector<ModulePart> parts_;
    std::vector<PyMethodDef> methods_;
    PyModuleDef def_;
};

// Adds integer constants from a table terminated by a null name.
struct IntConstant {
    const char* name;
    long value;
};
bool AddIntConstants(PyObject* module, const IntConstant* table);

// Creates a heap type from `spec` (made subclassable) and adds it to
// `module` under the part of its name after the first dot. Heap types are
// made anew by each interpreter, so nothing static outlives a finalize.
PyObject* AddType(PyObject* module, PyType_Spec* spec);

}  // namespace script
