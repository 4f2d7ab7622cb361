// Placeholder for the geometry part of GameBase; replaced by its glue.
#include "gamebase/gamebase_parts.h"

namespace script {

const PyMethodDef kGameBaseGeometryMethods[] = {{nullptr, nullptr, 0, nullptr}};
bool AddGameBaseGeometryConstants(PyObject*) { return true; }

}  // namespace script
