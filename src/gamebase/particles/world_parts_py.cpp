// The world particle methods of GameBase.WorldListType: PartAddSeq,
// PartAddTxt, PartsCycle, PartsFlushAll and PartsCountGet. Particles keep
// references to their page and animation or text; the references they let
// go of are released here, after the engine's walk over them has ended.
#include <string>

#include "gamebase/particles/world_parts.h"
#include "gamebase/world/world_py.h"
#include "gfx/page_py.h"
#include "script/kw_alias.h"
#include "script/text.h"

namespace script {

// Releases the references that particle code moved to the dropped list; each entry point below
// that can drop a particle calls this after the engine call returns.
void PartsDropsRelease(gb::World& w) {
    // Releasing may run script code that adds or drops particles: take the
    // list first and repeat until it stays empty.
    while (!w.parts.dropped.empty()) {
        std::vector<gb::ScriptRef> refs;
        // Swapping hands the vector to a local, so any particle added or dropped during a release
        // appends to a fresh list rather than to the one being walked.
        refs.swap(w.parts.dropped);
        for (gb::ScriptRef r : refs) Py_DECREF(r);
    }
}

namespace {

gb::World& Wd(PyObject* self) { return WorldOf(self); }

// The optional motion values shared by both kinds.
struct Motion {
    // The defaults match PartSpec's, so optional arguments that are left out keep air 1, pin 0,
    // collide 1 and mode 1; the field types follow the parse codes f, b and k.
    float sx = 0, sy = 0, r = 0, d = 0, sr = 0, sd = 0, gravity = 0;
    unsigned char air = 1, pin = 0, collide = 1;
    unsigned long mode = 1;
};

PyObject* Add(PyObject* self, gb::PartSpec&& spec, const Motion& m) {
    spec.vx = m.sx;
    spec.vy = m.sy;
    spec.r = m.r;
    spec.d = m.d;
    spec.sr = m.sr;
    spec.sd = m.sd;
    spec.air = m.air != 0;
    spec.pin = m.pin != 0;
    spec.collide = m.collide != 0;
    spec.gravity = m.gravity;
    spec.mode = uint32_t(m.mode);
    gb::World& w = Wd(self);
    // The parsed objects are borrowed references, and the particle takes over one reference to
    // each, so they are counted here; both are non-null because page and the data are required
    // arguments.
    Py_INCREF(spec.pageRef);
    Py_INCREF(spec.dataRef);
    gb::PartAdd(w, std::move(spec));
    // Releases whatever PartAdd dropped: the references of a recycled particle, or these new ones
    // when the world has no cells.
    PartsDropsRelease(w);
    Py_RETURN_NONE;
}

// The older spellings of the page, text and output mode keywords.
PyObject* PartKwargs(const char* func, PyObject* kw) {
    // The callers treat a null result with an error set as failure, and pass a null result without
    // an error on to the parser as no keywords.
    return KwAliasesApply(func, kw, {{"page", "Page"}, {"text", "Txt"}, {"mode", "ulOutMode"}});
}

PyObject* PartAddSeq(PyObject* self, PyObject* args, PyObject* kw) {
    static const char* kNames[] = {"page", "pSeq", "fASpeed", "fX", "fY", "fSX", "fSY", "fR", "fD", "fSR", "fSD",
                                   "bAir", "bPin", "fGravity", "bCollide", "mode", nullptr};
    PyObject *page = nullptr, *seq = nullptr;
    gb::PartSpec s;
    Motion m;
    PyObject* kwargs = PartKwargs("PartAddSeq", kw);
    if (!kwargs && PyErr_Occurred()) return nullptr;
    // The page must be an instance of the page type; pSeq, fASpeed, fX and fY are required, and
    // everything after '|' is optional.
    const int parsed = PyArg_ParseTupleAndKeywords(args, kwargs, "O!Offf|ffffffbbfbk:PartAddSeq",
                                                   const_cast<char**>(kNames), PageTypeGet(), &page, &seq, &s.speed,
                                                   &s.x, &s.y, &m.sx, &m.sy, &m.r, &m.d, &m.sr, &m.sd, &m.air,
                                                   &m.pin, &m.gravity, &m.collide, &m.mode);
    // The keyword dict is released whether or not parsing succeeded.
    Py_XDECREF(kwargs);
    if (!parsed) return nullptr;
    // No reference has been taken yet, so returning here leaves nothing to release.
    if (!WorldCreatedCheck(Wd(self))) return nullptr;
    s.kind = gb::kPartSeq;
    s.pageRef = page;
    s.dataRef = seq;
    // The page pointer and the animation view come from the same objects whose references the
    // particle keeps.
    s.page = PageView(page);
    s.anim = AnimView(seq);
    return Add(self, std::move(s), m);
}

PyObject* PartAddTxt(PyObject* self, PyObject* args, PyObject* kw) {
    static const char* kNames[] = {"page", "text", "wLiveTime", "wFlashMask", "fX", "fY", "fSX", "fSY", "fR", "fD",
                                   "fSR", "fSD", "bAir", "bPin", "fGravity", "bCollide", "mode", nullptr};
    PyObject *page = nullptr, *txt = nullptr;
    gb::PartSpec s;
    Motion m;
    PyObject* kwargs = PartKwargs("PartAddTxt", kw);
    if (!kwargs && PyErr_Occurred()) return nullptr;
    // The text must be a str, and wLiveTime and wFlashMask are parsed as unsigned shorts (H).
    const int parsed = PyArg_ParseTupleAndKeywords(args, kwargs, "O!O!HHff|ffffffbbfbk:PartAddTxt",
                                                   const_cast<char**>(kNames), PageTypeGet(), &page, &PyUnicode_Type,
                                                   &txt, &s.life, &s.flashMask, &s.x, &s.y, &m.sx, &m.sy, &m.r, &m.d,
                                                   &m.sr, &m.sd, &m.air, &m.pin, &m.gravity, &m.collide, &m.mode);
    Py_XDECREF(kwargs);
    if (!parsed) return nullptr;
    // The short-circuit skips the Latin-1 conversion when the world is not created; a failed
    // conversion also returns before any reference is taken.
    if (!WorldCreatedCheck(Wd(self)) || !Latin1FromObject(txt, &s.text)) return nullptr;
    s.kind = gb::kPartText;
    s.pageRef = page;
    // dataRef keeps the str object alive while text holds its 8-bit copy.
    s.dataRef = txt;
    s.page = PageView(page);
    return Add(self, std::move(s), m);
}

PyObject* PartsCycle(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float t = 0;
    if (!ParseArgs(args, nargs, "f:PartsCycle", &t)) return nullptr;
    gb::World& w = Wd(self);
    gb::PartsCycle(w, t);
    // Particles that ended during the cycle had their references dropped, and those references are
    // released now that the walk is over.
    PartsDropsRelease(w);
    Py_RETURN_NONE;
}

PyObject* PartsFlushAll(PyObject* self, PyObject*) {
    gb::World& w = Wd(self);
    gb::PartsFlushAll(w);
    PartsDropsRelease(w);
    Py_RETURN_NONE;
}

// Counts the live particles only; records waiting in the pool are not counted.
PyObject* PartsCountGet(PyObject* self, PyObject*) { return PyLong_FromUnsignedLong(Wd(self).parts.count); }

#define MOTION_DOC                                                                                                  \
    "Past the world's ulPartsListMax the oldest unpinned particle is reused.\n"                                  \
    "Arguments:\n"                                                                                                \
    "  fX, fY (float): the start position, cells.\n"                                                             \
    "  fSX, fSY (float): the velocity, cells per time unit.\n"                                                   \
    "  fR, fD (float): the polar radius (cells) and angle (radians) of a motion added as (r cos a, -r sin a).\n" \
    "  fSR, fSD (float): the change of fR (cells) and fD (radians) per time unit.\n"                            \
    "  bAir (int): 1 lets gliding objects push the particle.\n"                                                  \
    "  bPin (int): 1 keeps it when the list is full; 0 lets it be reused.\n"                                     \
    "  fGravity (float): acceleration towards the world's ulDirBottom, cells per time unit squared.\n"          \
    "  bCollide (int): 1 changes cells it hits and bounces off objects meeting ulCMaskPartCollide.\n"           \
    "  mode (int): the output mode (DDraw.OMode*), OModeAlpha by default (older spelling: ulOutMode)."

}  // namespace

// The table ends with the null sentinel row, and MOTION_DOC is joined into both add docstrings by
// string literal concatenation.
const PyMethodDef kWorldPartsMethods[] = {
    {"PartAddSeq", KwFunc(PartAddSeq), METH_VARARGS | METH_KEYWORDS,
     "PartAddSeq(page, pSeq, fASpeed, fX, fY, fSX=0, fSY=0, fR=0, fD=0, fSR=0, fSD=0, bAir=1, bPin=0, "
     "fGravity=0, bCollide=1, mode=1)\n"
     "Adds a particle that plays the animation pSeq (DDraw.AnimType or a frame number) of the image page "
     "once at fASpeed frames per time unit, at cell position (fX, fY). " MOTION_DOC "\n"
     "  page (DDraw.PageType): the image page holding the frames (older spelling: Page).\n"
     "  pSeq (DDraw.AnimType | int): the frames played once, or one frame index.\n"
     "  fASpeed (float): frames per time unit."},
    {"PartAddTxt", KwFunc(PartAddTxt), METH_VARARGS | METH_KEYWORDS,
     "PartAddTxt(page, text, wLiveTime, wFlashMask, fX, fY, fSX=0, fSY=0, fR=0, fD=0, fSR=0, fSD=0, bAir=1, "
     "bPin=0, fGravity=0, bCollide=1, mode=1)\n"
     "Adds a text particle: text drawn with the font page centred on its point for wLiveTime time units, "
     "shown while wFlashMask < the remaining life or (life & wFlashMask) != 0. " MOTION_DOC "\n"
     "  page (DDraw.PageType): the font page (older spelling: Page).\n"
     "  text (str): the text, Latin-1 characters (older spelling: Txt).\n"
     "  wLiveTime (int): the life in time units, 0-65535.\n"
     "  wFlashMask (int): 0-65535; once the remaining life is at most wFlashMask the text shows only while "
     "life & wFlashMask is not 0, so it flashes."},
    {"PartsCycle", FastFunc(PartsCycle), METH_FASTCALL,
     "PartsCycle(dt)\nAdvances every particle by time dt: life, animation, polar motion, velocity, gravity and "
     "cell changes with bounces; ended particles are released.\n"
     "Arguments:\n"
     "  dt (float): the time that passed, the world's time units."},
    {"PartsFlushAll", PartsFlushAll, METH_NOARGS, "PartsFlushAll()\nReleases every particle."},
    {"PartsCountGet", PartsCountGet, METH_NOARGS, "PartsCountGet() -> int\nThe number of particles."},
    {nullptr, nullptr, 0, nullptr},
};

#undef MOTION_DOC

}  // namespace script
