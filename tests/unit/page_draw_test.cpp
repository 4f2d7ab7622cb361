// Page drawing through the display device and the software backend: frames
// land on exact pixels, output modes pick their blend setups and colours,
// list ranges, tiles and the text pen follow their rules.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/gfx_device.h"
#include "gfx/page_draw.h"
#include "gfx_test_backend.h"
#include "page_fixtures.h"

namespace gfx {
namespace {

using bftest::BackendLog;
using bftest::TestBackend;
using bftest::TestWindow;

// Background every test starts from; its blue byte differs from the 99 that PagePixel gives every
// pixel, so a page pixel never reads back as this.
constexpr uint32_t kClear = 0xFF101010u;

// Gives each page pixel its own opaque value, e.g. (3, 4) is red 41, green 49, blue 99, or
// 0xFF293163; MakePage stores the bytes of this value, so a read-back pixel can be compared with
// it exactly.
uint32_t PagePixel(uint32_t x, uint32_t y) { return 0xFF000000u | (x * 7 + 20) << 16 | (y * 11 + 5) << 8 | 99; }

// An opaque RGBA page of w x h whose pixels are PagePixel, with `res` as its
// sequence or font resource.
void MakePage(Page& p, uint32_t w, uint32_t h, ResourceKind kind, const std::string& res) {
    // A failed assertion only returns from this helper, so callers go on with an empty page.
    ASSERT_TRUE(p.img.Allocate(PixelKind::kRgba, w, h));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* px = p.img.pixels.get() + y * p.img.stride + x * 4;
            const uint32_t c = PagePixel(x, y);
            // Stored in R, G, B, A byte order from the ARGB word, with alpha 255, so copy mode
            // reproduces PagePixel on screen.
            px[0] = uint8_t(c >> 16), px[1] = uint8_t(c >> 8), px[2] = uint8_t(c), px[3] = 255;
        }
    // Called only after every pixel is written.
    p.ImageReady();
    // Takes a pointer into the caller's string, which is why the fixture keeps its resource bytes
    // in the member res for the whole test.
    p.ResourceSet(kind, reinterpret_cast<const uint8_t*>(res.data()), res.size());
}

// Each test gets a device on the test backend, a 40 x 30 page holding three sequence frames, and
// an open frame cleared to kClear.
class PageDraw : public ::testing::Test {
protected:
    BackendLog log;
    TestWindow window;
    Page page;
    std::string res;
    void SetUp() override {
        DeviceConfig cfg;
        // Nearest sampling, so each screen pixel equals one source pixel and the tests can compare
        // values exactly.
        cfg.linearFilter = false;
        ASSERT_TRUE(Device().Create(std::make_unique<TestBackend>(&log), &window, cfg));
        // Records are name, left, top, right, bottom, srcX, srcY: "f" is 20 x 20 at offset (-5,
        // -6) reading from (3, 4), "t" is 30 x 10, "one" is 1 x 1.
        res = bftest::SeqBytes({{"f", -5, -6, 15, 14, 3, 4}, {"t", 0, 0, 30, 10, 0, 0}, {"one", 0, 0, 1, 1, 2, 2}});
        MakePage(page, 40, 30, ResourceKind::kSeq, res);
        Device().FrameBegin();
        Device().Backend()->Clear(kClear);
    }
    void TearDown() override {
        // The page is freed while the device still exists, before Release.
        page.Free();
        Device().Release();
    }
    // Ends the frame opened in SetUp and reads back the 800 x 600 result.
    std::vector<uint32_t> Finish() {
        Device().FrameEnd();
        std::vector<uint32_t> px;
        Device().Backend()->FrameRead(px);
        return px;
    }
    // A missing name records a failure but still returns a zeroed frame, so the test goes on.
    Frame F(const char* name) {
        Frame f{};
        EXPECT_TRUE(page.FrameGet(page.seq.Find(name), &f));
        return f;
    }
};

TEST_F(PageDraw, FrameLandsOnExactPixels) {
    // Offsets -5 and -6 put the 20 x 20 frame at x 95..114 and y 194..213.
    FrameDraw(page, F("f"), 100, 200, kOModeCopy, kDefaultColor);
    const auto px = Finish();
    ASSERT_EQ(px.size(), 800u * 600u);
    for (int y = 190; y < 220; ++y)
        for (int x = 90; x < 120; ++x) {
            const bool inside = x >= 95 && x < 115 && y >= 194 && y < 214;
            // Screen (95, 194) shows source (3, 4), the frame's srcX and srcY.
            const uint32_t want = inside ? PagePixel(3 + x - 95, 4 + y - 194) : kClear;
            ASSERT_EQ(px[y * 800 + x], want) << x << "," << y;
        }
}

TEST_F(PageDraw, MoveThenRotateActsInScreenSpace) {
    auto apply = [](float a, float b, float c, float d, float e, float f) {
        Device().TransApply({a, b, c, d, e, f, false}, false, false);
    };
    // The float cosine of pi / 2 is near zero but not exactly zero.
    const float s = std::sin(float(M_PI) / 2), k = std::cos(float(M_PI) / 2);
    // Each later matrix acts on the result of the earlier ones.
    apply(1, 0, 0, 1, 10, 0);  // TransMove(10, 0)
    apply(k, s, -s, k, 0, 0);  // TransRot(pi / 2): acts after the move
    apply(1, 0, 0, 1, 100, 100);
    ImageRectDraw(page, 0, 0, 3, 2, 0, 0, kOModeCopy, kDefaultColor);
    const auto px = Finish();
    // Source pixel (x, y) ends at (100 - y - 1, 110 + x): (0, 0) went to (0, 10) before the last move.
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(px[(110 + x) * 800 + (99 - y)], PagePixel(x, y)) << x << "," << y;
    // The turned 3 x 2 block fills only columns 98 and 99, so column 100 must stay clear.
    EXPECT_EQ(px[110 * 800 + 100], kClear);
}

TEST_F(PageDraw, OutputModesChooseSetupAndQuadColour) {
    // Per mode, the colour argument and the expected blend setup and first-vertex colour, e.g.
    // mode 9 moves the low byte of 0x1234567F into alpha as 0x7F000000, and mode 14 repeats 7 into
    // all four bytes as 0x07070707.
    const struct {
        uint32_t mode, color;
        int setup;  // -1: nothing queued
        uint32_t quadColor;
    } cases[] = {
        {0, 0x12345678, 5, 0x12345678}, {1, 0xFFFFFFFF, 1, 0xFFFFFFFF}, {2, 1, 2, 1},
        {3, 1, 2, 1},                   {4, 1, 0, 1},                   {5, 1, 0, 1},
        {6, 0x80FF0000, 3, 0x80FF0000}, {7, 2, 3, 2},                   {8, 3, 4, 3},
        {9, 0x1234567F, 9, 0x7F000000}, {10, 0x00FF00, 8, 0x00FF00},    {11, 0xFFFFFFFF, 1, 0xFFFFFFFF},
        {11, 0x80808080, 10, 0x80808080}, {11, 0, -1, 0},               {12, 300, 10, 0xFFFFFFFF},
        {12, 0x40, 10, 0x40404040},     {12, 0xFFFFFFFF, 1, 0xFFFFFFFF}, {13, 0xFFFFFFFF, 0, 0xFFFFFFFF},
        {13, 5, 11, 5},                 {14, 7, 11, 0x07070707},        {14, 0, -1, 0},
        {15, 1, -1, 0},                 {200, 1, -1, 0},
    };
    for (const auto& c : cases) {
        const size_t before = Device().BatchSize();
        // The 1 x 1 frame "one" queues at most one quad, so the batch grows by zero or one.
        FrameDraw(page, F("one"), 10, 10, c.mode, c.color);
        if (c.setup < 0) {
            EXPECT_EQ(Device().BatchSize(), before) << "mode " << c.mode;
            continue;
        }
        ASSERT_EQ(Device().BatchSize(), before + 1) << "mode " << c.mode;
        const Quad& q = Device().Batch().back();
        EXPECT_EQ(q.setup, c.setup) << "mode " << c.mode << " colour " << c.color;
        EXPECT_EQ(q.v[0].color, c.quadColor) << "mode " << c.mode << " colour " << c.color;
    }
    Finish();
}

TEST_F(PageDraw, DefaultModeFollowsTheTransparentFlag) {
    EXPECT_EQ(page.DefaultMode(), kOModeCopy);
    page.img.transparent = true;
    EXPECT_EQ(page.DefaultMode(), kOModeAlpha);
    // Reset so the flag change does not outlast this check.
    page.img.transparent = false;
    Finish();
}

TEST_F(PageDraw, AnimListRangesAndSkip) {
    // Entries are frame indices into the page's three frames.
    const int32_t anim[] = {0, 1, 2, 2, 1};
    const struct {
        int32_t skip, from, to;
        size_t quads;
    } cases[] = {
        {-1, 0, 0x7FFFFFFE, 5}, {-1, 2, 2, 1}, {2, 2, 2, 0}, {1, -5, 3, 3}, {-1, 4, 100, 1}, {-1, 3, 1, 0},
    };
    for (const auto& c : cases) {
        const size_t before = Device().BatchSize();
        int64_t bad = 0;
        EXPECT_TRUE(AnimListDraw(page, anim, 5, 50, 50, kOModeCopy, kDefaultColor, c.skip, c.from, c.to, &bad));
        EXPECT_EQ(Device().BatchSize() - before, c.quads) << c.skip << " " << c.from << " " << c.to;
    }
    // 9 is not one of the three frames, so drawing stops there, the call returns false and the bad
    // value comes back in bad.
    const int32_t broken[] = {0, 9, 1};
    int64_t bad = 0;
    const size_t before = Device().BatchSize();
    EXPECT_FALSE(AnimListDraw(page, broken, 3, 0, 0, kOModeCopy, kDefaultColor, -1, 0, 10, &bad));
    EXPECT_EQ(bad, 9);
    EXPECT_EQ(Device().BatchSize() - before, 1u);  // the item before the bad one was drawn
    Finish();
}

TEST_F(PageDraw, TileRowsAreCutAtTheEnd) {
    // A 100-pixel row of the 30-wide frame: copies at 0, 30, 60 and 90, the last cut to 10.
    TileOutX(page, F("t"), 0, 300, 100, 0, kOModeCopy, kDefaultColor);
    const auto& b = Device().Batch();
    ASSERT_EQ(b.size(), 4u);
    const float widths[] = {30, 30, 30, 10};
    // Quad vertices sit half a pixel left of the pixel edge.
    float x = -0.5f;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(b[i].v[0].x, x);
        EXPECT_FLOAT_EQ(b[i].v[1].x - b[i].v[0].x, widths[i]);
        EXPECT_FLOAT_EQ(b[i].v[0].u, 0.0f);  // every copy starts at the frame's source
        x += widths[i];
    }
    TileOutX(page, F("t"), 0, 400, 100, 5, kOModeCopy, kDefaultColor);  // gaps of 5: 0, 35, 70
    EXPECT_EQ(b.size(), 7u);
    // Width 70 gives columns 30, 30, 10 and height 25 gives rows 10, 10, 5, so 9 quads.
    TileOutXY(page, F("t"), 0, 0, 70, 25, 0, 0, kOModeCopy, kDefaultColor);  // 3 columns x 3 rows
    EXPECT_EQ(b.size(), 16u);
    // Width 1 plus gap -1 is a step of zero; the walk still ends after one copy.
    TileOutX(page, F("one"), 0, 0, 10, -1, kOModeCopy, kDefaultColor);  // a gap that cancels the width
    EXPECT_EQ(b.size(), 17u);
    const auto px = Finish();
    // The cut copy spans x 90..99, so screen x 95 reads source x 5.
    EXPECT_EQ(px[305 * 800 + 95], PagePixel(5, 5));  // in the cut last copy
    EXPECT_EQ(px[305 * 800 + 100], kClear);
}

// Huge, reversed and non-numeric extents: the walk covers only the copies
// the clip rectangle can show, lined up as the full walk would have them.
TEST_F(PageDraw, TileWalksCoverOnlyTheVisibleCopies) {
    // setup runs after the clip and transform are reset, then draw runs; the count of quads it
    // queues must fall between least and most.
    struct Case {
        const char* what;
        void (*setup)();
        void (*draw)(Page&, const Frame&);
        size_t most;  // quads at most
        size_t least;
    } cases[] = {
        {"huge row", [] {}, [](Page& p, const Frame& f) { TileOutX(p, f, -30e6f, 300, 3e38f, 0, 0, ~0u); }, 30, 27},
        {"huge column", [] {}, [](Page& p, const Frame& f) { TileOutY(p, f, 300, -10e6f, 1e30f, 0, 0, ~0u); }, 64,
         60},
        {"huge field", [] {},
         [](Page& p, const Frame& f) { TileOutXY(p, f, -3e8f, -1e8f, 3e8f, 1e8f, 0, 0, 0, ~0u); },
         30 * 64, 27 * 60},
        {"clipped row", [] { Device().ClipPush(100, 0, 160, 600); },
         [](Page& p, const Frame& f) { TileOutX(p, f, -30e6f, 300, 3e38f, 0, 0, ~0u); }, 4, 2},
        {"reversed clip", [] { Device().ClipPush(500, 500, 100, 100); },
         [](Page& p, const Frame& f) { TileOutXY(p, f, 0, 0, 800, 600, 0, 0, 0, ~0u); }, 0, 0},
        {"row far off screen", [] {}, [](Page& p, const Frame& f) { TileOutX(p, f, 0, 1e9f, 3e38f, 0, 0, ~0u); }, 0,
         0},
        {"scaled to nothing", [] { Matrix m; m.a = m.d = 0; Device().TransApply(m, true, true); },
         [](Page& p, const Frame& f) { TileOutXY(p, f, 0, 0, 800, 600, 0, 0, 0, ~0u); }, 0, 0},
        {"transform not a number",
         [] { Matrix m; m.a = std::nanf(""); Device().TransApply(m, true, true); },
         [](Page& p, const Frame& f) { TileOutX(p, f, 0, 0, 800, 0, 0, ~0u); }, 0, 0},
        {"step below 1/256", [] {},
         [](Page& p, const Frame& f) { TileOutX(p, f, 0, 0, 800, -29.99999f, 0, ~0u); }, 1, 1},
        // Shrunk so far that every copy is smaller than a pixel: the box
        // holds millions of copies and the call draws none (at 1e-3 and
        // turned, +-1e5 was 300 M quads, 26 s and 4.4 GB).
        {"shrunk to below a pixel",
         [] {
             // Scale 1e-3 turned by 0.7 radians: each 30 x 10 copy becomes about 0.03 x 0.01
             // pixels.
             const float k = 1e-3f, co = std::cos(0.7f), si = std::sin(0.7f);
             Matrix m;
             // e and f put the origin at the centre of the 800 x 600 screen.
             m.a = co * k, m.b = si * k, m.c = -si * k, m.d = co * k, m.e = 400, m.f = 300;
             Device().TransApply(m, true, true);
         },
         [](Page& p, const Frame& f) { TileOutXY(p, f, -1e5f, -1e5f, 1e5f, 1e5f, 0, 0, 0, ~0u); }, 0, 0},
        {"row shrunk to below a pixel", [] { Matrix m; m.a = m.d = 1e-5f; Device().TransApply(m, true, true); },
         [](Page& p, const Frame& f) { TileOutX(p, f, -1e9f, 300, 1e9f, 0, 0, ~0u); }, 0, 0},
        {"column shrunk to below a pixel", [] { Matrix m; m.a = m.d = 1e-5f; Device().TransApply(m, true, true); },
         [](Page& p, const Frame& f) { TileOutY(p, f, 0, -1e9f, 1e9f, 0, 0, ~0u); }, 0, 0},
        // An eighth: copies of 3.75 x 1.25 pixels, all 100 000 of them drawn.
        {"shrunk but still pixels", [] { Matrix m; m.a = m.d = 0.125f; Device().TransApply(m, true, true); },
         [](Page& p, const Frame& f) { TileOutXY(p, f, 0, 0, 1e9f, 1e9f, 0, 0, 0, ~0u); }, 215 * 483, 214 * 481},
        {"edges not numbers", [] {},
         [](Page& p, const Frame& f) {
             // A non-numeric start, a non-numeric height and an infinite field together may queue
             // 2 quads at most.
             TileOutX(p, f, std::nanf(""), 0, 800, 0, 0, ~0u);
             TileOutY(p, f, 0, 0, std::nanf(""), 0, 0, ~0u);
             TileOutXY(p, f, -INFINITY, -INFINITY, INFINITY, INFINITY, 0, 0, 0, ~0u);
         }, 2, 0},
    };
    for (const Case& c : cases) {
        // Done before every case so a clip or transform pushed by the previous case does not carry
        // over.
        Device().ClipFlushAll();
        Device().TransFlushAll();
        c.setup();
        const size_t before = Device().BatchSize();
        c.draw(page, F("t"));
        const size_t n = Device().BatchSize() - before;
        EXPECT_LE(n, c.most) << c.what;
        EXPECT_GE(n, c.least) << c.what;
        for (size_t i = before; i < Device().BatchSize(); ++i) {
            // Even extreme extents must not queue a quad with non-finite coordinates.
            EXPECT_TRUE(QuadFinite(Device().Batch()[i])) << c.what;
        }
    }
    Device().ClipFlushAll();
    Device().TransFlushAll();
    // The first visible copy of the huge row sits on the grid of 30 from -30e6.
    const size_t before = Device().BatchSize();
    // The same huge row with no clip or transform, to check where its first copy lands.
    TileOutX(page, F("t"), -30e6f, 300, 3e38f, 0, 0, ~0u);
    ASSERT_GT(Device().BatchSize(), before);
    // Adding 0.5 undoes the half-pixel vertex offset.
    const float x = Device().Batch()[before].v[0].x + 0.5f;
    EXPECT_LE(x, 0.0f);
    // -30e6 is a multiple of 30, so every copy in the full walk starts on a multiple of 30; a
    // first copy at or left of 0 on that grid shows the walk was shortened without shifting it.
    EXPECT_EQ(std::fmod(x, 30.0f), 0.0f);
    Finish();
}

TEST_F(PageDraw, DrawingSkipsPagesWithoutPixelsOrTiles) {
    Page empty;
    ImageRectDraw(empty, 0, 0, 10, 10, 0, 0, kOModeCopy, kDefaultColor);
    Page noTiles;
    MakePage(noTiles, 4, 4, ResourceKind::kNone, "");
    // The page keeps its pixels but loses its tiles.
    TileTableFree(noTiles.tiles);
    ImageRectDraw(noTiles, 0, 0, 4, 4, 0, 0, kOModeCopy, kDefaultColor);
    page.Free();
    ImageRectDraw(page, 0, 0, 4, 4, 0, 0, kOModeCopy, kDefaultColor);
    // None of the three pages may queue a quad.
    EXPECT_EQ(Device().BatchSize(), 0u);
    Finish();
}

class TextDraw : public PageDraw {
protected:
    void SetUp() override {
        PageDraw::SetUp();
        // The sequence page is freed before MakePage fills the same object again with the font
        // page.
        page.Free();
        // 'A': 4 x 6 at (0, 0), advance 10.5; 'B': offset -1/256, advance 7;
        // 'C' has width 0; default advance 5.
        res = bftest::FontBytes('A', 'D', 5 * 256, 0, {
            {'A', 4, 6, 0, 0, 10 * 256 + 128, 0, 0, 0},
            {'B', 3, 5, -1, 256, 7 * 256, 0, 10, 0},
            {'D', 2, 2, 512, -512, 3 * 256, 64, 20, 0},
        });
        MakePage(page, 40, 30, ResourceKind::kFont, res);
    }
    // The 0.5 undoes the half-pixel vertex offset, giving the pixel edge.
    float QuadLeft(size_t i) { return Device().Batch()[i].v[0].x + 0.5f; }
    float QuadTop(size_t i) { return Device().Batch()[i].v[0].y + 0.5f; }
};

TEST_F(TextDraw, PenKeepsFractionsWhileOffsetsRoundDown) {
    // Advances and offsets are in 1/256 pixel: 'A' sits at 100 with top 50 - 6 = 44, the pen moves
    // to 110.5 and then 121.
    gfx::TextDraw(page, "AAB", 100, 50, kOModeCopy, kDefaultColor);
    ASSERT_EQ(Device().BatchSize(), 3u);
    EXPECT_FLOAT_EQ(QuadLeft(0), 100);
    EXPECT_FLOAT_EQ(QuadTop(0), 44);
    EXPECT_FLOAT_EQ(QuadLeft(1), 110.5f);
    EXPECT_FLOAT_EQ(QuadLeft(2), 121 - 1);  // offset -1/256 rounds down a whole pixel
    EXPECT_FLOAT_EQ(QuadTop(2), 50 + 1 - 5);
    // Only the 'A' before the zero byte is drawn.
    gfx::TextDraw(page, std::string_view("A\0B", 3), 0, 0, kOModeCopy, kDefaultColor);
    EXPECT_EQ(Device().BatchSize(), 4u);  // stops at the zero byte
    // 'C' has no record and 'x' is past the last code 'D', so neither queues a quad.
    gfx::TextDraw(page, "CxC", 0, 0, kOModeCopy, kDefaultColor);
    EXPECT_EQ(Device().BatchSize(), 4u);  // no glyphs: only the default advance
    Finish();
}

TEST_F(TextDraw, MeasuresAndBoxes) {
    int32_t px, py;
    // 'A' 2688 plus 'B' 1792 gives 4480.
    TextAdvance(page, "AB", &px, &py);
    EXPECT_EQ(px, 10 * 256 + 128 + 7 * 256);
    TextAdvance(page, std::string_view("A\0B", 3), &px, &py);
    EXPECT_EQ(px, 10 * 256 + 128);
    TextPos(page, std::string_view("A\0B", 3), 3, &px, &py);
    // Counts 3 characters: 'A', the zero byte at the default 5 * 256, then 'B'.
    EXPECT_EQ(px, 10 * 256 + 128 + 5 * 256 + 7 * 256);  // zero bytes count here
    TextPos(page, "ABAB", 2, &px, &py);
    EXPECT_EQ(px, 10 * 256 + 128 + 7 * 256);
    // A count past the end stops at the string's length.
    TextPos(page, "AB", UINT32_MAX, &px, &py);
    EXPECT_EQ(px, 10 * 256 + 128 + 7 * 256);
    int32_t box[4];
    // False when no character yields a glyph, whether the string is empty or only glyphless.
    EXPECT_FALSE(TextBox(page, "", box));
    EXPECT_FALSE(TextBox(page, "CC", box));
    ASSERT_TRUE(TextBox(page, "AB", box));
    // 'B' sits at pen 10.5 with offset -1/256: floor((2688 - 1) / 256) = 10.
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], -6);
    // 'B' starts at 10 and is 3 wide, so the right edge is 13; its bottom offset of 256 makes the
    // bottom 1.
    EXPECT_EQ(box[2], 13);
    EXPECT_EQ(box[3], 1);
    ASSERT_TRUE(TextBox(page, "D", box));
    // 'D' offsets of 512 and -512 move it 2 right and put its bottom 2 above the baseline.
    EXPECT_EQ(box[0], 2);
    EXPECT_EQ(box[3], -2);
    Finish();
}

TEST_F(TextDraw, GlyphPixelsComeFromTheirSource) {
    // 'B' lands at x 199 from the -1/256 offset and at top 100 + 1 - 5 = 96, reading from source
    // (10, 0).
    gfx::TextDraw(page, "B", 200, 100, kOModeCopy, kDefaultColor);
    const auto px = Finish();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(px[(96 + y) * 800 + 199 + x], PagePixel(10 + x, y));
}

}  // namespace
}  // namespace gfx
