// Placeholder for the obj list part of GameBase; replaced by its glue.
#include "gamebase/gamebase_parts.h"

namespace script {

const PyMethodDef kGameBaseObjectMethods[] = {{nullptr, nullptr, 0, nullptr}};
bool AddGameBaseObjectTypes(PyObject*) { return true; }

}  // namespace script
