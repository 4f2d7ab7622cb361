#include "gfx/render_target.h"

#include <cstring>
#include <vector>

#include "gfx/gfx_device.h"
#include "gfx/page_draw.h"
#include "gfx/render_target_surface.h"

namespace gfx {

namespace {

struct TargetState {
    Page* page = nullptr;  // the active target, or none
    bool drawing = false;  // the backend's surface is in use (else draws are dropped)
    std::vector<uint32_t> pixels;
};

TargetState& State() {
    static TargetState s;
    return s;
}

}  // namespace

bool TargetPageOk(const Page& page) {
    return page.img.kind == PixelKind::kRgba && page.img.pixels && !page.tiles.cells.empty() &&
           page.img.width <= kTargetMaxW && page.img.height <= kTargetMaxH;
}

bool TargetActive() { return State().page != nullptr; }

bool TargetPageSetUp(Page& page, uint32_t w, uint32_t h) {
    page.Free();
    if (w > kTargetMaxW || h > kTargetMaxH || !page.img.Allocate(PixelKind::kRgba, w, h)) return false;
    std::memset(page.img.pixels.get(), 0, size_t(page.img.stride) * h);
    page.img.transparent = true;  // drawn alpha blended by default
    page.ImageReady();
    return true;
}

void TargetBegin(Page& page) {
    TargetState& st = State();
    if (st.page) TargetEnd();
    GfxDevice& d = Device();
    st.page = &page;
    st.drawing = false;
    if (!d.Exists() || d.ResourcesLost()) return;
    d.BatchFlush();  // what was drawn so far goes to the screen
    auto* surface = dynamic_cast<RenderTargetSurface*>(d.Backend());
    if (!surface || !surface->TargetSet(true)) return;
    st.drawing = true;
    d.ClipPush(0, 0, int32_t(page.img.width), int32_t(page.img.height));
    // The surface starts as the page: copied over whatever was there,
    // alpha included.
    d.TransPush();
    d.TransIdentity();
    ImageRectDraw(page, 0, 0, float(page.img.width), float(page.img.height), 0, 0, kOModeCopy, 0xFFFFFFFFu);
    d.TransPop();
}

namespace {

// Ends the target; the result goes into the page when `keep`.
void Finish(bool keep) {
    TargetState& st = State();
    Page* page = st.page;
    if (!page) return;
    st.page = nullptr;
    if (!st.drawing) return;
    st.drawing = false;
    GfxDevice& d = Device();
    if (!d.Exists()) return;
    auto* surface = dynamic_cast<RenderTargetSurface*>(d.Backend());
    if (!surface) return;
    RenderTargetSurface& b = *surface;
    d.BatchFlush();
    const uint32_t w = page->img.width, h = page->img.height;
    st.pixels.resize(size_t(w) * h);
    if (keep && TargetPageOk(*page) && !d.ResourcesLost() && b.TargetRead(w, h, st.pixels.data())) {
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* row = page->img.pixels.get() + size_t(y) * page->img.stride;
            const uint32_t* src = &st.pixels[size_t(y) * w];
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t p = src[x];
                row[x * 4 + 0] = uint8_t(p >> 16);
                row[x * 4 + 1] = uint8_t(p >> 8);
                row[x * 4 + 2] = uint8_t(p);
                row[x * 4 + 3] = uint8_t(p >> 24);
            }
        }
        // New pixels: the tiles are made anew and the trimmed frame
        // rectangles found again.
        TileTableFree(page->tiles);
        page->ImageReady();
    }
    b.TargetSet(false);
    d.ClipPop();
}

}  // namespace

void TargetEnd() { Finish(true); }

void TargetForget(const Page* page) {
    if (State().page == page) Finish(false);
}

}  // namespace gfx
