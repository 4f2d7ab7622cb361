// The drawing and text methods of DDraw.PageType.
#include <cmath>
#include <string>

#include "gfx/font_ft.h"
#include "gfx/page_draw.h"
#include "gfx/text_units.h"
#include "gfx/page_py.h"
#include "script/fast_args.h"
#include "script/kw_alias.h"
#include "script/text.h"

namespace script {

namespace {

// Reads the gfx::Page that the Python page object wraps. The object must be a PageObject whose
// page pointer is set; every method below reaches its page only through this.
gfx::Page& P(PyObject* o) { return *reinterpret_cast<PageObject*>(o)->page; }

// The drawing calls below run many times a frame: they take the fast
// calling convention and parse through ParseArgs (exact floats and ints
// inline, everything else by the format, with its messages).

PyObject* RectOut(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    // Every optional target is given its default before parsing, so a call that leaves them out
    // keeps those values. For example, RectOut(0, 0, 32, 16) draws from source (0, 0) with the
    // page's default mode and colour 0xFFFFFFFF.
    float l, t, r, b;
    long sx = 0, sy = 0;
    unsigned char mode = uint8_t(P(o).DefaultMode());
    // Parsed with "k", so an int is taken without an overflow check. The uint32_t cast below keeps
    // its low 32 bits, so -1 arrives as 0xFFFFFFFF.
    unsigned long color = gfx::kDefaultColor;
    if (!ParseArgs(a, n, "ffff|llbk:RectOut", &l, &t, &r, &b, &sx, &sy, &mode, &color)) return nullptr;
    gfx::ImageRectDraw(P(o), l, t, r, b, int32_t(sx), int32_t(sy), mode, uint32_t(color));
    Py_RETURN_NONE;
}

// Items of an exact tuple of the given size, or null.
PyObject* const* TupleItems(PyObject* o, Py_ssize_t size) {
    // Only an exact tuple of exactly `size` items qualifies; a list or a tuple subclass returns
    // null and so takes the full parser. The result points at the tuple's own item array and
    // borrows its references.
    return PyTuple_CheckExact(o) && PyTuple_GET_SIZE(o) == size ? &PyTuple_GET_ITEM(o, 0) : nullptr;
}

PyObject* RectOutRect(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    float l, t, r, b;
    long sx = 0, sy = 0;
    unsigned char mode = uint8_t(P(o).DefaultMode());
    unsigned long color = gfx::kDefaultColor;
    // The rectangle tuple is taken inline only when there are between one and four positional
    // arguments (rect, src, mode, colour).
    PyObject* const* rect = n >= 1 && n <= 4 ? TupleItems(a[0], 4) : nullptr;
    // The source-point tuple is looked for only when a second argument exists. A missing one
    // leaves sx and sy at 0.
    PyObject* const* src = n >= 2 ? TupleItems(a[1], 2) : nullptr;
    // The inline route needs every piece to convert. When any step fails, ParseArgs parses all
    // arguments again by the format, which also produces the format's error messages.
    const bool fast = rect && fast_args::Each(rect, 4, 0, &l, &t, &r, &b) &&
                      (n < 2 || (src && fast_args::Each(src, 2, 0, &sx, &sy))) &&
                      fast_args::Each(a + 2, n - 2, 0, &mode, &color);
    if (!fast && !ParseArgs(a, n, "(ffff)|(ll)bk:RectOutRect", &l, &t, &r, &b, &sx, &sy, &mode, &color))
        return nullptr;
    gfx::ImageRectDraw(P(o), l, t, r, b, int32_t(sx), int32_t(sy), mode, uint32_t(color));
    Py_RETURN_NONE;
}

PyObject* RectOutSize(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    float x, y, w, h;
    long sx = 0, sy = 0;
    unsigned char mode = uint8_t(P(o).DefaultMode());
    unsigned long color = gfx::kDefaultColor;
    if (!ParseArgs(a, n, "ffff|llbk:RectOutSize", &x, &y, &w, &h, &sx, &sy, &mode, &color)) return nullptr;
    // Width and height become right and bottom edges. For example, x=10 and w=32 give r=42.
    gfx::ImageRectDraw(P(o), x, y, x + w, y + h, int32_t(sx), int32_t(sy), mode, uint32_t(color));
    Py_RETURN_NONE;
}

PyObject* AnimOut(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    long frame;
    float x = 0, y = 0;
    // Unlike the rect calls, mode is read with "k" here and is not limited to a byte before the
    // uint32_t cast.
    unsigned long mode = P(o).DefaultMode(), color = gfx::kDefaultColor;
    if (!ParseArgs(a, n, "l|ffkk:AnimOut", &frame, &x, &y, &mode, &color)) return nullptr;
    gfx::Frame f;
    // FrameArg checks the index against the page and fills `f`. On a bad index it fails with the
    // Python error already set, so the call returns null and draws nothing.
    if (!FrameArg(P(o), frame, &f)) return nullptr;
    gfx::FrameDraw(P(o), f, x, y, uint32_t(mode), uint32_t(color));
    Py_RETURN_NONE;
}

// The positions a list call walks: max(from, 0) up to min(to + 1, n).
struct Range {
    // `first` is inclusive and `end` exclusive. `skip` is a position the loop passes over; -1
    // never matches, because positions start at 0.
    int64_t first, end, skip;
};
Range RangeOf(int from, int to, int skip, Py_ssize_t n) {
    // The arithmetic is done in int64_t so that to + 1 cannot overflow. With the defaults from=0
    // and to=0x7FFFFFFE on a five-item list, first=0 and end=5. With from=2, to=3 and n=10,
    // positions 2 and 3 are drawn.
    return {std::max<int64_t>(from, 0), std::min<int64_t>(int64_t(to) + 1, n), skip};
}

// The keyword names follow the order of the format's targets. The trailing nullptr ends the array,
// as PyArg_ParseTupleAndKeywords requires.
const char* kListKw[] = {"pAnim", "fX", "fY", "mode", "colour", "ulSkipInd", "lFromInd", "lToInd", nullptr};
// This array is the same as kListKw except for the first keyword, which names the list argument.
const char* kListExKw[] = {"pList", "fX", "fY", "mode", "colour", "ulSkipInd", "lFromInd", "lToInd", nullptr};

// The older spellings of the output mode and colour keywords.
PyObject* ListKwargs(const char* func, PyObject* kw) {
    // Builds the keyword mapping passed to the parser, with each older name paired with its
    // current one. The result is released by the caller with Py_XDECREF. Null without a pending
    // error simply means there are no keywords.
    return KwAliasesApply(func, kw, {{"mode", "ulOMode"}, {"colour", "ulColor"}});
}

PyObject* AnimListOut(PyObject* o, PyObject* args, PyObject* kw) {
    PyObject* anim;
    float x = 0, y = 0;
    // mode, skip, from and to are parsed as C ints ("i"). The upper bound 0x7FFFFFFE keeps to + 1
    // within int range.
    int mode = int(P(o).DefaultMode()), skip = -1, from = 0, to = 0x7FFFFFFE;
    unsigned long color = 0xFFFFFFFF;  // "k": 0xAARRGGBB as written, or negative as from DDraw.RGB
    PyObject* kwargs = ListKwargs("AnimListOut", kw);
    // Only a null result with an error pending is a failure; a plain null is passed on as "no
    // keywords".
    if (!kwargs && PyErr_Occurred()) return nullptr;
    const int parsed =
        PyArg_ParseTupleAndKeywords(args, kwargs, "O!|ffikiii:AnimListOut", const_cast<char**>(kListKw),
                                    AnimTypeGet(), &anim, &x, &y, &mode, &color, &skip, &from, &to);
    // The keyword mapping is released whether or not parsing succeeded, so neither exit path leaks
    // it.
    Py_XDECREF(kwargs);
    if (!parsed) return nullptr;
    const auto& v = *reinterpret_cast<AnimObject*>(anim)->indices;
    int64_t bad = 0;
    // AnimListDraw draws until it meets an index the page lacks, then stops and reports that index
    // in `bad`. Frames drawn before that point stay drawn.
    if (!gfx::AnimListDraw(P(o), v.data(), v.size(), x, y, uint32_t(mode), uint32_t(color), skip, from, to, &bad)) {
        gfx::Frame f;
        // FrameArg is called only to raise the same error a single-frame call would give for that
        // index. The frame it fills is discarded.
        FrameArg(P(o), bad, &f);  // sets the error
        return nullptr;
    }
    Py_RETURN_NONE;
}

// Parses list item p as (frame, x, y).
bool ListItem(PyObject* list, Py_ssize_t p, long* frame, float* x, float* y) {
    // This is a borrowed reference. The caller must keep p below the list's current length.
    PyObject* item = PyList_GET_ITEM(list, p);
    // PyTuple_Check also accepts tuple subclasses, so named tuples pass this check.
    if (!PyTuple_Check(item)) {
        PyErr_Format(PyExc_TypeError, "anim list item %zd must be a (frame, x, y) tuple, not %.50s", p,
                     Py_TYPE(item)->tp_name);
        return false;
    }
    // ParseArgs unpacks the tuple itself. A wrong length or an unconvertible field fails with the
    // format's message.
    return ParseArgs(item, "lff:anim list - get item", frame, x, y) != 0;
}

PyObject* AnimListOutEx(PyObject* o, PyObject* args, PyObject* kw) {
    PyObject* list;
    float x = 0, y = 0;
    int mode = int(P(o).DefaultMode()), skip = -1, from = 0, to = 0x7FFFFFFE;
    unsigned long color = 0xFFFFFFFF;  // "k": 0xAARRGGBB as written, or negative as from DDraw.RGB
    PyObject* kwargs = ListKwargs("AnimListOutEx", kw);
    if (!kwargs && PyErr_Occurred()) return nullptr;
    const int parsed =
        PyArg_ParseTupleAndKeywords(args, kwargs, "O!|ffikiii:AnimListOutEx", const_cast<char**>(kListExKw),
                                    &PyList_Type, &list, &x, &y, &mode, &color, &skip, &from, &to);
    Py_XDECREF(kwargs);
    if (!parsed) return nullptr;
    // The range is clamped with the list's length at the time of the call.
    const Range r = RangeOf(from, to, skip, PyList_GET_SIZE(list));
    // The length is read again on each step, so p stays below the list's current size rather than
    // the size it had when the call began.
    for (int64_t p = r.first; p < r.end && p < PyList_GET_SIZE(list); ++p) {
        if (p == r.skip) continue;
        long frame;
        float ix, iy;
        // The first malformed item or unknown frame ends the call with an error. Frames already
        // drawn for earlier items remain drawn.
        if (!ListItem(list, Py_ssize_t(p), &frame, &ix, &iy)) return nullptr;
        gfx::Frame f;
        if (!FrameArg(P(o), frame, &f)) return nullptr;
        // Each item's offset is added to the shared (fX, fY). For example, item (3, 10, 5) with
        // fX=100 and fY=50 draws frame 3 anchored at (110, 55).
        gfx::FrameDraw(P(o), f, ix + x, iy + y, uint32_t(mode), uint32_t(color));
    }
    Py_RETURN_NONE;
}

// Walks the whole list, with no from, to or skip. It returns the position of the first item whose
// rectangle contains the point, or None when no item does.
PyObject* AnimListExPntCheck(PyObject* o, PyObject* args) {
    PyObject* list;
    float px, py;
    long ml = 0, mt = 0, mr = 0, mb = 0;
    if (!ParseArgs(args, "O!ff|llll:AnimListExPntCheck", &PyList_Type, &list, &px, &py, &ml, &mt, &mr, &mb))
        return nullptr;
    for (Py_ssize_t p = 0; p < PyList_GET_SIZE(list); ++p) {
        long frame;
        float x, y;
        if (!ListItem(list, p, &frame, &x, &y)) return nullptr;
        gfx::Frame f;
        if (!FrameArg(P(o), frame, &f)) return nullptr;
        // The frame's edges are relative to its anchor. The test is half-open: left and top are
        // inclusive, right and bottom exclusive. For example, with f.left=-8, f.right=8, x=100 and
        // all margins 0, px must lie in [92, 108); with ml=-2 and mr=2 that becomes [90, 110).
        if (ml + x + f.left <= px && px < mr + x + f.right && mt + y + f.top <= py && py < mb + y + f.bottom)
            return PyLong_FromSsize_t(p);
    }
    Py_RETURN_NONE;
}

PyObject* TileOutX(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    // The frame index is read with "k" and narrowed to int32_t before FrameArg checks it against
    // the page.
    unsigned long frame, mode = P(o).DefaultMode(), color = gfx::kDefaultColor;
    float x0, y, x1, gap = 0;
    if (!ParseArgs(a, n, "kfff|fkk:TileOutX", &frame, &x0, &y, &x1, &gap, &mode, &color)) return nullptr;
    gfx::Frame f;
    if (!FrameArg(P(o), int32_t(frame), &f)) return nullptr;
    // The gfx:: qualifier is needed because this wrapper has the same name in this namespace.
    gfx::TileOutX(P(o), f, x0, y, x1, gap, uint32_t(mode), uint32_t(color));
    Py_RETURN_NONE;
}

PyObject* TileOutY(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    unsigned long frame, mode = P(o).DefaultMode(), color = gfx::kDefaultColor;
    float x, y0, y1, gap = 0;
    if (!ParseArgs(a, n, "kfff|fkk:TileOutY", &frame, &x, &y0, &y1, &gap, &mode, &color)) return nullptr;
    gfx::Frame f;
    if (!FrameArg(P(o), int32_t(frame), &f)) return nullptr;
    gfx::TileOutY(P(o), f, x, y0, y1, gap, uint32_t(mode), uint32_t(color));
    Py_RETURN_NONE;
}

PyObject* TileOutXY(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    unsigned long frame, mode = P(o).DefaultMode(), color = gfx::kDefaultColor;
    float x0, y0, x1, y1, gx = 0, gy = 0;
    if (!ParseArgs(a, n, "kffff|ffkk:TileOutXY", &frame, &x0, &y0, &x1, &y1, &gx, &gy, &mode, &color))
        return nullptr;
    gfx::Frame f;
    if (!FrameArg(P(o), int32_t(frame), &f)) return nullptr;
    gfx::TileOutXY(P(o), f, x0, y0, x1, y1, gx, gy, uint32_t(mode), uint32_t(color));
    Py_RETURN_NONE;
}

// ---- Text ----

enum class Align { kLeft, kCenter, kRight };

// A text argument: any str, its characters read in place as the
// interpreter holds them (so every language draws), or bytes as 8-bit
// characters; anything else as Latin1Arg takes it, copied into `owned`.
struct TextArg {
    // Holds the 8-bit copy made for objects that cannot be viewed in place. `units` may point into
    // this string, so a TextArg must be used where it was built; a copy would leave `units`
    // pointing at the original's buffer.
    std::string owned;
    // Describes the characters as a pointer, a count and a width per character. That width is 1, 2
    // or 4 bytes for a str, or 1 byte for bytes.
    gfx::TextUnits units;
};

// Builds a view with no copy. A ready str is viewed in the interpreter's storage with its kind as
// the width; an exact bytes object is viewed as 8-bit characters. Anything else, including bytes
// subclasses, returns false.
bool TextView(PyObject* o, gfx::TextUnits* out) {
    if (PyUnicode_Check(o) && PyUnicode_IS_READY(o)) {
        *out = {PyUnicode_DATA(o), size_t(PyUnicode_GET_LENGTH(o)), uint8_t(PyUnicode_KIND(o))};
        return true;
    }
    if (PyBytes_CheckExact(o)) {
        *out = gfx::TextUnits::Bytes(std::string_view(PyBytes_AS_STRING(o), size_t(PyBytes_GET_SIZE(o))));
        return true;
    }
    return false;
}

// Follows the "O&" converter protocol: it returns 1 on success and 0 on failure, with the error
// left by Latin1Arg.
int TextArgConvert(PyObject* o, void* target) {
    auto* t = static_cast<TextArg*>(target);
    if (TextView(o, &t->units)) return 1;
    if (!Latin1Arg(o, &t->owned)) return 0;
    // The view is built only after `owned` is filled, so it points at the converted characters.
    t->units = gfx::TextUnits::Bytes(t->owned);
    return 1;
}

// The text argument and the floats and ints after it: the text viewed in
// place, the rest inline; otherwise the full parser with the format's
// rules and messages.
template <class... T>
bool TextArgs(PyObject* const* a, Py_ssize_t n, ArgFormat format, TextArg* text, T*... out) {
    // The inline route is taken only when the argument count lies within the format's required and
    // largest counts, the text can be viewed in place, and every following value converts inline.
    // For example, TextOutLeft("Hi", 10.0, 20.0) passes all three tests.
    if (n >= format.Required() && n <= format.Most() && TextView(a[0], &text->units) &&
        fast_args::Each(a + 1, n - 1, 0, out...)) {
        return true;
    }
    // Otherwise every argument is parsed again by the format, with TextArgConvert handling the
    // text.
    return ParseStack(a, n, format.Text(), TextArgConvert, text, out...);
}

// Whether the font holds `c` (not only a stand-in for it).
bool CharPresent(gfx::Page& page, uint32_t c) {
    // A run-time font is asked directly. Other pages look up the glyph and report the character
    // only when a glyph exists and is not the fallback.
    if (gfx::RtFont* f = gfx::RtFontOf(page)) return f->HasChar(c);
    bool fallback = false;
    const gfx::Glyph g = gfx::GlyphGet(page, c, 0, 0, &fallback);
    return g.present && !fallback;
}

PyObject* TextOut(PyObject* o, PyObject* const* a, Py_ssize_t n, ArgFormat format, Align align) {
    TextArg text;
    float x, y;
    unsigned long mode = P(o).DefaultMode(), color = gfx::kDefaultColor;
    if (!TextArgs(a, n, format, &text, &x, &y, &mode, &color)) return nullptr;
    // Left alignment draws from x as given. The other alignments shift x by the measured width
    // first; y and the vertical advance are never changed.
    if (align != Align::kLeft) {
        int32_t px, py;
        gfx::TextAdvanceUnits(P(o), text.units, &px, &py);
        // The advance is in 1/256 pixel. For example, px=5376 is 21 pixels: centring moves x left
        // by floor(10.5)=10, and right alignment moves it left by 21.
        const float w = float(px) / 256.0f;
        x -= align == Align::kCenter ? std::floor(w * 0.5f) : w;
    }
    gfx::TextDrawUnits(P(o), text.units, x, y, uint32_t(mode), uint32_t(color));
    Py_RETURN_NONE;
}

PyObject* TextOutLeft(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    return TextOut(o, a, n, "O&ff|kk:TextOutLeft", Align::kLeft);
}
PyObject* TextOutCenter(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    return TextOut(o, a, n, "O&ff|kk:TextOutCenter", Align::kCenter);
}
PyObject* TextOutRight(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    return TextOut(o, a, n, "O&ff|kk:TextOutRight", Align::kRight);
}

PyObject* PenResult(float x, float y, int32_t px, int32_t py) {
    // Converts the advances from 1/256 pixel and adds them to the start. For example, px=2560 from
    // x=5 gives 15.
    return Py_BuildValue("(ff)", double(x + float(px) / 256.0f), double(y + float(py) / 256.0f));
}

PyObject* TextOutStepGet(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    TextArg text;
    float x = 0, y = 0;
    if (!TextArgs(a, n, "O&|ff:TextOutStepGet", &text, &x, &y)) return nullptr;
    int32_t px, py;
    gfx::TextAdvanceUnits(P(o), text.units, &px, &py);
    return PenResult(x, y, px, py);
}

PyObject* TextPosGet(PyObject* o, PyObject* args) {
    TextArg text;
    float x, y;
    long n;
    if (!ParseArgs(args, "O&ffl:TextPosGet", TextArgConvert, &text, &x, &y, &n)) return nullptr;
    int32_t px, py;
    // The cast turns -1 into 4294967295, a count larger than any text.
    gfx::TextPosUnits(P(o), text.units, uint32_t(n), &px, &py);  // a negative n means the whole text
    return PenResult(x, y, px, py);
}

PyObject* TextOutRectGet(PyObject* o, PyObject* const* a, Py_ssize_t n) {
    TextArg text;
    float x = 0, y = 0;
    if (!TextArgs(a, n, "O&|ff:TextOutRectGet", &text, &x, &y)) return nullptr;
    // The box starts at zero and TextBoxUnits' result is not checked. Whatever the box then holds
    // is offset by (x, y).
    int32_t box[4] = {0, 0, 0, 0};
    gfx::TextBoxUnits(P(o), text.units, box);
    return Py_BuildValue("(ffff)", double(x + box[0]), double(y + box[1]), double(x + box[2]),
                         double(y + box[3]));
}

PyObject* TextCharPresent(PyObject* o, PyObject* args) {
    TextArg text;
    if (!ParseArgs(args, "O&:TextCharPresent", TextArgConvert, &text)) return nullptr;
    // An empty text asks about character 0.
    return PyBool_FromLong(CharPresent(P(o), text.units.size ? text.units.At(0) : 0));
}

PyObject* TextLineInfoGet(PyObject* o, PyObject*) {
    const gfx::LineMetrics m = gfx::LineMetricsGet(P(o));
    // The metrics are narrowed to int for the "(iii)" tuple.
    return Py_BuildValue("(iii)", int(m.height), int(m.ascent), int(m.descent));
}

PyObject* TextCharInfoGet(PyObject* o, PyObject* args) {
    PyObject* s;
    float x, y;
    if (!ParseArgs(args, "Off:TextCharInfoGet", &s, &x, &y)) return nullptr;
    // Only str and bytes, or their subclasses, are accepted. The other text calls also take
    // whatever Latin1Arg converts.
    if (!PyUnicode_Check(s) && !PyBytes_Check(s)) {
        PyErr_Format(PyExc_TypeError, "TextCharInfoGet() argument 1 must be str, not %.50s", Py_TYPE(s)->tp_name);
        return nullptr;
    }
    TextArg text;
    if (!TextArgConvert(s, &text)) return nullptr;
    // An empty text has no first character to measure, so the call raises ValueError instead.
    if (text.units.size == 0) {
        PyErr_SetString(PyExc_ValueError, "");
        return nullptr;
    }
    const uint32_t c = text.units.At(0);
    const gfx::Glyph g = gfx::GlyphGet(P(o), c, 0, 0);
    // With no glyph, the rectangle collapses to the pen point (x, y, x, y).
    float box[4] = {x, y, x, y};
    if (g.present) {
        box[0] = x + g.left;
        box[1] = y + g.top;
        box[2] = x + g.right;
        box[3] = y + g.bottom;
    }
    // The advances are in 1/256 pixel. For example, advX=2048 puts the new pen 8 pixels right of
    // x.
    const float nx = x + float(g.advX) / 256.0f, ny = y + float(g.advY) / 256.0f;
    // The "b" code builds `present` as the integer 0 or 1, not a Python bool.
    return Py_BuildValue("(bffffffff)", int(CharPresent(P(o), c)), double(nx), double(ny), double(box[0]), double(box[1]),
                         double(box[2]), double(box[3]), double(g.srcX), double(g.srcY));
}

}  // namespace

// The table ends with a null entry, as Python's method tables require. FastFunc and KwFunc adapt
// the two calling conventions to the table's function type, and AnimOutF shares AnimOut's
// function.
const PyMethodDef kPageDrawMethods[] = {
    {"RectOut", FastFunc(RectOut), METH_FASTCALL,
     "RectOut(left, top, right, bottom, srcX=0, srcY=0, mode=default, colour=0xFFFFFFFF)\n"
     "Draws the image area at (srcX, srcY) into the screen rectangle (pixels), unscaled.\n"
     "Arguments:\n"
     "  left, top, right, bottom (float): the rectangle drawn into, pixels of the current output.\n"
     "  srcX, srcY (int): the top-left corner of the image area drawn, image pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*, 0-255); left out, the page's default.\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"RectOutRect", FastFunc(RectOutRect), METH_FASTCALL,
     "RectOutRect((left, top, right, bottom), (srcX, srcY)=(0, 0), mode=default, colour=0xFFFFFFFF)\n"
     "RectOut with the rectangle and the source point as tuples.\n"
     "Arguments:\n"
     "  (left, top, right, bottom) (tuple[float, float, float, float]): the rectangle drawn into, pixels.\n"
     "  (srcX, srcY) (tuple[int, int]): the top-left corner of the image area drawn, image pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*, 0-255); left out, the page's default.\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"RectOutSize", FastFunc(RectOutSize), METH_FASTCALL,
     "RectOutSize(x, y, width, height, srcX=0, srcY=0, mode=default, colour=0xFFFFFFFF)\n"
     "RectOut of the rectangle (x, y, x + width, y + height) in pixels.\n"
     "Arguments:\n"
     "  x, y (float): the top-left corner drawn into, pixels.\n"
     "  width, height (float): the size drawn, pixels.\n"
     "  srcX, srcY (int): the top-left corner of the image area drawn, image pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*, 0-255); left out, the page's default.\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"AnimOut", FastFunc(AnimOut), METH_FASTCALL,
     "AnimOut(frame, x=0, y=0, mode=default, colour=0xFFFFFFFF)\n"
     "Draws a frame of the page's sequence with its anchor at (x, y) in pixels.\n"
     "Arguments:\n"
     "  frame (int): the frame's index on the page (AnimIndGet gives it from its name).\n"
     "  x, y (float): where the frame's anchor goes, pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*); left out, the page's default.\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"AnimOutF", FastFunc(AnimOut), METH_FASTCALL,
     "AnimOutF(frame, x=0, y=0, mode=default, colour=0xFFFFFFFF)\nThe same as AnimOut.\n"
     "Arguments:\n"
     "  frame (int): the frame's index on the page.\n"
     "  x, y (float): where the frame's anchor goes, pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*); left out, the page's default.\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"AnimListOut", KwFunc(AnimListOut), METH_VARARGS | METH_KEYWORDS,
     "AnimListOut(pAnim, fX=0, fY=0, mode=default, colour=0xFFFFFFFF, "
     "ulSkipInd=-1, lFromInd=0, lToInd=0x7FFFFFFE)\n"
     "Draws the frames of the AnimType pAnim at positions lFromInd..lToInd (all but "
     "ulSkipInd), each anchored at (fX, fY).\n"
     "Arguments:\n"
     "  pAnim (AnimType): the frames to draw, made by AnimMake of this page.\n"
     "  fX, fY (float): the anchor of every frame, frame pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*); left out, the page's default (older spelling: ulOMode).\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB (older spelling: ulColor).\n"
     "  ulSkipInd (int): a position in pAnim not drawn; -1 draws all.\n"
     "  lFromInd, lToInd (int): the first and last position in pAnim drawn (clamped to the list)."},
    {"AnimListOutEx", KwFunc(AnimListOutEx), METH_VARARGS | METH_KEYWORDS,
     "AnimListOutEx(pList, fX=0, fY=0, mode=default, colour=0xFFFFFFFF, "
     "ulSkipInd=-1, lFromInd=0, lToInd=0x7FFFFFFE)\n"
     "Draws a list of (frame, x, y) tuples, each frame anchored at (fX + x, fY + y), "
     "at positions lFromInd..lToInd except ulSkipInd; TypeError for an item that is "
     "not a tuple.\n"
     "Arguments:\n"
     "  pList (list[tuple[int, float, float]]): (frame index, x, y) items; x and y are pixels added to (fX, fY).\n"
     "  fX, fY (float): the offset of every item, frame pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*); left out, the page's default (older spelling: ulOMode).\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB (older spelling: ulColor).\n"
     "  ulSkipInd (int): a position in pList not drawn; -1 draws all.\n"
     "  lFromInd, lToInd (int): the first and last position in pList drawn (clamped to the list)."},
    {"AnimListExPntCheck", AnimListExPntCheck, METH_VARARGS,
     "AnimListExPntCheck(pList, x, y, left=0, top=0, right=0, bottom=0) -> bool\n"
     "True when the point (x, y) lies in the rectangle of a frame of the (frame, x, y) "
     "list, widened by the margins.\n"
     "Arguments:\n"
     "  pList (list[tuple[int, float, float]]): (frame index, x, y) items, as for AnimListOutEx.\n"
     "  x, y (float): the point tested, pixels.\n"
     "  left, top, right, bottom (int): margins in pixels added on each side of every frame's rectangle "
     "(negative shrinks it)."},
    {"TileOutX", FastFunc(TileOutX), METH_FASTCALL,
     "TileOutX(frame, x0, y, x1, gap=0, mode=default, colour=0xFFFFFFFF)\n"
     "Repeats a frame from x0 to x1 (pixels) on the row anchored at y, the last copy cut at x1; "
     "only the copies the clip rectangle can show are drawn, so a huge extent costs no more "
     "than the screen.\n"
     "Arguments:\n"
     "  frame (int): the frame's index on the page.\n"
     "  x0, x1 (float): where the row starts and ends, pixels.\n"
     "  y (float): where the frames' anchors go vertically, pixels.\n"
     "  gap (float): pixels left empty between copies.\n"
     "  mode (int): the output mode (DDraw.OMode*); left out, the page's default.\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"TileOutY", FastFunc(TileOutY), METH_FASTCALL,
     "TileOutY(frame, x, y0, y1, gap=0, mode=default, colour=0xFFFFFFFF)\n"
     "Repeats a frame from y0 to y1 (pixels) in the column anchored at x, the last copy cut at y1.\n"
     "Arguments:\n"
     "  frame (int): the frame's index on the page.\n"
     "  x (float): where the frames' anchors go horizontally, pixels.\n"
     "  y0, y1 (float): where the column starts and ends, pixels.\n"
     "  gap (float): pixels left empty between copies.\n"
     "  mode (int): the output mode (DDraw.OMode*); left out, the page's default.\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"TileOutXY", FastFunc(TileOutXY), METH_FASTCALL,
     "TileOutXY(frame, x0, y0, x1, y1, gapX=0, gapY=0, mode=default, colour=0xFFFFFFFF)\n"
     "Fills the rectangle (pixels) with copies of a frame, cut at x1 and y1.\n"
     "Arguments:\n"
     "  frame (int): the frame's index on the page.\n"
     "  x0, y0, x1, y1 (float): the rectangle filled, pixels.\n"
     "  gapX, gapY (float): pixels left empty between copies across and down.\n"
     "  mode (int): the output mode (DDraw.OMode*); left out, the page's default.\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {nullptr, nullptr, 0, nullptr},
};

// The text methods have their own null-terminated table. Each one measures or draws using the
// page's font resource.
const PyMethodDef kPageTextMethods[] = {
    {"TextOutLeft", FastFunc(TextOutLeft), METH_FASTCALL,
     "TextOutLeft(text, x, y, mode=default, colour=0xFFFFFFFF)\n"
     "Draws one line of text with the pen starting at (x, y) in pixels. Any str draws: "
     "characters the font lacks show its fallback glyph ('?' in a .fnt font, the face's "
     "own in a run-time font); bytes are 8-bit characters.\n"
     "Arguments:\n"
     "  text (str | bytes): one line of text.\n"
     "  x, y (float): the pen's start (the font's pen line; the line's top for a run-time font), pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*); left out, the font's default (OModeAlpha); "
     "OModeColorMultAlpha draws in colour.\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"TextOutCenter", FastFunc(TextOutCenter), METH_FASTCALL,
     "TextOutCenter(text, x, y, mode=default, colour=0xFFFFFFFF)\n"
     "Draws one line of text centred on x (pixels), the pen line at y.\n"
     "Arguments:\n"
     "  text (str | bytes): one line of text.\n"
     "  x, y (float): x the middle of the text, y the pen line, pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*); left out, the font's default (OModeAlpha).\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"TextOutRight", FastFunc(TextOutRight), METH_FASTCALL,
     "TextOutRight(text, x, y, mode=default, colour=0xFFFFFFFF)\n"
     "Draws one line of text ending at x (pixels), the pen line at y.\n"
     "Arguments:\n"
     "  text (str | bytes): one line of text.\n"
     "  x, y (float): x the text's right end, y the pen line, pixels.\n"
     "  mode (int): the output mode (DDraw.OMode*); left out, the font's default (OModeAlpha).\n"
     "  colour (int): the colour the mode uses, 0xAARRGGBB."},
    {"TextOutStepGet", FastFunc(TextOutStepGet), METH_FASTCALL,
     "TextOutStepGet(text, x=0, y=0) -> (x, y)\nThe pen position after the text drawn from (x, y), in pixels.\n"
     "Arguments:\n"
     "  text (str | bytes): one line of text.\n"
     "  x, y (float): the pen's start, pixels."},
    {"TextPosGet", TextPosGet, METH_VARARGS,
     "TextPosGet(text, x, y, n) -> (x, y)\n"
     "The pen after the first n characters of text written from (x, y) with the page's "
     "font (zero bytes count as characters).\n"
     "Arguments:\n"
     "  text (str | bytes): one line of text.\n"
     "  x, y (float): the pen's start, pixels.\n"
     "  n (int): how many characters are written; a negative n writes the whole text."},
    {"TextOutRectGet", FastFunc(TextOutRectGet), METH_FASTCALL,
     "TextOutRectGet(text, x=0, y=0) -> (left, top, right, bottom)\n"
     "The box around the glyphs of the text drawn from (x, y), in pixels.\n"
     "Arguments:\n"
     "  text (str | bytes): one line of text.\n"
     "  x, y (float): the pen's start, pixels."},
    {"TextCharPresent", TextCharPresent, METH_VARARGS,
     "TextCharPresent(char) -> bool\n"
     "True when the page's font has a glyph for the first character of char (False for "
     "a character that would draw the fallback glyph).\n"
     "Arguments:\n"
     "  char (str | bytes): its first character is looked up."},
    {"TextLineInfoGet", TextLineInfoGet, METH_NOARGS,
     "TextLineInfoGet() -> (height, ascent, descent)\n"
     "The font's line in pixels: the step from one line's y to the next, and how far "
     "glyphs reach above and below the baseline. In a run-time font (FontNew) y is the "
     "top of the line and the baseline lies ascent below it; in a .fnt font the pen "
     "line is the baseline and height is ascent + descent, measured over its glyphs. "
     "(0, 0, 0) for a page that is not a font."},
    {"TextCharInfoGet", TextCharInfoGet, METH_VARARGS,
     "TextCharInfoGet(char, x, y) -> (present, penX, penY, left, top, right, bottom, "
     "srcX, srcY)\n"
     "The glyph of the first character of char drawn with the pen at (x, y): the pen "
     "after it, its screen rectangle and where it starts in the image; ValueError for "
     "an empty string.\n"
     "Arguments:\n"
     "  char (str | bytes): its first character is measured; empty is a ValueError.\n"
     "  x, y (float): the pen's position, pixels."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
