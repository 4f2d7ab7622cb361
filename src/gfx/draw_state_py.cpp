// DDraw functions of the drawing state: screen size, colours, modes, the
// transform and clip stacks and filled rectangles.
#include <algorithm>
#include <cmath>

#include "gfx/ddraw_parts.h"
#include "gfx/gfx_device.h"
#include "script/fast_args.h"
#include "script/module_builder.h"

namespace script {

namespace {

using gfx::Device;
using gfx::Matrix;

// Hands a parsed transform to the device, turning the byte flags into bools. With set the top
// matrix is replaced; otherwise the new matrix acts after the current one (A x M). With push a
// copy of the top is pushed first, so TransPop undoes the change. Returns None to the script.
PyObject* Apply(const Matrix& m, unsigned char set, unsigned char push) {
    Device().TransApply(m, set != 0, push != 0);
    Py_RETURN_NONE;
}

// Coefficients map a point as x' = a*x + c*y + e, y' = b*x + d*y + f. The identity flag is only a
// placeholder: TransApply recomputes it from the coefficients, so Make(1, 0, 0, 1, 0, 0) still
// ends up flagged as identity.
Matrix Make(float a, float b, float c, float d, float e, float f) {
    Matrix m;
    m.a = a; m.b = b; m.c = c; m.d = d; m.e = e; m.f = f;
    m.identity = false;
    return m;
}

// s is the sine and k the cosine. The translation keeps (cx, cy) fixed. Example: s = 1, k = 0, cx
// = 10, cy = 0 gives e = 10 and f = -10. The centre (10, 0) maps to itself, and (11, 0) maps to
// (10, 1): a quarter turn downward, which is clockwise on a y-down screen.
Matrix Rotation(float s, float k, float cx, float cy) {
    return Make(k, s, -s, k, cx - k * cx + s * cy, cy - s * cx - k * cy);
}

// The translation keeps (cx, cy) fixed. Example: sx = 2, cx = 100 gives e = -100, so x = 100 stays
// at 100 and x = 150 goes to 200.
Matrix ScaleBased(float sx, float sy, float cx, float cy) {
    return Make(sx, 0, 0, sy, cx - cx * sx, cy - cy * sy);
}

// Duplicates the top matrix, so later changes can be undone by TransPop.
PyObject* TransPush(PyObject*, PyObject*) {
    Device().TransPush();
    Py_RETURN_NONE;
}

// False when only the bottom matrix is left; the device never pops it.
PyObject* TransPop(PyObject*, PyObject*) { return PyBool_FromLong(Device().TransPop()); }

// Drops every pushed matrix and leaves a single identity.
PyObject* TransFlushAll(PyObject*, PyObject*) {
    Device().TransFlushAll();
    Py_RETURN_NONE;
}

// Resets only the top matrix; the pushed ones below it are kept.
PyObject* TransIdentity(PyObject*, PyObject*) {
    Device().TransIdentity();
    Py_RETURN_NONE;
}

// set and push default to 0 when omitted. If ParseArgs fails, null is returned at once and the
// device is not touched. The same pattern holds for every transform call below.
PyObject* TransMove(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float dx, dy;
    unsigned char set = 0, push = 0;
    if (!ParseArgs(a, n, "ff|bb:TransMove", &dx, &dy, &set, &push)) return nullptr;
    return Apply(Make(1, 0, 0, 1, dx, dy), set, push);
}

// One factor for both axes, about the origin (0, 0).
PyObject* TransUScale(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float s;
    unsigned char set = 0, push = 0;
    if (!ParseArgs(a, n, "f|bb:TransUScale", &s, &set, &push)) return nullptr;
    return Apply(Make(s, 0, 0, s, 0, 0), set, push);
}

// Same as TransUScale, but about (cx, cy) instead of the origin.
PyObject* TransUScaleBased(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float s, cx, cy;
    unsigned char set = 0, push = 0;
    if (!ParseArgs(a, n, "fff|bb:TransUScaleBased", &s, &cx, &cy, &set, &push)) return nullptr;
    return Apply(ScaleBased(s, s, cx, cy), set, push);
}

// Independent factors across and down, about the origin. A negative factor mirrors.
PyObject* TransScale(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float sx, sy;
    unsigned char set = 0, push = 0;
    if (!ParseArgs(a, n, "ff|bb:TransScale", &sx, &sy, &set, &push)) return nullptr;
    return Apply(Make(sx, 0, 0, sy, 0, 0), set, push);
}

// Same as TransScale, but about (cx, cy), using ScaleBased.
PyObject* TransScaleBased(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float sx, sy, cx, cy;
    unsigned char set = 0, push = 0;
    if (!ParseArgs(a, n, "ffff|bb:TransScaleBased", &sx, &sy, &cx, &cy, &set, &push)) return nullptr;
    return Apply(ScaleBased(sx, sy, cx, cy), set, push);
}

// The angle is in radians and becomes its float sine and cosine. With a y-down screen, a positive
// angle turns clockwise.
PyObject* TransRot(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float angle;
    unsigned char set = 0, push = 0;
    if (!ParseArgs(a, n, "f|bb:TransRot", &angle, &set, &push)) return nullptr;
    return Apply(Rotation(std::sin(angle), std::cos(angle), 0, 0), set, push);
}

// Same as TransRot, but about (cx, cy).
PyObject* TransRotBased(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float angle, cx, cy;
    unsigned char set = 0, push = 0;
    if (!ParseArgs(a, n, "fff|bb:TransRotBased", &angle, &cx, &cy, &set, &push)) return nullptr;
    return Apply(Rotation(std::sin(angle), std::cos(angle), cx, cy), set, push);
}

// The pair is used as given, not normalised, so its length also scales. Example: sine 0 and cosine
// 2 doubles the size with no turn.
PyObject* TransRot2(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float s, k;
    unsigned char set = 0, push = 0;
    if (!ParseArgs(a, n, "ff|bb:TransRot2", &s, &k, &set, &push)) return nullptr;
    return Apply(Rotation(s, k, 0, 0), set, push);
}

// Same as TransRot2, about (cx, cy); the unnormalised length scales about that point too.
PyObject* TransRot2Based(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float s, k, cx, cy;
    unsigned char set = 0, push = 0;
    if (!ParseArgs(a, n, "ffff|bb:TransRot2Based", &s, &k, &cx, &cy, &set, &push)) return nullptr;
    return Apply(Rotation(s, k, cx, cy), set, push);
}

// The arguments are read as C longs, then narrowed to int32 before the device clamps them to the
// screen. The device also makes a reversed rectangle empty rather than negative in size.
PyObject* ClipPush(PyObject*, PyObject* const* a, Py_ssize_t n) {
    long l, t, r, b;
    if (!ParseArgs(a, n, "llll:ClipPush", &l, &t, &r, &b)) return nullptr;
    // Saturates rather than wraps. Example: 5000000000 becomes 2147483647, which the device then
    // limits to kScreenW. The lower bound is -2147483647.
    auto clamp = [](long v) { return int32_t(std::max(-2147483647L, std::min(2147483647L, v))); };
    Device().ClipPush(clamp(l), clamp(t), clamp(r), clamp(b));
    Py_RETURN_NONE;
}

// False when only the whole-frame rectangle is left; it is never popped.
PyObject* ClipPop(PyObject*, PyObject*) { return PyBool_FromLong(Device().ClipPop()); }

// Resets to a single whole-frame rectangle and updates the viewport.
PyObject* ClipFlushAll(PyObject*, PyObject*) {
    Device().ClipFlushAll();
    Py_RETURN_NONE;
}

// Each channel is parsed as one byte and packed with alpha forced to 0xFF.
PyObject* Rgb(PyObject*, PyObject* const* a, Py_ssize_t n) {
    unsigned char r, g, b;
    if (!ParseArgs(a, n, "bbb:RGB", &r, &g, &b)) return nullptr;
    const uint32_t c = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    // Reinterpreted as signed 32-bit, so every opaque colour comes out negative. Example: RGB(255,
    // 0, 0) = 0xFFFF0000 = -65536.
    return PyLong_FromLong(int32_t(c));
}

// Same packing as RGB, with alpha in the top byte. The result is non-negative only when alpha is
// below 128.
PyObject* Rgba(PyObject*, PyObject* const* args, Py_ssize_t n) {
    unsigned char r, g, b, a;
    if (!ParseArgs(args, n, "bbbb:RGB", &r, &g, &b, &a)) return nullptr;
    const uint32_t c = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    return PyLong_FromLong(int32_t(c));
}

// Colour and mode are read as unsigned longs. The default mode is 0, which is FModeCopy.
PyObject* RectFill(PyObject*, PyObject* const* a, Py_ssize_t n) {
    float l, t, r, b;
    unsigned long color, mode = 0;
    if (!ParseArgs(a, n, "ffffk|k:RectFill", &l, &t, &r, &b, &color, &mode)) return nullptr;
    // Mode saturates at 0xFFFFFFFF instead of being truncated. A huge value therefore cannot wrap
    // into a valid mode: it stays unknown, FillModeSetup returns -1, and nothing is drawn.
    Device().RectFill(l, t, r, b, uint32_t(color), uint32_t(std::min(mode, 0xFFFFFFFFul)));
    Py_RETURN_NONE;
}

// A null-terminated name/value table. The FMode values are the cases FillModeSetup handles, and
// the OMode values those of OutputModeSetup. A value a backend cannot do maps to -1 and is not
// drawn. The screen sizes come from kScreenW and kScreenH.
const IntConstant kConstants[] = {
    {"ulScrSizeX", long(gfx::kScreenW)},
    {"ulScrSizeY", long(gfx::kScreenH)},
    {"FModeCopy", 0},
    {"FModeAdd", 1},
    {"FModeMult", 2},
    {"FModeAlpha", 3},
    {"OModeCopy", 0},
    {"OModeAlpha", 1},
    {"OModeMult", 2},
    {"OModeMultOrAlpha", 3},
    {"OModeAdd", 4},
    {"OModeAddOrAlpha", 5},
    {"OModeAlphaColor", 6},
    {"OModeAlphaColorOrAlpha", 7},
    {"OModeAddColor", 8},
    {"OModeAlphaAlphaMult", 9},
    {"OModeImgAlphaMixColorAdd", 10},
    {"OModeColorMultAlpha", 11},
    {"OModeValMultAlpha", 12},
    {"OModeColorMultAdd", 13},
    {"OModeValMultAdd", 14},
    {nullptr, 0},
};

}  // namespace

// Calls without arguments use METH_NOARGS. Calls with arguments are wrapped by FastFunc as
// METH_FASTCALL. The table ends with an all-null entry. Each docstring's first line gives the
// Python signature scripts see.
const PyMethodDef kDDrawStateMethods[] = {
    {"TransPush", TransPush, METH_NOARGS,
     "TransPush()\n"
     "Pushes a copy of the top transform matrix."},
    {"TransPop", TransPop, METH_NOARGS,
     "TransPop() -> bool\n"
     "Pops the top transform matrix; False (and no change) at the last one."},
    {"TransFlushAll", TransFlushAll, METH_NOARGS,
     "TransFlushAll()\n"
     "Leaves one transform matrix, the identity."},
    {"TransIdentity", TransIdentity, METH_NOARGS,
     "TransIdentity()\n"
     "Sets the top transform matrix to the identity."},
    {"TransMove", FastFunc(TransMove), METH_FASTCALL,
     "TransMove(dx, dy, set=False, push=False)\n"
     "Moves what is drawn next by (dx, dy) pixels, after the current transform; set "
     "replaces the top matrix, push pushes a copy first.\n"
     "Arguments:\n"
     "  dx, dy (float): the move, pixels.\n"
     "  set (int): True (or 1) replaces the top matrix instead of adding to it.\n"
     "  push (int): True (or 1) pushes a copy of the top matrix first (undo with TransPop)."},
    {"TransUScale", FastFunc(TransUScale), METH_FASTCALL,
     "TransUScale(s, set=False, push=False)\n"
     "Scales what is drawn next by s about the origin; set replaces the top matrix, "
     "push pushes a copy first.\n"
     "Arguments:\n"
     "  s (float): the scale factor, 1.0 unchanged.\n"
     "  set (int): True (or 1) replaces the top matrix instead of adding to it.\n"
     "  push (int): True (or 1) pushes a copy of the top matrix first."},
    {"TransUScaleBased", FastFunc(TransUScaleBased), METH_FASTCALL,
     "TransUScaleBased(s, cx, cy, set=False, push=False)\n"
     "Scales what is drawn next by s about the point (cx, cy); set replaces the top "
     "matrix, push pushes a copy first.\n"
     "Arguments:\n"
     "  s (float): the scale factor, 1.0 unchanged.\n"
     "  cx, cy (float): the point that stays in place, pixels.\n"
     "  set (int): True (or 1) replaces the top matrix instead of adding to it.\n"
     "  push (int): True (or 1) pushes a copy of the top matrix first."},
    {"TransScale", FastFunc(TransScale), METH_FASTCALL,
     "TransScale(sx, sy, set=False, push=False)\n"
     "Scales what is drawn next by sx across and sy down about the origin; set "
     "replaces the top matrix, push pushes a copy first.\n"
     "Arguments:\n"
     "  sx, sy (float): the scale factors across and down, 1.0 unchanged.\n"
     "  set (int): True (or 1) replaces the top matrix instead of adding to it.\n"
     "  push (int): True (or 1) pushes a copy of the top matrix first."},
    {"TransScaleBased", FastFunc(TransScaleBased), METH_FASTCALL,
     "TransScaleBased(sx, sy, cx, cy, set=False, push=False)\n"
     "Scales what is drawn next by sx and sy about the point (cx, cy); set replaces "
     "the top matrix, push pushes a copy first.\n"
     "Arguments:\n"
     "  sx, sy (float): the scale factors across and down, 1.0 unchanged.\n"
     "  cx, cy (float): the point that stays in place, pixels.\n"
     "  set (int): True (or 1) replaces the top matrix instead of adding to it.\n"
     "  push (int): True (or 1) pushes a copy of the top matrix first."},
    {"TransRot", FastFunc(TransRot), METH_FASTCALL,
     "TransRot(angle, set=False, push=False)\n"
     "Rotates what is drawn next by angle radians (clockwise on screen) about the "
     "origin; set replaces the top matrix, push pushes a copy first.\n"
     "Arguments:\n"
     "  angle (float): the turn, radians, clockwise on screen.\n"
     "  set (int): True (or 1) replaces the top matrix instead of adding to it.\n"
     "  push (int): True (or 1) pushes a copy of the top matrix first."},
    {"TransRotBased", FastFunc(TransRotBased), METH_FASTCALL,
     "TransRotBased(angle, cx, cy, set=False, push=False)\n"
     "Rotates what is drawn next by angle radians about the point (cx, cy); set "
     "replaces the top matrix, push pushes a copy first.\n"
     "Arguments:\n"
     "  angle (float): the turn, radians, clockwise on screen.\n"
     "  cx, cy (float): the point turned about, pixels.\n"
     "  set (int): True (or 1) replaces the top matrix instead of adding to it.\n"
     "  push (int): True (or 1) pushes a copy of the top matrix first."},
    {"TransRot2", FastFunc(TransRot2), METH_FASTCALL,
     "TransRot2(sine, cosine, set=False, push=False)\n"
     "Rotates by the angle given by its sine and cosine (not normalised: their length "
     "also scales); set replaces the top matrix, push pushes a copy first.\n"
     "Arguments:\n"
     "  sine, cosine (float): the sine and cosine of the turn; a longer (sine, cosine) vector also "
     "scales.\n"
     "  set (int): True (or 1) replaces the top matrix instead of adding to it.\n"
     "  push (int): True (or 1) pushes a copy of the top matrix first."},
    {"TransRot2Based", FastFunc(TransRot2Based), METH_FASTCALL,
     "TransRot2Based(sine, cosine, cx, cy, set=False, push=False)\n"
     "As TransRot2, about the point (cx, cy).\n"
     "Arguments:\n"
     "  sine, cosine (float): the sine and cosine of the turn.\n"
     "  cx, cy (float): the point turned about, pixels.\n"
     "  set (int): True (or 1) replaces the top matrix instead of adding to it.\n"
     "  push (int): True (or 1) pushes a copy of the top matrix first."},
    {"ClipPush", FastFunc(ClipPush), METH_FASTCALL,
     "ClipPush(left, top, right, bottom)\n"
     "Pushes a clip rectangle in frame pixels (right and bottom outside; limited to "
     "the 800 x 600 frame); drawing stays inside it.\n"
     "Arguments:\n"
     "  left, top, right, bottom (int): the clip rectangle, frame pixels, right and bottom outside it."},
    {"ClipPop", ClipPop, METH_NOARGS,
     "ClipPop() -> bool\n"
     "Pops the clip rectangle; False (and no change) at the last one."},
    {"ClipFlushAll", ClipFlushAll, METH_NOARGS,
     "ClipFlushAll()\n"
     "Leaves one clip rectangle, the whole frame."},
    {"RGB", FastFunc(Rgb), METH_FASTCALL,
     "RGB(red, green, blue) -> int\n"
     "The opaque ARGB colour 0xFFRRGGBB of three 0-255 channels, as a signed 32-bit "
     "int.\n"
     "Arguments:\n"
     "  red, green, blue (int): the channels, 0-255."},
    {"RGBA", FastFunc(Rgba), METH_FASTCALL,
     "RGBA(red, green, blue, alpha) -> int\n"
     "The ARGB colour 0xAARRGGBB of four 0-255 channels, as a signed 32-bit int.\n"
     "Arguments:\n"
     "  red, green, blue, alpha (int): the channels, 0-255 (alpha 0 transparent, 255 opaque)."},
    {"RectFill", FastFunc(RectFill), METH_FASTCALL,
     "RectFill(left, top, right, bottom, colour, mode=FModeCopy)\n"
     "Fills the rectangle (frame pixels, through the transform) with the ARGB colour "
     "in a fill mode: FModeCopy, FModeAdd, FModeMult or FModeAlpha.\n"
     "Arguments:\n"
     "  left, top, right, bottom (float): the rectangle, frame pixels, right and bottom outside it.\n"
     "  colour (int): the colour, 0xAARRGGBB.\n"
     "  mode (int): the fill mode: FModeCopy, FModeAdd, FModeMult or FModeAlpha (see the table above)."},
    {nullptr, nullptr, 0, nullptr},
};

// Adds the kConstants table to the DDraw module. Returns the result of AddIntConstants.
bool AddDDrawStateConstants(PyObject* module) { return AddIntConstants(module, kConstants); }

}  // namespace script
