// fonttool: renders a TrueType/OpenType font into a font page (OUT.png)
// and its font resource (OUT.fnt) for a range of Latin-1 codes, or for any
// ranges of code points (--ranges: the resource variant keyed by code point).
//
//   fonttool FONT.ttf PIXEL_SIZE OUT [--first N] [--last N] [--ranges R] [--outline N] [--shadow DX,DY]
//
// The page is an indexed PNG with a transparency chunk, so pages load with
// alpha blending as their default output mode: white glyphs (tint them with
// the drawing colour), with an optional black outline and shadow.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/image_encode.h"
#include "tools/common/page_pack.h"
#include "platform/atomic_file.h"

namespace {

const char kUsage[] =
    "usage: fonttool FONT.ttf PIXEL_SIZE OUT [--first N] [--last N] [--ranges R] [--outline N] [--shadow DX,DY]\n"
    "Renders the Latin-1 codes --first..--last (default 32..255) of the font at\n"
    "PIXEL_SIZE pixels into OUT.png (white glyphs on a transparent page) and OUT.fnt\n"
    "(advances and offsets in 1/256 pixel; the default advance is the space's).\n"
    "--ranges 32-126,0x370-0x3FF,0x400-0x4FF renders the code points of those ranges\n"
    "that the font has (and '?', drawn for the others) into a font keyed by code point.\n"
    "--outline N adds a black outline N pixels wide; --shadow DX,DY a black shadow.\n";

int Fail(const std::string& msg) {
    std::fprintf(stderr, "fonttool: %s\n", msg.c_str());
    return 1;
}

// "A-B,C,D-E" (decimal or 0x hex) into the code points it names, without
// control codes. False on a malformed list or one of over 65535 codes.
bool ParseRanges(const char* s, std::vector<uint32_t>* codes) {
    std::string list(s);
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t end = list.find(',', pos);
        if (end == std::string::npos) end = list.size();
        const std::string part = list.substr(pos, end - pos);
        char* stop = nullptr;
        const unsigned long a = std::strtoul(part.c_str(), &stop, 0);
        unsigned long b = a;
        if (stop == part.c_str()) return false;
        if (*stop == '-') {
            const char* from = stop + 1;
            b = std::strtoul(from, &stop, 0);
            if (stop == from) return false;
        }
        if (*stop != 0 || a > b || b > 0x10FFFF) return false;
        for (unsigned long c = a; c <= b; ++c) {
            if (c < 32 || (c >= 127 && c < 160)) continue;
            codes->push_back(uint32_t(c));
            if (codes->size() > 65535) return false;
        }
        pos = end + 1;
    }
    return !codes->empty();
}

bool ParseLong(const char* s, long lo, long hi, long* v) {
    char* end = nullptr;
    *v = std::strtol(s, &end, 10);
    return *s && *end == 0 && *v >= lo && *v <= hi;
}

struct Cell {
    uint32_t code = 0;
    int w = 0, h = 0;
    int left = 0, top = 0;  // of the cell relative to the pen (top: above the baseline)
    long advance = 0;       // 26.6
    std::vector<uint8_t> fill, edge;  // coverage of the glyph and of its outline and shadow
};

// With an outline or shadow the palette holds 16 levels of glyph coverage
// times 16 levels of edge coverage: the white glyph over the black edge.
constexpr int kLevels = 16;

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    long size, first = 32, last = 255, outline = 0, shx = 0, shy = 0;
    std::vector<uint32_t> ranges;  // --ranges: the code points asked for
    if (!ParseLong(argv[2], 4, 200, &size)) return Fail("PIXEL_SIZE must be 4..200");
    for (int i = 4; i < argc; i += 2) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return Fail("option " + opt + " needs a value");
        const char* v = argv[i + 1];
        if (opt == "--first" && ParseLong(v, 0, 255, &first)) continue;
        if (opt == "--last" && ParseLong(v, 0, 255, &last)) continue;
        if (opt == "--outline" && ParseLong(v, 0, 8, &outline)) continue;
        if (opt == "--ranges" && ParseRanges(v, &ranges)) continue;
        if (opt == "--shadow" && std::sscanf(v, "%ld,%ld", &shx, &shy) == 2 && std::labs(shx) <= 16 &&
            std::labs(shy) <= 16)
            continue;
        return Fail("bad option " + opt + " " + v);
    }
    if (first > last) return Fail("--first is above --last");

    // Released on every way out, errors included.
    struct FreeType {
        FT_Library lib = nullptr;
        FT_Face face = nullptr;
        ~FreeType() {
            if (face) FT_Done_Face(face);
            if (lib) FT_Done_FreeType(lib);
        }
    } ft;
    if (FT_Init_FreeType(&ft.lib)) return Fail("FreeType did not start");
    FT_Library lib = ft.lib;
    if (FT_New_Face(lib, argv[1], 0, &ft.face)) return Fail(std::string("cannot open font ") + argv[1]);
    FT_Face face = ft.face;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size))) return Fail("the font has no size " + std::to_string(size));

    const int pad = int(outline);
    std::vector<Cell> cells;
    long spaceAdvance = size * 64 / 3;
    std::vector<long> codes;
    if (ranges.empty()) {
        for (long c = first; c <= last; ++c) codes.push_back(c);
    } else {
        // The code points the face has, with '?' and the space (the
        // fallback glyph and the default advance).
        ranges.push_back('?');
        ranges.push_back(' ');
        std::sort(ranges.begin(), ranges.end());
        ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
        for (uint32_t c : ranges) {
            if (FT_Get_Char_Index(face, FT_ULong(c))) codes.push_back(long(c));
        }
    }
    for (long c : codes) {
        if (c < 32 || (c >= 127 && c < 160)) {
            Cell empty;
            empty.code = uint32_t(c);
            cells.push_back(std::move(empty));
            continue;
        }
        if (!FT_Get_Char_Index(face, FT_ULong(c)) || FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER)) {
            Cell empty;
            empty.code = uint32_t(c);
            cells.push_back(std::move(empty));
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        Cell cell;
        cell.code = uint32_t(c);
        cell.advance = g->advance.x;
        if (c == ' ') spaceAdvance = g->advance.x;
        const FT_Bitmap& bm = g->bitmap;
        if (bm.width > 0 && bm.rows > 0) {
            const int extraL = pad + int(std::max(0L, -shx)), extraR = pad + int(std::max(0L, shx));
            const int extraT = pad + int(std::max(0L, -shy)), extraB = pad + int(std::max(0L, shy));
            cell.w = int(bm.width) + extraL + extraR;
            cell.h = int(bm.rows) + extraT + extraB;
            if (cell.w > 255 || cell.h > 255) return Fail("glyph too large for the font format; use a smaller size");
            cell.left = g->bitmap_left - extraL;
            cell.top = g->bitmap_top + extraT;
            cell.fill.assign(size_t(cell.w) * cell.h, 0);
            cell.edge.assign(size_t(cell.w) * cell.h, 0);
            for (unsigned y = 0; y < bm.rows; ++y)
                for (unsigned x = 0; x < bm.width; ++x) {
                    const uint8_t v = bm.buffer[y * bm.pitch + x];
                    cell.fill[(y + extraT) * cell.w + x + extraL] = v;
                    // Outline: the coverage spread over a square of the outline width.
                    for (int dy = -pad; dy <= pad; ++dy)
                        for (int dx = -pad; dx <= pad; ++dx) {
                            uint8_t& e = cell.edge[(y + extraT + dy) * cell.w + x + extraL + dx];
                            e = std::max(e, v);
                        }
                    if (shx || shy) {
                        uint8_t& e = cell.edge[(y + extraT + shy) * cell.w + x + extraL + shx];
                        e = std::max(e, v);
                    }
                }
        }
        cells.push_back(std::move(cell));
    }

    std::vector<gfx::PackItem> items(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) items[i] = {uint32_t(cells[i].w), uint32_t(cells[i].h)};
    uint32_t pw, ph;
    if (!gfx::ShelfPack(items, 512, 1, &pw, &ph)) return Fail("glyphs do not fit the page");

    const bool edges = outline > 0 || shx || shy;
    gfx::PngSpec spec;
    spec.width = pw;
    spec.height = ph;
    spec.colorType = 3;
    spec.paletteAlpha = true;
    spec.samples.assign(size_t(pw) * ph, 0);
    if (edges) {
        // Entry f * 16 + e: white glyph coverage f over black edge coverage e.
        for (int f = 0; f < kLevels; ++f)
            for (int e = 0; e < kLevels; ++e) {
                const double af = f / 15.0, ae = e / 15.0;
                const double a = af + ae * (1 - af);
                const uint32_t white = a > 0 ? uint32_t(std::lround(255 * af / a)) : 0;
                spec.palette.push_back(white * 0x01010100u | uint32_t(std::lround(255 * a)));
            }
    } else {
        for (uint32_t i = 0; i < 256; ++i) spec.palette.push_back(0xFFFFFF00u | i);
    }
    std::vector<gfx::FontGlyph> glyphs;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        gfx::FontGlyph g;
        g.advX = int16_t(std::clamp(c.advance * 4, -32768L, 32767L));
        if (c.w > 0) {
            g.width = uint8_t(c.w);
            g.height = uint8_t(c.h);
            g.xOffset = int16_t(c.left * 256);
            g.yOffset = int16_t((c.h - c.top) * 256);
            g.srcX = uint16_t(items[i].x);
            g.srcY = uint16_t(items[i].y);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const size_t at = size_t(items[i].y + y) * pw + items[i].x + x;
                    const uint8_t f = c.fill[y * c.w + x], e = c.edge[y * c.w + x];
                    spec.samples[at] = edges ? uint16_t((f * 15 + 127) / 255 * 16 + (e * 15 + 127) / 255) : f;
                }
        }
        // A glyph without pixels (a space) keeps width 0: it advances by the
        // default advance, which is the space's own.
        glyphs.push_back(g);
    }

    std::string png, err;
    if (!gfx::PngEncode(spec, &png, &err)) return Fail(err);
    const int16_t defAdvance = int16_t(std::clamp(spaceAdvance * 4, -32768L, 32767L));
    std::string fnt;
    if (ranges.empty()) {
        fnt = gfx::FontWrite(uint8_t(first), defAdvance, 0, glyphs);
    } else {
        std::vector<uint32_t> points;
        for (const Cell& c : cells) points.push_back(c.code);
        fnt = gfx::FontWriteWide(defAdvance, 0, points, glyphs);
    }
    const std::string out = argv[3];
    std::string why;
    if (!platform::WriteFileAtomic(out + ".png", png, &why)) return Fail("cannot write " + out + ".png: " + why);
    if (!platform::WriteFileAtomic(out + ".fnt", fnt, &why)) return Fail("cannot write " + out + ".fnt: " + why);
    return 0;
}
