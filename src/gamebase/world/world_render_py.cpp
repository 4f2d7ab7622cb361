// The drawing methods of GameBase.WorldListType and WorldBaseType.ObjRender:
// argument reading around the world drawing of world_render.cpp.
#include <cmath>
#include <vector>

#include "gamebase/engine_clock.h"
#include "gamebase/world/world_py.h"
#include "gamebase/world/world_render.h"
#include "gfx/cust_img_py.h"
#include "gfx/page_draw.h"
#include "gfx/page_py.h"

namespace script {

namespace {

// Every List* method below reaches the world behind its GameBase.WorldListType self through this
// shorthand.
gb::World& Wd(PyObject* self) { return WorldOf(self); }

// The image argument of ListRenderCust and ListRenderMap.
PyTypeObject* ImgType() {
    PyTypeObject* t = CustImg24TypeGet();
    // A missing image type raises TypeError here, so the callers' `!type ||` test can return null
    // at once with the error already set, before any argument is parsed.
    if (!t) PyErr_SetString(PyExc_TypeError, "CustImg.ImgType is not available");
    return t;
}

// The four window values are parsed only so that old scripts passing them keep working; they are
// never read. The drawing uses the engine clock, read once per call.
PyObject* ListRenderPlain(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long l = 0, t = 0, r = 800, b = 600;
    if (!ParseArgs(args, nargs, "|llll:ListRenderPlain", &l, &t, &r, &b)) return nullptr;
    gb::WorldListRenderPlain(Wd(self), gb::EngineClockNow());
    Py_RETURN_NONE;
}

// The four window bounds are required; exclude ('k') and noShift ('b') are optional. For example,
// (0, 0, 799, 599) lists what lies in an 800 x 600 screen, since both bounds are included.
PyObject* ListRenderSort(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long l = 0, t = 0, r = 0, b = 0;
    unsigned long exclude = 0;
    unsigned char noShift = 0;
    if (!ParseArgs(args, nargs, "llll|kb:ListRenderSort", &l, &t, &r, &b, &exclude, &noShift)) return nullptr;
    gb::SortWindow win;
    // The longs are narrowed to int32_t with no range check; values within 32 bits pass unchanged.
    win.l = int32_t(l);
    win.t = int32_t(t);
    win.r = int32_t(r);
    win.b = int32_t(b);
    win.exclude = uint32_t(exclude);
    // Any nonzero byte turns noShift on, not only 1.
    win.noShift = noShift != 0;
    gb::WorldListRenderSort(Wd(self), win);
    Py_RETURN_NONE;
}

// Like ListRenderPlain, the window arguments are only accepted. It draws the render list as the
// last ListRenderSort left it and does not rebuild it.
PyObject* ListRender(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long l = 0, t = 0, r = 800, b = 600;
    if (!ParseArgs(args, nargs, "|llll:ListRender", &l, &t, &r, &b)) return nullptr;
    gb::WorldListRender(Wd(self), gb::EngineClockNow());
    Py_RETURN_NONE;
}

// The image type is fetched before parsing because the O! format needs it, and O! only accepts an
// img of that type.
PyObject* ListRenderCust(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* img = nullptr;
    PyTypeObject* type = ImgType();
    if (!type || !ParseArgs(args, nargs, "O!:ListRenderCust", type, &img)) return nullptr;
    gb::WorldListRenderCust(Wd(self), CustImg24Of(img));
    Py_RETURN_NONE;
}

// mx and my pass through narrowed to int32_t; the map scale is worked out from them and the cell
// size. Following the docstring, mx = 64 with fShX = 32 gives 2 pixels per cell across.
PyObject* ListRenderMap(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* img = nullptr;
    long mx = 0, my = 0;
    PyTypeObject* type = ImgType();
    if (!type || !ParseArgs(args, nargs, "O!ll:ListRenderMap", type, &img, &mx, &my)) return nullptr;
    gb::WorldListRenderMap(Wd(self), CustImg24Of(img), int32_t(mx), int32_t(my));
    Py_RETURN_NONE;
}

// A module-level function, so self is unused. The last format group `(llll)` requires the inside
// rectangle as a tuple of exactly four ints.
PyObject* RenderGrid(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* page = nullptr;
    unsigned long in = 0, out = 0, cols = 0, rows = 0;
    long x0 = 0, y0 = 0, sx = 0, sy = 0, l = 0, t = 0, r = 0, b = 0;
    if (!ParseArgs(args, nargs, "O!kkllllkk(llll):RenderGrid", PageTypeGet(), &page, &in, &out, &x0, &y0,
                           &sx, &sy, &cols, &rows, &l, &t, &r, &b)) {
        return nullptr;
    }
    // O! has already checked that page is a page object, so its page pointer is read directly.
    gfx::Page& p = *reinterpret_cast<PageObject*>(page)->page;
    gfx::Frame fin, fout;
    // Frame numbers are cut to 32 bits, then widened for FrameArg. Both frames are looked up
    // before anything is drawn, so a missing outside frame draws no tile; FrameArg leaves the
    // error set, so null is returned.
    if (!FrameArg(p, int64_t(uint32_t(in)), &fin) || !FrameArg(p, int64_t(uint32_t(out)), &fout)) return nullptr;
    gb::RenderGrid(p, fin, fout, int32_t(x0), int32_t(y0), int32_t(sx), int32_t(sy), uint32_t(cols), uint32_t(rows),
                   int32_t(l), int32_t(t), int32_t(r), int32_t(b));
    Py_RETURN_NONE;
}

// A number of a point: a float or an int (or anything with __index__ or
// __float__, as the float parser takes them).
bool PointCoord(PyObject* v, double* out) {
    // This rejects objects with no number protocol outright. Types that have one but do not
    // convert, such as str, still fail in PyFloat_AsDouble below.
    if (!PyFloat_Check(v) && !PyLong_Check(v) && !PyIndex_Check(v) && !Py_TYPE(v)->tp_as_number) return false;
    const double d = PyFloat_AsDouble(v);
    // -1.0 is also a valid value, so only a pending error marks failure. The error is cleared so
    // that the caller can raise its own ValueError naming the point.
    if (d == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    *out = d;
    return true;
}

PyObject* RenderLine(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    PyObject *pts = nullptr, *page = nullptr;
    unsigned long frame = 0, spacing = 0, phase = 0;
    float ox = 0, oy = 0;
    // points must be a tuple. ox and oy are parsed as float and widened to double for the point
    // walk.
    if (!ParseArgs(args, nargs, "O!O!kkk|ff:RenderLine", &PyTuple_Type, &pts, PageTypeGet(), &page, &frame,
                           &spacing, &phase, &ox, &oy)) {
        return nullptr;
    }
    std::vector<std::pair<double, double>> points;
    points.reserve(size_t(PyTuple_GET_SIZE(pts)));
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(pts); ++i) {
        PyObject* pt = PyTuple_GET_ITEM(pts, i);
        // Only tuples and lists are taken as points; that makes the PySequence_Fast macros below
        // valid on them without a conversion.
        PyObject* seq = PyTuple_Check(pt) || PyList_Check(pt) ? pt : nullptr;
        double x = 0, y = 0;
        if (!seq || PySequence_Fast_GET_SIZE(seq) != 2 || !PointCoord(PySequence_Fast_GET_ITEM(seq, 0), &x) ||
            !PointCoord(PySequence_Fast_GET_ITEM(seq, 1), &y)) {
            // The message gives the index of the first bad point; no partial drawing has happened
            // yet.
            PyErr_Format(PyExc_ValueError, "point %zd is not a pair of numbers", i);
            return nullptr;
        }
        points.emplace_back(x, y);
    }
    gfx::Page& p = *reinterpret_cast<PageObject*>(page)->page;
    gfx::Frame f;
    // The frame is looked up only after every point has passed, so a bad point is reported before
    // a bad frame.
    if (!FrameArg(p, int64_t(uint32_t(frame)), &f)) return nullptr;
    // Each dot's rounded int64 position is converted back to float and drawn with output mode 1
    // and the default colour, one FrameDraw per dot.
    for (const auto& [x, y] : gb::RenderLinePoints(points, uint32_t(spacing), uint32_t(phase), ox, oy)) {
        gfx::FrameDraw(p, f, float(x), float(y), 1, gfx::kDefaultColor);
    }
    Py_RETURN_NONE;
}

}  // namespace

// Python-visible docstring of ObjRender; the drawing itself is in WorldObjRenderPy below.
const char kWorldObjRenderDoc[] =
    "ObjRender(world, x, y, background=0, left=0, top=0, right=800, bottom=600)\n"
    "Draws this object at (x, y) as a world draws it: its main layers (shadow when the object of the cell "
    "below receives it, second page behind, main frame, second page in front, overlay on the engine clock), or "
    "with background set its background layer only. The last four arguments have no effect.\n"
    "Arguments:\n"
    "  world (WorldListType): the world whose rules (shadows, height offsets) apply.\n"
    "  x, y (int): where the object's cell position goes, pixels.\n"
    "  background (int): 1 draws the background layer instead of the main layers.\n"
    "  left, top, right, bottom (int): accepted for old scripts and unused.";

// self is the object; the world argument only supplies the rules for the main layers. l, t, r and
// b are parsed and never read.
PyObject* WorldObjRenderPy(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* world = nullptr;
    long x = 0, y = 0;
    unsigned char background = 0;
    unsigned long l = 0, t = 0, r = 800, b = 600;
    if (!ParseArgs(args, nargs, "O!ll|bkkkk:ObjRender", WorldListTypeGet(), &world, &x, &y, &background, &l,
                           &t, &r, &b)) {
        return nullptr;
    }
    // The object and the world come from different arguments, so an object can be drawn under the
    // rules of whichever world is passed.
    gb::WorldObj& o = WCoreOf(self);
    const uint32_t now = gb::EngineClockNow();
    // Any nonzero background byte selects the background layer alone; that call takes no world, so
    // the world argument is only type-checked then.
    if (background) gb::WorldObjBackDraw(o, now, float(x), float(y));
    else gb::WorldObjMainDraw(WorldOf(world), o, now, float(x), float(y));
    Py_RETURN_NONE;
}

// Every entry is METH_FASTCALL through FastFunc; the table ends with the all-null entry that
// CPython uses as its end marker.
const PyMethodDef kWorldRenderMethods[] = {
    {"ListRenderPlain", FastFunc(ListRenderPlain), METH_FASTCALL,
     "ListRenderPlain(left=0, top=0, right=800, bottom=600)\n"
     "Draws every object that is neither killed nor hidden, in list order, at lScrX + floor(fShX * (ulCellX + "
     "obj.fShX)), lScrY + floor(fShY * (ulCellY + obj.fShY)): background layer, then main layers. Height, "
     "springs, particles and rotation are not drawn. The arguments have no effect.\n"
     "Arguments:\n"
     "  left, top, right, bottom (int): accepted for old scripts and unused."},
    {"ListRenderSort", FastFunc(ListRenderSort), METH_FASTCALL,
     "ListRenderSort(left, top, right, bottom, exclude=0, noShift=0)\n"
     "Rebuilds the render list: the cells holding particles and the objects (not hidden, not hidden from sorted "
     "rendering, ulCMask not meeting exclude) whose screen position lies in the window (left, top, right, bottom), bounds "
     "included; with noShift objects stand on whole cells and a running rotation is not applied. Sorted by "
     "RPass (low 8 bits, signed; cells count as pass 1), then by x - y. Draws nothing.\n"
     "Arguments:\n"
     "  left, top, right, bottom (int): the window in screen pixels whose objects and particles are listed.\n"
     "  exclude (int): objects whose ulCMask meets it are left out.\n"
     "  noShift (int): 1 stands objects on whole cells and leaves a running rotation out."},
    {"ListRender", FastFunc(ListRender), METH_FASTCALL,
     "ListRender(left=0, top=0, right=800, bottom=600)\n"
     "Draws the render list in order: particles of cell entries, background and main layers of objects. The "
     "arguments have no effect.\n"
     "Arguments:\n"
     "  left, top, right, bottom (int): accepted for old scripts and unused."},
    {"ListRenderCust", FastFunc(ListRenderCust), METH_FASTCALL,
     "ListRenderCust(img)\n"
     "Draws the current AInds frame of every object entry on an image page into the CustImg.ImgType img at "
     "its render list position, blended.\n"
     "Arguments:\n"
     "  img (CustImg.ImgType): the image drawn into."},
    {"ListRenderMap", FastFunc(ListRenderMap), METH_FASTCALL,
     "ListRenderMap(img, mx, my)\n"
     "Draws a scaled map of the render list's objects into the CustImg.ImgType img: with kx = mx // int(fShX) "
     "and ky = my // int(fShY), each object's current frame, anchored at its cell (ulCellX, ulCellY) taken as "
     "pixels, is copied scaled by kx, ky (clipped to the image).\n"
     "Arguments:\n"
     "  img (CustImg.ImgType): the image drawn into.\n"
     "  mx, my (int): the map's scale: a cell becomes mx // int(fShX) by my // int(fShY) pixels."},
    {"RenderGrid", FastFunc(RenderGrid), METH_FASTCALL,
     "RenderGrid(page, inside, outside, x0, y0, sx, sy, cols, rows, (left, top, right, bottom))\n"
     "Draws cols x rows tiles at (x0 + j * sx, y0 + i * sy): frame inside for left <= j < right and top <= i < bottom, "
     "else frame outside, with output mode 1. ValueError for a frame the page does not have.\n"
     "Arguments:\n"
     "  page (DDraw.PageType): the page holding both frames.\n"
     "  inside, outside (int): the frame drawn inside the rectangle (left, top, right, bottom) and outside it.\n"
     "  x0, y0 (int): the first tile's position, pixels.\n"
     "  sx, sy (int): the step between tiles, pixels.\n"
     "  cols, rows (int): how many tiles across and down.\n"
     "  (left, top, right, bottom) (tuple[int, int, int, int]): the tile columns left..right-1 and rows "
     "top..bottom-1 that get the inside frame."},
    {"RenderLine", FastFunc(RenderLine), METH_FASTCALL,
     "RenderLine(points, page, frame, spacing, phase, ox=0.0, oy=0.0)\n"
     "Draws a dotted line of frames along the polyline points (a tuple of (x, y) pairs): one every spacing "
     "pixels along the longer axis of each segment (0 counts as 1), starting at phase mod spacing and carrying "
     "the distance over into the next segment, offset by (ox, oy), with output mode 1. ValueError for a point "
     "that is not a pair of numbers or a frame the page does not have.\n"
     "Arguments:\n"
     "  points (tuple[tuple[float, float], ...]): the polyline's (x, y) points, pixels.\n"
     "  page (DDraw.PageType): the page holding the frame.\n"
     "  frame (int): the frame drawn at each dot.\n"
     "  spacing (int): pixels between dots along the longer axis (0 counts as 1).\n"
     "  phase (int): where the first dot falls, pixels from the start.\n"
     "  ox, oy (float): added to every dot, pixels."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
