// ObjListType.ListRenderPlain: the free objects of a list drawn in list
// order through the page drawing path, with one OEvOnRender call for each
// drawn object that holds a handler.
#include "gamebase/objects/list_render.h"
#include "gamebase/objects/obj_py.h"
#include "script/fast_args.h"

namespace script {

namespace {

// OEvOnRender handlers get (object, x, y); the object is held across the
// call so a handler that removes it from the list does not free it early.
struct RenderSink {
    HandlerCalls calls;
    void Render(gb::ObjCore& o, int32_t x, int32_t y) {
        PyObject* obj = ObjSelf(o);
        PyRef hold(Py_NewRef(obj));
        PyRef px(PyLong_FromLong(x)), py(PyLong_FromLong(y));
        if (!px || !py) {
            // Out of memory: the handler is skipped like one that failed.
            PyErr_Clear();
            return;
        }
        PyObject* argv[4] = {nullptr, obj, px.get(), py.get()};
        calls.Call(o.ev, o.evMask, gb::kEvOnRender, argv + 1, 3);
    }
};

}  // namespace

const char kObjListRenderPlainDoc[] =
    "ListRenderPlain(shadow=0, dx=0, dy=0, left=0, top=0, right=800, bottom=600)\n"
    "Draws every object that is neither killed nor hidden, in list order, at floor(fX + spring x) + dx, "
    "floor(fY + spring y) + dy pixels: its AInds frame with AMode, then OEvOnRender(obj, x, y); with shadow "
    "set its DInds frame (in step with AInds) with DMode and no events. The last four arguments have no effect.\n"
    "Arguments:\n"
    "  shadow (int): 1 draws each object's shadow frame (DInds with DMode) instead of its image.\n"
    "  dx, dy (int): added to every position, pixels (a camera).\n"
    "  left, top, right, bottom (int): accepted for old scripts and unused.";

PyObject* ObjListRenderPlainPy(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned char shadow = 0;
    long dx = 0, dy = 0, l = 0, t = 0, r = 800, b = 600;
    if (!ParseArgs(args, nargs, "|bllllll:ListRenderPlain", &shadow, &dx, &dy, &l, &t, &r, &b)) return nullptr;
    gb::PlainRender pr;
    pr.shadow = shadow != 0;
    pr.dx = static_cast<int32_t>(dx);
    pr.dy = static_cast<int32_t>(dy);
    RenderSink sink;
    gb::ObjListRenderPlain(ObjListNodes(self), pr, sink);
    if (!sink.calls.Finish()) return nullptr;
    Py_RETURN_NONE;
}

}  // namespace script
