// Page image decoding (every PNG kind, JPEG), transparency masks, and the
// sequence and font resources read in place.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string_view>

#include "gfx/page_image.h"
#include "tools/common/page_pack.h"
#include "gfx/page_resources.h"
#include "page_fixtures.h"

namespace gfx {
namespace {

using bftest::MemSource;

// A sample of `depth` bits at pixel i, channel c: spreads over the range.
uint16_t SampleAt(uint32_t i, int c, int depth) {
    const uint32_t max = (1u << depth) - 1;
    return uint16_t(((i * 37 + c * 91 + 13) * 2654435761u >> 7) % (max + 1));
}

// What the decoder makes of a sample: 8 bits, low-depth grey scaled up,
// 16-bit samples cut to their high byte.
uint8_t To8(uint16_t v, int depth, bool scaleUp) {
    if (depth == 16) return uint8_t(v >> 8);
    if (depth < 8 && scaleUp) return uint8_t(v * 255 / ((1 << depth) - 1));
    return uint8_t(v);
}

TEST(PngDecode, EveryKindDecodesToItsLayout) {
    const struct {
        int type, depth;
        bool interlaced;
        int trnsGrey;
        PixelKind kind;
    } cases[] = {
        {3, 8, false, -1, PixelKind::kIndexed}, {3, 1, false, -1, PixelKind::kIndexed},
        {3, 2, true, -1, PixelKind::kIndexed},  {3, 4, false, -1, PixelKind::kIndexed},
        {0, 1, false, -1, PixelKind::kIndexed}, {0, 2, false, -1, PixelKind::kIndexed},
        {0, 4, true, -1, PixelKind::kIndexed},  {0, 8, false, -1, PixelKind::kIndexed},
        {0, 16, false, -1, PixelKind::kIndexed}, {2, 8, false, -1, PixelKind::kRgbPng},
        {2, 16, true, -1, PixelKind::kRgbPng},  {6, 8, false, -1, PixelKind::kRgba},
        {6, 8, true, -1, PixelKind::kRgba},     {6, 16, false, -1, PixelKind::kRgba},
        {4, 8, false, -1, PixelKind::kRgba},    {4, 16, true, -1, PixelKind::kRgba},
        {0, 8, false, 77, PixelKind::kRgba},
    };
    const uint32_t w = 13, h = 9;  // odd sizes: stride padding, partial interlace passes
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " depth " << c.depth
                                        << " interlaced " << c.interlaced);
        PngSpec s;
        s.width = w;
        s.height = h;
        s.colorType = c.type;
        s.bitDepth = c.depth;
        s.interlaced = c.interlaced;
        s.trnsGrey = c.trnsGrey;
        const int ch = PngChannels(c.type);
        for (uint32_t i = 0; i < w * h; ++i)
            for (int k = 0; k < ch; ++k) s.samples.push_back(SampleAt(i, k, c.depth));
        if (c.trnsGrey >= 0) s.samples[5] = uint16_t(c.trnsGrey);
        if (c.type == 3)
            for (uint32_t i = 0; i < (1u << c.depth); ++i) s.palette.push_back(i * 0x01030507u | 0xFF);
        MemSource src(bftest::Png(s));
        PageImage img;
        ASSERT_TRUE(PngDecode(src, false, img));
        ASSERT_EQ(img.kind, c.kind);
        EXPECT_EQ(img.width, w);
        EXPECT_EQ(img.height, h);
        EXPECT_EQ(img.stride % 4, 0u);
        EXPECT_FALSE(img.transparent);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t i = y * w + x;
                const uint8_t* p = img.Row(y) + x * KindBytes(img.kind);
                auto want = [&](int k) { return To8(s.samples[i * ch + k], c.depth, c.type != 3); };
                if (c.kind == PixelKind::kIndexed) {
                    ASSERT_EQ(p[0], want(0)) << x << "," << y;
                } else if (c.type == 0 || c.type == 4) {  // grey expanded to RGB
                    for (int k = 0; k < 3; ++k) ASSERT_EQ(p[k], want(0));
                    const uint8_t a = c.type == 4 ? want(1) : (s.samples[i] == c.trnsGrey ? 0 : 255);
                    ASSERT_EQ(p[3], a) << x << "," << y;
                } else {
                    for (int k = 0; k < ch; ++k) ASSERT_EQ(p[k], want(k)) << x << "," << y;
                }
            }
        if (c.type == 3) {
            EXPECT_EQ(img.paletteCount, 1u << c.depth);
            EXPECT_EQ(img.palette[1], 0x010305FFu);
        } else if (c.kind == PixelKind::kIndexed) {
            EXPECT_EQ(img.palette[200], 0xC8C8C8FFu);  // grey ramp
        }
    }
}

TEST(PngDecode, PaletteTransparencyAndMasks) {
    // Indices 0..3 with alphas 0, 127, 128, 255; index 4 has no tRNS value (255).
    const std::vector<uint32_t> pal = {0x11223300, 0x4455667F, 0x77889980, 0xAABBCCFF, 0x010203FF};
    auto idx = [](uint32_t x, uint32_t y) { return (x + y) % 5; };
    const uint32_t w = 70, h = 3;  // mask rows of 16 bytes
    std::string png = bftest::IndexedPng(w, h, pal, true, idx);
    // Index 4 is opaque: the encoder leaves it out of the chunk, so it defaults to 255.
    MemSource src(png);
    PageImage img;
    ASSERT_TRUE(PngDecode(src, true, img));
    EXPECT_TRUE(img.transparent);
    EXPECT_EQ(img.palette[0], 0x11223300u);
    EXPECT_EQ(img.palette[3], 0xAABBCCFFu);
    ASSERT_TRUE(img.mask);
    EXPECT_EQ(img.maskStride, 16u);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t i = idx(x, y);
            EXPECT_EQ(img.MaskBit(x, y), i >= 2) << x << "," << y;
            // The bit as stored: bit x % 32 of the little-endian word at (x / 32) * 4.
            const uint8_t* word = img.mask.get() + y * img.maskStride + (x / 32) * 4;
            const uint32_t v = word[0] | word[1] << 8 | word[2] << 16 | uint32_t(word[3]) << 24;
            EXPECT_EQ((v >> (x % 32)) & 1, i >= 2 ? 1u : 0u);
        }
    EXPECT_FALSE(img.MaskBit(w, 0));

    // Without bLoadTrans no mask; without a tRNS chunk no transparent flag.
    MemSource again(png);
    ASSERT_TRUE(PngDecode(again, false, img));
    EXPECT_FALSE(img.mask);
    MemSource opaque(bftest::IndexedPng(4, 4, pal, false, idx));
    ASSERT_TRUE(PngDecode(opaque, true, img));
    EXPECT_FALSE(img.transparent);
    EXPECT_EQ(img.palette[0], 0x112233FFu);

    // RGBA: solid where alpha >= 128; RGB gets no mask.
    MemSource rgba(bftest::RgbaPng(9, 2, [](uint32_t x, uint32_t) { return 0x10203000u | (x * 30); }));
    ASSERT_TRUE(PngDecode(rgba, true, img));
    EXPECT_FALSE(img.transparent);
    for (uint32_t x = 0; x < 9; ++x) EXPECT_EQ(img.MaskBit(x, 1), x * 30 >= 128) << x;
    PngSpec rgb;
    rgb.width = rgb.height = 2;
    rgb.colorType = 2;
    rgb.samples.assign(12, 9);
    MemSource rgbSrc(bftest::Png(rgb));
    ASSERT_TRUE(PngDecode(rgbSrc, true, img));
    EXPECT_FALSE(img.mask);
}

TEST(PngDecode, DamagedDataFailsCleanly) {
    const std::string png = bftest::RgbaPng(40, 30, [](uint32_t x, uint32_t y) { return x * 977 + y * 31337; });
    for (size_t cut : {size_t(0), size_t(7), size_t(8), size_t(30), png.size() / 2, png.size() - 13}) {
        MemSource src(png.substr(0, cut));
        PageImage img;
        EXPECT_FALSE(PngDecode(src, true, img)) << cut;
        EXPECT_FALSE(img.HasPixels());
    }
    std::string bad = png;
    bad[40] ^= 0x55;  // inside the image data: checksum or inflate error
    MemSource damaged(bad);
    PageImage img;
    EXPECT_FALSE(PngDecode(damaged, false, img));
    MemSource locked(png);
    locked.failLocks = true;
    EXPECT_FALSE(PngDecode(locked, false, img));
    MemSource good(png);
    EXPECT_TRUE(PngDecode(good, false, img));
}

// Ancillary chunks a page does not use are skipped: well-formed ones change
// nothing, and one whose length runs far past the file fails the load
// without libpng reading it into memory first (a damaged sPLT did).
TEST(PngDecode, AncillaryChunksAreSkippedUnread) {
    const std::string png = bftest::RgbaPng(12, 6, [](uint32_t x, uint32_t y) { return x * 977 + y * 31337; });
    // A chunk right after the signature and the 25-byte IHDR chunk.
    auto withChunk = [&png](const char* type, const std::string& data, uint32_t length) {
        std::string chunk;
        for (int i = 3; i >= 0; --i) chunk += char(length >> (8 * i));
        chunk += std::string(type, 4) + data;
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), uInt(chunk.size() - 4)));
        for (int i = 3; i >= 0; --i) chunk += char(crc >> (8 * i));
        return png.substr(0, 33) + chunk + png.substr(33);
    };
    PageImage plain;
    MemSource plainSrc(png);
    ASSERT_TRUE(PngDecode(plainSrc, false, plain));
    const std::string text("Comment\0made by hand", 20);
    for (const char* type : {"tEXt", "gAMA", "sPLT", "zzZz"}) {
        MemSource src(withChunk(type, text, uint32_t(text.size())));
        PageImage img;
        ASSERT_TRUE(PngDecode(src, false, img)) << type;
        EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(img.Row(5)), 12 * 4),
                  std::string_view(reinterpret_cast<const char*>(plain.Row(5)), 12 * 4))
            << type;
    }
    for (const char* type : {"sPLT", "iCCP", "zTXt", "zzZz"}) {
        MemSource src(withChunk(type, "", 0x73737373));
        PageImage img;
        EXPECT_FALSE(PngDecode(src, false, img)) << type;
        EXPECT_FALSE(img.HasPixels()) << type;
    }
}

TEST(JpegDecode, ColourLoadsGreyAndGarbageDoNot) {
    const uint32_t w = 21, h = 10;
    std::vector<uint8_t> rgb(w * h * 3);
    for (uint32_t i = 0; i < w * h; ++i) {
        rgb[i * 3] = 200;
        rgb[i * 3 + 1] = 40;
        rgb[i * 3 + 2] = 90;
    }
    std::string jpg, err;
    ASSERT_TRUE(JpegEncode(rgb.data(), w, h, 3, 100, &jpg, &err)) << err;
    MemSource src(jpg);
    PageImage img;
    ASSERT_TRUE(JpegDecode(src, img));
    EXPECT_EQ(img.kind, PixelKind::kRgbJpeg);
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.stride, 64u);  // 63 rounded up to a multiple of 4
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(img.Row(y)[x * 3 + k], rgb[k], 3);
    EXPECT_FALSE(img.mask);

    std::string grey;
    ASSERT_TRUE(JpegEncode(rgb.data(), w, h, 1, 90, &grey, &err));
    MemSource greySrc(grey);
    EXPECT_FALSE(JpegDecode(greySrc, img));
    EXPECT_FALSE(img.HasPixels());
    MemSource garbage(std::string(500, 'x'));
    EXPECT_FALSE(JpegDecode(garbage, img));
    MemSource empty("");
    EXPECT_FALSE(JpegDecode(empty, img));
    MemSource png(bftest::RgbaPng(2, 2, [](uint32_t, uint32_t) { return 0u; }));
    EXPECT_FALSE(JpegDecode(png, img));
}

// A header claiming a size the page cannot take, or a progressive image
// whose coefficients would need more working memory than a decode may use,
// fails quickly instead of making libjpeg allocate for it; a real
// progressive image of ordinary size still loads.
TEST(JpegDecode, HeadersAskingForTooMuchMemoryAreRefused) {
    const uint32_t w = 16, h = 16;
    std::vector<uint8_t> rgb(w * h * 3, 120);
    std::string base, progressive, err;
    ASSERT_TRUE(JpegEncode(rgb.data(), w, h, 3, 90, &base, &err)) << err;
    ASSERT_TRUE(JpegEncode(rgb.data(), w, h, 3, 90, &progressive, &err, true)) << err;
    {
        MemSource src(progressive);
        PageImage img;
        ASSERT_TRUE(JpegDecode(src, img));
        EXPECT_EQ(img.width, w);
        EXPECT_NEAR(img.Row(h - 1)[(w - 1) * 3], 120, 3);
    }
    // The frame header's height and width follow its marker, length and
    // precision bytes.
    auto withSize = [](std::string jpg, uint8_t marker, uint32_t width, uint32_t height) {
        const size_t at = jpg.find(std::string{'\xFF', char(marker)});
        EXPECT_NE(at, std::string::npos);
        jpg[at + 5] = char(height >> 8);
        jpg[at + 6] = char(height);
        jpg[at + 7] = char(width >> 8);
        jpg[at + 8] = char(width);
        return jpg;
    };
    const struct {
        const char* what;
        std::string jpg;
    } cases[] = {
        {"wider than a page", withSize(base, 0xC0, 50000, 16)},
        {"taller than a page", withSize(base, 0xC0, 16, 40000)},
        {"both sides too large", withSize(base, 0xC0, 58152, 50312)},
        {"progressive, too much working memory", withSize(progressive, 0xC2, 16000, 16000)},
    };
    for (const auto& c : cases) {
        MemSource src(c.jpg);
        PageImage img;
        EXPECT_FALSE(JpegDecode(src, img)) << c.what;
        EXPECT_FALSE(img.HasPixels()) << c.what;
    }
}

TEST(SeqResource, LookupByLengthThenFoldedName) {
    // Sorted: length first, then case-insensitively.
    const std::string bytes = bftest::SeqBytes({
        {"a", 0, 0, 1, 1, 0, 0},
        {"B", -1, -2, 3, 4, 5, 6},
        {"ab", 0, 0, 2, 2, 7, 8},
        {"Run1", 0, 0, 1, 1, 0, 0},
        {"run2", 0, 0, 1, 1, 0, 0},
        {"Walk", 0, 0, 1, 1, 0, 0},
    });
    SeqResource seq(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_EQ(seq.Count(), 6u);
    const struct {
        const char* name;
        uint32_t index;
    } cases[] = {{"a", 0}, {"A", 0}, {"b", 1}, {"AB", 2}, {"RUN1", 3}, {"run2", 4},
                 {"walk", 5}, {"Walk ", 6}, {"wal", 6}, {"", 6}, {"c", 6}, {"run3", 6}};
    for (const auto& c : cases) EXPECT_EQ(seq.Find(c.name), c.index) << c.name;
    Frame f;
    ASSERT_TRUE(seq.FrameGet(1, &f));
    EXPECT_EQ(f.left, -1);
    EXPECT_EQ(f.bottom, 4);
    EXPECT_EQ(f.srcY, 6);
    EXPECT_EQ(f.Width(), 4);
    EXPECT_FALSE(seq.FrameGet(6, &f));
    EXPECT_EQ(seq.NameGet(2), "ab");
}

TEST(SeqResource, DamagedResourcesNeverReadOutside) {
    std::string bytes = bftest::SeqBytes({{"one", 0, 0, 1, 1, 0, 0}, {"two2", 0, 0, 1, 1, 0, 0}});
    // A count larger than the records present is cut to what fits.
    std::string big = bytes.substr(0, 12 + 20 + 5);
    big[8] = char(200);
    SeqResource cut(reinterpret_cast<const uint8_t*>(big.data()), big.size());
    EXPECT_EQ(cut.Count(), 1u);
    // The first record's name now lies past the end: it cannot be found.
    std::string farName = bytes;
    farName[12] = char(250);
    SeqResource far(reinterpret_cast<const uint8_t*>(farName.data()), farName.size());
    EXPECT_EQ(far.Find("one"), far.Count());
    EXPECT_EQ(far.NameGet(0), "");
    SeqResource tiny(reinterpret_cast<const uint8_t*>(bytes.data()), 5);
    EXPECT_EQ(tiny.Count(), 0u);
    EXPECT_EQ(tiny.Find("one"), 0u);
}

TEST(FontResource, GlyphBoxesAndDefaults) {
    const std::string bytes = bftest::FontBytes('A', 'D', 5 * 256, 0, {
        {'A', 4, 6, 0, 0, 6 * 256, 0, 10, 20},
        {'B', 3, 5, -1, 2 * 256 + 128, 4 * 256, 0, 1, 2},
        {'D', 0, 5, 0, 0, 9 * 256, 0, 0, 0},  // width 0: no glyph
    });
    FontResource font(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    Glyph a = font.Lookup('A', 0, 0);
    EXPECT_TRUE(a.present);
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.bottom, 0);
    EXPECT_EQ(a.top, -6);
    EXPECT_EQ(a.right, 4);
    EXPECT_EQ(a.advX, 6 * 256);
    EXPECT_EQ(a.srcX, 10);
    Glyph b = font.Lookup('B', 0, 0);
    EXPECT_EQ(b.left, -1);  // -1/256 rounds down to a whole pixel
    EXPECT_EQ(b.bottom, 2);
    EXPECT_EQ(font.Lookup('B', 1, 0).left, 0);
    EXPECT_EQ(font.Lookup('B', 300, 0).left, 1);
    for (uint8_t c : {uint8_t('C'), uint8_t('D'), uint8_t('@'), uint8_t('E'), uint8_t(0xFF)}) {
        Glyph g = font.Lookup(c, 0, 0);
        EXPECT_FALSE(g.present) << c;
        EXPECT_EQ(g.advX, 5 * 256);
    }
    // Records cut off by the end of the resource count as missing.
    FontResource cut(reinterpret_cast<const uint8_t*>(bytes.data()), 16 + 14 + 3);
    EXPECT_TRUE(cut.Lookup('A', 0, 0).present);
    EXPECT_FALSE(cut.Lookup('B', 0, 0).present);
}

// The variant keyed by code point: records written in order whatever order
// they were given in, found by code point; the byte-indexed lookup finds
// nothing in it; records cut off by the end of the resource are missing.
TEST(FontResource, WideVariantFindsCodePoints) {
    std::vector<FontGlyph> glyphs(3);
    glyphs[0] = {4, 6, 0, 0, 6 * 256, 0, 10, 20};
    glyphs[1] = {3, 5, -1, 2 * 256, 4 * 256, 0, 1, 2};
    glyphs[2] = {0, 0, 0, 0, 9 * 256, 0, 0, 0};  // width 0: no glyph
    const std::vector<uint32_t> codes = {0x1F600, 0x416, 0x41};
    const std::string bytes = FontWriteWide(5 * 256, 0, codes, glyphs);
    ASSERT_EQ(bytes.size(), kFontHeaderSize + 3 * kWideGlyphRecordSize);
    FontResource font(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(font.Wide());
    ASSERT_EQ(font.WideCount(), 3u);
    EXPECT_EQ(font.WideCode(0), 0x41u);
    EXPECT_EQ(font.WideCode(2), 0x1F600u);
    const Glyph emoji = font.LookupWide(0x1F600, 0, 0);
    EXPECT_TRUE(emoji.present);
    EXPECT_EQ(emoji.right - emoji.left, 4);
    EXPECT_EQ(emoji.srcX, 10);
    EXPECT_EQ(font.LookupWide(0x416, 256, 0).left, 0);
    for (uint32_t c : {0x41u, 0x42u, 0x415u, 0x10FFFFu, 0u}) {
        const Glyph g = font.LookupWide(c, 0, 0);
        EXPECT_FALSE(g.present) << c;
        EXPECT_EQ(g.advX, 5 * 256) << c;
    }
    for (int c = 0; c < 256; ++c) EXPECT_FALSE(font.Lookup(uint8_t(c), 0, 0).present) << c;
    FontResource cut(reinterpret_cast<const uint8_t*>(bytes.data()), kFontHeaderSize + 2 * kWideGlyphRecordSize + 5);
    EXPECT_EQ(cut.WideCount(), 2u);
    EXPECT_TRUE(cut.LookupWide(0x416, 0, 0).present);
    EXPECT_FALSE(cut.LookupWide(0x1F600, 0, 0).present);
    // A byte-indexed font answers wide lookups of its own codes only.
    const std::string old = bftest::FontBytes('A', 'A', 256, 0, {{'A', 4, 6, 0, 0, 6 * 256, 0, 10, 20}});
    FontResource narrow(reinterpret_cast<const uint8_t*>(old.data()), old.size());
    EXPECT_FALSE(narrow.Wide());
    EXPECT_TRUE(narrow.LookupWide('A', 0, 0).present);
    EXPECT_FALSE(narrow.LookupWide(0x141, 0, 0).present);
}

}  // namespace
}  // namespace gfx
