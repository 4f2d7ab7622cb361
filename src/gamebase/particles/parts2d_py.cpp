// GameBase.Parts2D: the script type of the free-standing particle system.
// Arguments are checked when a particle is added (curves, the animation and
// its frames), so Cycle and Render never fail; the references the system
// lets go are released after each call, when its lists are consistent.
#include <climits>
#include <new>
#include <string>

#include "gamebase/gamebase_parts.h"
#include "gamebase/particles/parts2d.h"
#include "gfx/page_py.h"
#include "script/fast_args.h"
#include "script/kw_alias.h"
#include "script/module_builder.h"
#include "script/text.h"

namespace script {

namespace {

// The system lives inside the script object; New constructs it in place and Dealloc destroys it,
// since tp_alloc only gives raw memory.
struct Parts2DObject {
    PyObject_HEAD
    gb::Parts2D sys;
};

gb::Parts2D& Sys(PyObject* self) { return reinterpret_cast<Parts2DObject*>(self)->sys; }

// Sets the error and returns null so a method can end with return Raise(...).
PyObject* Raise(PyObject* kind, const char* message) {
    PyErr_SetString(kind, message);
    return nullptr;
}

// Releases what the system let go of. A release can run script code (a
// page subclass's finaliser) that calls back into the system: the list is
// taken out first.
void DropReleased(gb::Parts2D& sys) {
    if (sys.Dropped().empty()) return;
    // After the swap the system's list is empty, so releases a finaliser causes through another
    // call are collected there and released by that call.
    std::vector<gb::ScriptRef> gone;
    gone.swap(sys.Dropped());
    for (PyObject* o : gone) Py_DECREF(o);
}

// ---- argument checks

// A number of a curve point, read without running script code.
bool PointNumber(PyObject* o, float* out) {
    // Only float and int instances are read, by their stored values, so no __float__ runs; an int
    // too large for a double clears its OverflowError and returns false with no error set, leaving
    // the message to the caller.
    if (PyFloat_Check(o)) {
        *out = float(PyFloat_AS_DOUBLE(o));
        return true;
    }
    if (PyLong_Check(o)) {
        const double d = PyLong_AsDouble(o);
        if (d == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return false;
        }
        *out = float(d);
        return true;
    }
    return false;
}

// A curve: a tuple or list of (x, y) number pairs, at least one.
bool CurveArg(PyObject* o, const char* name, gb::P2CurvePtr* out) {
    // The caller has checked that o is a tuple or list, so the unchecked size and item macros
    // apply; the items are borrowed, and as no script code runs the sequence cannot change during
    // the loop.
    const bool tuple = PyTuple_Check(o);
    const Py_ssize_t n = tuple ? PyTuple_GET_SIZE(o) : PyList_GET_SIZE(o);
    if (n == 0) {
        PyErr_Format(PyExc_ValueError, "%s curve is empty", name);
        return false;
    }
    // The curve is stored in *out only once every point is read, so a failure leaves *out
    // untouched; ((0, 255), (30, 0)) gives two points with x 0 and 30.
    auto curve = std::make_shared<gb::P2Curve>();
    curve->points.resize(size_t(n));
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* p = tuple ? PyTuple_GET_ITEM(o, i) : PyList_GET_ITEM(o, i);
        // Each point must be a tuple or list of exactly two, so (0, 255, 1) fails with that
        // point's index.
        const bool pair = (PyTuple_Check(p) && PyTuple_GET_SIZE(p) == 2) || (PyList_Check(p) && PyList_GET_SIZE(p) == 2);
        PyObject* const* xy = !pair ? nullptr : PyTuple_Check(p) ? &PyTuple_GET_ITEM(p, 0) : &PyList_GET_ITEM(p, 0);
        if (!xy || !PointNumber(xy[0], &curve->points[size_t(i)].x) ||
            !PointNumber(xy[1], &curve->points[size_t(i)].y)) {
            PyErr_Format(PyExc_ValueError, "%s curve point %zd is not a pair of numbers", name, i);
            return false;
        }
    }
    *out = std::move(curve);
    return true;
}

// Subclasses of tuple and list count as curves too.
bool IsCurve(PyObject* o) { return PyTuple_Check(o) || PyList_Check(o); }

// SRotA and SScale: None, a number (change per tick) or a curve.
bool DriverArg(PyObject* o, const char* name, gb::P2Driver* d) {
    // Null is an omitted keyword; either way the driver stays kNone.
    if (!o || o == Py_None) return true;
    if (IsCurve(o)) {
        // The kind is set before the curve is read; on a failure SpawnArgs fails and the spawn is
        // discarded, so no particle sees it.
        d->kind = gb::P2Driver::kCurve;
        return CurveArg(o, name, &d->curve);
    }
    // bool is an int subclass, so True gives a rate of 1.0 per tick.
    if (PyFloat_Check(o) || PyLong_Check(o)) {
        // PointNumber fails here only for an int beyond a double's range, such as 10**400.
        if (!PointNumber(o, &d->rate)) {
            PyErr_Format(PyExc_ValueError, "%s is out of range", name);
            return false;
        }
        d->kind = gb::P2Driver::kRate;
        return true;
    }
    PyErr_Format(PyExc_TypeError, "%s should be a number, a tuple curve or None", name);
    return false;
}

// SColor: None or a curve.
bool ColorCurveArg(PyObject* o, gb::P2CurvePtr* out) {
    if (!o || o == Py_None) return true;
    if (!IsCurve(o)) {
        PyErr_SetString(PyExc_TypeError, "SColor should be a tuple curve or None");
        return false;
    }
    return CurveArg(o, "SColor", out);
}

// pSeq: an animation of the page or one of its frame numbers; every frame
// it names must be on the page, so drawing never meets a missing one.
bool SeqArg(PyObject* seq, const gfx::Page& page, gb::AnimRef* a) {
    gfx::Frame f;
    PyTypeObject* at = AnimTypeGet();
    // AnimTypeGet is null before the drawing module exists; PageTypeReady has already refused that
    // case in AddSeq.
    if (at && PyObject_TypeCheck(seq, at)) {
        a->kind = gb::AnimKind::kSeq;
        // The particle's seqRef holds the animation object itself, taken in AddSeq, while the
        // frames point at its index list; an animation with no indices passes the loop.
        a->frames = reinterpret_cast<AnimObject*>(seq)->indices;
        for (int32_t index : *a->frames) {
            if (!FrameArg(page, index, &f)) return false;
        }
        return true;
    }
    if (PyLong_Check(seq)) {
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(seq, &overflow);
        // A -1 with an error set is a failure other than overflow, passed on as it is.
        if (v == -1 && PyErr_Occurred()) return false;
        // Outside the 32-bit range fails: 2**31 and 2**70 both raise ValueError.
        if (overflow || v < INT32_MIN || v > INT32_MAX) {
            PyErr_SetString(PyExc_ValueError, "frame ind not valid");
            return false;
        }
        a->kind = gb::AnimKind::kInt;
        a->value = v;
        return FrameArg(page, v, &f);
    }
    PyErr_SetString(PyExc_TypeError, "pSeq should be a DDraw.AnimType or a frame index");
    return false;
}

// The values AddSeq and AddText share, read from their arguments.
bool SpawnArgs(gb::P2Spawn& s, PyObject* page, float x, float y, float sx, float sy, float rotA, PyObject* sRotA,
               float scale, PyObject* sScale, long color, long mode, PyObject* sColor, unsigned char pin,
               unsigned char looped) {
    // The drivers and the colour curve are checked before anything else is written.
    if (!DriverArg(sRotA, "SRotA", &s.rot) || !DriverArg(sScale, "SScale", &s.scl) ||
        !ColorCurveArg(sColor, &s.colorCurve)) {
        return false;
    }
    // The page was type-checked by the parser's O! format, so the cast holds.
    s.page = reinterpret_cast<PageObject*>(page)->page;
    s.x = x, s.y = y, s.vx = sx, s.vy = sy;
    s.angle = rotA;
    s.scale = scale;
    // The conversion keeps the low 32 bits: -1 gives 0xFFFFFFFF.
    s.color = uint32_t(color);
    // Modes past the table are never drawn: kept out of range, not wrapped.
    s.mode = mode < 0 || mode > 15 ? 15u : uint32_t(mode);
    s.pinned = pin != 0;
    s.looped = looped != 0;
    return true;
}

// The parser needs the page type and SeqArg the animation type, both from the drawing module.
bool PageTypeReady() {
    if (PageTypeGet() && AnimTypeGet()) return true;
    PyErr_SetString(PyExc_TypeError, "the DDraw module is not ready");
    return false;
}

// ---- methods

PyObject* New(PyTypeObject* type, PyObject*, PyObject*) {
    // If the allocation fails, null goes back with its error; otherwise the system starts with the
    // default maximum of 1000 until Init runs.
    PyObject* self = type->tp_alloc(type, 0);
    if (self) new (&Sys(self)) gb::Parts2D();
    return self;
}

int Init(PyObject* self, PyObject* args, PyObject* kwargs) {
    long max = 1000;
    // Only a positional maxCount is accepted; Init may run again on a live object, and then it
    // empties the system before the new maximum applies.
    if (!NoKeywords("__init__", kwargs)) return -1;
    if (!ParseArgs(args, "|l:__init__", &max)) return -1;
    if (max < 0 || max > long{INT32_MAX}) {
        PyErr_SetString(PyExc_ValueError, "not valid max count");
        return -1;
    }
    Sys(self).FlushAll();
    Sys(self).MaxSet(uint32_t(max));
    DropReleased(Sys(self));
    return 0;
}

int Traverse(PyObject* self, visitproc visit, void* arg) {
    // The type is visited because the type made from kSpec is a heap type that each instance holds
    // a reference to.
    Py_VISIT(Py_TYPE(self));
    // Each particle's page and animation references are reported so cycles through them can be
    // collected.
    for (const gb::Part2D* p = Sys(self).Oldest(); p; p = p->newer) {
        Py_VISIT(p->pageRef);
        Py_VISIT(p->seqRef);
    }
    return 0;
}

// Emptying the system releases every page and animation, which is how the collector breaks a cycle
// through a particle.
int Clear(PyObject* self) {
    Sys(self).FlushAll();
    DropReleased(Sys(self));
    return 0;
}

void Dealloc(PyObject* self) {
    // The type is read first because it is released only after the memory is freed.
    PyTypeObject* type = Py_TYPE(self);
    // Untracked before clearing so the collector does not traverse a half-cleared system; the
    // destructor then frees the pool blocks.
    PyObject_GC_UnTrack(self);
    Clear(self);
    Sys(self).~Parts2D();
    type->tp_free(self);
    Py_DECREF(type);
}

// The names follow the order of the AddSeq format string below.
const char* kAddSeqKw[] = {"page", "pSeq", "lTime", "fX", "fY", "fSX", "fSY", "fRotA", "SRotA",
                           "fScale", "SScale", "colour", "mode", "SColor", "bPin", "bLooped", nullptr};

// The older spellings of the page, text, output mode and colour keywords.
PyObject* AddKwargs(const char* func, PyObject* kw) {
    // Each pair maps an older keyword to the current one; a null result without an error means
    // there were no keywords, and the dict returned is released after parsing.
    return KwAliasesApply(func, kw, {{"page", "pPage"}, {"page", "Page"}, {"text", "Text"}, {"mode", "ulOMode"},
                                     {"colour", "ulColor"}});
}

PyObject* AddSeq(PyObject* self, PyObject* args, PyObject* kw) {
    if (!PageTypeReady()) return nullptr;
    PyObject *page, *seq, *sRotA = Py_None, *sScale = Py_None, *sColor = Py_None;
    long time, color = -1, mode = 1;
    float x, y, sx = 0, sy = 0, rotA = 0, scale = 1;
    unsigned char pin = 0, looped = 0;
    PyObject* kwargs = AddKwargs("AddSeq", kw);
    if (!kwargs && PyErr_Occurred()) return nullptr;
    // Sixteen fields in the order of kAddSeqKw: colour and mode are longs, pin and looped unsigned
    // chars.
    const int parsed = PyArg_ParseTupleAndKeywords(args, kwargs, "O!Olff|fffOfOllObb:AddSeq",
                                                   const_cast<char**>(kAddSeqKw), PageTypeGet(), &page, &seq, &time,
                                                   &x, &y, &sx, &sy, &rotA, &sRotA, &scale, &sScale, &color, &mode,
                                                   &sColor, &pin, &looped);
    Py_XDECREF(kwargs);
    if (!parsed) return nullptr;
    // Every check runs before a reference is taken, so a failed call leaves nothing to release.
    if (time < 0) return Raise(PyExc_ValueError, "lTime should not be negative");
    gb::P2Spawn s;
    if (!SpawnArgs(s, page, x, y, sx, sy, rotA, sRotA, scale, sScale, color, mode, sColor, pin, looped)) {
        return nullptr;
    }
    gb::AnimRef anim;
    if (!SeqArg(seq, *s.page, &anim)) return nullptr;
    // From here the system owns both new references, whether the particle is added or not.
    s.pageRef = Py_NewRef(page);
    // A lTime beyond 32 bits, such as 5000000000 where long is 64 bits, is clamped to 4294967295.
    const uint32_t delay = time > long{UINT32_MAX} ? UINT32_MAX : uint32_t(time);
    // The result is ignored: a particle not added still returns None, and DropReleased frees its
    // references or those of a recycled particle.
    Sys(self).AddSeq(s, anim, Py_NewRef(seq), delay);
    DropReleased(Sys(self));
    Py_RETURN_NONE;
}

const char* kAddTextKw[] = {"page", "text", "wLiveTime", "fX", "fY", "fSX", "fSY", "fRotA", "SRotA",
                            "fScale", "SScale", "mode", "colour", "SColor", "bPin", "bLooped", "bCenter",
                            nullptr};

PyObject* AddText(PyObject* self, PyObject* args, PyObject* kw) {
    if (!PageTypeReady()) return nullptr;
    PyObject *page, *text, *sRotA = Py_None, *sScale = Py_None, *sColor = Py_None;
    // H reads the life as an unsigned short, the 16 bits AddText stores.
    unsigned short life;
    int mode = 1;
    long color = -1;  // 0xAARRGGBB written as a positive number fits too, as in AddSeq
    float x, y, sx = 0, sy = 0, rotA = 0, scale = 1;
    unsigned char pin = 0, looped = 0, center = 1;
    PyObject* kwargs = AddKwargs("AddText", kw);
    if (!kwargs && PyErr_Occurred()) return nullptr;
    // Here mode comes before colour, matching kAddTextKw, so mode is an int and colour a long.
    const int parsed = PyArg_ParseTupleAndKeywords(args, kwargs, "O!O!Hff|fffOfOilObbb:AddText",
                                                   const_cast<char**>(kAddTextKw), PageTypeGet(), &page,
                                                   &PyUnicode_Type, &text, &life, &x, &y, &sx, &sy, &rotA, &sRotA,
                                                   &scale, &sScale, &mode, &color, &sColor, &pin, &looped, &center);
    Py_XDECREF(kwargs);
    if (!parsed) return nullptr;
    std::string chars;
    // The text becomes one byte per character before the spawn is checked; a failure returns
    // before any reference is taken.
    if (!Latin1FromObject(text, &chars)) return nullptr;
    gb::P2Spawn s;
    if (!SpawnArgs(s, page, x, y, sx, sy, rotA, sRotA, scale, sScale, color, mode, sColor, pin, looped)) {
        return nullptr;
    }
    s.pageRef = Py_NewRef(page);
    // Only the page reference is passed; the characters are copied into the particle.
    Sys(self).AddText(s, chars, life, center != 0);
    DropReleased(Sys(self));
    Py_RETURN_NONE;
}

PyObject* Cycle(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    int ticks;
    // The i format limits ticks to an int, so one cycle is at most INT_MAX ticks.
    if (!ParseArgs(args, n, "i:Cycle", &ticks)) return nullptr;
    if (ticks < 0) return Raise(PyExc_ValueError, "ticks should not be negative");
    Sys(self).Cycle(uint32_t(ticks));
    // Cycle may end particles, so their references are released right after.
    DropReleased(Sys(self));
    Py_RETURN_NONE;
}

PyObject* Render(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    long dx = 0, dy = 0;
    if (!ParseArgs(args, n, "|ll:Render", &dx, &dy)) return nullptr;
    // Render removes nothing, so there is nothing to release.
    Sys(self).Render(int32_t(dx), int32_t(dy));
    Py_RETURN_NONE;
}

PyObject* FixGeom(PyObject* self, PyObject* const* args, Py_ssize_t n) {
    float dx, dy, dvx = 0, dvy = 0;
    if (!ParseArgs(args, n, "ff|ff:FixGeom", &dx, &dy, &dvx, &dvy)) return nullptr;
    // Moving changes no particle's life or frame, so nothing is released.
    Sys(self).FixGeom(dx, dy, dvx, dvy);
    Py_RETURN_NONE;
}

PyObject* FlushAll(PyObject* self, PyObject*) {
    Sys(self).FlushAll();
    DropReleased(Sys(self));
    Py_RETURN_NONE;
}

PyObject* NumbGet(PyObject* self, PyObject*) { return PyLong_FromUnsignedLong(Sys(self).Count()); }

PyMethodDef kMethods[] = {
    {"AddSeq", KwFunc(AddSeq), METH_VARARGS | METH_KEYWORDS,
     "AddSeq(page, pSeq, lTime, fX, fY, fSX=0.0, fSY=0.0, fRotA=0.0, SRotA=None, fScale=1.0, SScale=None, "
     "colour=-1, mode=1, SColor=None, bPin=0, bLooped=0)\n"
     "Adds a particle showing the frames of pSeq (a DDraw.AnimType of page, or one frame index) from frame 0, "
     "each for lTime ticks, anchored at (fX, fY) in pixels and moving (fSX, fSY) pixels per tick. fRotA "
     "(radians) and fScale turn and grow it about its point; SRotA and SScale are a change per tick or a curve "
     "((age, value), ...) over its age in ticks; SColor is a curve giving colour. A looped particle starts "
     "again after its last frame, others end; a pinned one is never recycled to make room. Nothing is added "
     "when mode is not drawn with colour on this display, or when the system is full of pinned particles; "
     "ValueError for a curve that is empty or not made of number pairs and for a frame the page lacks.\n"
     "Arguments:\n"
     "  page (DDraw.PageType): the page holding the frames (older spelling: pPage).\n"
     "  pSeq (DDraw.AnimType | int): the frames shown in turn, or one frame index of page.\n"
     "  lTime (int): ticks each frame shows, 0 or more.\n"
     "  fX, fY (float): the start position, screen pixels.\n"
     "  fSX, fSY (float): the velocity, pixels per tick.\n"
     "  fRotA (float): the start angle, radians.\n"
     "  SRotA (float | tuple[tuple[float, float], ...] | None): the angle's change per tick (radians), or a "
     "curve of (age in ticks, angle) pairs; None keeps fRotA.\n"
     "  fScale (float): the start scale, 1.0 the frame's own size.\n"
     "  SScale (float | tuple[tuple[float, float], ...] | None): the scale's change per tick, or a curve of "
     "(age in ticks, scale) pairs; None keeps fScale.\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB (-1, like 0xFFFFFFFF, is opaque white) (older "
     "spelling: ulColor).\n"
     "  mode (int): the output mode (DDraw.OMode*), OModeAlpha by default (older spelling: ulOMode).\n"
     "  SColor (tuple[tuple[float, float], ...] | None): a curve of (age in ticks, colour) pairs replacing "
     "colour; with OModeAlphaAlphaMult the colour is an alpha 0-255, so ((0, 255), (30, 0)) fades out.\n"
     "  bPin (int): 1 keeps the particle when the system is full.\n"
     "  bLooped (int): 1 starts the frames again after the last; 0 ends the particle there."},
    {"AddText", KwFunc(AddText), METH_VARARGS | METH_KEYWORDS,
     "AddText(page, text, wLiveTime, fX, fY, fSX=0.0, fSY=0.0, fRotA=0.0, SRotA=None, fScale=1.0, "
     "SScale=None, mode=1, colour=-1, SColor=None, bPin=0, bLooped=0, bCenter=1)\n"
     "Adds a text particle drawn with the font page at (floor(fX), fY), centred on it when bCenter is "
     "set, living wLiveTime ticks; the other arguments are those of AddSeq.\n"
     "Arguments:\n"
     "  page (DDraw.PageType): the font page that draws the text (older spelling: Page).\n"
     "  text (str): the text, Latin-1 characters (older spelling: Text).\n"
     "  wLiveTime (int): the particle's life in ticks, 0-65535.\n"
     "  fX, fY (float): the start position, screen pixels.\n"
     "  fSX, fSY (float): the velocity, pixels per tick.\n"
     "  fRotA (float): the start angle, radians.\n"
     "  SRotA (float | tuple[tuple[float, float], ...] | None): as for AddSeq.\n"
     "  fScale (float): the start scale, 1.0 the font's own size.\n"
     "  SScale (float | tuple[tuple[float, float], ...] | None): as for AddSeq.\n"
     "  mode (int): the output mode (DDraw.OMode*), OModeAlpha by default (older spelling: ulOMode).\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB (-1, like 0xFFFFFFFF, is opaque white) "
     "(older spelling: ulColor).\n"
     "  SColor (tuple[tuple[float, float], ...] | None): as for AddSeq.\n"
     "  bPin (int): 1 keeps the particle when the system is full.\n"
     "  bLooped (int): 1 starts the text's life again when it ends.\n"
     "  bCenter (int): 1 centres the text on fX, 0 starts it there."},
    {"Cycle", FastFunc(Cycle), METH_FASTCALL,
     "Cycle(ticks)\n"
     "Moves every particle on by ticks: position, angle, scale and colour, then the text's life or the "
     "sequence's frame; particles that end are removed. ValueError for negative ticks.\n"
     "Arguments:\n"
     "  ticks (int): the ticks that passed, 0 or more."},
    {"Render", FastFunc(Render), METH_FASTCALL,
     "Render(dx=0, dy=0)\n"
     "Draws every particle, oldest first, at its position plus (dx, dy) pixels, turned and scaled about that "
     "point on top of the current transform.\n"
     "Arguments:\n"
     "  dx, dy (int): an offset added to every particle, pixels (a camera)."},
    {"FixGeom", FastFunc(FixGeom), METH_FASTCALL,
     "FixGeom(dx, dy, dvx=0.0, dvy=0.0)\n"
     "Moves every particle by (dx, dy) pixels and adds (dvx, dvy) to its velocity (a scroll, a gust).\n"
     "Arguments:\n"
     "  dx, dy (float): the move, pixels.\n"
     "  dvx, dvy (float): added to each velocity, pixels per tick."},
    {"FlushAll", FlushAll, METH_NOARGS, "FlushAll()\nRemoves every particle and sets the tick count to 0."},
    {"NumbGet", NumbGet, METH_NOARGS, "NumbGet() -> int\nThe number of particles."},
    {nullptr, nullptr, 0, nullptr},
};

// The traverse and clear slots go with the GC flag in kSpec.
PyType_Slot kSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(New)},
    {Py_tp_init, reinterpret_cast<void*>(Init)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(Traverse)},
    {Py_tp_clear, reinterpret_cast<void*>(Clear)},
    {Py_tp_methods, kMethods},
    {Py_tp_doc, const_cast<char*>("Parts2D(maxCount=1000)\n"
                                  "A particle system in screen pixels holding at most maxCount particles (sparks, "
                                  "debris, floating texts), cycled in ticks and drawn by its own Render; when it "
                                  "is full the oldest particle that is not pinned makes room.\n"
                                  "Arguments:\n"
                                  "  maxCount (int): the most particles it holds at once.")},
    {0, nullptr},
};

// The basic size holds the whole system inline; the GC flag is needed since particles hold page
// and animation references.
PyType_Spec kSpec = {"GameBase.Parts2D", sizeof(Parts2DObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC, kSlots};

}  // namespace

// True when AddType returns a type.
bool AddGameBaseParts2DType(PyObject* module) { return AddType(module, &kSpec) != nullptr; }

}  // namespace script
