// DDraw functions of render targets: pages made to be drawn into, and the
// calls that send drawing into a page and back to the screen.
#include "gfx/ddraw_parts.h"
#include "gfx/page_py.h"
#include "gfx/render_target.h"
#include "script/fast_args.h"

namespace script {

namespace {

PyObject* TargetPageNew(PyObject*, PyObject* const* a, Py_ssize_t n) {
    long w, h;
    if (!ParseArgs(a, n, "ll:TargetPageNew", &w, &h)) return nullptr;
    // The limits are checked before any page object exists, so a bad size raises ValueError with
    // nothing to release; 800 x 600 passes, while 801 x 600 or 0 x 10 fail here.
    if (w < 1 || h < 1 || w > long(gfx::kTargetMaxW) || h > long(gfx::kTargetMaxH)) {
        PyErr_SetString(PyExc_ValueError, "target size must be 1 x 1 to 800 x 600");
        return nullptr;
    }
    PyObject* page = PageObjectCreate();
    if (!page) {
        // Creation can fail without setting an exception, so a RuntimeError is set here to make
        // sure the null return carries one.
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_RuntimeError, "DDraw module not ready");
        return nullptr;
    }
    // The page's pixels are made here; when that fails, the new object is released before
    // MemoryError is raised.
    if (!gfx::TargetPageSetUp(*reinterpret_cast<PageObject*>(page)->page, uint32_t(w), uint32_t(h))) {
        Py_DECREF(page);
        return PyErr_NoMemory();
    }
    return page;
}

PyObject* TargetBegin(PyObject*, PyObject* const* a, Py_ssize_t n) {
    // The count is checked by hand because the page is taken as a raw object rather than through
    // ParseArgs.
    if (n != 1) {
        PyErr_Format(PyExc_TypeError, "TargetBegin() takes exactly 1 argument (%zd given)", n);
        return nullptr;
    }
    PyTypeObject* type = PageTypeGet();
    // This type check must come before the reinterpret_cast below, which is only meaningful for
    // PageType instances; subclasses also pass PyObject_TypeCheck.
    if (!type || !PyObject_TypeCheck(a[0], type)) {
        PyErr_Format(PyExc_TypeError, "TargetBegin() argument 1 must be DDraw.PageType, not %.50s",
                     Py_TYPE(a[0])->tp_name);
        return nullptr;
    }
    // Only one target can be open: a second TargetBegin raises here instead of replacing the
    // first.
    if (gfx::TargetActive()) {
        PyErr_SetString(PyExc_RuntimeError, "a target is already begun");
        return nullptr;
    }
    gfx::Page& page = *reinterpret_cast<PageObject*>(a[0])->page;
    if (!gfx::TargetPageOk(page)) {
        PyErr_SetString(PyExc_ValueError, "page can not be a target (RGBA, drawn, at most 800 x 600)");
        return nullptr;
    }
    gfx::TargetBegin(page);
    Py_RETURN_NONE;
}

PyObject* TargetEnd(PyObject*, PyObject*) {
    // Read before gfx::TargetEnd ends the target, so the result tells whether one was open; with
    // none open, the call does nothing and False is returned.
    const bool active = gfx::TargetActive();
    gfx::TargetEnd();
    return PyBool_FromLong(active);
}

}  // namespace

const PyMethodDef kDDrawTargetMethods[] = {
    {"TargetPageNew", FastFunc(TargetPageNew), METH_FASTCALL,
     "TargetPageNew(width, height) -> PageType\n"
     "A new page of width x height clear pixels (at most 800 x 600) to draw into with "
     "TargetBegin; it draws alpha blended by default.\n"
     "Arguments:\n"
     "  width, height (int): the page's size, pixels, at most 800 x 600."},
    {"TargetBegin", FastFunc(TargetBegin), METH_FASTCALL,
     "TargetBegin(page)\n"
     "Sends the drawing calls that follow into the page (from TargetPageNew, or any RGBA "
     "page of at most 800 x 600) instead of the screen, until TargetEnd; the page's "
     "pixels are drawn over, the transform applies as it stands and drawing is clipped "
     "to the page. RuntimeError when a target is already begun.\n"
     "Arguments:\n"
     "  page (PageType): the page drawn into, from TargetPageNew or an RGBA page of at most 800 x 600."},
    {"TargetEnd", TargetEnd, METH_NOARGS,
     "TargetEnd() -> bool\n"
     "Ends the target: what was drawn is now the page's picture, to be drawn like any "
     "page in the same frame. False when no target was begun. A target left open ends "
     "with the frame."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
