// DDraw functions that draw shapes: lines, polylines, circles, ellipses,
// arcs and polygons, filled or outlined, in the fill modes of RectFill.
// The geometry is gfx/shape_tess.cpp; this file converts the arguments.
#include <cmath>
#include <vector>

#include "gfx/ddraw_parts.h"
#include "gfx/shape_draw.h"
#include "script/fast_args.h"
#include "script/module_builder.h"

namespace script {

namespace {

using gfx::Device;
using gfx::ShapePoint;
using gfx::ShapeQuads;

// One piece list reused by every call (main thread only).
ShapeQuads& Pieces() {
    // Cleared on every call, so each shape function starts from an empty list. The reference stays
    // usable, and keeps its capacity, until the next shape call clears it again.
    static ShapeQuads q;
    q.clear();
    return q;
}

// NaN fails the comparison and infinity fails isfinite, so zero, negative, NaN and infinite widths
// all raise ValueError.
bool WidthOk(float w) {
    if (w > 0.0f && std::isfinite(w)) return true;
    PyErr_SetString(PyExc_ValueError, "width must be above 0");
    return false;
}

// Zero is allowed. CircleOut with radius 0 and width 4 still draws a disc of radius 2, because the
// ring's inner edge collapses onto the centre; the fill functions draw nothing for radius 0.
bool RadiusOk(float r) {
    if (r >= 0.0f && std::isfinite(r)) return true;
    PyErr_SetString(PyExc_ValueError, "radius must not be negative");
    return false;
}

// Values above 32 bits are clamped instead of wrapping. Without the clamp, 0x100000001 would
// become 1, a real mode number.
uint32_t Mode(unsigned long mode) { return uint32_t(std::min(mode, 0xFFFFFFFFul)); }

// Scenes draw many curves of one size: the last answer is kept.
uint32_t Segments(float radius) {
    // The cache is keyed on the on-screen radius (radius times ShapeScale), so a change of
    // transform also recomputes it. The start values agree with each other, so a first call at
    // radius 0 is correct. Example: radius 10 at scale 1 gives acos(0.95) ≈ 0.318 per segment and
    // 2π / 0.318 ≈ 19.8, which rounds up to a multiple of 4: 20 segments.
    static double lastRadius = 0.0;
    static uint32_t lastSegments = gfx::ShapeSegments(0.0);
    const double r = double(radius) * gfx::ShapeScale(Device());
    if (r != lastRadius) {
        lastRadius = r;
        lastSegments = gfx::ShapeSegments(r);
    }
    return lastSegments;
}

// Whether shapes get fading edges (ShapeSmoothSet).
bool gSmooth = false;

// Always returns None. An empty piece list, a lost device or an unusable mode simply draws
// nothing. The colour keeps only its low 32 bits.
PyObject* Queue(const ShapeQuads& q, unsigned long color, unsigned long mode) {
    gfx::ShapeQueue(Device(), q, uint32_t(color), Mode(mode), gSmooth);
    Py_RETURN_NONE;
}

PyObject* ShapeSmoothSet(PyObject*, PyObject* const* a, Py_ssize_t n) {
    int on;
    // The "p" format takes any object's truth value, so 0, None or an empty list turn smoothing
    // off.
    if (!ParseArgs(a, n, "p:ShapeSmoothSet", &on)) return nullptr;
    // The setting stays for every later shape call until changed here or reset by
    // AddDDrawShapeConstants.
    gSmooth = on != 0;
    Py_RETURN_NONE;
}

PyObject* ShapeSmoothGet(PyObject*, PyObject*) { return PyBool_FromLong(gSmooth); }

// A number of a point pair: float or anything with __float__.
bool Coord(PyObject* o, float* out) {
    // Exact floats are read directly. Anything else goes through PyFloat_AsDouble, whose -1.0
    // result is only an error when an exception is also set.
    if (PyFloat_CheckExact(o)) {
        *out = float(PyFloat_AS_DOUBLE(o));
        return true;
    }
    const double d = PyFloat_AsDouble(o);
    if (d == -1.0 && PyErr_Occurred()) return false;
    *out = float(d);
    return true;
}

// The points argument: a sequence of (x, y) pairs.
bool PointsRead(PyObject* o, std::vector<ShapePoint>& pts) {
    // The sequence is read through a list or tuple view, so its items can be indexed directly; the
    // view is released on both return paths.
    PyObject* seq = PySequence_Fast(o, "points must be a sequence of (x, y) pairs");
    if (!seq) return false;
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(seq);
    PyObject** items = PySequence_Fast_ITEMS(seq);
    // The vector is sized once and each slot is overwritten; after a failure it holds partly read
    // points, but every caller then returns an error.
    pts.resize(size_t(n));
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* it = items[i];
        // Exact tuples and lists get a new reference, so the single Py_XDECREF below suits both
        // branches. Other sequences are converted, with an empty message because that error is
        // replaced anyway.
        PyObject* pair = (PyTuple_CheckExact(it) || PyList_CheckExact(it)) ? Py_NewRef(it) : PySequence_Fast(it, "");
        // A non-sequence item (null pair) or a pair of the wrong length fails here. For example,
        // (1, 2, 3) at index 4 reports "need (x, y) pair at pos 4".
        bool ok = pair && PySequence_Fast_GET_SIZE(pair) == 2;
        if (ok) {
            PyObject** xy = PySequence_Fast_ITEMS(pair);
            ok = Coord(xy[0], &pts[size_t(i)].x) && Coord(xy[1], &pts[size_t(i)].y);
        }
        Py_XDECREF(pair);
        if (!ok) {
            // Whatever the conversion raised, such as a TypeError from a non-number, is dropped so
            // that every bad item gives the same ValueError.
            PyErr_Clear();
            PyErr_Format(PyExc_ValueError, "need (x, y) pair at pos %zd", i);
            Py_DECREF(seq);
            return false;
        }
    }
    Py_DECREF(seq);
    return true;
}

// Functions whose first argument is the point list: it is read here, the
// rest by the format.
bool PointsFirst(PyObject* const* a, Py_ssize_t n, const char* name, std::vector<ShapePoint>& pts) {
    // The message counts two because the colour is required too. Other argument counts are checked
    // by ParseArgs on the arguments after the points.
    if (n < 1) {
        PyErr_Format(PyExc_TypeError, "%s() takes at least 2 arguments (0 given)", name);
        return false;
    }
    return PointsRead(a[0], pts);
}

std::vector<ShapePoint>& PointScratch() {
    // A shared point buffer for the polygon functions, reused so its capacity stays between calls.
    static std::vector<ShapePoint> v;
    return v;
}

PyObject* LineOut(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float x0, y0, x1, y1, width = 1.0f;
    unsigned long color, mode = 0;
    if (!ParseArgs(a, n, "ffffk|fk:LineOut", &x0, &y0, &x1, &y1, &color, &width, &mode)) return nullptr;
    if (!WidthOk(width)) return nullptr;
    ShapeQuads& q = Pieces();
    // ShapeLine adds nothing when both ends are equal, so the empty list reaches ShapeQueue, which
    // returns without drawing.
    gfx::ShapeLine(q, x0, y0, x1, y1, width);
    return Queue(q, color, mode);
}

PyObject* PolyLineOut(PyObject*, PyObject* const* a, Py_ssize_t n) {
    std::vector<ShapePoint>& pts = PointScratch();
    // The points are read first because ParseArgs below sees only the remaining arguments (a + 1,
    // n - 1).
    if (!PointsFirst(a, n, "PolyLineOut", pts)) return nullptr;
    float width = 1.0f;
    unsigned long color, mode = 0;
    // Any non-zero value closes the line. ShapePolyLine drops repeated points and a last point
    // equal to the first; fewer than two distinct points draw nothing, and two points are never
    // closed.
    unsigned char closed = 0;
    if (!ParseArgs(a + 1, n - 1, "k|fkb:PolyLineOut", &color, &width, &mode, &closed)) return nullptr;
    if (!WidthOk(width)) return nullptr;
    ShapeQuads& q = Pieces();
    gfx::ShapePolyLine(q, pts.data(), pts.size(), width, closed != 0);
    return Queue(q, color, mode);
}

PyObject* PolyOut(PyObject*, PyObject* const* a, Py_ssize_t n) {
    std::vector<ShapePoint>& pts = PointScratch();
    if (!PointsFirst(a, n, "PolyOut", pts)) return nullptr;
    float width = 1.0f;
    unsigned long color, mode = 0;
    if (!ParseArgs(a + 1, n - 1, "k|fk:PolyOut", &color, &width, &mode)) return nullptr;
    if (!WidthOk(width)) return nullptr;
    ShapeQuads& q = Pieces();
    // The same polyline with closed forced on, so the last corner joins the first with a mitre or
    // bevel.
    gfx::ShapePolyLine(q, pts.data(), pts.size(), width, true);
    return Queue(q, color, mode);
}

PyObject* PolyFillOut(PyObject*, PyObject* const* a, Py_ssize_t n) {
    std::vector<ShapePoint>& pts = PointScratch();
    if (!PointsFirst(a, n, "PolyFillOut", pts)) return nullptr;
    unsigned long color, mode = 0;
    unsigned char rule = 0;
    if (!ParseArgs(a + 1, n - 1, "k|kb:PolyFillOut", &color, &mode, &rule)) return nullptr;
    // The accepted values 0 and 1 are those of PolyRuleEvenOdd and PolyRuleNonZero in kConstants.
    if (rule > 1) {
        PyErr_SetString(PyExc_ValueError, "fill rule must be PolyRuleEvenOdd or PolyRuleNonZero");
        return nullptr;
    }
    ShapeQuads& q = Pieces();
    // ShapePolyFill draws nothing for fewer than two non-horizontal edges or for any non-finite
    // point.
    gfx::ShapePolyFill(q, pts.data(), pts.size(), rule ? gfx::FillRule::kNonZero : gfx::FillRule::kEvenOdd);
    return Queue(q, color, mode);
}

PyObject* CircleOut(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float x, y, r, width = 1.0f;
    unsigned long color, mode = 0;
    if (!ParseArgs(a, n, "fffk|fk:CircleOut", &x, &y, &r, &color, &width, &mode)) return nullptr;
    if (!RadiusOk(r) || !WidthOk(width)) return nullptr;
    ShapeQuads& q = Pieces();
    // Angles 0 to 7 cover more than a full turn, so a closed ring is drawn. The segment count
    // follows the band's outer edge: radius 10 with width 4 is chosen as radius 12.
    gfx::ShapeEllipseRing(q, x, y, r, r, width, 0.0, 7.0, Segments(r + width * 0.5f));
    return Queue(q, color, mode);
}

PyObject* CircleFillOut(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float x, y, r;
    unsigned long color, mode = 0;
    if (!ParseArgs(a, n, "fffk|k:CircleFillOut", &x, &y, &r, &color, &mode)) return nullptr;
    if (!RadiusOk(r)) return nullptr;
    ShapeQuads& q = Pieces();
    // A filled ellipse is built from segments / 2 horizontal strips, at least 2.
    gfx::ShapeEllipseFill(q, x, y, r, r, Segments(r));
    return Queue(q, color, mode);
}

PyObject* EllipseOut(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float x, y, rx, ry, width = 1.0f;
    unsigned long color, mode = 0;
    if (!ParseArgs(a, n, "ffffk|fk:EllipseOut", &x, &y, &rx, &ry, &color, &width, &mode)) return nullptr;
    if (!RadiusOk(rx) || !RadiusOk(ry) || !WidthOk(width)) return nullptr;
    ShapeQuads& q = Pieces();
    // The count follows the larger radius, so the flatter sides get at least as many pieces as
    // they need.
    gfx::ShapeEllipseRing(q, x, y, rx, ry, width, 0.0, 7.0, Segments(std::max(rx, ry) + width * 0.5f));
    return Queue(q, color, mode);
}

PyObject* EllipseFillOut(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float x, y, rx, ry;
    unsigned long color, mode = 0;
    if (!ParseArgs(a, n, "ffffk|k:EllipseFillOut", &x, &y, &rx, &ry, &color, &mode)) return nullptr;
    if (!RadiusOk(rx) || !RadiusOk(ry)) return nullptr;
    ShapeQuads& q = Pieces();
    gfx::ShapeEllipseFill(q, x, y, rx, ry, Segments(std::max(rx, ry)));
    return Queue(q, color, mode);
}

PyObject* ArcOut(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float x, y, r, a0, a1, width = 1.0f;
    unsigned long color, mode = 0;
    if (!ParseArgs(a, n, "fffffk|fk:ArcOut", &x, &y, &r, &a0, &a1, &color, &width, &mode)) return nullptr;
    if (!RadiusOk(r) || !WidthOk(width)) return nullptr;
    ShapeQuads& q = Pieces();
    // Only part of the turn's segments are used: 0 to π/2 with 20 segments gives ceil(20 × 0.25) =
    // 5 chords. A sweep of a full turn or more draws the whole ring.
    gfx::ShapeEllipseRing(q, x, y, r, r, width, a0, a1, Segments(r + width * 0.5f));
    return Queue(q, color, mode);
}

PyObject* ArcFillOut(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float x, y, r, a0, a1;
    unsigned long color, mode = 0;
    if (!ParseArgs(a, n, "fffffk|k:ArcFillOut", &x, &y, &r, &a0, &a1, &color, &mode)) return nullptr;
    if (!RadiusOk(r)) return nullptr;
    ShapeQuads& q = Pieces();
    // Equal angles draw nothing; a sweep of a full turn or more fills the whole circle.
    gfx::ShapePieFill(q, x, y, r, r, a0, a1, Segments(r));
    return Queue(q, color, mode);
}

// The values are the rule numbers that PolyFillOut accepts.
const IntConstant kConstants[] = {
    {"PolyRuleEvenOdd", 0},
    {"PolyRuleNonZero", 1},
    {nullptr, 0},
};

}  // namespace

// The table ends with the null entry that CPython uses to find its end.
const PyMethodDef kDDrawShapeMethods[] = {
    {"LineOut", FastFunc(LineOut), METH_FASTCALL,
     "LineOut(x0, y0, x1, y1, colour, width=1.0, mode=FModeCopy)\n"
     "Draws a line of the given width (square ends) from (x0, y0) to (x1, y1) through the "
     "transform, in the ARGB colour and a fill mode as RectFill. Pixel centres lie on "
     "half pixels: a 1-pixel line along y = 10.5 covers row 10 exactly.\n"
     "Arguments:\n"
     "  x0, y0, x1, y1 (float): the line's ends, pixels (before the transform).\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  width (float): the line's width, pixels.\n"
     "  mode (int): the fill mode (DDraw.FMode*), as for RectFill."},
    {"PolyLineOut", FastFunc(PolyLineOut), METH_FASTCALL,
     "PolyLineOut(points, colour, width=1.0, mode=FModeCopy, closed=False)\n"
     "Draws lines of the given width through a sequence of (x, y) points, mitre-joined "
     "(bevelled at sharp corners); closed joins the last point to the first.\n"
     "Arguments:\n"
     "  points (Sequence[tuple[float, float]]): the (x, y) points in pixels, two or more.\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  width (float): the lines' width, pixels.\n"
     "  mode (int): the fill mode (DDraw.FMode*), as for RectFill.\n"
     "  closed (int): True (or 1) also joins the last point to the first."},
    {"PolyOut", FastFunc(PolyOut), METH_FASTCALL,
     "PolyOut(points, colour, width=1.0, mode=FModeCopy)\n"
     "Draws the outline of the polygon through a sequence of (x, y) points.\n"
     "Arguments:\n"
     "  points (Sequence[tuple[float, float]]): the polygon's (x, y) corners in pixels.\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  width (float): the outline's width, pixels.\n"
     "  mode (int): the fill mode (DDraw.FMode*), as for RectFill."},
    {"PolyFillOut", FastFunc(PolyFillOut), METH_FASTCALL,
     "PolyFillOut(points, colour, mode=FModeCopy, rule=PolyRuleEvenOdd)\n"
     "Fills the polygon through a sequence of (x, y) points (any shape, edges may "
     "cross) by the even-odd or the non-zero winding rule.\n"
     "Arguments:\n"
     "  points (Sequence[tuple[float, float]]): the polygon's (x, y) corners in pixels.\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  mode (int): the fill mode (DDraw.FMode*), as for RectFill.\n"
     "  rule (int): which parts of a polygon whose edges cross are inside: PolyRuleEvenOdd or "
     "PolyRuleNonZero."},
    {"CircleOut", FastFunc(CircleOut), METH_FASTCALL,
     "CircleOut(x, y, radius, colour, width=1.0, mode=FModeCopy)\n"
     "Draws the outline of the circle: a band of the given width centred on it.\n"
     "Arguments:\n"
     "  x, y (float): the centre, pixels.\n"
     "  radius (float): the radius, pixels.\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  width (float): the band's width, pixels.\n"
     "  mode (int): the fill mode (DDraw.FMode*), as for RectFill."},
    {"CircleFillOut", FastFunc(CircleFillOut), METH_FASTCALL,
     "CircleFillOut(x, y, radius, colour, mode=FModeCopy)\n"
     "Fills the circle around (x, y).\n"
     "Arguments:\n"
     "  x, y (float): the centre, pixels.\n"
     "  radius (float): the radius, pixels.\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  mode (int): the fill mode (DDraw.FMode*), as for RectFill."},
    {"EllipseOut", FastFunc(EllipseOut), METH_FASTCALL,
     "EllipseOut(x, y, radiusX, radiusY, colour, width=1.0, mode=FModeCopy)\n"
     "Draws the outline of the axis-aligned ellipse around (x, y) (turn it with the "
     "transform).\n"
     "Arguments:\n"
     "  x, y (float): the centre, pixels.\n"
     "  radiusX, radiusY (float): the radii across and down, pixels.\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  width (float): the band's width, pixels.\n"
     "  mode (int): the fill mode (DDraw.FMode*), as for RectFill."},
    {"EllipseFillOut", FastFunc(EllipseFillOut), METH_FASTCALL,
     "EllipseFillOut(x, y, radiusX, radiusY, colour, mode=FModeCopy)\n"
     "Fills the axis-aligned ellipse around (x, y).\n"
     "Arguments:\n"
     "  x, y (float): the centre, pixels.\n"
     "  radiusX, radiusY (float): the radii across and down, pixels.\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  mode (int): the fill mode (DDraw.FMode*), as for RectFill."},
    {"ArcOut", FastFunc(ArcOut), METH_FASTCALL,
     "ArcOut(x, y, radius, angle0, angle1, colour, width=1.0, mode=FModeCopy)\n"
     "Draws the arc of the circle from angle0 to angle1 (radians, clockwise on screen "
     "from the x axis) as a band of the given width with square ends.\n"
     "Arguments:\n"
     "  x, y (float): the circle's centre, pixels.\n"
     "  radius (float): the radius, pixels.\n"
     "  angle0, angle1 (float): where the arc starts and ends, radians clockwise on screen from the x "
     "axis.\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  width (float): the band's width, pixels.\n"
     "  mode (int): the fill mode (DDraw.FMode*), as for RectFill."},
    {"ArcFillOut", FastFunc(ArcFillOut), METH_FASTCALL,
     "ArcFillOut(x, y, radius, angle0, angle1, colour, mode=FModeCopy)\n"
     "Fills the pie slice of the circle from angle0 to angle1.\n"
     "Arguments:\n"
     "  x, y (float): the circle's centre, pixels.\n"
     "  radius (float): the radius, pixels.\n"
     "  angle0, angle1 (float): where the slice starts and ends, radians clockwise on screen from the x "
     "axis.\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  mode (int): the fill mode (DDraw.FMode*), as for RectFill."},
    {"ShapeSmoothSet", FastFunc(ShapeSmoothSet), METH_FASTCALL,
     "ShapeSmoothSet(on)\n"
     "Turns antialiased edges of the shape functions (LineOut to ArcFillOut) on or off; off "
     "at start. On, every shape drawn afterwards gets a fringe one screen pixel wide around "
     "its outline that fades from the shape's colour to nothing, so slanted and curved edges "
     "look smooth. In FModeAlpha the fringe fades to clear, in FModeAdd to adding nothing, in "
     "FModeMult to white; in FModeCopy the shape is drawn opaque and its fringe blended "
     "over what is under it. Shapes grow by about half a pixel on every side.\n"
     "Arguments:\n"
     "  on (bool): True for smooth edges, False for the hard edges of plain pixel coverage."},
    {"ShapeSmoothGet", ShapeSmoothGet, METH_NOARGS,
     "ShapeSmoothGet() -> bool\n"
     "True when the shape functions draw antialiased edges (see ShapeSmoothSet)."},
    {nullptr, nullptr, 0, nullptr},
};

bool AddDDrawShapeConstants(PyObject* module) {
    // The module is made afresh for every pass: a restarted or reloaded game
    // starts with hard edges, as on its first start.
    gSmooth = false;
    // The result reports whether the rule constants could be added to the module.
    return AddIntConstants(module, kConstants);
}

}  // namespace script
