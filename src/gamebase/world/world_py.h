// The script side of the tile world, shared by its glue files: the world
// object and world records, the cell argument reader with its messages, and
// the method tables that make up GameBase.WorldListType.
#pragma once

#include <cstddef>

#include "gamebase/objects/obj_py.h"
#include "gamebase/world/world_core.h"
#include "script/fast_args.h"

namespace script {

// GameBase.WorldBaseType: the record right after the object header.
struct WorldBaseObject {
    PyObject_HEAD
    gb::WorldObj core;
    PyObject* weakrefs;
};

inline PyObject* WSelf(gb::WorldObj& c) {
    return reinterpret_cast<PyObject*>(reinterpret_cast<char*>(&c) - offsetof(WorldBaseObject, core));
}
inline gb::WorldObj& WCoreOf(PyObject* o) { return reinterpret_cast<WorldBaseObject*>(o)->core; }

// GameBase.WorldListType.
struct WorldListObject {
    PyObject_HEAD
    gb::World world;
    PyObject* rotCallback;  // owned, null for none
    PyObject* weakrefs;
};

inline gb::World& WorldOf(PyObject* self) { return reinterpret_cast<WorldListObject*>(self)->world; }

// The current interpreter's types (null before the module exists).
PyTypeObject* WorldBaseTypeGet();
PyTypeObject* WorldListTypeGet();
bool AddWorldBaseType(PyObject* module);

// Empties the event slots and the collision handler and sets every page,
// animation and AmbSnd to None; released references may run script code.
void WorldObjRefsClear(gb::WorldObj& o);

// GameBase.WorldBaseType.ObjRender (gamebase/world/world_render_py.cpp).
PyObject* WorldObjRenderPy(PyObject* self, PyObject* const* args, Py_ssize_t nargs);
extern const char kWorldObjRenderDoc[];

// Releases the references that the world's particles let go of.
void PartsDropsRelease(gb::World& w);

// Announces an object in its cell: the WEvObjHere handlers of the other
// objects linked there are called with (that object, obj). Shadow objects
// are never announced.
void WorldAnnounce(gb::World& w, gb::WorldObj& obj, HandlerCalls& calls);

// ---- cell arguments

// How a tuple's two integers are read: as signed numbers, or as unsigned
// 32-bit numbers (so negative numbers fall outside the grid).
enum class CellRead { kSigned, kUnsigned };

struct CellArg {
    int64_t x = 0, y = 0;
};

// Reads a cell argument: a world object gives its cell, a tuple of two
// integers is read as `how` says. Anything else raises ValueError
// "prm not valid".
bool CellArgRead(PyObject* arg, CellRead how, CellArg* out);
// Raises ValueError "not valid cells coords: %d\%d".
PyObject* RaiseCellCoords(const CellArg& c);
// Raises RuntimeError "world not created" when the constructor never ran.
bool WorldCreatedCheck(const gb::World& w);

// The pieces of WorldListType's method table (null-terminated), merged into
// one table when the type is made.
extern const PyMethodDef kWorldListMethods[];
extern const PyMethodDef kWorldCellMethods[];
extern const PyMethodDef kWorldMotionMethods[];
extern const PyMethodDef kWorldFallMethods[];
extern const PyMethodDef kWorldEditMethods[];
extern const PyMethodDef kWorldRenderMethods[];
extern const PyMethodDef kWorldPartsMethods[];

}  // namespace script
