// DDraw.CustImgType and the CustImg module (CustImg.ImgType).
#include <new>
#include <string>

#include "gfx/cust_img.h"
#include "gfx/cust_img_py.h"
#include "gfx/ddraw_parts.h"
#include "gfx/page_py.h"
#include "platform/atomic_file.h"
#include "script/engine_modules.h"
#include "script/fast_args.h"
#include "script/module_builder.h"

#include <structmember.h>  // after the interpreter headers

namespace script {

namespace {

// The cast does no type check; callers pass objects already checked against the page type by the
// O! formats below.
gfx::Page& PageOf(PyObject* o) { return *reinterpret_cast<PageObject*>(o)->page; }

// Takes long long so both the unsigned long and the long callers fit. Negative sizes and sizes
// over the limit raise ValueError, while 0 is accepted.
bool SizeOk(long long w, long long h) {
    if (w < 0 || h < 0 || w > gfx::kMaxCustImgSide || h > gfx::kMaxCustImgSide) {
        PyErr_SetString(PyExc_ValueError, "image size not valid");
        return false;
    }
    return true;
}

// ---- DDraw.CustImgType ----

struct Img32Object {
    // The image is held by pointer: it is created in the new slot and deleted in dealloc.
    PyObject_HEAD
    gfx::CustImage32* img;
    // The weak reference list, made known to the interpreter through __weaklistoffset__ in
    // kImg32Members.
    PyObject* weakrefs;
};

gfx::CustImage32& I32(PyObject* o) { return *reinterpret_cast<Img32Object*>(o)->img; }

PyObject* Img32New(PyTypeObject* type, PyObject*, PyObject*) {
    // The image is created here, before __init__, so an object whose __init__ failed or never ran
    // still has a usable 0 x 0 image.
    auto* self = reinterpret_cast<Img32Object*>(type->tp_alloc(type, 0));
    if (!self) return nullptr;
    self->img = new gfx::CustImage32();
    self->weakrefs = nullptr;
    return reinterpret_cast<PyObject*>(self);
}

// Weak references are cleared while the object is still whole, then the image is deleted and the
// memory freed. Last, the type's reference is dropped, which every instance of a type made from a
// spec holds.
void Img32Dealloc(PyObject* o) {
    PyTypeObject* type = Py_TYPE(o);
    auto* self = reinterpret_cast<Img32Object*>(o);
    if (self->weakrefs) PyObject_ClearWeakRefs(o);
    delete self->img;
    type->tp_free(o);
    Py_DECREF(type);
}

bool Img32Create(PyObject* o, unsigned long w, unsigned long h) {
    // An unsigned long above the long long range turns negative in the cast and is rejected like
    // any other size out of range.
    if (!SizeOk((long long)w, (long long)h)) return false;
    // Once SizeOk has passed, Create can only fail to allocate, hence MemoryError.
    if (!I32(o).Create(uint32_t(w), uint32_t(h))) {
        PyErr_NoMemory();
        return false;
    }
    return true;
}

int Img32Init(PyObject* o, PyObject* args, PyObject*) {
    unsigned long w, h;
    if (!ParseArgs(args, "kk:__init__", &w, &h)) return -1;
    return Img32Create(o, w, h) ? 0 : -1;
}

PyObject* Img32CreateM(PyObject* o, PyObject* args) {
    unsigned long w, h;
    if (!ParseArgs(args, "kk:Create", &w, &h)) return nullptr;
    if (!Img32Create(o, w, h)) return nullptr;
    Py_RETURN_NONE;
}

PyObject* Img32Ready(PyObject* o, PyObject*) {
    // RectOut draws nothing until the first Ready builds the tile table. Later calls drop the
    // tiles so the next RectOut uploads changed pixels.
    I32(o).Ready();
    Py_RETURN_NONE;
}

PyObject* Img32Free(PyObject* o, PyObject*) {
    I32(o).Free();
    Py_RETURN_NONE;
}

PyObject* Img32Fill(PyObject* o, PyObject* args) {
    unsigned long l, t, r, b, v;
    if (!ParseArgs(args, "kkkkk:ImgFill", &l, &t, &r, &b, &v)) return nullptr;
    // Each coordinate is cut to int32_t, keeping its low 32 bits; Fill clips what remains to the
    // image.
    I32(o).Fill(int32_t(l), int32_t(t), int32_t(r), int32_t(b), uint32_t(v));
    Py_RETURN_NONE;
}

PyObject* Img32Out(PyObject* o, PyObject* args) {
    PyObject* page;
    unsigned long l, t, r, b, sx, sy;
    unsigned char blend;
    // O! checks the page's type against PageTypeGet before PageOf casts it.
    if (!ParseArgs(args, "O!kkkkkkb:ImgOut", PageTypeGet(), &page, &l, &t, &r, &b, &sx, &sy, &blend))
        return nullptr;
    I32(o).PageOut(PageOf(page), int32_t(l), int32_t(t), int32_t(r), int32_t(b), int32_t(sx), int32_t(sy),
                   blend != 0);
    Py_RETURN_NONE;
}

PyObject* Img32SeqOut(PyObject* o, PyObject* args) {
    PyObject* page;
    unsigned long x, y, frame;
    unsigned char blend;
    if (!ParseArgs(args, "O!kkkb:ImgSeqOut", PageTypeGet(), &page, &x, &y, &frame, &blend))
        return nullptr;
    gfx::Frame f;
    // The frame index is looked up on the page first; if the lookup fails, nothing is copied and
    // NULL is returned.
    if (!FrameArg(PageOf(page), int32_t(frame), &f)) return nullptr;
    I32(o).FrameOut(PageOf(page), f, int32_t(x), int32_t(y), blend != 0);
    Py_RETURN_NONE;
}

PyObject* Img32RectOut(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    float l, t, r, b;
    long sx = 0, sy = 0;
    unsigned char mode = 1;
    unsigned long color = 0xFFFFFFFFul;
    // Omitted trailing arguments keep their defaults: source (0, 0), mode 1 and an all-ones
    // colour.
    if (!ParseArgs(a, n, "ffff|llbk:RectOut", &l, &t, &r, &b, &sx, &sy, &mode, &color)) return nullptr;
    I32(o).Draw(l, t, r, b, int32_t(sx), int32_t(sy), mode, uint32_t(color));
    Py_RETURN_NONE;
}

// RectOut is registered as a fast call through FastFunc; the table ends in a null entry.
PyMethodDef kImg32Methods[] = {
    {"Create", Img32CreateM, METH_VARARGS,
     "Create(width, height)\n"
     "Allocates width x height pixels (not cleared), dropping the old ones.\n"
     "Arguments:\n"
     "  width, height (int): the size in pixels."},
    {"Ready", Img32Ready, METH_NOARGS,
     "Ready()\n"
     "Marks the pixels changed, so the next RectOut uploads them."},
    {"Free", Img32Free, METH_NOARGS,
     "Free()\n"
     "Releases the pixels and textures; the size becomes 0 x 0."},
    {"ImgFill", Img32Fill, METH_VARARGS,
     "ImgFill(left, top, right, bottom, value)\n"
     "Writes value (red << 24 | green << 16 | blue << 8 | alpha) into every pixel of "
     "the rectangle.\n"
     "Arguments:\n"
     "  left, top, right, bottom (int): the rectangle in image pixels, right and bottom excluded.\n"
     "  value (int): the pixel written, 0xRRGGBBAA (red in the high byte, alpha in the low byte)."},
    {"ImgOut", Img32Out, METH_VARARGS,
     "ImgOut(page, left, top, right, bottom, srcX, srcY, blend)\n"
     "Copies the page rectangle starting at (srcX, srcY) into the rectangle of the "
     "image; blend mixes by the page's alpha instead of replacing.\n"
     "Arguments:\n"
     "  page (DDraw.PageType): the page copied from.\n"
     "  left, top, right, bottom (int): the target rectangle in image pixels, right and bottom excluded.\n"
     "  srcX, srcY (int): the top-left corner of the copied part in page pixels.\n"
     "  blend (int): True (or 1) mixes by the page's alpha; False replaces the pixels."},
    {"ImgSeqOut", Img32SeqOut, METH_VARARGS,
     "ImgSeqOut(page, x, y, frame, blend)\n"
     "Copies frame of the page's sequence with its anchor at (x, y) into the image; "
     "blend mixes by alpha.\n"
     "Arguments:\n"
     "  page (DDraw.PageType): the page whose frame is copied.\n"
     "  x, y (int): where the frame's anchor goes, image pixels.\n"
     "  frame (int): the frame's index on the page.\n"
     "  blend (int): True (or 1) mixes by the page's alpha; False replaces the pixels."},
    {"RectOut", FastFunc(Img32RectOut), METH_FASTCALL,
     "RectOut(left, top, right, bottom, srcX=0, srcY=0, mode=OModeAlpha, "
     "colour=0xFFFFFFFF)\n"
     "Draws the image from (srcX, srcY) into the frame rectangle, like a page "
     "rectangle.\n"
     "Arguments:\n"
     "  left, top, right, bottom (float): the frame rectangle drawn into, frame pixels.\n"
     "  srcX, srcY (int): the top-left corner of the part drawn, image pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*).\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {nullptr, nullptr, 0, nullptr},
};

// A type made from a spec declares weak reference support through this member.
PyMemberDef kImg32Members[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(Img32Object, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyType_Slot kImg32Slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(Img32New)},
    {Py_tp_init, reinterpret_cast<void*>(Img32Init)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Img32Dealloc)},
    {Py_tp_methods, kImg32Methods},
    {Py_tp_members, kImg32Members},
    {Py_tp_doc, const_cast<char*>(
        "CustImgType(width, height)\n"
        "A 32-bit image with alpha of width x height pixels that scripts fill and compose from pages, then "
        "draw like a page rectangle.\n"
     "Arguments:\n"
     "  width, height (int): the size in pixels.")},
    {0, nullptr},
};
// With default flags alone, the type cannot be subclassed and is not tracked by the garbage
// collector.
PyType_Spec kImg32Spec = {"DDraw.CustImgType", sizeof(Img32Object), 0, Py_TPFLAGS_DEFAULT, kImg32Slots};

// ---- CustImg.ImgType ----

struct Img24Object {
    // Same layout as Img32Object, holding a CustImage24 instead.
    PyObject_HEAD
    gfx::CustImage24* img;
    PyObject* weakrefs;
};

gfx::CustImage24& I24(PyObject* o) { return *reinterpret_cast<Img24Object*>(o)->img; }

PyObject* Img24New(PyTypeObject* type, PyObject*, PyObject*) {
    auto* self = reinterpret_cast<Img24Object*>(type->tp_alloc(type, 0));
    if (!self) return nullptr;
    // As in Img32New, the image exists before __init__ runs.
    self->img = new gfx::CustImage24();
    self->weakrefs = nullptr;
    return reinterpret_cast<PyObject*>(self);
}

void Img24Dealloc(PyObject* o) {
    PyTypeObject* type = Py_TYPE(o);
    auto* self = reinterpret_cast<Img24Object*>(o);
    if (self->weakrefs) PyObject_ClearWeakRefs(o);
    // Same order as Img32Dealloc: weak references, image, memory, then the type reference.
    delete self->img;
    type->tp_free(o);
    Py_DECREF(type);
}

bool Img24Make(PyObject* o, long w, long h) {
    // The sizes arrive signed, so SizeOk's negative check matters here before the uint32_t casts.
    if (!SizeOk(w, h)) return false;
    if (!I24(o).Make(uint32_t(w), uint32_t(h))) {
        PyErr_NoMemory();
        return false;
    }
    return true;
}

int Img24Init(PyObject* o, PyObject* args, PyObject*) {
    long w = 0, h = 0;
    if (!ParseArgs(args, "|ll:__init__", &w, &h)) return -1;
    // Both sizes are optional. When either is 0, Make is skipped entirely: ImgType(0, 5) stays 0 x
    // 0, and even a negative other size passes without error. Make(0, 5), by contrast, records
    // height 5.
    if (w == 0 || h == 0) return 0;
    return Img24Make(o, w, h) ? 0 : -1;
}

PyObject* Img24MakeM(PyObject* o, PyObject* args) {
    long w, h;
    if (!ParseArgs(args, "ll:Make", &w, &h)) return nullptr;
    // A failed Make leaves the image freed, since Make frees before checking.
    if (!Img24Make(o, w, h)) return nullptr;
    Py_RETURN_NONE;
}

PyObject* Img24Free(PyObject* o, PyObject*) {
    I24(o).Free();
    Py_RETURN_NONE;
}

PyObject* Img24RectFill(PyObject* o, PyObject* args) {
    long l, t, r, b;
    unsigned long color;
    if (!ParseArgs(args, "llllk:RectFill", &l, &t, &r, &b, &color)) return nullptr;
    // The long coordinates are cut to int32_t; RectFill clips them to the image.
    I24(o).RectFill(int32_t(l), int32_t(t), int32_t(r), int32_t(b), uint32_t(color));
    Py_RETURN_NONE;
}

PyObject* Img24AnimOut(PyObject* o, PyObject* args) {
    PyObject* page;
    unsigned long frame;
    long x = 0, y = 0;
    unsigned char blend = 1;
    // The anchor defaults to (0, 0) and blending is on. CustImgFrameDraw ignores pages that are
    // not indexed, without an error.
    if (!ParseArgs(args, "O!k|llb:AnimOut", PageTypeGet(), &page, &frame, &x, &y, &blend)) return nullptr;
    gfx::Frame f;
    if (!FrameArg(PageOf(page), int32_t(frame), &f)) return nullptr;
    gfx::CustImgFrameDraw(I24(o), PageOf(page), f, int32_t(x), int32_t(y), blend != 0);
    Py_RETURN_NONE;
}

PyObject* Img24SaveBMP(PyObject* o, PyObject* args) {
    PyObject* nameObj = nullptr;
    if (!ParseArgs(args, "O&:SaveBMP", PyUnicode_FSConverter, &nameObj)) return nullptr;
    // The converter yields a new bytes reference, handed to holder.
    PyRef holder(nameObj);
    // The path is copied with its explicit size.
    const std::string name(PyBytes_AS_STRING(nameObj), size_t(PyBytes_GET_SIZE(nameObj)));
    // Checked before any bytes are built, so saving an image without pixels writes no file.
    if (!I24(o).pixels) {
        PyErr_SetString(PyExc_RuntimeError, "image not created");
        return nullptr;
    }
    std::string why;
    // The whole BMP is built in memory before WriteFileAtomic gets it. An empty path raises the
    // same RuntimeError as a failed write.
    if (name.empty() || !platform::WriteFileAtomic(name, I24(o).BmpBytes(), &why)) {
        PyErr_Format(PyExc_RuntimeError, "can't save to file %s", name.c_str());
        return nullptr;
    }
    Py_RETURN_NONE;
}

PyObject* Img24DDrawPrepare(PyObject* o, PyObject*) {
    // Skipped without pixels, so no table is built for an empty image.
    if (I24(o).pixels) I24(o).ScreenReady();
    Py_RETURN_NONE;
}

PyObject* Img24DDrawOut(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    float l, t, r, b;
    long sx = 0, sy = 0;
    unsigned char mode = 1;
    unsigned long color = 0xFFFFFFFFul;
    // Same arguments and defaults as RectOut. Unlike RectOut, Draw prepares the textures itself.
    if (!ParseArgs(a, n, "ffff|llbk:DDrawOut", &l, &t, &r, &b, &sx, &sy, &mode, &color)) return nullptr;
    I24(o).Draw(l, t, r, b, int32_t(sx), int32_t(sy), mode, uint32_t(color));
    Py_RETURN_NONE;
}

// DDrawOut is a fast call; the table ends in a null entry.
PyMethodDef kImg24Methods[] = {
    {"Make", Img24MakeM, METH_VARARGS,
     "Make(width, height)\n"
     "Allocates width x height pixels cleared to black.\n"
     "Arguments:\n"
     "  width, height (int): the size in pixels, 0 or more."},
    {"Free", Img24Free, METH_NOARGS,
     "Free()\n"
     "Releases the pixels."},
    {"RectFill", Img24RectFill, METH_VARARGS,
     "RectFill(left, top, right, bottom, colour)\n"
     "Writes the colour's red, green and blue bytes (0xRRGGBBAA order: DDraw.RGB(255, "
     "0, 0) gives yellow) into every pixel of the rectangle.\n"
     "Arguments:\n"
     "  left, top, right, bottom (int): the rectangle in image pixels, right and bottom excluded.\n"
     "  colour (int): the colour, 0xRRGGBBAA byte order (the alpha byte is ignored)."},
    {"AnimOut", Img24AnimOut, METH_VARARGS,
     "AnimOut(page, frame, x=0, y=0, blend=True)\n"
     "Draws frame of an indexed page with its anchor at (x, y) into the image; blend "
     "mixes by the palette's alpha.\n"
     "Arguments:\n"
     "  page (DDraw.PageType): an indexed (palette) page.\n"
     "  frame (int): the frame's index on the page.\n"
     "  x, y (int): where the frame's anchor goes, image pixels.\n"
     "  blend (int): True (or 1) mixes by the palette's alpha; False replaces the pixels."},
    {"SaveBMP", Img24SaveBMP, METH_VARARGS,
     "SaveBMP(path)\n"
     "Writes the image as a 24-bit BMP file; RuntimeError when there are no pixels or "
     "the file cannot be written.\n"
     "Arguments:\n"
     "  path (str): the file written, a file system path."},
    {"DDrawPrepare", Img24DDrawPrepare, METH_NOARGS,
     "DDrawPrepare()\n"
     "Gets the image ready for drawing now: the first call makes its texture tiles, "
     "later ones let go of the textures whose pixels changed. Never needed: DDrawOut "
     "does it itself."},
    {"DDrawOut", FastFunc(Img24DDrawOut), METH_FASTCALL,
     "DDrawOut(left, top, right, bottom, srcX=0, srcY=0, mode=OModeAlpha, "
     "colour=0xFFFFFFFF)\n"
     "Draws the image on the current output like DDraw.CustImgType.RectOut: the part "
     "from (srcX, srcY), at its own size, into the rectangle, with the output mode and "
     "colour, through the transform and the clip rectangle; nothing while the display "
     "device is lost. The pixels are opaque; the first draw after they changed uploads "
     "them again. An image without pixels draws nothing.\n"
     "Arguments:\n"
     "  left, top, right, bottom (float): the rectangle drawn into, pixels of the current output.\n"
     "  srcX, srcY (int): the top-left corner of the part drawn, image pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*).\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {nullptr, nullptr, 0, nullptr},
};

// Declares weak reference support for ImgType, as kImg32Members does for CustImgType.
PyMemberDef kImg24Members[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(Img24Object, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyType_Slot kImg24Slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(Img24New)},
    {Py_tp_init, reinterpret_cast<void*>(Img24Init)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Img24Dealloc)},
    {Py_tp_methods, kImg24Methods},
    {Py_tp_members, kImg24Members},
    {Py_tp_doc, const_cast<char*>(
        "ImgType(width=0, height=0)\n"
        "A 24-bit image without alpha: the game framework and scripts draw page frames "
        "into it, it can be saved as a BMP and drawn on the screen with DDrawOut.\n"
     "Arguments:\n"
     "  width, height (int): the size in pixels; 0 x 0 makes an image without pixels (Make gives it "
     "some).")},
    {0, nullptr},
};
// As with CustImgType, it is neither subclassable nor tracked by the garbage collector.
PyType_Spec kImg24Spec = {"CustImg.ImgType", sizeof(Img24Object), 0, Py_TPFLAGS_DEFAULT, kImg24Slots};

// Set each time the CustImg module adds its types; null until then, or when AddType failed.
PyTypeObject* g_img24Type = nullptr;

bool AddCustImgTypes(PyObject* module) {
    // The type is kept so other modules can check objects against it through CustImg24TypeGet.
    g_img24Type = reinterpret_cast<PyTypeObject*>(AddType(module, &kImg24Spec));
    return g_img24Type != nullptr;
}

}  // namespace

// Other modules check an object against this type before passing it to CustImg24Of.
PyTypeObject* CustImg24TypeGet() { return g_img24Type; }
// No type check: o must already be an ImgType object.
gfx::CustImage24& CustImg24Of(PyObject* o) { return I24(o); }

// The DDraw image type is not kept in a global; it is reached only through the module.
bool AddDDrawCustImgType(PyObject* module) { return AddType(module, &kImg32Spec) != nullptr; }

EngineModule& CustImgModule() {
    // Built once on the first call. Its single entry has no methods, only the function that adds
    // ImgType.
    static EngineModule m("CustImg", {
        {nullptr, AddCustImgTypes},
    });
    return m;
}

}  // namespace script
