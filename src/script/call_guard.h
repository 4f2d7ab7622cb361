// The one place where C++ exceptions stop on their way to the interpreter.
// Every engine function a script can call (module functions, type methods,
// constructors, initialisers, iterators, attribute getters and setters) is
// entered through a guard: std::bad_alloc and std::length_error (memory run
// out, or a size no allocation can hold) become MemoryError, any other
// standard exception SystemError. Without it such an exception would cross
// the interpreter's C frames and end the process.
//
// The module builder guards module function tables and type specs as it
// creates them, so the glue functions themselves carry no try blocks. They
// keep the usual C++ rule instead: state the engine holds across calls is
// changed only once the allocations a change needs have succeeded.
#pragma once

#include <vector>

#include "script/py.h"

namespace script {

// Replaces the functions of a table ending at its null entry with guarded
// ones (in place). Guarding an already guarded table changes nothing.
void GuardMethods(std::vector<PyMethodDef>& methods);
// One entry on its own (not part of a table).
void GuardMethod(PyMethodDef& method);

// Guards the methods, getters and setters and the calling slots of a type
// spec (in place, once: specs are static and serve every interpreter).
void GuardTypeSpec(PyType_Spec* spec);

// Sets the Python error for the exception being handled (call inside a
// catch block).
void ErrorFromCurrentException();

}  // namespace script
