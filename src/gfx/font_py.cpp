// DDraw.FontNew: a page whose font is a TrueType or OpenType face from the
// storages (or the built-in one), its glyphs made at run time.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gfx/ddraw_parts.h"
#include "gfx/font_ft.h"
#include "gfx/page_py.h"
#include "script/fast_args.h"
#include "script/text.h"
#include "storage/storage_set.h"

namespace script {

namespace {

// Builds a font page from optional arguments: name, size, outline and shadow offsets. It opens the
// RtFont first and then makes the page. Every failure returns null with a Python exception set.
PyObject* FontNew(PyObject*, PyObject* const* a, Py_ssize_t n) {
    // The entry name (or None) first, the numbers by the format.
    PyObject* entry = n > 0 ? a[0] : Py_None;
    std::string name;
    // A null return from Latin1NameArg is passed straight on.
    if (entry != Py_None && !Latin1NameArg(entry, &name)) return nullptr;
    unsigned long size = 16;
    float outline = 0.0f;
    long shadowX = 0, shadowY = 0;
    // Every number is optional ("|"): an unsigned long, a float and two longs.
    if (n > 1 && !ParseArgs(a + 1, n - 1, "|kfll:FontNew", &size, &outline, &shadowX, &shadowY)) return nullptr;
    std::vector<uint8_t> bytes;
    if (entry == Py_None) {
        bytes = gfx::DefaultFontBytes();
    } else {
        gl::CGLFileStorage2Entry e;
        if (!gl::TheStorageSet().EntryOpen(e, name.c_str(), true)) {
            PyErr_Format(PyExc_ValueError, "font entry not found: %s", name.c_str());
            return nullptr;
        }
        // The entry's bytes are copied; the font keeps its own copy.
        bytes.assign(e.data, e.data + e.size);
    }
    gfx::RtFontOptions opt;
    // Capping at the 32-bit maximum stops large sizes wrapping to a small valid one; Open then
    // rejects anything above 512.
    opt.pixelSize = uint32_t(std::min(size, 0xFFFFFFFFul));
    opt.outline = outline;
    // Clamping to ±65 keeps out-of-range offsets out of range after the int32 conversion, so Open
    // still rejects them.
    opt.shadowX = int32_t(std::clamp(shadowX, -65L, 65L));
    opt.shadowY = int32_t(std::clamp(shadowY, -65L, 65L));
    std::string why;
    std::shared_ptr<gfx::RtFont> font = gfx::RtFont::Open(std::move(bytes), opt, &why);
    if (!font) {
        // `why` holds the reason Open gave.
        PyErr_SetString(PyExc_ValueError, why.c_str());
        return nullptr;
    }
    PyObject* page = PageObjectCreate();
    if (!page) {
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_RuntimeError, "DDraw module not ready");
        return nullptr;
    }
    gfx::Page& p = *reinterpret_cast<PageObject*>(page)->page;
    // If the atlas cannot be allocated, the page is released and a MemoryError is raised.
    if (!font->PageSetUp(p)) {
        Py_DECREF(page);
        return PyErr_NoMemory();
    }
    // The page keeps the font by its address from here on.
    gfx::RtFontAttach(p, std::move(font));
    p.resourceKind = gfx::ResourceKind::kFont;
    return page;
}

}  // namespace

// The table ends with an all-null entry.
const PyMethodDef kDDrawFontMethods[] = {
    {"FontNew", FastFunc(FontNew), METH_FASTCALL,
     "FontNew(name=None, pixelSize=16, outline=0.0, shadowX=0, shadowY=0) -> PageType\n"
     "A font page made from a TrueType or OpenType entry of the storages (for example "
     "\"Fonts/Sans.ttf\"; None: the built-in DejaVu Sans) at a size in pixels. Its text "
     "methods draw any str: glyphs are made the first time they are drawn, kerned, white "
     "(tint them with OModeColorMultAlpha), with a dark outline of the given width and a "
     "half-dark drop shadow at (shadowX, shadowY) when asked; y is the top of the line. "
     "Characters the face lacks draw its fallback glyph. ValueError when the entry is "
     "missing or not a font.\n"
     "Arguments:\n"
     "  name (str | None): the font's storage entry (TrueType or OpenType); None uses the built-in "
     "DejaVu Sans.\n"
     "  pixelSize (int): the font's size, pixels.\n"
     "  outline (float): the width of a dark outline around each glyph, pixels; 0.0 draws none.\n"
     "  shadowX, shadowY (int): where a half-dark drop shadow is drawn, pixels from each glyph (-64 to 64); (0, 0) "
     "draws none."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
