// Placeholder for the containers part of GameBase; replaced by its glue.
#include "gamebase/gamebase_parts.h"

namespace script {

const PyMethodDef kGameBaseContainerMethods[] = {{nullptr, nullptr, 0, nullptr}};
bool AddGameBaseContainerTypes(PyObject*) { return true; }

}  // namespace script
