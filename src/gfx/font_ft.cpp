/*
 * Opens a FreeType face held in memory and rasterizes each code point into an RGBA atlas that is a
 * page's image, on first use. Lookup checks the glyph map; on a miss Rasterize renders the fill,
 * an optional stroked outline and a shadow into one tile, and Place packs that tile onto shelves,
 * growing the atlas downwards. Lookup then turns the entry's 1/256-pixel offsets into a pixel
 * rectangle for the pen. PageSetUp must run on the page before any Lookup, because it makes the
 * first atlas and clears the map and shelves. A file-level map ties pages to their fonts by
 * address.
 */
#include "gfx/font_ft.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/page.h"

// The built-in face, linked into the program from the build machine's
// fonts-dejavu-core (see docs/licences/DejaVu.txt).
extern "C" const uint8_t bf_default_font[];
extern "C" const uint8_t bf_default_font_end[];

namespace gfx {

namespace {

// The atlas width is fixed; its height doubles from 128 up to 4096.
constexpr uint32_t kAtlasWidth = 1024;
constexpr uint32_t kAtlasFirstHeight = 128;
constexpr uint32_t kAtlasMaxHeight = 4096;
constexpr uint32_t kMaxPixelSize = 512;
// Shadow coverage is halved.
constexpr float kShadowAlpha = 0.5f;

// A coverage bitmap placed around the pen on the baseline: columns
// [left, left + w), rows [top, top + h), y downwards.
struct Layer {
    int32_t left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> cov;
    uint8_t At(int32_t x, int32_t y) const {
        x -= left, y -= top;
        // Points outside the bitmap read as 0, so layers with different boxes can be combined over
        // one shared box.
        return x >= 0 && y >= 0 && x < w && y < h ? cov[size_t(y) * w + x] : 0;
    }
};

// Renders `g` (replaced by its bitmap, which the caller then frees).
bool ToLayer(FT_Glyph& g, Layer& out) {
    // With destroy set, `g` is replaced by the bitmap glyph and the old glyph is freed.
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) return false;
    const FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(g);
    const FT_Bitmap& b = bg->bitmap;
    out.left = bg->left;
    // FreeType's bitmap top counts upwards from the baseline; negating it gives the first row in
    // y-down space, e.g. top 12 starts at row -12.
    out.top = -bg->top;
    out.w = int32_t(b.width);
    out.h = int32_t(b.rows);
    out.cov.assign(size_t(out.w) * out.h, 0);
    for (int32_t y = 0; y < out.h; ++y) {
        // The pitch may be negative, so the row start uses a signed offset.
        const uint8_t* row = b.buffer + ptrdiff_t(y) * b.pitch;
        for (int32_t x = 0; x < out.w; ++x) {
            uint8_t v = 0;
            if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
                v = row[x];
            } else if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono bitmaps pack 8 pixels per byte, most significant bit first, each expanded
                // to 0 or 255; any other pixel mode leaves coverage at 0.
                v = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
            }
            out.cov[size_t(y) * out.w + x] = v;
        }
    }
    return true;
}

}  // namespace

struct RtFont::Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    ~Face() {
        // The stroker and face are freed before the library that made them.
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

RtFont::~RtFont() = default;

namespace {

std::unordered_map<const Page*, std::shared_ptr<RtFont>>& Fonts() {
    static std::unordered_map<const Page*, std::shared_ptr<RtFont>> fonts;
    return fonts;
}

}  // namespace

RtFont* RtFontOf(const Page& page) {
    auto& f = Fonts();
    if (f.empty()) return nullptr;
    auto it = f.find(&page);
    return it == f.end() ? nullptr : it->second.get();
}

// This replaces any font already attached to the page.
void RtFontAttach(const Page& page, std::shared_ptr<RtFont> font) { Fonts()[&page] = std::move(font); }

void RtFontForget(const Page* page) {
    // Erasing a page that has no font does nothing.
    if (!Fonts().empty()) Fonts().erase(page);
}

std::vector<uint8_t> DefaultFontBytes() { return std::vector<uint8_t>(bf_default_font, bf_default_font_end); }

std::shared_ptr<RtFont> RtFont::Open(std::vector<uint8_t> bytes, const RtFontOptions& opt, std::string* why) {
    auto fail = [&](const char* reason) {
        // On any failure the partly built font is dropped, and its Face frees whatever FreeType
        // objects it already made.
        if (why) *why = reason;
        return std::shared_ptr<RtFont>();
    };
    if (opt.pixelSize < 1 || opt.pixelSize > kMaxPixelSize) return fail("pixel size must be 1 to 512");
    // The negated test also rejects NaN.
    if (!(opt.outline >= 0.0f && opt.outline <= 64.0f)) return fail("outline must be 0 to 64");
    if (std::abs(opt.shadowX) > 64 || std::abs(opt.shadowY) > 64) return fail("shadow offset must be -64 to 64");
    std::shared_ptr<RtFont> f(new RtFont());
    // The bytes stay in the font because FreeType reads a memory face from the caller's buffer for
    // the face's whole life.
    f->bytes_ = std::move(bytes);
    f->opt_ = opt;
    f->face_ = std::make_unique<Face>();
    Face& fc = *f->face_;
    if (FT_Init_FreeType(&fc.lib) != 0) return fail("cannot start FreeType");
    if (f->bytes_.empty() ||
        FT_New_Memory_Face(fc.lib, f->bytes_.data(), FT_Long(f->bytes_.size()), 0, &fc.face) != 0) {
        return fail("not a font FreeType can read");
    }
    // The result is ignored; a face without a Unicode charmap keeps its default one.
    FT_Select_Charmap(fc.face, FT_ENCODING_UNICODE);
    if (FT_Set_Pixel_Sizes(fc.face, 0, opt.pixelSize) != 0) return fail("the face has no such size");
    if (opt.outline > 0.0f) {
        if (FT_Stroker_New(fc.lib, &fc.stroker) != 0) return fail("cannot start FreeType");
        // The radius is in 26.6 fixed point, e.g. an outline of 1.5 gives 96.
        FT_Stroker_Set(fc.stroker, FT_Fixed(opt.outline * 64.0f), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                       0);
    }
    const FT_Size_Metrics& m = fc.face->size->metrics;
    // Metrics are 26.6 fixed point rounded up to whole pixels, e.g. 700 (10.94 px) becomes 11.
    f->ascender_ = int32_t((m.ascender + 63) >> 6);
    f->lineHeight_ = int32_t((m.height + 63) >> 6);
    // FreeType's descender is negative; it is negated to a distance below the baseline.
    f->descender_ = int32_t((-m.descender + 63) >> 6);
    return f;
}

bool RtFont::PageSetUp(Page& page) {
    page.Free();
    if (!page.img.Allocate(PixelKind::kRgba, kAtlasWidth, kAtlasFirstHeight)) return false;
    // The atlas starts fully transparent, and the old glyph places and shelves are dropped because
    // they referred to the old image.
    std::memset(page.img.pixels.get(), 0, size_t(page.img.stride) * page.img.height);
    page.img.transparent = true;  // drawn alpha blended by default
    page.ImageReady();
    glyphs_.clear();
    shelfY_ = shelfH_ = shelfX_ = 0;
    full_ = false;
    return true;
}

bool RtFont::HasChar(uint32_t c) const { return FT_Get_Char_Index(face_->face, c) != 0; }

int32_t RtFont::Kern(uint32_t left, uint32_t right) {
    FT_Face face = face_->face;
    if (!FT_HAS_KERNING(face)) return 0;
    const FT_UInt a = FT_Get_Char_Index(face, left), b = FT_Get_Char_Index(face, right);
    FT_Vector k{0, 0};
    if (a == 0 || b == 0 || FT_Get_Kerning(face, a, b, FT_KERNING_DEFAULT, &k) != 0) return 0;
    // Kerning is 26.6, so multiplying by 4 gives 1/256 pixel, e.g. -64 becomes -256.
    return int32_t(k.x) * 4;  // 26.6 to 1/256
}

Glyph RtFont::Lookup(Page& page, uint32_t c, int32_t px, int32_t py, bool* fallback) {
    auto it = glyphs_.find(c);
    // The entry is stored even when nothing could be rasterized, so a failed glyph is not retried
    // and later draws only advance.
    if (it == glyphs_.end()) it = glyphs_.emplace(c, Rasterize(page, c)).first;
    const Entry& e = it->second;
    Glyph g;
    g.advX = e.advX;
    if (fallback) *fallback = e.fallback;
    if (!e.present) return g;
    g.present = true;
    // The pen and offsets are in 1/256 pixel, and shifting by 8 gives whole pixels, e.g. 1000 +
    // (-512) = 488 gives 1.
    g.left = int32_t((int64_t(px) + e.offX) >> 8);
    g.bottom = int32_t((int64_t(py) + e.offY) >> 8);
    g.right = g.left + e.w;
    g.top = g.bottom - e.h;
    g.srcX = e.srcX;
    g.srcY = e.srcY;
    return g;
}

bool RtFont::Place(Page& page, uint32_t w, uint32_t h, uint32_t* x, uint32_t* y) {
    // Once `full_` is set, every placement fails until PageSetUp clears it.
    if (full_ || w > kAtlasWidth) return false;
    // A tile that does not fit the shelf starts a new shelf below the tallest tile of the current
    // one.
    if (shelfX_ + w > kAtlasWidth) {
        shelfY_ += shelfH_;
        shelfX_ = shelfH_ = 0;
    }
    if (shelfY_ + h > page.img.height) {
        // Grow the atlas downwards: the glyphs keep their places, the tiles
        // are made anew.
        uint32_t nh = page.img.height;
        while (nh < shelfY_ + h) nh *= 2;
        if (nh > kAtlasMaxHeight) {
            full_ = true;
            return false;
        }
        PageImage grown;
        if (!grown.Allocate(PixelKind::kRgba, kAtlasWidth, nh)) return false;
        const size_t old = size_t(page.img.stride) * page.img.height;
        // Copying the old rows keeps every placed glyph at its place; the new rows are cleared.
        std::memcpy(grown.pixels.get(), page.img.pixels.get(), old);
        std::memset(grown.pixels.get() + old, 0, size_t(grown.stride) * nh - old);
        if (!page.tiles.cells.empty()) TileTableFree(page.tiles);
        page.img.pixels = std::move(grown.pixels);
        page.img.height = nh;
        page.ImageReady();
    }
    *x = shelfX_;
    *y = shelfY_;
    shelfX_ += w;
    // A shelf is as tall as its tallest tile.
    shelfH_ = std::max(shelfH_, h);
    return true;
}

RtFont::Entry RtFont::Rasterize(Page& page, uint32_t c) {
    Entry e;
    FT_Face face = face_->face;
    e.index = FT_Get_Char_Index(face, c);
    // Index 0 is the face's missing-glyph, which is still rasterized and drawn.
    e.fallback = e.index == 0;
    if (FT_Load_Glyph(face, e.index, FT_LOAD_DEFAULT) != 0) return e;
    // The advance is 26.6, so multiplying by 4 gives 1/256 pixel.
    e.advX = int32_t(face->glyph->advance.x) * 4;
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(face->glyph, &g) != 0) return e;
    Layer fill, line;
    bool outlined = false;
    // Only outline glyphs can be stroked; bitmap glyphs get no outline.
    if (face_->stroker && g->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Glyph s = nullptr;
        if (FT_Glyph_Copy(g, &s) == 0) {
            // inside = 0 strokes the outer border, and destroy = 1 replaces the copy with the
            // border.
            if (FT_Glyph_StrokeBorder(&s, face_->stroker, 0, 1) == 0) outlined = ToLayer(s, line);
            FT_Done_Glyph(s);
        }
    }
    const bool filled = ToLayer(g, fill);
    FT_Done_Glyph(g);
    if (!filled || fill.w == 0 || fill.h == 0) return e;  // a space: advance only
    // The box of every layer, the shadow being the glyph moved.
    const Layer& body = outlined ? line : fill;
    // The tile's box is the union of the fill and the outline, and also of the shifted body when
    // there is a shadow.
    int32_t l = std::min(fill.left, body.left), t = std::min(fill.top, body.top);
    int32_t r = std::max(fill.left + fill.w, body.left + body.w), b = std::max(fill.top + fill.h, body.top + body.h);
    const int32_t sx = opt_.shadowX, sy = opt_.shadowY;
    const bool shadow = sx != 0 || sy != 0;
    if (shadow) {
        l = std::min(l, body.left + sx), t = std::min(t, body.top + sy);
        r = std::max(r, body.left + body.w + sx), b = std::max(b, body.top + body.h + sy);
    }
    // For example, fill left 1 and width 8 with a shadow at x + 2 give l = 1, r = 11, w = 10.
    const uint32_t w = uint32_t(r - l), h = uint32_t(b - t);
    uint32_t ax, ay;
    // Sizes must fit the entry's 16-bit fields. The tile has a clear 1-pixel border, so the glyph
    // sits at +1. If it cannot be placed, the glyph only advances.
    if (w > 0xFFFF || h > 0xFFFF || !Place(page, w + 2, h + 2, &ax, &ay)) return e;
    // Layers from the bottom: the shadow (dark, half covering), the outline
    // (dark), the glyph (white); composed with premultiplied colour, stored
    // straight.
    for (uint32_t yy = 0; yy < h; ++yy) {
        uint8_t* row = page.img.pixels.get() + size_t(ay + 1 + yy) * page.img.stride + size_t(ax + 1) * 4;
        for (uint32_t xx = 0; xx < w; ++xx) {
            const int32_t X = l + int32_t(xx), Y = t + int32_t(yy);
            float a = 0.0f, col = 0.0f;
            if (shadow) {
                // The shadow has the shape of the outline and fill together, moved by the offset.
                const float cs = std::max(body.At(X - sx, Y - sy), fill.At(X - sx, Y - sy)) / 255.0f;
                a = cs * kShadowAlpha;
            }
            if (outlined) {
                const float co = line.At(X, Y) / 255.0f;
                // The outline has colour 0: it darkens what lies under it and adds alpha ("over"
                // with premultiplied colour).
                col *= 1.0f - co;
                a = co + a * (1.0f - co);
            }
            const float cf = fill.At(X, Y) / 255.0f;
            col = cf + col * (1.0f - cf);
            a = cf + a * (1.0f - cf);
            // Dividing by alpha stores straight colour, e.g. a half-covering fill over a full
            // outline gives a = 1, col = 0.5, v = 128.
            const uint8_t v = a > 0.0f ? uint8_t(std::lround(std::min(1.0f, col / a) * 255.0f)) : 0;
            row[xx * 4 + 0] = v;
            row[xx * 4 + 1] = v;
            row[xx * 4 + 2] = v;
            row[xx * 4 + 3] = uint8_t(std::lround(a * 255.0f));
        }
    }
    // New texels: every tile is uploaded again when next drawn.
    if (!page.tiles.cells.empty()) TileTableDrop(page.tiles);
    e.present = true;
    e.w = uint16_t(w);
    e.h = uint16_t(h);
    e.srcX = uint16_t(ax + 1);
    e.srcY = uint16_t(ay + 1);
    e.offX = l * 256;
    // offY measures from the pen's y, the top of the line, to the tile's bottom, e.g. ascender 11
    // and b = 3 give 14 pixels.
    e.offY = (ascender_ + b) * 256;
    return e;
}

}  // namespace gfx
