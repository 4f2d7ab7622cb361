// Custom image composition.
#include "gfx/cust_img.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gfx/gfx_device.h"

namespace gfx {

namespace {

// A destination rectangle with right and bottom excluded, plus the source position (sx, sy) that
// its top-left pixel reads. The copies below walk rows t..b-1 and columns l..r-1 from that source
// position.
struct Span {
    int64_t l, t, r, b, sx, sy;
    // A reversed rectangle counts as empty, and so does one that Clip cut past the image or the
    // source, because r and b are only ever lowered by min.
    bool Empty() const { return l >= r || t >= b; }
};

// Cuts the destination rectangle to (0, 0, dw, dh) and its source area to
// (0, 0, sw, sh), moving the other side along.
Span Clip(int64_t l, int64_t t, int64_t r, int64_t b, int64_t sx, int64_t sy, int64_t dw, int64_t dh,
          int64_t sw, int64_t sh) {
    Span s{l, t, r, b, sx, sy};
    // Each cut moves both sides by the same amount, so destination and source stay aligned. The
    // left edge is cut before the source is checked: l = -5, sx = -10 first becomes l = 0, sx =
    // -5, then at the sx step l = 5, sx = 0. Destination column 5 is the one that reads source
    // column 0.
    if (s.l < 0) { s.sx -= s.l; s.l = 0; }
    if (s.t < 0) { s.sy -= s.t; s.t = 0; }
    if (s.sx < 0) { s.l -= s.sx; s.sx = 0; }
    if (s.sy < 0) { s.t -= s.sy; s.sy = 0; }
    // The right edge is the least of three values: the requested edge, the image width, and the
    // column where the source runs out. For example, l = 5, sx = 0, sw = 20 ends the source at
    // destination column 25.
    s.r = std::min({s.r, dw, s.l + sw - s.sx});
    s.b = std::min({s.b, dh, s.t + sh - s.sy});
    return s;
}

}  // namespace

uint32_t Blend32(uint32_t d, uint32_t s) {
    const uint32_t a = s & 255;
    // Alpha 255 and alpha 0 return an operand unchanged. The a == 0 return also keeps t at 256 or
    // more for the division below, since a zero destination alpha would otherwise make t zero.
    if (a == 255) return s;
    if (a == 0) return d;
    // r is the destination's weight (its alpha times 256 - a) and t is the sum of both weights.
    // The result alpha is t / 256, and each colour is (dc * r + sc * a * 256) / t, with the
    // division done as a multiply by u = 2^24 / t and a shift by 24. Example: a = 128 over an
    // opaque destination gives r = 32640, t = 65408, alpha 255, u = 256. A white source channel
    // over black then becomes 127.
    const uint32_t r = (256 - a) * (d & 255);
    const uint32_t t = 256 * a + r;
    const uint32_t u = 16777216u / t;
    uint32_t out = (t >> 8) & 255;
    for (int sh : {24, 16, 8}) {
        const uint32_t dc = (d >> sh) & 255, sc = (s >> sh) & 255;
        // The product stays below 2^32 because the numerator is at most 255 * t and u is at most
        // 2^24 / t. u is rounded down, so a channel can come out one step low.
        out |= ((((dc * r + sc * a * 256) * u) >> 24) & 255) << sh;
    }
    return out;
}

void Blend24(uint8_t* d, uint32_t s) {
    const int32_t a = int32_t(s & 255);
    if (a == 255) {
        d[0] = uint8_t(s >> 24);
        d[1] = uint8_t(s >> 16);
        d[2] = uint8_t(s >> 8);
        return;
    }
    // Alpha 0 leaves the three bytes as they are.
    if (a == 0) return;
    for (int i = 0; i < 3; ++i) {
        const int32_t sc = int32_t((s >> (24 - 8 * i)) & 255), c = d[i];
        // Moves each byte toward the source by a / 256 of the difference, and the division
        // truncates toward zero. With a = 128, c = 0 and sc = 255 give 127, while c = 255 and sc =
        // 0 give 128.
        d[i] = uint8_t(c + a * (sc - c) / 256);
    }
}

void CustImgTiles::Reset(const uint8_t* pixels, uint32_t w, uint32_t h, uint32_t pitch) {
    // Free runs first, so the old table is gone before the upload source points at the new pixels.
    // The pixels stay owned by the caller.
    Free();
    upload.pixels = pixels;
    upload.width = w;
    upload.height = h;
    upload.pitch = pitch;
}

void CustImgTiles::Free() {
    if (!tiles.cells.empty()) TileTableFree(tiles);
    tiles = TileTable{};
    // Clearing built makes the next Ready build a table again.
    built = false;
    upload = UploadSource{};
}

// built is set even when there are no pixels. An image reset without pixels therefore gets no
// table and stays undrawable until the next Reset. Later calls drop tiles only when a table
// exists.
void CustImgTiles::Ready() {
    if (!built) {
        if (upload.pixels) TileTableBuild(tiles, upload.width, upload.height);
        built = true;
    } else if (!tiles.cells.empty()) {
        TileTableDrop(tiles);
    }
}

void CustImgTiles::Draw(float l, float t, float r, float b, int32_t sx, int32_t sy, uint32_t mode,
                        uint32_t color, UploadFn uploadFn) {
    GfxDevice& dev = Device();
    // Draw returns early until Ready has built a table, and also while the device is missing or
    // its resources are lost.
    if (!dev.Exists() || dev.ResourcesLost() || !upload.pixels || tiles.cells.empty()) return;
    const int setup = OutputModeSetup(mode, color, true, true);
    // A negative setup marks a mode that cannot be set up, so the draw is skipped.
    if (setup < 0) return;
    // ImageEmit receives the upload source by address, not a copy.
    dev.ImageEmit(tiles, l, t, r, b, sx, sy, setup, OutputModeColor(mode, color), uploadFn, &upload);
}

bool CustImage32::Create(uint32_t w, uint32_t h) {
    // Free runs before the size check, so a Create that fails (too large or out of memory) leaves
    // an empty image rather than the old one.
    Free();
    if (w > kMaxCustImgSide || h > kMaxCustImgSide) return false;
    // A zero side allocates nothing but still records the size: Create(0, 5) gives width 0, height
    // 5 and null pixels. Fill, PageOut and Draw treat that as empty.
    if (w && h) {
        // The product is taken in size_t, because 16384 x 16384 is 2^28 pixels (1 GiB).
        pixels.reset(new (std::nothrow) uint32_t[size_t(w) * h]);
        if (!pixels) return false;
    }
    width = w;
    height = h;
    // The pitch is w * 4 bytes, at most 65536. No table exists yet, so Ready must be called before
    // Draw shows anything.
    screen.Reset(reinterpret_cast<const uint8_t*>(pixels.get()), w, h, w * 4);
    return true;
}

void CustImage32::Free() {
    // The upload source is cleared before the pixels it points at are released.
    screen.Free();
    pixels.reset();
    width = height = 0;
}

void CustImage32::Fill(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t value) {
    // The edges are widened to 64 bits so the clip and the index y * width + x cannot overflow.
    const int64_t x0 = std::max<int64_t>(l, 0), y0 = std::max<int64_t>(t, 0);
    const int64_t x1 = std::min<int64_t>(r, width), y1 = std::min<int64_t>(b, height);
    // A reversed rectangle (left right of right) is empty, as is any
    // rectangle of an image without pixels.
    if (!pixels || x0 >= x1 || y0 >= y1) return;
    for (int64_t y = y0; y < y1; ++y) std::fill(&pixels[y * width + x0], &pixels[y * width + x1], value);
}

void CustImage32::PageOut(const Page& page, int32_t l, int32_t t, int32_t r, int32_t b, int32_t sx,
                          int32_t sy, bool blend) {
    const PageImage& src = page.img;
    if (!pixels || !src.pixels) return;
    if (src.kind != PixelKind::kIndexed && src.kind != PixelKind::kRgbJpeg) return;
    // Indexed and JPEG pages both reach this point; every other kind returned above.
    const Span s = Clip(l, t, r, b, sx, sy, width, height, src.width, src.height);
    if (s.Empty()) return;
    for (int64_t y = 0; y < s.b - s.t; ++y) {
        // The row start is advanced by sx times the bytes per pixel of the page's kind.
        const uint8_t* in = src.Row(uint32_t(s.sy + y)) + s.sx * KindBytes(src.kind);
        uint32_t* out = &pixels[(s.t + y) * width + s.l];
        const int64_t n = s.r - s.l;
        // JPEG pixels are written opaque (alpha 255) and blend is ignored for them. Indexed pixels
        // go through the palette, either blended with Blend32 or copied as they are.
        if (src.kind == PixelKind::kRgbJpeg) {
            for (int64_t x = 0; x < n; ++x, in += 3)
                out[x] = uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | 255;
        } else if (blend) {
            for (int64_t x = 0; x < n; ++x) out[x] = Blend32(out[x], src.palette[in[x]]);
        } else {
            for (int64_t x = 0; x < n; ++x) out[x] = src.palette[in[x]];
        }
    }
}

void CustImage32::FrameOut(const Page& page, const Frame& f, int32_t x, int32_t y, bool blend) {
    // The frame's edges are offsets from the anchor (x, y), summed in 64 bits. A frame whose edges
    // leave the int32 range is dropped entirely rather than wrapped, because PageOut takes int32
    // edges.
    const int64_t l = int64_t(x) + f.left, t = int64_t(y) + f.top;
    const int64_t r = int64_t(x) + f.right, b = int64_t(y) + f.bottom;
    if (l < INT32_MIN || r > INT32_MAX || t < INT32_MIN || b > INT32_MAX) return;
    PageOut(page, int32_t(l), int32_t(t), int32_t(r), int32_t(b), f.srcX, f.srcY, blend);
}

void CustImage32::Draw(float l, float t, float r, float b, int32_t sx, int32_t sy, uint32_t mode,
                       uint32_t color) {
    // Unlike CustImage24::Draw, this does not prepare the table; the Ready call does that.
    screen.Draw(l, t, r, b, sx, sy, mode, color, UploadCustImg);
}

bool CustImage24::Make(uint32_t w, uint32_t h) {
    Free();
    if (w > kMaxCustImgSide || h > kMaxCustImgSide) return false;
    // Rows are padded to a multiple of four bytes: w = 5 gives 15 + 3 = 18, masked to 16.
    const uint32_t s = (w * 3 + 3) & ~3u;
    if (w && h) {
        pixels.reset(new (std::nothrow) uint8_t[size_t(s) * h]);
        if (!pixels) return false;
        std::memset(pixels.get(), 0, size_t(s) * h);
    }
    width = w;
    height = h;
    stride = s;
    screen.Reset(pixels.get(), w, h, s);
    // screen.Reset cleared built, so the next ScreenReady builds a fresh table for these pixels.
    ++changes;
    return true;
}

void CustImage24::Free() {
    screen.Free();
    pixels.reset();
    width = height = stride = 0;
    ++changes;
}

void CustImage24::ScreenReady() {
    // Returns early only when a table exists and nothing was written since the last upload.
    // Otherwise Ready builds the table or drops its tiles, and the count is recorded.
    if (screen.built && changesOnScreen == changes) return;
    screen.Ready();
    changesOnScreen = changes;
}

void CustImage24::Draw(float l, float t, float r, float b, int32_t sx, int32_t sy, uint32_t mode,
                       uint32_t color) {
    if (!pixels) return;
    ScreenReady();
    screen.Draw(l, t, r, b, sx, sy, mode, color, UploadRgb);
}

void CustImage24::RectFill(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t color) {
    if (!pixels) return;
    const int64_t x0 = std::max<int64_t>(l, 0), y0 = std::max<int64_t>(t, 0);
    const int64_t x1 = std::min<int64_t>(r, width), y1 = std::min<int64_t>(b, height);
    if (x0 >= x1 || y0 >= y1) return;
    // The count is bumped only when the clipped rectangle holds pixels, so a fill that misses the
    // image forces no re-upload.
    ++changes;
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) {
            uint8_t* p = Pixel(uint32_t(x), uint32_t(y));
            // The colour's top three bytes are red, green and blue; its low byte is not used.
            p[0] = uint8_t(color >> 24);
            p[1] = uint8_t(color >> 16);
            p[2] = uint8_t(color >> 8);
        }
}

std::string CustImage24::BmpBytes() const {
    // Uses the same rounding as stride, so width 5 gives 16 bytes per row.
    const uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    std::string out(54, '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out[at + i] = char((v >> (8 * i)) & 255);
    };
    out[0] = 'B';
    out[1] = 'M';
    // The header fields are: 10 is the pixel data offset, 14 the info header size, 18 and 22 the
    // width and height, 26 the planes and 28 the bits per pixel. Offsets 38 and 42 hold the
    // resolution in pixels per metre. Bytes not written stay zero, which includes compression 0 at
    // offset 30. A positive height marks rows stored bottom-up.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(38, 1000, 4);
    put(42, 1000, 4);
    out.reserve(54 + size_t(rowBytes) * height);
    // row is reused for every line and only its first width * 3 bytes are rewritten, so the
    // padding stays zero.
    std::string row(rowBytes, '\0');
    // The post-decrement test walks height - 1 down to 0 without unsigned wrap; height 0 writes no
    // rows.
    for (uint32_t y = height; y-- > 0;) {
        const uint8_t* p = pixels.get() + size_t(y) * stride;
        for (uint32_t x = 0; x < width; ++x) {
            // Swaps each pixel from red-green-blue to blue-green-red.
            row[x * 3] = char(p[x * 3 + 2]);
            row[x * 3 + 1] = char(p[x * 3 + 1]);
            row[x * 3 + 2] = char(p[x * 3]);
        }
        out += row;
    }
    return out;
}

void CustImgFrameDraw(CustImage24& img, const Page& page, const Frame& f, int32_t x, int32_t y,
                      bool blend) {
    const PageImage& src = page.img;
    if (!img.pixels || !src.pixels || src.kind != PixelKind::kIndexed) return;
    // The edges go to Clip in 64 bits, so unlike FrameOut no range check is needed here.
    const Span s = Clip(int64_t(x) + f.left, int64_t(y) + f.top, int64_t(x) + f.right,
                        int64_t(y) + f.bottom, f.srcX, f.srcY, img.width, img.height, src.width,
                        src.height);
    if (s.Empty()) return;
    ++img.changes;
    for (int64_t row = 0; row < s.b - s.t; ++row) {
        // Indexed rows are read at one byte per pixel, so sx is added as it is.
        const uint8_t* in = src.Row(uint32_t(s.sy + row)) + s.sx;
        uint8_t* out = img.Pixel(uint32_t(s.l), uint32_t(s.t + row));
        for (int64_t i = 0; i < s.r - s.l; ++i, out += 3) {
            const uint32_t c = src.palette[in[i]];
            if (blend) {
                Blend24(out, c);
            } else {
                out[0] = uint8_t(c >> 24);
                out[1] = uint8_t(c >> 16);
                out[2] = uint8_t(c >> 8);
            }
        }
    }
}

void CustImgScaledCopy(CustImage24& img, const Page& page, int32_t l, int32_t t, int32_t r, int32_t b,
                       int32_t sl, int32_t st, int32_t sr, int32_t sb) {
    const PageImage& src = page.img;
    if (!img.pixels || !src.pixels || src.kind != PixelKind::kIndexed) return;
    // An empty or reversed target returns before the divisions, which keeps both divisors
    // positive.
    if (r <= l || b <= t) return;
    // Steps in 16.16 fixed point; the differences of two 32-bit edges need
    // 33 bits, so they are taken in 64.
    const int64_t fx = (int64_t(sr) - sl) * 65536 / (int64_t(r) - l);
    const int64_t fy = (int64_t(sb) - st) * 65536 / (int64_t(b) - t);
    // Only the target rows and columns inside the image are walked; their
    // source positions are found from the start as the full walk would
    // (in 128 bits: a far start times a large step passes 64).
    const int64_t y0 = std::max<int64_t>(t, 0), y1 = std::min<int64_t>(b, img.height);
    const int64_t x0 = std::max<int64_t>(l, 0), x1 = std::min<int64_t>(r, img.width);
    if (x0 >= x1 || y0 >= y1) return;
    ++img.changes;
    for (int64_t y = y0; y < y1; ++y) {
        // The shift of a negative 128-bit value rounds toward minus infinity. Positions before the
        // source therefore stay negative and are skipped, rather than landing on row or column 0.
        const __int128 sy = (__int128(st) * 65536 + __int128(y - t) * fy) >> 16;
        if (sy < 0 || sy >= src.height) continue;
        const uint8_t* in = src.Row(uint32_t(sy));
        for (int64_t x = x0; x < x1; ++x) {
            const __int128 sx = (__int128(sl) * 65536 + __int128(x - l) * fx) >> 16;
            if (sx < 0 || sx >= src.width) continue;
            // Every pixel is blended by its palette alpha; there is no replacing mode here.
            Blend24(img.Pixel(uint32_t(x), uint32_t(y)), src.palette[in[size_t(sx)]]);
        }
    }
}

}  // namespace gfx
