// The world particle methods of GameBase.WorldListType: PartAddSeq,
// PartAddTxt, PartsCycle, PartsFlushAll and PartsCountGet. Particles keep
// references to their page and animation or text; the references they let
// go of are released here, after the engine's walk over them has ended.
#include <string>

#include "gamebase/particles/world_parts.h"
#include "gamebase/world/world_py.h"
#include "gfx/page_py.h"
#include "script/text.h"

namespace script {

void PartsDropsRelease(gb::World& w) {
    // Releasing may run script code that adds or drops particles: take the
    // list first and repeat until it stays empty.
    while (!w.parts.dropped.empty()) {
        std::vector<gb::ScriptRef> refs;
        refs.swap(w.parts.dropped);
        for (gb::ScriptRef r : refs) Py_DECREF(r);
    }
}

namespace {

gb::World& Wd(PyObject* self) { return WorldOf(self); }

// The optional motion values shared by both kinds.
struct Motion {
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
    Py_INCREF(spec.pageRef);
    Py_INCREF(spec.dataRef);
    gb::PartAdd(w, std::move(spec));
    PartsDropsRelease(w);
    Py_RETURN_NONE;
}

PyObject* PartAddSeq(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* kNames[] = {"Page", "pSeq", "fASpeed", "fX", "fY", "fSX", "fSY", "fR", "fD", "fSR", "fSD",
                                   "bAir", "bPin", "fGravity", "bCollide", "ulOutMode", nullptr};
    PyObject *page = nullptr, *seq = nullptr;
    gb::PartSpec s;
    Motion m;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O!Offf|ffffffbbfbk:PartAddSeq", const_cast<char**>(kNames),
                                     PageTypeGet(), &page, &seq, &s.speed, &s.x, &s.y, &m.sx, &m.sy, &m.r, &m.d,
                                     &m.sr, &m.sd, &m.air, &m.pin, &m.gravity, &m.collide, &m.mode)) {
        return nullptr;
    }
    if (!WorldCreatedCheck(Wd(self))) return nullptr;
    s.kind = gb::kPartSeq;
    s.pageRef = page;
    s.dataRef = seq;
    s.page = PageView(page);
    s.anim = AnimView(seq);
    return Add(self, std::move(s), m);
}

PyObject* PartAddTxt(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* kNames[] = {"Page", "Txt", "wLiveTime", "wFlashMask", "fX", "fY", "fSX", "fSY", "fR", "fD",
                                   "fSR", "fSD", "bAir", "bPin", "fGravity", "bCollide", "ulOutMode", nullptr};
    PyObject *page = nullptr, *txt = nullptr;
    gb::PartSpec s;
    Motion m;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O!O!HHff|ffffffbbfbk:PartAddTxt", const_cast<char**>(kNames),
                                     PageTypeGet(), &page, &PyUnicode_Type, &txt, &s.life, &s.flashMask, &s.x, &s.y,
                                     &m.sx, &m.sy, &m.r, &m.d, &m.sr, &m.sd, &m.air, &m.pin, &m.gravity, &m.collide,
                                     &m.mode)) {
        return nullptr;
    }
    if (!WorldCreatedCheck(Wd(self)) || !Latin1FromObject(txt, &s.text)) return nullptr;
    s.kind = gb::kPartText;
    s.pageRef = page;
    s.dataRef = txt;
    s.page = PageView(page);
    return Add(self, std::move(s), m);
}

PyObject* PartsCycle(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float t = 0;
    if (!ParseArgs(args, nargs, "f:PartsCycle", &t)) return nullptr;
    gb::World& w = Wd(self);
    gb::PartsCycle(w, t);
    PartsDropsRelease(w);
    Py_RETURN_NONE;
}

PyObject* PartsFlushAll(PyObject* self, PyObject*) {
    gb::World& w = Wd(self);
    gb::PartsFlushAll(w);
    PartsDropsRelease(w);
    Py_RETURN_NONE;
}

PyObject* PartsCountGet(PyObject* self, PyObject*) { return PyLong_FromUnsignedLong(Wd(self).parts.count); }

#define MOTION_DOC                                                                                                 \
    "Optional: fSX, fSY velocity (cells per time unit); fR, fD polar radius and angle, fSR, fSD their speeds "  \
    "(polar motion adds (r cos a, -r sin a)); bAir=1 pushed by gliding objects; bPin=0 never recycled; "       \
    "fGravity along ulDirBottom; bCollide=1 changes cells and bounces off objects meeting ulCMaskPartCollide; " \
    "ulOutMode=1. Past the world's ulPartsListMax the oldest unpinned particle is reused."

}  // namespace

const PyMethodDef kWorldPartsMethods[] = {
    {"PartAddSeq", KwFunc(PartAddSeq), METH_VARARGS | METH_KEYWORDS,
     "PartAddSeq(Page, pSeq, fASpeed, fX, fY, fSX=0, fSY=0, fR=0, fD=0, fSR=0, fSD=0, bAir=1, bPin=0, "
     "fGravity=0, bCollide=1, ulOutMode=1)\n"
     "Adds a particle that plays the animation pSeq (DDraw.AnimType or a frame number) of the image page Page "
     "once at fASpeed frames per time unit, at cell position (fX, fY). " MOTION_DOC},
    {"PartAddTxt", KwFunc(PartAddTxt), METH_VARARGS | METH_KEYWORDS,
     "PartAddTxt(Page, Txt, wLiveTime, wFlashMask, fX, fY, fSX=0, fSY=0, fR=0, fD=0, fSR=0, fSD=0, bAir=1, "
     "bPin=0, fGravity=0, bCollide=1, ulOutMode=1)\n"
     "Adds a text particle: Txt drawn with the font page Page centred on its point for wLiveTime time units, "
     "shown while wFlashMask < the remaining life or (life & wFlashMask) != 0. " MOTION_DOC},
    {"PartsCycle", FastFunc(PartsCycle), METH_FASTCALL,
     "PartsCycle(t)\nAdvances every particle by time t: life, animation, polar motion, velocity, gravity and "
     "cell changes with bounces; ended particles are released."},
    {"PartsFlushAll", PartsFlushAll, METH_NOARGS, "PartsFlushAll()\nReleases every particle."},
    {"PartsCountGet", PartsCountGet, METH_NOARGS, "PartsCountGet() -> int\nThe number of particles."},
    {nullptr, nullptr, 0, nullptr},
};

#undef MOTION_DOC

}  // namespace script
