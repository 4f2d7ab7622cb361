// Parts of the GameBase module, each defined beside the logic it exposes.
// A part is a null-terminated function table and a populate step that adds
// the part's types and constants; gamebase_module_py.cpp lists them.
#pragma once

#include "script/py.h"

namespace script {

// Queue and its iterator, two-dimensional arrays, the flag array and the
// timer service (gamebase/containers/containers_py.cpp).
extern const PyMethodDef kGameBaseContainerMethods[];
bool AddGameBaseContainerTypes(PyObject* module);

// Point, rectangle, vector and float helpers (gamebase/geometry/geometry_py.cpp).
extern const PyMethodDef kGameBaseGeometryMethods[];
bool AddGameBaseGeometryConstants(PyObject* module);

// Free objects and object lists (gamebase/objects/obj_list_py.cpp).
extern const PyMethodDef kGameBaseObjectMethods[];
bool AddGameBaseObjectTypes(PyObject* module);

// Tile worlds, their objects, cells and the direction and world event
// constants (gamebase/world/world_list_py.cpp).
extern const PyMethodDef kGameBaseWorldMethods[];
bool AddGameBaseWorldTypes(PyObject* module);

// Ambient sound lists and their groups (gamebase/world/amb_snd_py.cpp).
extern const PyMethodDef kGameBaseAmbMethods[];
bool AddGameBaseAmbTypes(PyObject* module);

// The free-standing particle system Parts2D (gamebase/particles/parts2d_py.cpp).
bool AddGameBaseParts2DType(PyObject* module);

}  // namespace script
