// Pixel conversion into texture formats, with and without error diffusion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "gfx/pixel_convert.h"
#include "gfx/pixel_dither.h"

namespace gfx {
namespace {

// Destination texels for one 16-bit upload, stored with a pitch of exactly w texels, so at(x, y)
// reads px[y * w + x].
struct Tile16 {
    std::vector<uint16_t> px;
    uint32_t w;
    uint16_t at(uint32_t x, uint32_t y) const { return px[y * w + x]; }
};

// Builds a converter for f, fills every texel with 0xDEAD so a texel the upload never writes stays
// visible, then uploads the whole source from origin (0, 0) with a pitch of w * 2 bytes.
// EXPECT_TRUE is used because gtest's ASSERT macros can't return from a function that returns a
// value.
Tile16 Upload16(PixelFormat f, UploadFn fn, const UploadSource& src, uint32_t w, uint32_t h) {
    PixelConverter c;
    EXPECT_TRUE(ConverterBuild(c, f));
    Tile16 t{std::vector<uint16_t>(w * h, 0xDEAD), w};
    // Argument order, as in every upload call here: converter, destination bytes, destination
    // pitch in bytes, width, height, source origin x and y, source.
    fn(c, reinterpret_cast<uint8_t*>(t.px.data()), w * 2, w, h, 0, 0, &src);
    return t;
}

// In A4R4G4B4, place maps an 8-bit value to its bits in the texel and error holds what those bits
// drop. Red 0xFF keeps its top nibble 0xF at shift 8, giving 0xF00. Alpha 0x17 keeps 1 at shift
// 12, giving 0x1000. Green 0x17 drops its low nibble, 7.
TEST(PixelConvert, ConverterTables) {
    PixelConverter c;
    ASSERT_TRUE(ConverterBuild(c, PixelFormat::kA4R4G4B4));
    EXPECT_EQ(c.bitsPerPixel, 16u);
    EXPECT_EQ(c.shift[kRed], 8u);
    EXPECT_EQ(c.bits[kAlpha], 4u);
    EXPECT_EQ(c.place[kRed][0xFF], 0xF00u);
    EXPECT_EQ(c.place[kAlpha][0x17], 0x1000u);
    EXPECT_EQ(c.error[kGreen][0x17], 7u);
    EXPECT_TRUE(c.needsDither);
    ASSERT_TRUE(ConverterBuild(c, PixelFormat::kA8R8G8B8));
    EXPECT_FALSE(c.needsDither);
    ASSERT_TRUE(ConverterBuild(c, PixelFormat::kX8R8G8B8));
    // With no alpha bits, alpha places as 0 and its whole value becomes error: 200 gives 200.
    EXPECT_TRUE(c.needsDither);  // its alpha has no bits
    EXPECT_EQ(c.place[kAlpha][255], 0u);
    EXPECT_EQ(c.error[kAlpha][200], 200u);
    EXPECT_FALSE(ConverterBuild(c, PixelFormat::kUnknown));
}

// A flat value of half a 4-bit step spreads into a pattern of 0 and 1.
TEST(PixelConvert, DitherRowsOfFlatHalfStep) {
    // Red 8 is half of the 16-wide step of a 4-bit channel. The other channels sit exactly on a
    // step, and alpha 255 maps to 0xF.
    const uint32_t w = 8, h = 3;
    std::vector<uint8_t> rgba(w * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 8;      // red: the channel under test
        rgba[i + 1] = 0;
        rgba[i + 2] = 0;
        rgba[i + 3] = 255;
    }
    UploadSource src{rgba.data(), w, h, w * 4};
    Tile16 t = Upload16(PixelFormat::kA4R4G4B4, UploadRgba, src, w, h);
    // Traced with half of each error carried right and half carried down. In row 0 the sums run 8,
    // 12, 14, 15, 15 and so on, all below 16, so every texel is 0. Row 1 starts at 8 + 4 = 12,
    // which gives 0. Its next texel sums 8 + 6 + 6 = 20, which gives 1 and leaves an error of 4,
    // carried on as 2.
    const int want[3][8] = {{0, 0, 0, 0, 0, 0, 0, 0},
                            {0, 1, 1, 0, 1, 1, 1, 0},
                            {0, 1, 0, 1, 0, 0, 0, 1}};
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            EXPECT_EQ((t.at(x, y) >> 8) & 0xF, want[y][x]) << "x " << x << " y " << y;
            // The carried alpha error can't lift the nibble past 0xF, because the sum is capped at
            // 255 before the lookup.
            EXPECT_EQ(t.at(x, y) >> 12, 0xFu);  // 255 loses nothing
        }
    }
}

TEST(PixelConvert, TransparentIndexZeroIsCopied) {
    const uint32_t w = 6, h = 4;
    // The expected 0x0123 shows that palette entries hold red, green, blue and alpha from the top
    // byte down. The bytes 0x10, 0x20, 0x30 and 0x00 keep their top nibbles 1, 2, 3 and 0.
    const uint32_t palette[3] = {0x10203000u, 0x77777777u, 0x88888888u};
    PixelConverter c;
    ASSERT_TRUE(ConverterBuild(c, PixelFormat::kA4R4G4B4));
    uint32_t dev[3];
    PaletteConvert(c, palette, 3, dev);
    EXPECT_EQ(dev[0], 0x0123u);
    EXPECT_EQ(dev[1], 0x7777u);
    // Index 0 scattered among colours whose errors would otherwise carry.
    std::vector<uint8_t> idx = {1, 0, 2, 0, 1, 2,  //
                                0, 2, 0, 1, 0, 0,  //
                                2, 0, 1, 0, 2, 1,  //
                                0, 0, 0, 2, 0, 1};
    // UploadSource fields are pixels, width, height and pitch, then the palette, the converted
    // device palette and the transparent-index flag. Indexed rows use one byte per pixel, so the
    // pitch is w.
    UploadSource src{idx.data(), w, h, w, palette, dev, true};
    Tile16 t = Upload16(PixelFormat::kA4R4G4B4, UploadIndexed, src, w, h);
    for (uint32_t i = 0; i < w * h; ++i) {
        // With the flag set, each index-0 texel is dev[0] exactly, whatever error its neighbours
        // carried in.
        if (idx[i] == 0) {
            EXPECT_EQ(t.px[i], 0x0123u) << i;
        }
    }
    // Without the flag index 0 is dithered like any colour.
    src.transparent = false;
    Tile16 u = Upload16(PixelFormat::kA4R4G4B4, UploadIndexed, src, w, h);
    // Without the flag, the carried errors change at least one index-0 texel.
    EXPECT_NE(u.px, t.px);
}

TEST(PixelConvert, RgbPageIsOpaqueInA1R5G5B5) {
    const uint32_t w = 16, h = 16;
    std::vector<uint8_t> rgb(w * h * 3);
    // i * 37 wraps to a byte, giving varied channel values.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 37);
    UploadSource src{rgb.data(), w, h, w * 3};
    Tile16 t = Upload16(PixelFormat::kA1R5G5B5, UploadRgb, src, w, h);
    // Three-byte pixels carry no alpha, so each texel starts with alpha placed at full value,
    // which is the top bit in A1R5G5B5.
    for (uint16_t p : t.px) EXPECT_TRUE(p & 0x8000) << p;
}

// Alpha in A1R5G5B5 becomes a pattern of solid and clear pixels: a value
// below 128 is clear until the carries push the sum to 128 or more.
TEST(PixelConvert, A1R5G5B5AlphaDithersToSolidAndClear) {
    const uint32_t w = 32, h = 32;
    double last = -1;
    // Colour channels are all 200, and only alpha changes between passes. solid is the fraction of
    // texels whose single alpha bit is set.
    for (int alpha : {0, 32, 64, 127, 128, 255}) {
        std::vector<uint8_t> rgba(w * h * 4, 200);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = uint8_t(alpha);
        UploadSource src{rgba.data(), w, h, w * 4};
        Tile16 t = Upload16(PixelFormat::kA1R5G5B5, UploadRgba, src, w, h);
        double solid = 0;
        for (uint16_t p : t.px) solid += (p >> 15);
        solid /= double(w * h);
        // The first texel has nothing carried into it, so its bit is simply alpha >= 128.
        EXPECT_EQ(t.px[0] >> 15, alpha >= 128 ? 1u : 0u) << alpha;  // no carry yet
        if (alpha == 0) {
            EXPECT_EQ(solid, 0.0);
        }
        // From 128 upward the first texel is solid, and its error alpha - 128 is never negative.
        // The sums therefore stay at 128 or more, so every texel is solid.
        if (alpha >= 128) {
            EXPECT_EQ(solid, 1.0);
        }
        if (alpha > 0 && alpha < 128) {
            EXPECT_GT(solid, 0.0) << alpha;
            EXPECT_LT(solid, 1.0) << alpha;
        }
        // More alpha never gives fewer solid texels.
        EXPECT_GE(solid, last) << alpha;
        last = solid;
    }
    // 64: sums 64, 96, 112, 120, 124, 126, 127, 127, ... along the first row
    // stay clear; the second row starts at 64 + 32 and turns solid at 128.
    std::vector<uint8_t> rgba(w * 2 * 4, 64);
    UploadSource src{rgba.data(), w, 2, w * 4};
    Tile16 t = Upload16(PixelFormat::kA1R5G5B5, UploadRgba, src, w, 2);
    for (uint32_t x = 0; x < w; ++x) EXPECT_EQ(t.at(x, 0) >> 15, 0u) << x;
    EXPECT_EQ(t.at(1, 1) >> 15, 1u);  // 64 + 48 + 48 = 160
}

TEST(PixelConvert, A8R8G8B8PassesPixelsUnchanged) {
    const uint32_t w = 5, h = 3;
    std::vector<uint8_t> rgba(w * h * 4);
    // i * 53 + 7 wraps to a byte and gives each channel of each pixel a different value.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 53 + 7);
    PixelConverter c;
    ASSERT_TRUE(ConverterBuild(c, PixelFormat::kA8R8G8B8));
    std::vector<uint32_t> out(w * h);
    UploadSource src{rgba.data(), w, h, w * 4};
    // A8R8G8B8 drops no bits, so the upload only reorders channels. Each texel must be alpha, red,
    // green and blue from the top byte down.
    UploadRgba(c, reinterpret_cast<uint8_t*>(out.data()), w * 4, w, h, 0, 0, &src);
    for (uint32_t i = 0; i < w * h; ++i) {
        const uint8_t* p = &rgba[i * 4];
        EXPECT_EQ(out[i], uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    // Custom images hold alpha, blue, green, red in memory.
    std::vector<uint8_t> abgr = {0x11, 0x22, 0x33, 0x44};
    UploadSource ci{abgr.data(), 1, 1, 4};
    uint32_t one = 0;
    UploadCustImg(c, reinterpret_cast<uint8_t*>(&one), 4, 1, 1, 0, 0, &ci);
    EXPECT_EQ(one, 0x11443322u);
}

TEST(PixelConvert, FlashRowsCopiedOrPlacedWithoutAlpha) {
    // Bytes are blue 0x10, green 0x80, red 0xF0 and a fourth byte 0x42.
    std::vector<uint8_t> bgrx = {0x10, 0x80, 0xF0, 0x42};
    UploadSource src{bgrx.data(), 1, 1, 4};
    PixelConverter c;
    ASSERT_TRUE(ConverterBuild(c, PixelFormat::kA8R8G8B8));
    uint32_t out32 = 0;
    UploadFlash(c, reinterpret_cast<uint8_t*>(&out32), 4, 1, 1, 0, 0, &src);
    // In 32 bits the fourth byte lands in the top byte unchanged.
    EXPECT_EQ(out32, 0x42F08010u);
    ASSERT_TRUE(ConverterBuild(c, PixelFormat::kA4R4G4B4));
    uint16_t out16 = 0;
    UploadFlash(c, reinterpret_cast<uint8_t*>(&out16), 2, 1, 1, 0, 0, &src);
    // In 4 bits each the fourth byte is not used: alpha is 0, red 0xF0 gives F, green 0x80 gives
    // 8, and blue 0x10 gives 1.
    EXPECT_EQ(out16, 0x0F81u);
}

TEST(PixelConvert, TexelExpansion) {
    // Each nibble is repeated to fill eight bits: 8 becomes 0x88.
    EXPECT_EQ(TexelToArgb(PixelFormat::kA4R4G4B4, 0xF8C1), 0xFF88CC11u);
    EXPECT_EQ(TexelToArgb(PixelFormat::kA1R5G5B5, 0x7FFF), 0x00FFFFFFu);
    // A 5-bit value v expands to v << 3 | v >> 2, so red 16 becomes 128 | 4 = 0x84. The set top
    // bit gives alpha 0xFF, and a clear one, as in 0x7FFF, gives 0.
    EXPECT_EQ(TexelToArgb(PixelFormat::kA1R5G5B5, 0x8000 | (16 << 10)), 0xFF840000u);
    EXPECT_EQ(TexelToArgb(PixelFormat::kA8R8G8B8, 0x12345678), 0x12345678u);
}

// The bulk expansion the software renderer's texture updates use reads each
// format's texel size and gives what the one-texel expansion gives: every
// 16-bit texel, and the same bytes as 24- and 32-bit texels.
TEST(PixelConvert, BulkTexelExpansionMatchesOneByOne) {
    // Every 16-bit value appears once, low byte first.
    std::vector<uint8_t> texels(2 * 65536);
    for (uint32_t i = 0; i < 65536; ++i) {
        texels[2 * i] = uint8_t(i);
        texels[2 * i + 1] = uint8_t(i >> 8);
    }
    for (PixelFormat f : {PixelFormat::kA8R8G8B8, PixelFormat::kX8R8G8B8, PixelFormat::kR8G8B8,
                          PixelFormat::kA4R4G4B4, PixelFormat::kX4R4G4B4, PixelFormat::kA1R5G5B5,
                          PixelFormat::kX1R5G5B5, PixelFormat::kR5G6B5}) {
        const uint32_t bpp = BytesPerPixel(f);
        const size_t n = texels.size() / bpp - 1;  // 32-bit reads of 24-bit texels stay inside
        // The extra last entry keeps 0xDEADBEEF unless the bulk call writes more than n texels.
        std::vector<uint32_t> got(n + 1, 0xDEADBEEFu);
        TexelsToArgb(f, texels.data(), got.data(), n);
        for (size_t i = 0; i < n; ++i) {
            uint32_t t = 0;
            // Only bpp bytes are copied into a zeroed word, so the upper bytes stay zero for 16-
            // and 24-bit texels.
            std::memcpy(&t, &texels[i * bpp], bpp);
            ASSERT_EQ(got[i], TexelToArgb(f, t)) << FormatInfo(f)->name << " texel " << i;
        }
        EXPECT_EQ(got[n], 0xDEADBEEFu) << FormatInfo(f)->name << ": wrote past the end";
    }
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

// The diffusion as described, channel by channel through the converter's
// tables: the reference for every upload function and format.
std::vector<uint32_t> Reference(const PixelConverter& c, const std::vector<uint32_t>& argb, uint32_t w,
                                uint32_t h, bool rgbOnly) {
    // Pixels are packed as ARGB words. The result holds texel values before they are cut to the
    // format's size.
    std::vector<uint32_t> out(w * h);
    // For each column and channel, up holds half the error of the texel above. It is read before
    // the current row overwrites it.
    std::vector<uint32_t> up(size_t(w) * 4, 0);
    for (uint32_t y = 0; y < h; ++y) {
        // Carry to the right restarts at zero on each row.
        uint32_t left[4] = {};
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t p = argb[y * w + x];
            // v lists red, green, blue and alpha in that order, and that order is the channel
            // index into place and error.
            const uint32_t v[4] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24};
            // Sources without alpha start each texel with alpha placed at 255, and the alpha
            // channel is then skipped, so the pixel's own top byte is ignored.
            uint32_t pix = rgbOnly ? c.place[3][255] : 0;
            for (int ch = 0; ch < (rgbOnly ? 3 : 4); ++ch) {
                // Formats that drop no bits place each value directly and carry nothing.
                if (!c.needsDither) {
                    pix |= c.place[ch][v[ch]];
                    continue;
                }
                // The cap keeps the table index within 0 to 255.
                uint32_t i = std::min<uint32_t>(v[ch] + left[ch] + up[x * 4 + ch], 255);
                pix |= c.place[ch][i];
                // The same half of the error goes both right and down, and the odd bit is dropped.
                // An error of 7 sends 3 each way.
                left[ch] = up[x * 4 + ch] = c.error[ch][i] >> 1;
            }
            out[y * w + x] = pix;
        }
    }
    return out;
}

TEST(PixelConvert, EveryLayoutAndFormatMatchesTheDescribedDiffusion) {
    const uint32_t w = 61, h = 23;
    std::mt19937 rng(5);
    std::vector<uint32_t> argb(w * h);
    // Each rng() draw is 32 bits, so every channel of every pixel is random.
    for (uint32_t& p : argb) p = rng();
    std::vector<uint8_t> rgba, rgb, abgr;
    for (uint32_t p : argb) {
        const uint8_t r = p >> 16, g = p >> 8, b = p, a = p >> 24;
        rgba.insert(rgba.end(), {r, g, b, a});
        rgb.insert(rgb.end(), {r, g, b});
        // Custom images store alpha, blue, green, red, so the same pixels can feed all three
        // layouts.
        abgr.insert(abgr.end(), {a, b, g, r});
    }
    const struct {
        UploadFn fn;
        const std::vector<uint8_t>* data;
        uint32_t bytes;
        bool rgbOnly;
    } layouts[] = {{UploadRgba, &rgba, 4, false}, {UploadRgb, &rgb, 3, true}, {UploadCustImg, &abgr, 4, false}};
    for (PixelFormat f : {PixelFormat::kA4R4G4B4, PixelFormat::kA1R5G5B5, PixelFormat::kR5G6B5,
                          PixelFormat::kX8R8G8B8, PixelFormat::kA8R8G8B8, PixelFormat::kR8G8B8}) {
        PixelConverter c;
        ASSERT_TRUE(ConverterBuild(c, f));
        // The six formats use 2, 3 or 4 bytes per texel.
        const uint32_t bpp = c.bitsPerPixel / 8;
        for (const auto& l : layouts) {
            UploadSource src{l.data->data(), w, h, w * l.bytes};
            std::vector<uint8_t> out(w * h * bpp);
            l.fn(c, out.data(), w * bpp, w, h, 0, 0, &src);
            const std::vector<uint32_t> want = Reference(c, argb, w, h, l.rgbOnly);
            for (uint32_t i = 0; i < w * h; ++i) {
                uint32_t got = 0;
                std::memcpy(&got, &out[i * bpp], bpp);
                // The mask keeps only bpp bytes of the reference value. The four-byte case is
                // spelled out because shifting 1u by 32 is undefined.
                const uint32_t mask = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
                ASSERT_EQ(got, want[i] & mask) << FormatInfo(f)->name << " layout " << l.bytes << " pixel " << i;
            }
        }
    }
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

// The vector kernels against the channel-by-channel diffusion: random
// pixels, sizes that leave partial row groups and vectors or make whole
// bands of 8 and 16 rows just wider than a band is tall, origins inside a
// larger image, padded destination rows (whose padding must stay as it
// was), every layout (indexed with and without transparent index 0) and
// every 16-bit format.
TEST(PixelConvert, VectorKernelsMatchTheScalarDiffusion) {
    struct Layout {
        UploadFn fn;
        uint32_t bytes;
        bool indexed, transparent;
    };
    const Layout layouts[] = {{UploadRgba, 4, false, false}, {UploadRgb, 3, false, false},
                              {UploadCustImg, 4, false, false}, {UploadIndexed, 1, true, false},
                              {UploadIndexed, 1, true, true}};
    std::mt19937 rng(11);
    // devicePalette is refilled for each format by PaletteConvert before the indexed layouts use
    // it.
    std::vector<uint32_t> palette(256), devicePalette(256);
    for (uint32_t& p : palette) p = rng();
    // Index 3 is 0x80 in every channel, half a 4-bit step.
    palette[3] = 0x80808080u;  // flat half steps diffuse the most
    const uint32_t sizes[][2] = {{1, 1}, {256, 256}, {255, 17}, {3, 40}, {17, 16}, {33, 1},
                                 {200, 33}, {16, 15}, {20, 9}, {12, 8}, {28, 24}, {16, 32}, {20, 48}};
    // The kernel chosen before the test, restored at the end.
    const DitherKernel before = DitherKernelSelected();
    int kernels = 0;
    for (DitherKernel k : {DitherKernel::kSse2, DitherKernel::kAvx2, DitherKernel::kAvx2Narrow,
                           DitherKernel::kAvx2Wide, DitherKernel::kAvx512}) {
        // Kernels this build or processor lacks are skipped.
        if (!DitherKernelAvailable(k)) continue;
        ++kernels;
        for (PixelFormat f : {PixelFormat::kA4R4G4B4, PixelFormat::kX4R4G4B4, PixelFormat::kA1R5G5B5,
                              PixelFormat::kX1R5G5B5, PixelFormat::kR5G6B5}) {
            PixelConverter c;
            ASSERT_TRUE(ConverterBuild(c, f));
            PaletteConvert(c, palette.data(), 256, devicePalette.data());
            for (const Layout& l : layouts) {
                for (const auto& size : sizes) {
                    const uint32_t w = size[0], h = size[1];
                    // The upload starts at an origin of up to 6 columns and 4 rows inside the
                    // source, so the source is grown by x and y.
                    const uint32_t x = rng() % 7, y = rng() % 5;
                    // Source rows are padded by 0 to 8 extra bytes.
                    const uint32_t srcPitch = (x + w) * l.bytes + rng() % 9;
                    std::vector<uint8_t> pixels(srcPitch * (y + h));
                    // Roughly one byte in five is 3, the half-step palette entry. In indexed
                    // layouts one in four of the rest is 0, the transparent index. All others are
                    // random.
                    for (uint8_t& b : pixels) b = uint8_t(rng() % 5 == 0 ? 3 : l.indexed && rng() % 4 == 0 ? 0 : rng());
                    UploadSource src{pixels.data(), x + w, y + h, srcPitch, palette.data(), devicePalette.data(),
                                     l.transparent};
                    // Destination rows get 0, 2 or 4 bytes of padding. Both buffers start as 0xA5,
                    // and the whole buffers are compared, padding included.
                    const uint32_t pitch = w * 2 + 2 * (rng() % 3);
                    std::vector<uint8_t> want(pitch * h, 0xA5), got(pitch * h, 0xA5);
                    // The scalar kernel is selected again before each reference upload, because
                    // the previous pass left the vector kernel selected.
                    ASSERT_TRUE(DitherKernelSelect(DitherKernel::kScalar));
                    l.fn(c, want.data(), pitch, w, h, x, y, &src);
                    ASSERT_TRUE(DitherKernelSelect(k));
                    l.fn(c, got.data(), pitch, w, h, x, y, &src);
                    ASSERT_EQ(got, want) << "kernel " << int(k) << " " << FormatInfo(f)->name << " layout "
                                         << l.bytes << (l.transparent ? " transparent" : "") << " " << w << " x " << h;
                }
            }
        }
    }
    DitherKernelSelect(before);
    // The skip is reported only after the loop has restored the selected kernel.
    if (!kernels) GTEST_SKIP() << "no vector kernel on this build or processor";
}

}  // namespace
}  // namespace gfx
