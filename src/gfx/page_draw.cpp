// Page drawing and text layout.
#include "gfx/page_draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "gfx/gfx_device.h"
#include "gfx/text_units.h"

namespace gfx {

namespace {

// The setup a drawing mode takes on this device; -1 when it is not drawn
// (or there is no device).
int ModeSetup(uint32_t mode, uint32_t color) {
    GfxDevice& dev = Device();
    return dev.Exists() ? OutputModeSetup(mode, color, dev.CapModulate(), dev.CapAddOne()) : -1;
}

// ImageRectDraw once the setup is known.
void SetupRectDraw(Page& page, float l, float t, float r, float b, int32_t sx, int32_t sy, int setup,
                   uint32_t mode, uint32_t color) {
    if (setup < 0) return;
    page.Prepare();
    GfxDevice& dev = Device();
    if (dev.ResourcesLost() || !page.img.HasPixels() || page.tiles.cells.empty()) return;
    dev.ImageEmit(page.tiles, l, t, r, b, sx, sy, setup, OutputModeColor(mode, color), page.Uploader(),
                  &page.upload);
}

}  // namespace

void ImageRectDraw(Page& page, float l, float t, float r, float b, int32_t sx, int32_t sy, uint32_t mode,
                   uint32_t color) {
    SetupRectDraw(page, l, t, r, b, sx, sy, ModeSetup(mode, color), mode, color);
}

void FrameDraw(Page& page, const Frame& f, float x, float y, uint32_t mode, uint32_t color) {
    const int setup = ModeSetup(mode, color);
    Frame d = f;
    // Texels of alpha 0 are discarded in setups with the alpha test: a
    // sprite's transparent margin need not be rasterized.
    if (setup >= 0 && kBlendSetups[setup].alphaTest && !page.FrameTrim(&d)) return;
    SetupRectDraw(page, x + d.left, y + d.top, x + d.right, y + d.bottom, d.srcX, d.srcY, setup, mode, color);
}

bool AnimListDraw(Page& page, const int32_t* anim, size_t n, float x, float y, uint32_t mode, uint32_t color,
                  int32_t skip, int32_t from, int32_t to, int64_t* bad) {
    const int64_t end = std::min<int64_t>(int64_t(to) + 1, int64_t(n));
    for (int64_t p = std::max<int32_t>(from, 0); p < end; ++p) {
        if (p == skip) continue;
        Frame f;
        if (!page.FrameGet(anim[p], &f)) {
            *bad = anim[p];
            return false;
        }
        FrameDraw(page, f, x, y, mode, color);
    }
    return true;
}

// The tile loops walk only the copies that can be seen: copies wholly
// before the visible box are stepped over in one jump, and the walk ends
// at its far side, so a huge extent costs no more than the screen. They
// also stop when a step would not move on: a gap that cancels the frame's
// size, coordinates too large to advance, or a step below the 1/256 pixel
// the renderers place copies by (copies that close coincide, and a step
// of 1e-5 would otherwise make millions of them).
//
// Under a shrinking transform every copy can be on screen and the walk is
// bounded only by its number: before drawing, the copies the visible box
// holds are counted, and past kTileCopiesMax (four per pixel of the screen)
// the call draws nothing. That many copies in the box means copies smaller
// than a pixel, which are not drawn one by one: at a scale of 1e-3 a tiling
// over +-1e5 would be 300 M quads (half a minute and gigabytes of batch).
// Four per pixel leaves room for a 1 x 1 frame tiled over the whole screen
// at any angle (turned by 45 degrees its box holds about two per pixel).
namespace {

constexpr float kMinStep = 1.0f / 256.0f;
constexpr double kTileCopiesMax = 4.0 * kScreenW * kScreenH;

// The number of copies a walk from `first` at `pitch` starts before
// `last` (at least the one it always draws when it starts at all).
double CopyCount(float first, float pitch, double last) {
    if (!(double(first) < last)) return 0;
    if (!(pitch >= kMinStep)) return 1;  // the walk stops after one copy
    return std::floor((last - double(first)) / double(pitch)) + 1;
}

bool MovesOn(float next, float c) { return next - c >= kMinStep; }

// The first copy start at or after `c` on the grid c + k * pitch that can
// reach `lo`: copies of `size` ending before it are skipped.
float SkipBefore(float c, float size, float pitch, double lo) {
    if (!(pitch >= kMinStep) || !std::isfinite(c)) return c;
    const double k = std::floor((lo - double(size) - double(c)) / double(pitch));
    if (!(k >= 1.0)) return c;
    const double to = double(c) + k * double(pitch);
    return to < double(FLT_MAX) ? float(to) : HUGE_VALF;  // past every float: nothing left to draw
}

}  // namespace

void TileOutX(Page& page, const Frame& f, float x0, float y, float x1, float gap, uint32_t mode,
              uint32_t color) {
    double vis[4];
    if (!Device().Exists() || !Device().VisibleBox(vis)) return;
    if (!(y + float(f.bottom) > vis[1] && y + float(f.top) < vis[3])) return;
    const float w = float(f.Width());
    const double last = std::min<double>(x1, vis[2]);
    const float first = SkipBefore(x0, w, w + gap, vis[0]);
    if (!(CopyCount(first, w + gap, last) <= kTileCopiesMax)) return;
    for (float c = first; c < last;) {
        const float end = std::min(x1, c + w);
        ImageRectDraw(page, c, y + f.top, end, y + f.bottom, f.srcX, f.srcY, mode, color);
        const float next = end + gap;
        if (!MovesOn(next, c)) break;
        c = next;
    }
}

void TileOutY(Page& page, const Frame& f, float x, float y0, float y1, float gap, uint32_t mode,
              uint32_t color) {
    double vis[4];
    if (!Device().Exists() || !Device().VisibleBox(vis)) return;
    if (!(x + float(f.right) > vis[0] && x + float(f.left) < vis[2])) return;
    const float h = float(f.Height());
    const double last = std::min<double>(y1, vis[3]);
    const float first = SkipBefore(y0, h, h + gap, vis[1]);
    if (!(CopyCount(first, h + gap, last) <= kTileCopiesMax)) return;
    for (float c = first; c < last;) {
        const float end = std::min(y1, c + h);
        ImageRectDraw(page, x + f.left, c, x + f.right, end, f.srcX, f.srcY, mode, color);
        const float next = end + gap;
        if (!MovesOn(next, c)) break;
        c = next;
    }
}

void TileOutXY(Page& page, const Frame& f, float x0, float y0, float x1, float y1, float gapX, float gapY,
               uint32_t mode, uint32_t color) {
    double vis[4];
    if (!Device().Exists() || !Device().VisibleBox(vis)) return;
    const float w = float(f.Width()), h = float(f.Height());
    const double lastX = std::min<double>(x1, vis[2]), lastY = std::min<double>(y1, vis[3]);
    const float firstX = SkipBefore(x0, w, w + gapX, vis[0]);
    const float firstY = SkipBefore(y0, h, h + gapY, vis[1]);
    if (!(CopyCount(firstX, w + gapX, lastX) * CopyCount(firstY, h + gapY, lastY) <= kTileCopiesMax)) return;
    for (float c = firstY; c < lastY;) {
        const float rowEnd = std::min(y1, c + h);
        for (float d = firstX; d < lastX;) {
            const float colEnd = std::min(x1, d + w);
            ImageRectDraw(page, d, c, colEnd, rowEnd, f.srcX, f.srcY, mode, color);
            const float next = d + w + gapX;
            if (!MovesOn(next, d)) break;
            d = next;
        }
        const float next = c + h + gapY;
        if (!MovesOn(next, c)) break;
        c = next;
    }
}

std::string_view TextCut(std::string_view text) {
    const size_t z = text.find('\0');
    return z == std::string_view::npos ? text : text.substr(0, z);
}

// The 8-bit text calls are the code-point layout over bytes. A run-time
// font's glyph atlas fills on first use, so measuring may add glyphs to a
// page the caller holds as const; nothing else of the page changes.
void TextDraw(Page& page, std::string_view text, float x, float y, uint32_t mode, uint32_t color) {
    TextDrawUnits(page, TextUnits::Bytes(text), x, y, mode, color);
}

void TextAdvance(const Page& page, std::string_view text, int32_t* px, int32_t* py) {
    TextAdvanceUnits(const_cast<Page&>(page), TextUnits::Bytes(text), px, py);
}

void TextPos(const Page& page, std::string_view text, uint32_t n, int32_t* px, int32_t* py) {
    TextPosUnits(const_cast<Page&>(page), TextUnits::Bytes(text), n, px, py);
}

bool TextBox(const Page& page, std::string_view text, int32_t box[4]) {
    return TextBoxUnits(const_cast<Page&>(page), TextUnits::Bytes(text), box);
}

}  // namespace gfx
