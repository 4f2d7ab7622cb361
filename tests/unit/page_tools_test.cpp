// The content tools: seqtool pages hold their frames pixel for pixel, and
// fonttool text measures as FreeType lays it out.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gfx/page.h"
#include "gfx/page_draw.h"
#include "gfx/text_units.h"
#include "page_fixtures.h"
#include "platform/atomic_file.h"
#include "test_files.h"

namespace gfx {
namespace {

// The tool and the FreeType reference both load this face, and the range test relies on it having
// no glyph for U+4E00.
constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Runs a built tool from BF_BINARY_DIR with stderr folded into stdout and reads the pipe until
// fread returns 0. It returns the exit code, or -1 if the child did not exit normally, for example
// when a signal killed it.
int ToolRun(const std::string& args, std::string* output = nullptr) {
    const std::string cmd = BF_BINARY_DIR "/" + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A failed read is recorded with its path, and the string is still returned, so the test goes on
// with whatever it holds.
std::string Read(const std::string& path) {
    std::string s;
    EXPECT_TRUE(platform::ReadWholeFile(path, &s)) << path;
    return s;
}

// Returns 0xRRGGBBAA: an indexed pixel is one byte looked up in the palette; an RGBA pixel is four
// bytes, so FF 00 00 80 gives 0xFF000080.
uint32_t ColourAt(const PageImage& img, uint32_t x, uint32_t y) {
    const uint8_t* p = img.Row(y) + x * KindBytes(img.kind);
    if (img.kind == PixelKind::kIndexed) return img.palette[p[0]];
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

bool Decode(const std::string& bytes, PageImage& img) {
    bftest::MemSource src(bytes);
    return PngDecode(src, false, img);
}

TEST(SeqTool, FolderFramesArePackedPixelForPixel) {
    bftest::TempDir dir;
    // Six frames in all; the extra indexed frame brings its own palette, which forces the packed
    // page to RGBA.
    ASSERT_EQ(ToolRun("artgen frames " + dir.File("frames") + " 5 33"), 0);
    ASSERT_EQ(ToolRun("artgen png " + dir.File("frames/Big.png") + " indexed-trns 70 20"), 0);
    ASSERT_EQ(ToolRun("seqtool folder " + dir.File("frames") + " " + dir.File("out") + " --anchor bottom --max-width 100"), 0);
    PageImage page;
    ASSERT_TRUE(Decode(Read(dir.File("out.png")), page));
    const std::string seqBytes = Read(dir.File("out.seq"));
    SeqResource seq(reinterpret_cast<const uint8_t*>(seqBytes.data()), seqBytes.size());
    ASSERT_EQ(seq.Count(), 6u);
    for (const char* name : {"star_00", "star_01", "star_02", "star_03", "star_04", "Big"}) {
        SCOPED_TRACE(name);
        PageImage frame;
        ASSERT_TRUE(Decode(Read(dir.File(std::string("frames/") + name + ".png")), frame));
        Frame f;
        // Each frame must match its source image in size and, at srcX and srcY, in every pixel; a
        // frame 33 wide would get left -int(33 / 2) = -16.
        ASSERT_TRUE(seq.FrameGet(seq.Find(name), &f));
        ASSERT_EQ(uint32_t(f.Width()), frame.width);
        ASSERT_EQ(uint32_t(f.Height()), frame.height);
        EXPECT_EQ(f.bottom, 0);  // anchored at the bottom centre
        EXPECT_EQ(f.left, -int(frame.width / 2));
        ASSERT_EQ(page.kind, PixelKind::kRgba);  // "Big" has a palette of its own
        for (uint32_t y = 0; y < frame.height; ++y)
            for (uint32_t x = 0; x < frame.width; ++x)
                ASSERT_EQ(ColourAt(page, f.srcX + x, f.srcY + y), ColourAt(frame, x, y)) << x << "," << y;
    }
    EXPECT_LE(page.width, 100u);
    // Frames sharing one palette keep an indexed page with its transparency.
    std::filesystem::remove(dir.File("frames/Big.png"));
    // The rerun uses no options on the five frames that share a palette. The page stays indexed,
    // and raw index bytes are compared, so the indices must come through unchanged.
    ASSERT_EQ(ToolRun("seqtool folder " + dir.File("frames") + " " + dir.File("out")), 0);
    ASSERT_TRUE(Decode(Read(dir.File("out.png")), page));
    EXPECT_EQ(page.kind, PixelKind::kIndexed);
    EXPECT_TRUE(page.transparent);
    const std::string again = Read(dir.File("out.seq"));
    SeqResource seq2(reinterpret_cast<const uint8_t*>(again.data()), again.size());
    PageImage frame;
    ASSERT_TRUE(Decode(Read(dir.File("frames/star_03.png")), frame));
    Frame f;
    ASSERT_TRUE(seq2.FrameGet(seq2.Find("star_03"), &f));
    EXPECT_EQ(f.left, -16);  // centred
    for (uint32_t y = 0; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x)
            ASSERT_EQ(page.Row(f.srcY + y)[f.srcX + x], frame.Row(y)[x]) << x << "," << y;
}

TEST(SeqTool, ListCutsOneImage) {
    bftest::TempDir dir;
    ASSERT_EQ(ToolRun("artgen png " + dir.File("sheet.png") + " rgba 32 16"), 0);
    // Comment and blank lines are skipped; each row is a name, the rectangle l t r b and the
    // anchor ax ay.
    bftest::WriteFile(dir.File("list.txt"), "# name l t r b ax ay\nwalk2 16 0 32 16 24 16\nWalk1 0 0 16 16 8 16\n\n");
    ASSERT_EQ(ToolRun("seqtool list " + dir.File("sheet.png") + " " + dir.File("list.txt") + " " + dir.File("hero")), 0);
    EXPECT_EQ(Read(dir.File("hero.png")), Read(dir.File("sheet.png")));
    const std::string seqBytes = Read(dir.File("hero.seq"));
    SeqResource seq(reinterpret_cast<const uint8_t*>(seqBytes.data()), seqBytes.size());
    Frame f;
    ASSERT_TRUE(seq.FrameGet(seq.Find("WALK2"), &f));
    // Edges are relative to the anchor: walk2 spans 16..32 with anchor (24, 16), so left = 16 - 24
    // = -8, top = 0 - 16 = -16, right = 32 - 24 = 8, and srcX keeps 16.
    EXPECT_EQ(f.left, -8);
    EXPECT_EQ(f.top, -16);
    EXPECT_EQ(f.right, 8);
    EXPECT_EQ(f.srcX, 16);
    // Walk1 is listed second but sorts first.
    EXPECT_EQ(seq.Find("walk1"), 0u);  // sorted case-insensitively

    // Each bad call must exit with 1 and print the given text.
    const struct {
        std::string args, message;
    } errors[] = {
        {"seqtool folder " + dir.File("none") + " " + dir.File("x"), "seqtool: cannot read folder"},
        {"seqtool list " + dir.File("list.txt") + " " + dir.File("list.txt") + " " + dir.File("x"), "is not a PNG"},
        {"seqtool bogus", "unknown command"},
        {"fonttool " + dir.File("none.ttf") + " 12 " + dir.File("x"), "fonttool: cannot open font"},
        {"fonttool " + std::string(kFont) + " 2 " + dir.File("x"), "PIXEL_SIZE"},
    };
    for (const auto& e : errors) {
        std::string out;
        EXPECT_EQ(ToolRun(e.args, &out), 1) << e.args;
        EXPECT_NE(out.find(e.message), std::string::npos) << out;
        // The first newline must be the last character, so the message is exactly one line.
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
    }
    // A right edge of 40 lies outside the sheet, and the message names the file and line.
    bftest::WriteFile(dir.File("bad.txt"), "a 0 0 40 1 0 0\n");
    std::string out;
    EXPECT_EQ(ToolRun("seqtool list " + dir.File("sheet.png") + " " + dir.File("bad.txt") + " " + dir.File("x"), &out), 1);
    EXPECT_NE(out.find("bad.txt:1: rectangle outside the image"), std::string::npos) << out;
    for (const char* tool : {"seqtool", "fonttool", "artgen"}) {
        EXPECT_EQ(ToolRun(std::string(tool) + " --help", &out), 0);
        EXPECT_NE(out.find("usage: "), std::string::npos);
    }
}

TEST(FontTool, MeasuredWidthIsTheSumOfFreeTypeAdvances) {
    bftest::TempDir dir;
    // The same check runs with outline and shadow, so those effects must leave the advances
    // unchanged.
    for (const char* extra : {"", " --outline 1 --shadow 2,2"}) {
        SCOPED_TRACE(extra);
        ASSERT_EQ(ToolRun("fonttool " + std::string(kFont) + " 18 " + dir.File("f") + " --first 32 --last 126" + extra), 0);
        Page page;
        ASSERT_TRUE(Decode(Read(dir.File("f.png")), page.img));
        EXPECT_TRUE(page.img.transparent);
        const std::string fnt = Read(dir.File("f.fnt"));
        page.ResourceSet(ResourceKind::kFont, reinterpret_cast<const uint8_t*>(fnt.data()), fnt.size());

        FT_Library lib;
        FT_Face face;
        ASSERT_EQ(FT_Init_FreeType(&lib), 0);
        ASSERT_EQ(FT_New_Face(lib, kFont, 0, &face), 0);
        FT_Set_Pixel_Sizes(face, 0, 18);
        const std::string text = "Hello, World! jumpy Q";
        long sum = 0;
        for (unsigned char c : text) {
            FT_Load_Char(face, c, FT_LOAD_DEFAULT);
            // An advance of 640 (10 pixels) becomes 2560, the unit TextAdvance reports.
            sum += face->glyph->advance.x * 4;  // 26.6 to 1/256 pixel
        }
        // Glyph boxes stay inside the page image.
        for (unsigned c = 33; c < 127; ++c) {
            // Every printable code after the space needs a glyph whose box fits inside the page.
            const Glyph g = page.font.Lookup(uint8_t(c), 0, 0);
            ASSERT_TRUE(g.present) << c;
            EXPECT_LE(g.srcX + uint32_t(g.right - g.left), page.img.width);
            EXPECT_LE(g.srcY + uint32_t(g.bottom - g.top), page.img.height);
        }
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        int32_t px, py;
        // px must equal the FreeType total exactly, and horizontal text gives no vertical advance.
        TextAdvance(page, text, &px, &py);
        EXPECT_EQ(px, sum);
        EXPECT_EQ(py, 0);
        // The space has no glyph box, yet its advance is part of the sum checked above.
        EXPECT_FALSE(page.font.Lookup(' ', 0, 0).present);
    }
}

// --ranges: the font holds the code points of the ranges the face has, keyed
// by code point; text in them draws its glyphs, others the '?' glyph, and
// a bad list is refused.
TEST(FontTool, RangesHoldAnyCodePoints) {
    bftest::TempDir dir;
    ASSERT_EQ(ToolRun("fonttool " + std::string(kFont) + " 16 " + dir.File("w") + " --ranges 65-90,0x3B1-0x3C9,0x410-0x44F,0x4E00"), 0);
    Page page;
    ASSERT_TRUE(Decode(Read(dir.File("w.png")), page.img));
    const std::string fnt = Read(dir.File("w.fnt"));
    page.ResourceSet(ResourceKind::kFont, reinterpret_cast<const uint8_t*>(fnt.data()), fnt.size());
    ASSERT_TRUE(page.font.Wide());
    // 26 capitals, 25 Greek small letters, 64 Cyrillic, '?' and the space;
    // DejaVu Sans has no CJK, so U+4E00 is left out.
    EXPECT_EQ(page.font.WideCount(), 26u + 25u + 64u + 2u);
    for (uint32_t c : {uint32_t('A'), uint32_t('Z'), 0x3B1u, 0x3C9u, 0x410u, 0x44Fu, uint32_t('?')}) {
        const Glyph g = page.font.LookupWide(c, 0, 0);
        ASSERT_TRUE(g.present) << c;
        EXPECT_LE(g.srcX + uint32_t(g.right - g.left), page.img.width);
        EXPECT_LE(g.srcY + uint32_t(g.bottom - g.top), page.img.height);
    }
    // GlyphGet sets `fallback` when it substitutes '?'. 'a' lies outside the ranges, U+4E00 was
    // dropped and U+20AC was never asked for, so each gets the position and advance of '?'.
    bool fallback = false;
    const Glyph want = page.font.LookupWide('?', 0, 0);
    for (uint32_t c : {uint32_t('a'), 0x4E00u, 0x20ACu}) {
        const Glyph g = GlyphGet(page, c, 0, 0, &fallback);
        EXPECT_TRUE(fallback) << c;
        EXPECT_EQ(g.srcX, want.srcX) << c;
        EXPECT_EQ(g.advX, want.advX) << c;
    }
    // U+0416 lies inside 0x410..0x44F, so it needs no fallback.
    GlyphGet(page, 0x416, 0, 0, &fallback);
    EXPECT_FALSE(fallback);
    // A non-number, a reversed range, a code past 0x10FFFF, an empty item and the control codes
    // are all refused; only a non-zero exit is required.
    for (const char* bad : {"x", "90-65", "0x110000", "1-2,,3", "0-31"}) {
        EXPECT_NE(ToolRun("fonttool " + std::string(kFont) + " 16 " + dir.File("b") + " --ranges " + bad), 0) << bad;
    }
}

// artgen tiles: shapes land where the description puts them, in order, over
// a transparent image; a bad line names the file and line and leaves no image.
TEST(ArtgenTiles, ShapesAreDrawnInOrderAndBadLinesAreNamed) {
    bftest::TempDir dir;
    const std::string desc = dir.File("desc.txt");
    ASSERT_TRUE(platform::WriteFileAtomic(desc,
        "# two tiles\n"
        "tile one 16 8\n"
        "rect 0 0 8 8 FF0000\n"
        "circle 12 4 3 00FF0080\n"
        "tile two 4 4\n"
        "fill 102030\n"
        "line 0 0 3 3 3 FFFFFF\n", nullptr));
    ASSERT_EQ(ToolRun("artgen tiles " + desc + " " + dir.File("out")), 0);
    PageImage one, two;
    ASSERT_TRUE(Decode(Read(dir.File("out/one.png")), one));
    ASSERT_TRUE(Decode(Read(dir.File("out/two.png")), two));
    ASSERT_EQ(one.width, 16u);
    ASSERT_EQ(one.height, 8u);
    // Six hex digits give an opaque colour (FF0000 becomes 0xFF0000FF), while eight keep their
    // alpha.
    EXPECT_EQ(ColourAt(one, 3, 3), 0xFF0000FFu);          // the rectangle, opaque
    EXPECT_EQ(ColourAt(one, 12, 4), 0x00FF0080u);         // the circle's middle, half transparent
    // A pixel that no shape covers keeps alpha 0.
    EXPECT_EQ(ColourAt(one, 15, 0) & 0xFF, 0u);           // outside every shape: transparent
    EXPECT_EQ(ColourAt(two, 3, 0), 0x102030FFu);          // the fill
    // The line comes after the fill in the description, so it covers the fill at (1, 1).
    EXPECT_EQ(ColourAt(two, 1, 1), 0xFFFFFFFFu);          // the line over it

    const struct {
        const char* text;
        const char* says;
    } bad[] = {{"rect 0 0 1 1 FF0000\n", ":1: a shape before the first tile"},
               {"tile a 4 4\ncircle 1 1 FF0000\n", ":2: circle needs"},
               {"tile a 4 4\nblob 1\n", ":2: unknown command 'blob'"},
               {"tile a 0 4\n", ":1: tile needs"},
               {"# nothing\n", "holds no tile"}};
    for (const auto& b : bad) {
        ASSERT_TRUE(platform::WriteFileAtomic(desc, b.text, nullptr));
        std::string out;
        EXPECT_EQ(ToolRun("artgen tiles " + desc + " " + dir.File("bad"), &out), 1) << b.text;
        EXPECT_NE(out.find(b.says), std::string::npos) << out;
        // Even a tile declared before the bad line must leave no image behind.
        EXPECT_FALSE(std::filesystem::exists(dir.File("bad/a.png"))) << b.text;
    }
}

}  // namespace
}  // namespace gfx
