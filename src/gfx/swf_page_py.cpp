// DDraw.SwfPageNew / SwfPageMake and DDraw.SwfPageType: Flash pages played
// by the engine's own movie player (gfx/swf_page.h).
#include "gfx/ddraw_parts.h"
#include "gfx/swf_page.h"
#include "script/fast_args.h"
#include "script/module_builder.h"
#include "script/text.h"

#include <structmember.h>  // after the interpreter headers

namespace script {

namespace {

// The type object that AddDDrawSwfPageType registers. SwfPageNew raises RuntimeError while it is
// still null.
PyTypeObject* g_swfPageType = nullptr;

// The script-side page. It owns `page`, which SwfPageNew creates and SwfPageDealloc deletes.
// `weakrefs` is the weak reference list that kSwfPageMembers publishes through __weaklistoffset__.
struct SwfPageObject {
    PyObject_HEAD
    gfx::SwfPage* page;
    PyObject* weakrefs;
};

// This is an unchecked cast, so it may only be given objects of DDraw.SwfPageType. The methods in
// kSwfPageMethods are called only on such objects.
gfx::SwfPage& S(PyObject* o) { return *reinterpret_cast<SwfPageObject*>(o)->page; }

// Every failure to start a movie is the same empty ValueError for scripts;
// BRACKENFOLD_SWF_VERBOSE=1 prints the reason on stderr for the developer.
PyObject* StartFailed(const std::string& name, const std::string& why) {
    // The variable is read anew on each failure, and only a value beginning with '1' prints the
    // reason.
    const char* verbose = getenv("BRACKENFOLD_SWF_VERBOSE");
    if (verbose && verbose[0] == '1') fprintf(stderr, "SwfPageNew: %s: %s\n", name.c_str(), why.c_str());
    // Scripts always get the same message-less ValueError. The reason reaches stderr only.
    PyErr_SetString(PyExc_ValueError, "");
    return nullptr;
}

// The type is saved before tp_free because the object's memory is gone afterwards. The final
// Py_DECREF returns the type reference that each heap-type instance holds.
void SwfPageDealloc(PyObject* o) {
    PyTypeObject* type = Py_TYPE(o);
    auto* self = reinterpret_cast<SwfPageObject*>(o);
    // `weakrefs` stays null unless a weak reference was ever taken, so most pages skip the
    // clearing.
    if (self->weakrefs) PyObject_ClearWeakRefs(o);
    delete self->page;
    type->tp_free(o);
    Py_DECREF(type);
}

// A frame number as a 32-bit unsigned number: 0 to 2**32 - 1, or a negative
// number that fits 32 bits, taken as its 32-bit pattern (so -1 is the last
// frame). Anything else is out of range: noted, refused after parsing.
struct FrameArgValue {
    uint32_t value = 0;
    bool outOfRange = false;
};

// This is the O& converter for ulFrom and ulTo: it returns 1 on success, or 0 with an exception
// set. Floats are refused even though they are numbers, and anything with __index__ is accepted.
// Examples: -1 becomes 0xFFFFFFFF, 2**32 gets outOfRange set, and 2**70 sets `overflow`. A range
// failure is only noted here, so SwfPageNew can turn it into its ValueError after parsing.
int FrameArg(PyObject* o, void* out) {
    auto* f = static_cast<FrameArgValue*>(out);
    if (PyFloat_Check(o) || !PyIndex_Check(o)) {
        PyErr_Format(PyExc_TypeError, "integer argument expected, got %.200s", Py_TYPE(o)->tp_name);
        return 0;
    }
    PyRef n(PyNumber_Index(o));
    if (!n) return 0;
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(n.get(), &overflow);
    // -1 alone is a valid frame number; only -1 together with a pending error means the conversion
    // failed.
    if (v == -1 && PyErr_Occurred()) return 0;
    f->outOfRange = overflow != 0 || v < INT32_MIN || v > int64_t{UINT32_MAX};
    // When outOfRange is set, `value` holds a truncated number that SwfPageNew never uses.
    f->value = static_cast<uint32_t>(v);
    return 1;
}

// Both SwfPageNew and SwfPageMake run this. The steps are: parse, check the type exists, check the
// sizes and frames, allocate, then Create.
PyObject* SwfPageNew(PyObject*, PyObject* args, PyObject* kwargs) {
    static const char* kwlist[] = {"PageName", "ulSizeX", "ulSizeY", "fSpeed", "bLooped", "ulFrom", "ulTo", nullptr};
    std::string name;
    long w, h;
    float speed = 0.0f;
    // The 'b' format takes 0..255 into an unsigned char, and any nonzero value means looped.
    unsigned char looped = 1;
    FrameArgValue from, to;
    // The default UINT32_MAX is the same pattern as -1: the movie's last frame.
    to.value = UINT32_MAX;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O&ll|fbO&O&:SwfPageNew", const_cast<char**>(kwlist),
                                     Latin1NameArg, &name, &w, &h, &speed, &looped, FrameArg, &from, FrameArg,
                                     &to)) {
        return nullptr;
    }
    if (!g_swfPageType) {
        PyErr_SetString(PyExc_RuntimeError, "DDraw module not ready");
        return nullptr;
    }
    // Negative sizes go through StartFailed, so they raise the same ValueError as a missing movie.
    if (w < 0 || h < 0) return StartFailed(name, "negative page size");
    // Checked before the sizes become 32-bit, so 2**32 + 5 is not 5.
    if (w > long{gfx::kMaxSwfPageSide} || h > long{gfx::kMaxSwfPageSide}) return StartFailed(name, "page too large");
    // Frame range errors are raised only here, after every argument has parsed and the sizes are
    // known to be valid.
    if (from.outOfRange || to.outOfRange) return StartFailed(name, "frame number out of range");
    auto* self = reinterpret_cast<SwfPageObject*>(g_swfPageType->tp_alloc(g_swfPageType, 0));
    if (!self) return nullptr;
    self->page = new gfx::SwfPage();
    self->weakrefs = nullptr;
    // From here PyRef owns the object. Any early return frees it, and SwfPageDealloc then deletes
    // `page`.
    PyRef page(reinterpret_cast<PyObject*>(self));
    std::string why;
    if (!self->page->Create(gfx::SwfExeDir(), name, uint32_t(w), uint32_t(h), speed, looped != 0, from.value,
                            to.value, &why)) {
        // Only this one reason becomes MemoryError; every other Create failure is a ValueError.
        if (why == gfx::kSwfOutOfMemory) return PyErr_NoMemory();
        return StartFailed(name, why);
    }
    // This hands the new reference to the caller.
    return page.release();
}

// Cycle and Render run every frame: fast calling convention.
PyObject* Cycle(PyObject* o, PyObject* const* args, Py_ssize_t nargs) {
    // uint32_t(dt) keeps only the low 32 bits where unsigned long is wider.
    unsigned long dt;
    if (!ParseArgs(args, nargs, "k:Cycle", &dt)) return nullptr;
    S(o).Cycle(uint32_t(dt));
    Py_RETURN_NONE;
}

PyObject* Render(PyObject* o, PyObject* const* args, Py_ssize_t nargs) {
    float x, y;
    // The colour default of all ones becomes 0xFFFFFFFF after the uint32_t cast.
    unsigned long mode = 0, color = static_cast<unsigned long>(-1);
    if (!ParseArgs(args, nargs, "ff|kk:Render", &x, &y, &mode, &color)) return nullptr;
    S(o).Render(x, y, uint32_t(mode), uint32_t(color));
    Py_RETURN_NONE;
}

PyObject* Play(PyObject* o, PyObject* args) {
    unsigned char looped = 1;
    // By default, Play starts looped from frame 0.
    unsigned long start = 0;
    if (!ParseArgs(args, "|bk:Play", &looped, &start)) return nullptr;
    S(o).Play(looped != 0, uint32_t(start));
    Py_RETURN_NONE;
}

PyObject* Stop(PyObject* o, PyObject*) {
    S(o).Stop();
    Py_RETURN_NONE;
}

PyObject* Free(PyObject* o, PyObject*) {
    S(o).Free();
    Py_RETURN_NONE;
}

// Cycle and Render go through FastFunc for METH_FASTCALL, so no argument tuple is built on each
// frame. Play parses a tuple.
PyMethodDef kSwfPageMethods[] = {
    {"Cycle", FastFunc(Cycle), METH_FASTCALL,
     "Cycle(ulTime)\nAdvances playback by ulTime milliseconds at the page's speed (frames per millisecond).\n"
     "Arguments:\n"
     "  ulTime (int): the time that passed, milliseconds."},
    {"Render", FastFunc(Render), METH_FASTCALL,
     "Render(fX, fY, mode=OModeCopy, colour=0xFFFFFFFF)\n"
     "Draws the page with its top-left corner at (fX, fY) pixels and its own size, in output mode mode "
     "with the ARGB colour colour (see the output modes above).\n"
     "Arguments:\n"
     "  fX, fY (float): the page's top-left corner, pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*).\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"Play", Play, METH_VARARGS,
     "Play(bLooped=1, ulFrom=0)\nPlays from frame ulFrom; bLooped wraps within the frame range.\n"
     "Arguments:\n"
     "  bLooped (int): 1 starts again at the range's first frame after its last; 0 stops there.\n"
     "  ulFrom (int): the frame played first."},
    {"Stop", Stop, METH_NOARGS, "Stop()\nStops playback; Cycle no longer changes the frame."},
    {"Free", Free, METH_NOARGS, "Free()\nReleases the movie and the page's textures; later calls do nothing."},
    {nullptr, nullptr, 0, nullptr},
};

// Publishing this offset as __weaklistoffset__ is what gives a PyType_Spec type weak reference
// support.
PyMemberDef kSwfPageMembers[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(SwfPageObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyType_Slot kSwfPageSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(SwfPageDealloc)},
    {Py_tp_methods, kSwfPageMethods},
    {Py_tp_members, kSwfPageMembers},
    {Py_tp_doc, const_cast<char*>("SwfPageType\nA page showing a Flash movie; made by DDraw.SwfPageNew.")},
    {0, nullptr},
};
// Because of DISALLOW_INSTANTIATION, SwfPageType() cannot be called. Every page comes from
// SwfPageNew, so `page` is set before any method runs.
PyType_Spec kSwfPageSpec = {"DDraw.SwfPageType", sizeof(SwfPageObject), 0,
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, kSwfPageSlots};

// This docstring is shared by both functions; each entry puts its own name in front of the
// signature.
#define SWF_PAGE_NEW_DOC                                                                                    \
    "(PageName, ulSizeX, ulSizeY, fSpeed=0.0, bLooped=1, ulFrom=0, ulTo=-1) -> SwfPageType\n"                \
    "Plays \"PageName.swf\" (beside the executable, else in the current folder) in a page of ulSizeX x "    \
    "ulSizeY pixels at fSpeed frames per millisecond; ValueError when the movie is missing, damaged or "     \
    "too much work to draw, or a size or frame number is out of range; MemoryError when memory runs out.\n" \
    "Arguments:\n"                                                                                           \
    "  PageName (str): the movie's name without its .swf extension.\n"                                     \
    "  ulSizeX, ulSizeY (int): the page's size, pixels.\n"                                                  \
    "  fSpeed (float): the playing speed, frames per millisecond (0.03 is 30 frames a second).\n"          \
    "  bLooped (int): 1 starts again at ulFrom after ulTo; 0 stops there.\n"                                \
    "  ulFrom, ulTo (int): the first and last frame played; -1 for ulTo is the movie's last frame."

}  // namespace

// Both names run the same function with the same docstring.
const PyMethodDef kDDrawSwfPageMethods[] = {
    {"SwfPageNew", KwFunc(SwfPageNew), METH_VARARGS | METH_KEYWORDS, "SwfPageNew" SWF_PAGE_NEW_DOC},
    {"SwfPageMake", KwFunc(SwfPageNew), METH_VARARGS | METH_KEYWORDS, "SwfPageMake" SWF_PAGE_NEW_DOC},
    {nullptr, nullptr, 0, nullptr},
};

// This must run at module setup before SwfPageNew works. It returns false when AddType fails,
// which leaves g_swfPageType null.
bool AddDDrawSwfPageType(PyObject* module) {
    g_swfPageType = reinterpret_cast<PyTypeObject*>(AddType(module, &kSwfPageSpec));
    return g_swfPageType != nullptr;
}

}  // namespace script
