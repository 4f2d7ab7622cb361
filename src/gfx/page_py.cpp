// DDraw.PageType, DDraw.AnimType and its iterator, PageNew, and the frame
// queries of pages.
#include "gfx/page_py.h"

#include <structmember.h>

#include <cmath>
#include <string>

#include "gfx/ddraw_parts.h"
#include "script/fast_args.h"
#include "script/interpreter.h"
#include "script/module_builder.h"
#include "script/text.h"
#include "storage/cust_stg_py.h"

namespace script {

namespace {

// These are set once by AddDDrawPageTypes and stay null until then; PageNew and PageObjectCreate
// check for that.
PyTypeObject* g_pageType = nullptr;
PyTypeObject* g_animType = nullptr;
PyTypeObject* g_animIterType = nullptr;

// This cast is unchecked. It is used on method receivers of the page type, whose page pointer
// PageNewObject set at creation.
gfx::Page& P(PyObject* o) { return *reinterpret_cast<PageObject*>(o)->page; }

// Listing __weaklistoffset__ as a member is how a type built from a spec lets its instances take
// weak references.
PyMemberDef kWeakMembers[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(PageObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};
PyMemberDef kAnimWeakMembers[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(AnimObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

// ---- Pages ----

void PageDealloc(PyObject* o) {
    // The type is read before tp_free because each instance of a heap type holds a reference to
    // its type, released here last.
    PyTypeObject* type = Py_TYPE(o);
    auto* self = reinterpret_cast<PageObject*>(o);
    // Weak references are cleared while the object is still whole, before its Page is deleted.
    if (self->weakrefs) PyObject_ClearWeakRefs(o);
    delete self->page;
    type->tp_free(o);
    Py_DECREF(type);
}

// The object is allocated through the type and given a fresh, empty Page, which it owns until
// PageDealloc deletes it.
PyObject* PageNewObject() {
    auto* self = reinterpret_cast<PageObject*>(g_pageType->tp_alloc(g_pageType, 0));
    if (!self) return nullptr;
    self->page = new gfx::Page();
    self->weakrefs = nullptr;
    return reinterpret_cast<PyObject*>(self);
}

// Parses the arguments, turns them into load options and loads into a new page object; on any
// failure that object is released and null is returned.
PyObject* PageNew(PyObject*, PyObject* args, PyObject* kwargs) {
    static const char* kwlist[] = {"PageName", "bLoadTrans", "CustStg", "bLoadImg", "bImgFromFile",
                                   "bDDrawOutImg", nullptr};
    std::string name;
    // These defaults match the documented keywords. The "b" format stores an unsigned char, so any
    // nonzero value counts as true below.
    unsigned char loadTrans = 0, loadImg = 1, fromFile = 0, ddrawOut = 1;
    PyObject* stg = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O&|bObbb:PageNew", const_cast<char**>(kwlist),
                                     Latin1NameArg, &name, &loadTrans, &stg, &loadImg, &fromFile,
                                     &ddrawOut)) {
        return nullptr;
    }
    // Passing None and leaving the argument out both mean no custom storage.
    if (stg == Py_None) stg = nullptr;
    if (stg && !IsCustStg(stg)) {
        PyErr_Format(PyExc_TypeError, "PageNew() argument 3 must be App.CustStgType, not %.50s",
                     Py_TYPE(stg)->tp_name);
        return nullptr;
    }
    // This check comes after parsing, so argument errors are reported before this one.
    if (!g_pageType) {
        PyErr_SetString(PyExc_RuntimeError, "DDraw module not ready");
        return nullptr;
    }
    // PyRef releases the new page object on every early return below.
    PyRef page(PageNewObject());
    if (!page) return nullptr;
    gfx::PageLoadOptions opt;
    opt.loadTrans = loadTrans != 0;
    opt.loadImg = loadImg != 0;
    opt.imgFromFile = fromFile != 0;
    opt.ddrawOut = ddrawOut != 0;
    if (stg) {
        // The lambda captures the raw storage pointer without taking a reference; the arguments of
        // this call hold the object while PageLoad runs.
        opt.custOpen = [stg](const char* n, gl::CGLFileStorage2Entry& e) { return CustStgEntryOpen(stg, n, e); };
    }
    std::string why;
    // On failure, why receives the reason text that goes into the error note.
    if (!gfx::PageLoad(P(page.get()), name, opt, &why)) {
        // The message stays empty as scripts know it; the note says why.
        PyErr_SetString(PyExc_ValueError, "");
        ErrorNoteAdd("PageNew(\"" + name + "\"): " + why);
        return nullptr;
    }
    // Ownership of the new reference passes to the caller.
    return page.release();
}

// The width and height are returned as a tuple of two ints.
PyObject* SizeGet(PyObject* o, PyObject*) {
    return Py_BuildValue("(ll)", long(P(o).Width()), long(P(o).Height()));
}
PyObject* IsSeq(PyObject* o, PyObject*) { return PyBool_FromLong(P(o).resourceKind == gfx::ResourceKind::kSeq); }
PyObject* IsFont(PyObject* o, PyObject*) { return PyBool_FromLong(P(o).resourceKind == gfx::ResourceKind::kFont); }

// The page object itself stays usable; later queries simply see the freed page.
PyObject* Free(PyObject* o, PyObject*) {
    P(o).Free();
    Py_RETURN_NONE;
}

// The indices are moved into a heap vector that the object owns until AnimDealloc deletes it.
PyObject* AnimNewObject(std::vector<int32_t>&& indices) {
    auto* self = reinterpret_cast<AnimObject*>(g_animType->tp_alloc(g_animType, 0));
    if (!self) return nullptr;
    self->indices = new std::vector<int32_t>(std::move(indices));
    self->weakrefs = nullptr;
    return reinterpret_cast<PyObject*>(self);
}

// Each listed name is looked up in the page's sequence and its index recorded in list order, so a
// repeated name gives a repeated index.
PyObject* AnimMake(PyObject* o, PyObject* args) {
    PyObject* list;
    if (!ParseArgs(args, "O!:AnimMake", &PyList_Type, &list)) return nullptr;
    const gfx::Page& p = P(o);
    // Only a page with a sequence resource has frame names to look up.
    if (p.resourceKind != gfx::ResourceKind::kSeq) {
        PyErr_SetString(PyExc_RuntimeError, "not have anim seq resource");
        return nullptr;
    }
    std::vector<int32_t> indices;
    // The O! format already checked that this is a real list, which is what the unchecked size and
    // item macros below require.
    const Py_ssize_t n = PyList_GET_SIZE(list);
    indices.reserve(size_t(n));
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* item = PyList_GET_ITEM(list, i);
        if (!PyUnicode_Check(item) && !PyBytes_Check(item)) {
            PyErr_Format(PyExc_RuntimeError, "need string at pos %d", int(i));
            return nullptr;
        }
        std::string name;
        if (!Latin1FromObject(item, &name)) return nullptr;
        // Find returns Count() for a missing name, so any result at or past it means not found.
        // Matching ignores ASCII case.
        const uint32_t at = p.seq.Find(name);
        if (at >= p.seq.Count()) {
            PyErr_Format(PyExc_ValueError, "string not found %s", name.c_str());
            return nullptr;
        }
        indices.push_back(int32_t(at));
    }
    return AnimNewObject(std::move(indices));
}

// This is the same lookup AnimMake does, for a single name; it raises a different ValueError
// message when the name is missing.
PyObject* AnimIndGet(PyObject* o, PyObject* args) {
    std::string name;
    if (!ParseArgs(args, "O&:AnimIndGet", Latin1Arg, &name)) return nullptr;
    const uint32_t at = P(o).seq.Find(name);
    if (at >= P(o).seq.Count()) {
        PyErr_Format(PyExc_ValueError, "seq not present: \"%s\"", name.c_str());
        return nullptr;
    }
    return PyLong_FromLong(long(at));
}

PyObject* AnimInGet(PyObject* o, PyObject* args) {
    long index;
    if (!ParseArgs(args, "l:AnimInGet", &index)) return nullptr;
    gfx::Frame f;
    // FrameArg sets the ValueError itself for an invalid index.
    if (!FrameArg(P(o), index, &f)) return nullptr;
    return Py_BuildValue("(ll)", long(f.srcX), long(f.srcY));
}

// A frame's left, top, right and bottom are offsets around its anchor, and adding (x, y) places
// them. For example, left -8 and right 8 with x 100 give 92 to 108.
PyObject* AnimRectGet(PyObject* o, PyObject* args) {
    long index;
    float x = 0, y = 0;
    if (!ParseArgs(args, "l|ff:AnimRectGet", &index, &x, &y)) return nullptr;
    gfx::Frame f;
    if (!FrameArg(P(o), index, &f)) return nullptr;
    return Py_BuildValue("(ffff)", double(x + f.left), double(y + f.top), double(x + f.right),
                         double(y + f.bottom));
}

// Returns AnimInGet's source position followed by AnimRectGet's rectangle, in one tuple.
PyObject* AnimInfoGet(PyObject* o, PyObject* args) {
    long index;
    float x = 0, y = 0;
    if (!ParseArgs(args, "l|ff:AnimInfoGet", &index, &x, &y)) return nullptr;
    gfx::Frame f;
    if (!FrameArg(P(o), index, &f)) return nullptr;
    return Py_BuildValue("(llffff)", long(f.srcX), long(f.srcY), double(x + f.left), double(y + f.top),
                         double(x + f.right), double(y + f.bottom));
}

PyObject* AnimTransCheck(PyObject* o, PyObject* args) {
    unsigned long index;
    float x, y;
    if (!ParseArgs(args, "kff:AnimTransCheck", &index, &x, &y)) return nullptr;
    const gfx::Page& p = P(o);
    // The test needs the page's transparency mask; without one it raises RuntimeError.
    if (!p.img.mask) {
        PyErr_SetString(PyExc_RuntimeError, "page have not trans");
        return nullptr;
    }
    gfx::Frame f;
    // The index is parsed as an unsigned long and then taken as a signed 32-bit value, so
    // 0xFFFFFFFF reaches FrameArg as -1.
    if (!FrameArg(p, int64_t(int32_t(index)), &f)) return nullptr;
    // FrameTransCheck decides whether the point, measured from the frame's anchor, hits a solid
    // pixel.
    return PyBool_FromLong(gfx::FrameTransCheck(p, f, x, y));
}

PyObject* TransPntCheck(PyObject* o, PyObject* args) {
    unsigned long x, y;
    if (!ParseArgs(args, "kk:TransPntCheck", &x, &y)) return nullptr;
    const gfx::Page& p = P(o);
    if (!p.img.mask) {
        PyErr_SetString(PyExc_RuntimeError, "page have not trans");
        return nullptr;
    }
    // The bounds test runs on these 32-bit values, so MaskBit only ever receives coordinates that
    // passed it.
    const uint32_t ux = uint32_t(x), uy = uint32_t(y);
    if (ux >= p.Width() || uy >= p.Height()) {
        PyErr_Format(PyExc_RuntimeError, "not valid pos: %d/%d", int(ux), int(uy));
        return nullptr;
    }
    return PyBool_FromLong(p.img.MaskBit(ux, uy));
}

// These query methods are merged with the drawing and text tables by PageMethods.
const PyMethodDef kPageQueryMethods[] = {
    {"SizeGet", SizeGet, METH_NOARGS,
     "SizeGet() -> (width, height)\n"
     "The image's size in pixels."},
    {"IsSeq", IsSeq, METH_NOARGS,
     "IsSeq() -> bool\n"
     "True when the page has a sequence resource (named frames)."},
    {"IsFont", IsFont, METH_NOARGS,
     "IsFont() -> bool\n"
     "True when the page has a font resource (glyphs)."},
    {"Free", Free, METH_NOARGS,
     "Free()\n"
     "Releases the page's pixels, textures and resource; its size becomes 0 x 0."},
    {"AnimMake", AnimMake, METH_VARARGS,
     "AnimMake(names) -> AnimType\n"
     "An animation of the sequence frames named in the list names, in that order.\n"
     "Arguments:\n"
     "  names (list[str]): frame names of the page's sequence, in the order they play; a name may repeat."},
    {"AnimNew", AnimMake, METH_VARARGS,
     "AnimNew(names) -> AnimType\n"
     "The same as AnimMake.\n"
     "Arguments:\n"
     "  names (list[str]): frame names of the page's sequence, in the order they play."},
    {"AnimIndGet", AnimIndGet, METH_VARARGS,
     "AnimIndGet(name) -> int\n"
     "The index of the sequence frame name; ValueError when there is none.\n"
     "Arguments:\n"
     "  name (str): the frame's name in the page's sequence."},
    {"AnimInGet", AnimInGet, METH_VARARGS,
     "AnimInGet(frame) -> (x, y)\n"
     "Where frame's pixels start in the image.\n"
     "Arguments:\n"
     "  frame (int): the frame's index on the page."},
    {"AnimRectGet", AnimRectGet, METH_VARARGS,
     "AnimRectGet(frame, x=0, y=0) -> (left, top, right, bottom)\n"
     "The screen rectangle of frame drawn with its anchor at (x, y).\n"
     "Arguments:\n"
     "  frame (int): the frame's index on the page.\n"
     "  x, y (float): where the frame's anchor goes, pixels."},
    {"AnimInfoGet", AnimInfoGet, METH_VARARGS,
     "AnimInfoGet(frame, x=0, y=0) -> (srcX, srcY, left, top, right, bottom)\n"
     "Where frame's pixels start in the image, and its screen rectangle anchored at "
     "(x, y).\n"
     "Arguments:\n"
     "  frame (int): the frame's index on the page.\n"
     "  x, y (float): where the frame's anchor goes, pixels."},
    {"AnimTransCheck", AnimTransCheck, METH_VARARGS,
     "AnimTransCheck(frame, x, y) -> bool\n"
     "True when frame, anchored at (0, 0), has a solid pixel at (x, y); RuntimeError "
     "without a transparency mask (bLoadTrans).\n"
     "Arguments:\n"
     "  frame (int): the frame's index on the page.\n"
     "  x, y (float): the point tested, pixels from the frame's anchor."},
    {"TransPntCheck", TransPntCheck, METH_VARARGS,
     "TransPntCheck(x, y) -> bool\n"
     "True when the image pixel (x, y) is solid; RuntimeError without a transparency "
     "mask or outside the image.\n"
     "Arguments:\n"
     "  x, y (int): the image pixel tested."},
    {nullptr, nullptr, 0, nullptr},
};

// The table is built once into a static vector so its storage outlives the type that points at it.
// It concatenates three tables, each ending at a null name, and appends a single null entry at the
// end.
std::vector<PyMethodDef>& PageMethods() {
    static std::vector<PyMethodDef> all = [] {
        std::vector<PyMethodDef> v;
        // Each source table's own terminator is skipped, so only the entry appended afterwards
        // ends the list.
        for (const PyMethodDef* t : {kPageQueryMethods, kPageDrawMethods, kPageTextMethods})
            for (; t->ml_name; ++t) v.push_back(*t);
        v.push_back({nullptr, nullptr, 0, nullptr});
        return v;
    }();
    return all;
}

// AddDDrawPageTypes patches slot index 1 with the methods pointer before creating the type, so the
// order of this array matters.
PyType_Slot kPageSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(PageDealloc)},
    {Py_tp_methods, nullptr},  // filled in at start-up from PageMethods()
    {Py_tp_members, kWeakMembers},
    {Py_tp_doc, const_cast<char*>(
        "PageType\n"
        "One image with an optional sequence (named frames) or font resource, drawn tile "
        "by tile through the display device; made by DDraw.PageNew. An RGBA page draws in "
        "copy mode unless given OModeAlpha.")},
    {0, nullptr},
};
// With instantiation disallowed, scripts cannot call the type directly; pages come only from
// PageNew and PageMake.
PyType_Spec kPageSpec = {"DDraw.PageType", sizeof(PageObject), 0,
                         Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, kPageSlots};

// ---- Animations ----

void AnimDealloc(PyObject* o) {
    // This follows the same order as PageDealloc: clear weak references, free the owned vector,
    // free the object, then release the type.
    PyTypeObject* type = Py_TYPE(o);
    auto* self = reinterpret_cast<AnimObject*>(o);
    if (self->weakrefs) PyObject_ClearWeakRefs(o);
    delete self->indices;
    type->tp_free(o);
    Py_DECREF(type);
}

// This function serves both the sequence and the mapping length slots.
Py_ssize_t AnimLength(PyObject* o) {
    return Py_ssize_t(reinterpret_cast<AnimObject*>(o)->indices->size());
}

// Position i modulo the count; negative positions count from the end and
// floats are rounded down first.
PyObject* AnimSubscript(PyObject* o, PyObject* key) {
    const auto& v = *reinterpret_cast<AnimObject*>(o)->indices;
    PyRef pos;
    // A float is rounded down and must be finite before it becomes an int; for example, 2.7 gives
    // 2 and -0.5 gives -1.
    if (PyFloat_Check(key)) {
        const double d = std::floor(PyFloat_AS_DOUBLE(key));
        if (!std::isfinite(d)) {
            PyErr_SetString(PyExc_ValueError, "");
            ErrorNoteAdd("an animation position must be a finite number");
            return nullptr;
        }
        pos.reset(PyLong_FromDouble(d));
    } else if (PyLong_Check(key)) {
        // A new reference is taken so that pos can own it like the converted float.
        Py_INCREF(key);
        pos.reset(key);
    } else {
        PyErr_SetString(PyExc_ValueError, "");
        ErrorNoteAdd(std::string("an animation position must be an int or a float, not ") +
                     Py_TYPE(key)->tp_name);
        return nullptr;
    }
    // This catches a failed PyLong_FromDouble.
    if (!pos) return nullptr;
    // The empty check comes after the key checks, so a key of the wrong type reports its own error
    // first.
    if (v.empty()) {
        PyErr_SetString(PyExc_IndexError, "anim is empty");
        return nullptr;
    }
    // Python's remainder takes the sign of the divisor, so with a positive count any int, however
    // large, lands in 0..count-1. For example, with 3 frames, position -1 gives 2 and position 7
    // gives 1.
    PyRef count(PyLong_FromSize_t(v.size()));
    PyRef rem(count ? PyNumber_Remainder(pos.get(), count.get()) : nullptr);
    if (!rem) return nullptr;
    const size_t i = PyLong_AsSize_t(rem.get());
    if (i >= v.size()) return nullptr;  // cannot happen: the remainder lies in 0..count - 1
    return PyLong_FromLong(v[i]);
}

// The iterator's state is a strong reference to the animation and the next position to yield.
struct AnimIterObject {
    PyObject_HEAD
    PyObject* anim;
    size_t pos;
};

PyObject* AnimIter(PyObject* o) {
    auto* it = reinterpret_cast<AnimIterObject*>(g_animIterType->tp_alloc(g_animIterType, 0));
    if (!it) return nullptr;
    // Holding the animation keeps its index vector alive for as long as the iterator exists.
    Py_INCREF(o);
    it->anim = o;
    it->pos = 0;
    return reinterpret_cast<PyObject*>(it);
}

void AnimIterDealloc(PyObject* o) {
    PyTypeObject* type = Py_TYPE(o);
    // Py_XDECREF also accepts a null anim.
    Py_XDECREF(reinterpret_cast<AnimIterObject*>(o)->anim);
    type->tp_free(o);
    Py_DECREF(type);
}

// Returning null with no exception set ends the iteration.
PyObject* AnimIterNext(PyObject* o) {
    auto* it = reinterpret_cast<AnimIterObject*>(o);
    const auto& v = *reinterpret_cast<AnimObject*>(it->anim)->indices;
    // The length is read again on each call, not stored when the iterator is made.
    if (it->pos >= v.size()) return nullptr;
    return PyLong_FromLong(v[it->pos++]);
}

// Registering both length slots makes len() work. Subscription goes through the mapping slot, so
// keys of any type, floats included, reach AnimSubscript.
PyType_Slot kAnimSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(AnimDealloc)},
    {Py_sq_length, reinterpret_cast<void*>(AnimLength)},
    {Py_mp_length, reinterpret_cast<void*>(AnimLength)},
    {Py_mp_subscript, reinterpret_cast<void*>(AnimSubscript)},
    {Py_tp_iter, reinterpret_cast<void*>(AnimIter)},
    {Py_tp_members, kAnimWeakMembers},
    {Py_tp_doc, const_cast<char*>(
        "AnimType\n"
        "A list of frame indices of one page, made by PageType.AnimMake; anim[i] is the "
        "frame at position i modulo the length (floats rounded down), len(anim) the "
        "count.")},
    {0, nullptr},
};
PyType_Spec kAnimSpec = {"DDraw.AnimType", sizeof(AnimObject), 0,
                         Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, kAnimSlots};

// The iterator returns itself from iter(), as the iterator protocol requires.
PyType_Slot kAnimIterSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(AnimIterDealloc)},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(AnimIterNext)},
    {Py_tp_doc, const_cast<char*>(
        "AnimIterType\n"
        "An iterator over the frame indices of an AnimType.")},
    {0, nullptr},
};
PyType_Spec kAnimIterSpec = {"DDraw.AnimIterType", sizeof(AnimIterObject), 0,
                             Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, kAnimIterSlots};

}  // namespace

// Returns null without setting an exception when the DDraw types do not exist yet.
PyObject* PageObjectCreate() { return g_pageType ? PageNewObject() : nullptr; }

PyTypeObject* PageTypeGet() { return g_pageType; }
PyTypeObject* AnimTypeGet() { return g_animType; }

// Turns a failed Page::FrameGet into a ValueError for the caller.
bool FrameArg(const gfx::Page& page, int64_t index, gfx::Frame* f) {
    if (page.FrameGet(index, f)) return true;
    // The index is converted to int for the message.
    PyErr_Format(PyExc_ValueError, "frame ind %d not valid", int(index));
    return false;
}

// Both names map to the same function; KwFunc adapts the keyword-taking signature to the method
// table entry.
const PyMethodDef kDDrawPageMethods[] = {
    {"PageNew", KwFunc(PageNew), METH_VARARGS | METH_KEYWORDS,
     "PageNew(PageName, bLoadTrans=False, CustStg=None, bLoadImg=True, "
     "bImgFromFile=False, bDDrawOutImg=True) -> PageType\n"
     "Loads the page PageName: the image PageName.png, else PageName.jpg (localized "
     "first), and its resource PageName.seq or PageName.fnt; bLoadTrans keeps a "
     "transparency mask, CustStg reads the image from that App.CustStgType, "
     "bImgFromFile from a plain file. ValueError with an empty message (and a note "
     "saying why) when no image loads.\n"
     "Arguments:\n"
     "  PageName (str): the page's entry name without extension.\n"
     "  bLoadTrans (int): True (or 1) keeps a transparency mask for AnimTransCheck and TransPntCheck.\n"
     "  CustStg (App.CustStgType | None): a storage the image is read from instead of the game's "
     "storages.\n"
     "  bLoadImg (int): False (or 0) loads no image, only the page's sequence or font resource.\n"
     "  bImgFromFile (int): True (or 1) reads the image from a plain file (relative to the working "
     "folder) and loads no resource.\n"
     "  bDDrawOutImg (int): False (or 0) makes a page that is only copied into custom images, with no "
     "texture tiles for drawing on the screen."},
    {"PageMake", KwFunc(PageNew), METH_VARARGS | METH_KEYWORDS,
     "PageMake(PageName, bLoadTrans=False, CustStg=None, bLoadImg=True, "
     "bImgFromFile=False, bDDrawOutImg=True) -> PageType\n"
     "The same as PageNew.\n"
     "Arguments:\n"
     "  PageName (str): the page's entry name without extension.\n"
     "  bLoadTrans (int): as for PageNew.\n"
     "  CustStg (App.CustStgType | None): as for PageNew.\n"
     "  bLoadImg (int): as for PageNew.\n"
     "  bImgFromFile (int): as for PageNew.\n"
     "  bDDrawOutImg (int): as for PageNew."},
    {nullptr, nullptr, 0, nullptr},
};

// Patches the methods slot, then creates the three types and stores them in the globals. Pages and
// animations can only be created after this has run.
bool AddDDrawPageTypes(PyObject* module) {
    // The pointer refers to the static vector inside PageMethods, so it stays valid as long as the
    // type exists.
    kPageSlots[1].pfunc = PageMethods().data();
    g_pageType = reinterpret_cast<PyTypeObject*>(AddType(module, &kPageSpec));
    g_animType = reinterpret_cast<PyTypeObject*>(AddType(module, &kAnimSpec));
    g_animIterType = reinterpret_cast<PyTypeObject*>(AddType(module, &kAnimIterSpec));
    // Returns true only when all three types were added.
    return g_pageType && g_animType && g_animIterType;
}

}  // namespace script
