// The SWF player below the page: reading what the writer wrote, the display
// list per frame, drawn pixels of every fill kind, sprites with their own
// timelines and colour transforms, golden frames, and damaged movies that
// must fail cleanly.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/common/image_encode.h"
#include "gfx/png_write.h"
#include "gfx/swf/swf_read_parts.h"
#include "gfx/swf/swf_render.h"
#include "tools/common/swf_write.h"
#include "swf_fixtures.h"

namespace gfx::swf {
namespace {

bool Read(const std::string& bytes, Movie& m, std::string* why = nullptr) {
    ReadError err;
    const bool ok = MovieRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), m, &err);
    if (why) *why = err.what;
    return ok;
}

// A frame drawn at the movie's own size (100 x 100), as 0xAARRGGBB words.
struct Drawn {
    std::vector<uint32_t> px;
    uint32_t w = 0;
    uint32_t At(uint32_t x, uint32_t y) const { return px[size_t(y) * w + x]; }
};

Drawn Draw(Renderer& r, uint32_t frame, uint32_t w = 100, uint32_t h = 100) {
    Drawn d;
    d.w = w;
    d.px.assign(size_t(w) * h, 0);
    r.Render(frame, reinterpret_cast<uint8_t*>(d.px.data()), w, h);
    return d;
}

uint64_t Hash(const std::vector<uint32_t>& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t v : px) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (i * 8)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Channels within `tol` of the expected 0xAARRGGBB.
::testing::AssertionResult Near(uint32_t got, uint32_t want, int tol) {
    for (int s = 0; s < 32; s += 8) {
        const int g = int(got >> s & 0xFF), w = int(want >> s & 0xFF);
        if (std::abs(g - w) > tol)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << " want 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

TEST(SwfRead, WrittenMovieComesBack) {
    for (bool compress : {false, true}) {
        Movie m;
        ASSERT_TRUE(Read(bftest::SwfSprites(), m)) << compress;
        EXPECT_EQ(m.WidthPx(), 100u);
        EXPECT_EQ(m.HeightPx(), 100u);
        EXPECT_FLOAT_EQ(m.frameRate, 12.0f);
        EXPECT_EQ(m.timeline.frameCount, 4u);
        EXPECT_EQ(m.timeline.labels.at("start"), 0u);
        EXPECT_EQ(m.timeline.labels.at("end"), 3u);
        ASSERT_NE(m.Find(5), nullptr);
        EXPECT_EQ(m.Find(5)->kind, Character::kSprite);
        EXPECT_EQ(m.Find(5)->sprite->timeline.frameCount, 2u);
        Movie z;
        ASSERT_TRUE(Read(bftest::SwfSteps(10, true), z));
        EXPECT_EQ(z.timeline.frameCount, 10u);
    }
}

TEST(SwfRead, UnknownTagsAreSkippedByTheirLength) {
    MovieWriter w(50, 50, 10);
    w.Tag(777, std::string(70, 'x'));  // long form header
    w.Tag(12, std::string("\x07\x00\x00", 3));  // an action block: not run
    ShapeBuilder s;
    s.StyleSet(0, s.Solid({1, 2, 3, 255}), 0);
    s.Rect(0, 0, 10, 10);
    w.ShapeDefine(1, s);
    w.Place(1, 1);
    w.ShowFrame();
    Movie m;
    ASSERT_TRUE(Read(w.Finish(false), m));
    EXPECT_EQ(m.Find(1)->kind, Character::kShape);
    EXPECT_EQ(m.timeline.commands.size(), 1u);
}

std::string U16s(std::initializer_list<uint32_t> v) {
    std::string o;
    for (uint32_t x : v) o += char(x & 0xFF), o += char(x >> 8 & 0xFF);
    return o;
}

std::string Zlib(const std::string& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9);
    out.resize(n);
    return out;
}

// The bitmap kinds the writer does not make: colour-mapped and 15-bit
// lossless pixels, DefineBits with JPEGTables, the old marker pair, a JPEG
// with an alpha plane, PNG data in a JPEG tag; and PlaceObject / RemoveObject of the first version.
TEST(SwfRead, OlderTagsAndBitmapKinds) {
    std::vector<uint8_t> rgb(4 * 4 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 20, rgb[i + 1] = 200, rgb[i + 2] = 90;
    std::string jpeg, err;
    ASSERT_TRUE(JpegEncode(rgb.data(), 4, 4, 3, 95, &jpeg, &err));
    MovieWriter w(20, 20, 1);
    // 3 x 2 colour-mapped, RGB palette: rows padded to 4 bytes.
    w.Tag(kTagDefineBitsLossless, U16s({1}) + std::string("\x03", 1) + U16s({3, 2}) + std::string("\x01", 1) +
                                      Zlib(std::string("\xFF\x00\x00\x00\x00\xFF", 6) +
                                           std::string("\x00\x01\x00\x00\x01\x00\x07\x00", 8)));
    // 1 x 1 colour-mapped with an RGBA palette (premultiplied: half red).
    w.Tag(kTagDefineBitsLossless2, U16s({2}) + std::string("\x03", 1) + U16s({1, 1}) + std::string("\x00", 1) +
                                       Zlib(std::string("\x80\x00\x00\x80\x00\x00\x00\x00", 8)));
    // 2 x 1 at 15 bits: pure green, pure blue.
    w.Tag(kTagDefineBitsLossless, U16s({3}) + std::string("\x04", 1) + U16s({2, 1}) +
                                      Zlib(std::string("\x03\xE0\x00\x1F", 4)));
    w.Tag(kTagJpegTables, std::string("\xFF\xD8\xFF\xD9", 4));
    w.Tag(kTagDefineBits, U16s({4}) + jpeg);
    w.Tag(kTagDefineBitsJpeg2, U16s({5}) + std::string("\xFF\xD9\xFF\xD8", 4) + jpeg);
    std::string alpha(16, '\x40');
    w.Tag(kTagDefineBitsJpeg3, U16s({6}) + U16s({uint32_t(jpeg.size()), uint32_t(jpeg.size() >> 16)}) + jpeg + Zlib(alpha));
    // PNG data in a JPEG tag: 2 x 1, opaque red and half-transparent blue.
    PngSpec png;
    png.width = 2;
    png.height = 1;
    png.samples = {255, 0, 0, 255, 0, 0, 255, 128};
    std::string pngBytes;
    ASSERT_TRUE(PngEncode(png, &pngBytes, &err));
    w.Tag(kTagDefineBitsJpeg2, U16s({8}) + pngBytes);
    ShapeBuilder s;
    s.StyleSet(0, s.Solid({255, 255, 255, 255}), 0);
    s.Rect(0, 0, 5, 5);
    w.ShapeDefine(7, s);
    w.Tag(kTagPlaceObject, U16s({7, 3}) + std::string("\x00", 1));  // identity matrix, no colour transform
    w.ShowFrame();
    w.Tag(kTagRemoveObject, U16s({7, 3}));
    w.ShowFrame();
    Movie m;
    std::string why;
    ASSERT_TRUE(Read(w.Finish(false), m, &why)) << why;
    auto px = [&](uint16_t id) { return m.Find(id)->bitmap->pixels; };
    EXPECT_EQ(px(1), (std::vector<uint32_t>{0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u, 0}));
    EXPECT_EQ(px(2), std::vector<uint32_t>{0x80800000u});
    EXPECT_EQ(px(3), (std::vector<uint32_t>{0xFF00FF00u, 0xFF0000FFu}));
    for (uint16_t id : {4, 5, 6}) {
        ASSERT_EQ(px(id).size(), 16u) << id;
        const uint32_t a = id == 6 ? 0x40 : 0xFF;
        const uint32_t want = a << 24 | (20 * a / 255) << 16 | (200 * a / 255) << 8 | (90 * a / 255);
        EXPECT_TRUE(Near(px(id)[5], want, 4)) << id;
    }
    EXPECT_EQ(px(8), (std::vector<uint32_t>{0xFFFF0000u, 0x80000080u}));
    TimelinePlayer p(m.timeline);
    EXPECT_EQ(p.Seek(0).size(), 1u);
    EXPECT_EQ(p.Seek(0).at(3).charId, 7);
    EXPECT_TRUE(p.Seek(1).empty());
}

// Placing, moving, replacing and removing by depth, frame by frame.
TEST(SwfDisplay, ListFollowsTheCommands) {
    Movie m;
    ASSERT_TRUE(Read(bftest::SwfSprites(), m));
    TimelinePlayer p(m.timeline);
    struct Case {
        uint32_t frame;
        size_t objects;
        double x;  // depth 1's translation, twips
        float greenMul;
    } cases[] = {{0, 2, 200, 1}, {1, 2, 600, 0}, {3, 1, 1400, 0}, {2, 1, 1000, 0}, {0, 2, 200, 1}, {99, 1, 1400, 0}};
    for (const Case& c : cases) {
        const DisplayList& l = p.Seek(c.frame);
        ASSERT_EQ(l.size(), c.objects) << c.frame;
        EXPECT_EQ(l.at(1).charId, 5);
        EXPECT_EQ(l.at(1).matrix.tx, c.x) << c.frame;
        EXPECT_EQ(l.at(1).cx.mul[1], c.greenMul) << c.frame;
        EXPECT_EQ(l.at(1).placedAt, 0u);
    }
}

// What each fill kind leaves in the bitmap, for every shape version.
TEST(SwfRender, EveryFillKind) {
    for (int version = 1; version <= 4; ++version) {
        Movie m;
        ASSERT_TRUE(Read(bftest::SwfFills(version), m)) << version;
        Renderer r(m);
        const Drawn d = Draw(r, 0);
        SCOPED_TRACE(version);
        EXPECT_EQ(d.At(1, 1), 0x00FFFFFFu);  // transparent background, not the movie's colour
        EXPECT_EQ(d.At(20, 20), 0xFFFF0000u);
        EXPECT_TRUE(Near(d.At(1, 45), 0xFFFF0000u, 8));
        EXPECT_TRUE(Near(d.At(50, 45), 0xFF800080u, 8));
        EXPECT_TRUE(Near(d.At(98, 45), 0xFF0000FFu, 8));
        EXPECT_TRUE(Near(d.At(70, 20), 0xFFFFFFFFu, 16));  // radial centre
        EXPECT_TRUE(Near(d.At(70, 33), 0xFF00A000u, 40));
        // The checker, 8 pixels a cell, not smoothed.
        EXPECT_EQ(d.At(13, 63), 0xFFFF0000u);
        EXPECT_EQ(d.At(21, 63), 0xFF00FF00u);
        EXPECT_EQ(d.At(13, 71), 0xFF0000FFu);
        // Version 1 and 2 shapes hold no alpha, but bitmaps do.
        EXPECT_TRUE(Near(d.At(21, 71), 0x80FFFFFFu, 1));
        EXPECT_TRUE(Near(d.At(54, 64), 0xFFF08010u, 6));  // JPEG
        EXPECT_GE(d.At(90, 80) >> 24, 0xC0u);           // the ring
        EXPECT_EQ(d.At(80, 80), 0x00FFFFFFu);            // its inside
    }
}

// Sprite frames, moves, colour transforms and a removed object.
TEST(SwfRender, SpritesMoveTintAndGo) {
    Movie m;
    ASSERT_TRUE(Read(bftest::SwfSprites(), m));
    Renderer r(m);
    struct Case {
        uint32_t frame;
        uint32_t x, y, want;
    } cases[] = {
        {0, 11, 11, 0xFFFFFFFFu},   // sprite frame 0: the square's corner
        {0, 75, 75, 0xFF0000FFu},   // blue square
        {1, 31, 11, 0x00FFFFFFu},   // sprite frame 1: a disc leaves the corner empty
        {1, 40, 20, 0xFFFF0000u},   // tinted red
        {1, 20, 20, 0x00FFFFFFu},   // moved away
        {2, 60, 20, 0x80FF0000u},   // half transparent
        {2, 75, 75, 0x00FFFFFFu},   // removed
        {3, 80, 20, 0x80FF0000u},
        {0, 20, 20, 0xFFFFFFFFu},   // backwards to the start
    };
    for (const Case& c : cases) {
        const Drawn d = Draw(r, c.frame);
        EXPECT_TRUE(Near(d.At(c.x, c.y), c.want, 1)) << "frame " << c.frame << " at " << c.x << "," << c.y;
    }
}

// A mask layer shows the depths up to its clip depth only inside its
// outline (whatever its colours); hidden objects are not drawn.
TEST(SwfRender, MasksAndHiddenObjects) {
    MovieWriter w(100, 100, 1);
    ShapeBuilder disc, red, blue;
    disc.StyleSet(0, disc.Solid({0, 0, 0, 10}), 0);  // nearly clear: only the outline counts
    disc.Circle(50, 50, 20);
    w.ShapeDefine(1, disc);
    red.StyleSet(0, red.Solid({255, 0, 0, 255}), 0);
    red.Rect(0, 0, 100, 100);
    w.ShapeDefine(2, red);
    blue.StyleSet(0, blue.Solid({0, 0, 255, 255}), 0);
    blue.Rect(0, 0, 10, 10);
    w.ShapeDefine(3, blue);
    Placement mask;
    mask.clipDepth = 2;
    w.Place(1, 1, mask);
    w.Place(2, 2);
    w.Place(3, 3);
    Placement hidden;
    hidden.hasMatrix = true;
    hidden.matrix = PlaceMatrix(80, 80);
    hidden.hasVisible = true;
    hidden.visible = false;
    w.Place(4, 3, hidden);
    w.ShowFrame();
    Movie m;
    ASSERT_TRUE(Read(w.Finish(false), m));
    Renderer r(m);
    const Drawn d = Draw(r, 0);
    EXPECT_EQ(d.At(50, 50), 0xFFFF0000u);
    EXPECT_EQ(d.At(50, 20), 0x00FFFFFFu);
    EXPECT_EQ(d.At(5, 5), 0xFF0000FFu);
    EXPECT_EQ(d.At(85, 85), 0x00FFFFFFu);
}

// "showAll": the whole frame, centred, aspect kept.
TEST(SwfRender, ShowAllScaling) {
    Movie m;
    ASSERT_TRUE(Read(bftest::SwfFills(), m));
    Renderer r(m);
    const Drawn d = Draw(r, 0, 300, 200);  // scale 2, 50 pixels each side
    EXPECT_EQ(d.At(49, 40), 0x00FFFFFFu);
    EXPECT_EQ(d.At(50 + 40, 40), 0xFFFF0000u);
    EXPECT_EQ(d.At(50 + 58, 58), 0xFFFF0000u);
    EXPECT_EQ(d.At(50 + 62, 62), 0x00FFFFFFu);
}

// Golden frames: the hashes pin the exact pixels; BF_GOLDEN_DUMP=dir writes
// them as PNG files to look at.
TEST(SwfRender, GoldenFrames) {
    struct Scene {
        const char* name;
        std::string movie;
        uint32_t frame;
    } scenes[] = {
        {"fills", bftest::SwfFills(), 0},
        {"fills4", bftest::SwfFills(4, true), 0},
        {"sprites0", bftest::SwfSprites(), 0},
        {"sprites1", bftest::SwfSprites(), 1},
        {"sprites2", bftest::SwfSprites(), 2},
        {"sprites3", bftest::SwfSprites(), 3},
    };
    const uint64_t want[] = {
#include "swf_golden.inc"
    };
    static_assert(std::size(want) == std::size(scenes));
    for (size_t i = 0; i < std::size(scenes); ++i) {
        Movie m;
        ASSERT_TRUE(Read(scenes[i].movie, m));
        Renderer r(m);
        const Drawn d = Draw(r, scenes[i].frame);
        if (const char* dir = std::getenv("BF_GOLDEN_DUMP")) {
            std::vector<uint32_t> shown(d.px);
            for (uint32_t& p : shown) {  // over grey, so transparency shows
                const uint32_t a = p >> 24;
                auto mix = [a](uint32_t c) { return (c * a + 128 * (255 - a)) / 255; };
                p = 0xFF000000u | mix(p >> 16 & 0xFF) << 16 | mix(p >> 8 & 0xFF) << 8 | mix(p & 0xFF);
            }
            PngWrite(std::string(dir) + "/swf_" + scenes[i].name + ".png", shown.data(), 100, 100);
        }
        EXPECT_EQ(Hash(d.px), want[i]) << scenes[i].name << " got 0x" << std::hex << Hash(d.px);
    }
}

// Damaged movies fail to read and never read outside their bytes (the
// sanitizer build checks the latter).
TEST(SwfRead, DamagedMoviesFail) {
    const std::string good = bftest::SwfFills();
    const std::string zipped = bftest::SwfFills(3, true);
    auto with = [](std::string s, size_t at, const std::string& bytes) { return s.replace(at, bytes.size(), bytes); };
    // Bytes put before the End tag, the header's length kept true.
    auto spliced = [](std::string s, const std::string& bytes) {
        s.insert(s.size() - 2, bytes);
        const uint32_t n = uint32_t(s.size());
        for (int i = 0; i < 4; ++i) s[4 + i] = char(n >> (8 * i));
        return s;
    };
    std::string shortTagPastEnd = bftest::SwfSteps(2);
    shortTagPastEnd.replace(shortTagPastEnd.size() - 2, 2, std::string("\x7C\x00", 2));  // code 1, 60 bytes
    const std::string longTagPastEnd = spliced(bftest::SwfSteps(2), std::string("\x7F\x00\xFF\xFF\xFF\x7F", 6));
    const std::string placeCut = spliced(bftest::SwfSteps(2), std::string("\x84\x06\x06\x01\x00", 5));

    // A lossless bitmap whose zlib data stops short of its pixels.
    MovieWriter shortBitmap(10, 10, 1);
    shortBitmap.Tag(kTagDefineBitsLossless2, std::string("\x01\x00\x05\x40\x00\x40\x00\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 16));
    // A JPEG that is not one.
    MovieWriter badJpeg(10, 10, 1);
    badJpeg.Tag(kTagDefineBitsJpeg2, std::string("\x01\x00\xFF\xD8\xFF\xE0garbage", 13));
    // A bitmap larger than the player allows.
    MovieWriter hugeBitmap(10, 10, 1);
    hugeBitmap.Tag(kTagDefineBitsLossless, std::string("\x01\x00\x05\xFF\x7F\xFF\x7F\x78\x9c", 9));
    // A shape whose records run past its tag.
    MovieWriter cutShape(10, 10, 1);
    cutShape.Tag(kTagDefineShape3, std::string("\x01\x00\x00\x01\x00\x00\xFF\xFF", 8));

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a movie", "GIF89a\x01\x00\x01\x00"},
        {"lzma", with(good, 0, "ZWS")},
        {"truncated by half", good.substr(0, good.size() / 2)},
        {"truncated header", good.substr(0, 10)},
        {"declared length past the end", with(good, 4, std::string("\xFF\xFF\x00\x00", 4))},
        {"compressed truncated", zipped.substr(0, zipped.size() - 10)},
        {"compressed stream fails", with(zipped, 12, std::string(8, '\x55'))},
        {"compressed length past the stream", with(zipped, 4, std::string("\xFF\xFF\x01\x00", 4))},
        {"short tag past the end", shortTagPastEnd},
        {"long tag past the end", longTagPastEnd},
        {"place cut", placeCut},
        {"bitmap zlib short", shortBitmap.Finish(false)},
        {"bad jpeg", badJpeg.Finish(false)},
        {"bitmap too large", hugeBitmap.Finish(false)},
        {"shape cut", cutShape.Finish(false)},
    };
    for (const Case& c : cases) {
        Movie m;
        std::string why;
        EXPECT_FALSE(Read(c.bytes, m, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // Every cut of a small movie fails or reads; none reads past the cut.
    for (size_t n = 0; n < good.size(); n += 3) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        Movie m;
        EXPECT_FALSE(MovieRead(cut.data(), cut.size(), m, nullptr)) << n;
    }
}

// Movies made to hang or exhaust the player: sprites that contain
// themselves and frames asking for more work than a frame may take are
// refused when read, with the reason.
std::string SquareShape(MovieWriter& w, uint16_t id) {
    ShapeBuilder s;
    s.StyleSet(0, s.Solid({0, 200, 0, 255}), 0);
    s.Rect(0, 0, 2, 2);
    w.ShapeDefine(id, s);
    return {};
}

std::string SelfPlacingSprite() {
    MovieWriter w(100, 100, 30);
    SquareShape(w, 1);
    w.SpriteBegin(2);
    w.Place(1, 1);
    w.Place(2, 2);
    w.Place(3, 2);
    w.ShowFrame();
    w.SpriteEnd();
    w.Place(1, 2);
    w.ShowFrame();
    return w.Finish(false);
}

std::string SpriteCycle() {
    MovieWriter w(100, 100, 30);
    w.SpriteBegin(2);
    w.Place(1, 3);
    w.ShowFrame();
    w.SpriteEnd();
    w.SpriteBegin(3);
    w.Place(1, 4);
    w.ShowFrame();
    w.SpriteEnd();
    w.SpriteBegin(4);
    w.Place(1, 2);
    w.ShowFrame();
    w.SpriteEnd();
    w.Place(1, 2);
    w.ShowFrame();
    return w.Finish(false);
}

// `levels` sprites, each placing the one below `fanOut` times.
std::string NestedSprites(int levels, int fanOut) {
    MovieWriter w(100, 100, 30);
    SquareShape(w, 1);
    for (int l = 0; l < levels; ++l) {
        w.SpriteBegin(uint16_t(2 + l));
        for (int d = 1; d <= fanOut; ++d) {
            Placement p;
            p.hasMatrix = true;
            p.matrix = PlaceMatrix(float(d), 0);
            w.Place(uint16_t(d), uint16_t(1 + l), p);
        }
        w.ShowFrame();
        w.SpriteEnd();
    }
    w.Place(1, uint16_t(1 + levels));
    w.ShowFrame();
    return w.Finish(false);
}

// One bitmap of `bw` x `bh` placed `count` times, each with its own tint.
std::string TintedBitmaps(uint32_t bw, uint32_t bh, int count) {
    MovieWriter w(100, 100, 30);
    w.BitmapLossless(1, bw, bh, std::vector<uint32_t>(size_t(bw) * bh, 0xFF808080u));
    for (int i = 0; i < count; ++i) {
        Placement p;
        p.hasMatrix = true;
        p.matrix = PlaceMatrix(0, 0, 100.0f / float(bw));
        p.hasCx = true;
        p.cx.mul[0] = float(i % 7) / 7.0f;
        p.cx.add[2] = float(i);
        w.Place(uint16_t(i + 1), 1, p);
    }
    w.ShowFrame();
    return w.Finish(true);
}

TEST(SwfBudget, HostileMoviesAreRefusedWhenRead) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"sprite placing itself twice", SelfPlacingSprite(), "sprite 2 contains itself"},
        {"three sprites in a ring", SpriteCycle(), "contains itself through sprite"},
        {"eight levels of ten", NestedSprites(8, 10), "objects (at most 65536)"},
        {"a big bitmap tinted 300 ways", TintedBitmaps(4096, 2048, 300), "bitmap pixels (at most"},
    };
    for (const Case& c : cases) {
        Movie m;
        std::string why;
        EXPECT_FALSE(Read(c.bytes, m, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    EXPECT_LT(SelfPlacingSprite().size(), 200u);
}

TEST(SwfBudget, WorkOfTheWorstFrameIsCounted) {
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t objects, pixels;
    } cases[] = {
        {"sprites", bftest::SwfSprites(), 3, 0},
        {"four levels of ten", NestedSprites(4, 10), 1 + 10 * (1 + 10 * (1 + 10 * (1 + 10))), 0},
        {"a bitmap tinted 8 ways", TintedBitmaps(64, 32, 8), 8, 8 * 64 * 32},
    };
    for (const Case& c : cases) {
        Movie m;
        std::string why;
        ASSERT_TRUE(Read(c.bytes, m, &why)) << c.what << ": " << why;
        FrameWork work;
        ASSERT_TRUE(MovieWorkCheck(m, nullptr, &work)) << c.what;
        EXPECT_EQ(work.objects, c.objects) << c.what;
        EXPECT_EQ(work.bitmapPixels, c.pixels) << c.what;
    }
}

// Copies of a bitmap under several colour transforms are each right, drawn
// in turn frame after frame (each kept, not made again in place of another).
TEST(SwfRender, SeveralTintsOfOneBitmap) {
    MovieWriter w(100, 100, 30);
    w.BitmapLossless(1, 10, 10, std::vector<uint32_t>(100, 0xFFFFFFFFu));
    const float tints[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        Placement p;
        p.hasMatrix = true;
        p.matrix = PlaceMatrix(float(30 * i), 0, 2);
        p.hasCx = true;
        for (int k = 0; k < 3; ++k) p.cx.mul[k] = tints[i][k];
        w.Place(uint16_t(i + 1), 1, p);
    }
    w.ShowFrame();
    Movie m;
    ASSERT_TRUE(Read(w.Finish(false), m));
    Renderer r(m);
    for (int round = 0; round < 3; ++round) {
        const Drawn d = Draw(r, 0);
        EXPECT_TRUE(Near(d.At(10, 10), 0xFFFF0000u, 1)) << round;
        EXPECT_TRUE(Near(d.At(40, 10), 0xFF00FF00u, 1)) << round;
        EXPECT_TRUE(Near(d.At(70, 10), 0xFF0000FFu, 1)) << round;
    }
}

}  // namespace
}  // namespace gfx::swf
