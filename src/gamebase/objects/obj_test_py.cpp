// BfTest functions of free objects: the spring state that scripts cannot
// read through the object's own attributes.
#include "gamebase/objects/obj_py.h"
#include "script/fast_args.h"
#include "script/test_parts.h"

namespace script {

namespace {

// ObjSpringGet(obj) -> (offset x, offset y, velocity x, velocity y, moving)
PyObject* ObjSpringGet(PyObject*, PyObject* args) {
    PyObject* obj = nullptr;
    if (!ParseArgs(args, "O!:ObjSpringGet", ObjBaseTypeGet(), &obj)) return nullptr;
    const gb::ObjCore& o = ObjCoreOf(obj);
    return Py_BuildValue("(ffffO)", double(o.spring.px), double(o.spring.py), double(o.spring.vx),
                         double(o.spring.vy), (o.flags & gb::kObjSpring) ? Py_True : Py_False);
}

}  // namespace

const PyMethodDef kTestGameBaseMethods[] = {
    {"ObjSpringGet", ObjSpringGet, METH_VARARGS,
     "ObjSpringGet(obj) -> (px, py, vx, vy, moving)\nThe spring offset, its velocity and whether it runs.\n"
     "Arguments:\n"
     "  obj (GameBase.ObjBaseType | GameBase.WorldBaseType): the object."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
