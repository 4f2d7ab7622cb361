// Custom images: the two blend formulas, page copies with clipping, the
// 24-bit image's fills, scaled copies and its BMP file, and which of its
// writes make the display upload it again.
#include <gtest/gtest.h>

#include <functional>

#include "gfx/cust_img.h"

namespace gfx {
namespace {

// An indexed page whose pixel (x, y) has index x % 256, palette entry i =
// (i, 255 - i, 7, alpha i == 3 ? 128 : 255).
void IndexedPage(Page& p, uint32_t w, uint32_t h) {
    ASSERT_TRUE(p.img.Allocate(PixelKind::kIndexed, w, h));
    for (uint32_t i = 0; i < 256; ++i) p.img.palette[i] = i << 24 | (255 - i) << 16 | 7 << 8 | (i == 3 ? 128 : 255);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) p.img.pixels[y * p.img.stride + x] = uint8_t(x);
}

TEST(CustImgBlend, OverWithDestinationAlpha) {
    const struct {
        uint32_t dst, src, want;
    } cases[] = {
        {0x11223344, 0xAABBCCFF, 0xAABBCCFF},  // opaque source replaces
        {0x11223344, 0xAABBCC00, 0x11223344},  // clear source leaves
        {0x00000000, 0xC8643280, 0xC8643280},  // onto transparent: the source at alpha 128
        {0x646464FF, 0xC8C8C880, 0x959595FF},  // r = 32640, t = 65408, u = 256: 149, alpha 255
        // a = 1 onto opaque black: r = 65025, t = 65281, u = 257, red (255 * 256 * 257) >> 24 = 0.
        {0x000000FF, 0xFF000001, 0x000000FF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Blend32(c.dst, c.src), c.want) << std::hex << c.dst << " " << c.src;
    }
}

TEST(CustImgBlend, OntoOpaqueTruncatesTowardZero) {
    const struct {
        uint8_t dst;
        uint32_t src;
        uint8_t want;
    } cases[] = {
        {100, 0xC8000080, 150},  // 100 + 128 * 100 / 256
        {201, 0xC8000080, 201},  // 201 + (128 * -1) / 256 toward zero
        {10, 0x00000080, 5},     // 10 + (128 * -10) / 256 = 10 - 5
        {9, 0xFF0000FF, 255},
        {9, 0xFF000000, 9},
    };
    for (const auto& c : cases) {
        uint8_t px[3] = {c.dst, 1, 2};
        Blend24(px, c.src);
        EXPECT_EQ(px[0], c.want) << int(c.dst) << " " << std::hex << c.src;
    }
}

TEST(CustImage32, PageCopiesClipAndConvert) {
    Page page;
    IndexedPage(page, 20, 4);
    CustImage32 img;
    ASSERT_TRUE(img.Create(10, 3));
    img.Fill(0, 0, 10, 3, 0x01020304);
    img.PageOut(page, -10, 0, 10, 1, 0, 0, false);  // starts at source x 10 in column 0
    for (uint32_t x = 0; x < 10; ++x) EXPECT_EQ(img.pixels[x], page.img.palette[10 + x]) << x;
    img.PageOut(page, 5, 1, 100, 100, 18, 0, false);  // cut by the page's width (2 columns) and the image
    EXPECT_EQ(img.pixels[10 + 5], page.img.palette[18]);
    EXPECT_EQ(img.pixels[10 + 6], page.img.palette[19]);
    EXPECT_EQ(img.pixels[10 + 7], 0x01020304u);
    EXPECT_EQ(img.pixels[20 + 5], page.img.palette[18]);
    img.PageOut(page, 0, 2, 1, 3, 3, 0, true);  // alpha 128 blended over 0x01020304
    EXPECT_EQ(img.pixels[20], Blend32(0x01020304, page.img.palette[3]));
    img.PageOut(page, 0, 0, 5, 5, -3, 0, false);  // a source left of the page moves the target
    EXPECT_EQ(img.pixels[3], page.img.palette[0]);
    EXPECT_EQ(img.pixels[2], page.img.palette[12]);  // untouched from the first copy

    Page jpeg;
    ASSERT_TRUE(jpeg.img.Allocate(PixelKind::kRgbJpeg, 2, 1));
    const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
    std::copy(rgb, rgb + 6, jpeg.img.pixels.get());
    img.PageOut(jpeg, 8, 2, 10, 3, 0, 0, true);
    EXPECT_EQ(img.pixels[28], 0x010203FFu);
    EXPECT_EQ(img.pixels[29], 0x040506FFu);
    Page rgba;
    ASSERT_TRUE(rgba.img.Allocate(PixelKind::kRgba, 2, 1));
    img.PageOut(rgba, 8, 2, 10, 3, 0, 0, false);  // RGBA pages copy nothing
    EXPECT_EQ(img.pixels[28], 0x010203FFu);

    Frame f{-2, -1, 3, 1, 4, 0};
    img.FrameOut(page, f, 0, 1, false);  // left edge -2: source moves to 6
    EXPECT_EQ(img.pixels[0], page.img.palette[6]);
    EXPECT_FALSE(img.Create(kMaxCustImgSide + 1, 1));
}

// Reversed, far and empty rectangles write nothing; images without pixels
// (a side of zero) take every call.
TEST(CustImage32, ReversedAndEmptyFillsWriteNothing) {
    CustImage32 img;
    ASSERT_TRUE(img.Create(4, 2));
    img.Fill(0, 0, 4, 2, 7);
    const int32_t rects[][4] = {{3, 0, 1, 2},        {0, 2, 4, 0},           {4, 2, 0, 0},
                                {INT32_MAX, 0, INT32_MIN, 2}, {0, INT32_MAX, 4, INT32_MIN}, {-5, -5, -1, -1},
                                {4, 0, 100, 2},      {INT32_MIN, INT32_MIN, 0, 0}};
    for (const auto& r : rects) img.Fill(r[0], r[1], r[2], r[3], 9);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(img.pixels[i], 7u) << i;
    CustImage32 thin;
    ASSERT_TRUE(thin.Create(0, 5));
    thin.Fill(0, 0, 10, 10, 9);
    thin.Fill(10, 10, 0, 0, 9);
    thin.Ready();
    CustImage24 img24;
    ASSERT_TRUE(img24.Make(2, 2));
    for (const auto& r : rects) img24.RectFill(r[0], r[1], r[2], r[3], 0xFFFFFF00);
    EXPECT_EQ(img24.Pixel(0, 0)[0], 0);
    EXPECT_EQ(img24.Pixel(1, 1)[2], 0);
    Page page;
    IndexedPage(page, 8, 2);
    // Edges a whole 32-bit range apart: the walk covers the image only.
    CustImgScaledCopy(img24, page, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX,
                      INT32_MAX);
    CustImgScaledCopy(img24, page, 0, 0, 2, 2, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
}

TEST(CustImage24, FillsFramesScaledCopiesAndBmp) {
    CustImage24 img;
    ASSERT_TRUE(img.Make(3, 2));
    EXPECT_EQ(img.stride, 12u);
    EXPECT_EQ(img.Pixel(2, 1)[2], 0);
    img.RectFill(-5, -5, 2, 1, 0xFFFF0000);  // DDraw.RGB(255, 0, 0): red 255, green 255, blue 0
    EXPECT_EQ(img.Pixel(1, 0)[0], 255);
    EXPECT_EQ(img.Pixel(1, 0)[1], 255);
    EXPECT_EQ(img.Pixel(1, 0)[2], 0);
    EXPECT_EQ(img.Pixel(2, 0)[0], 0);
    img.Pixel(0, 1)[0] = 0x10, img.Pixel(0, 1)[1] = 0x20, img.Pixel(0, 1)[2] = 0x30;
    const std::string bmp = img.BmpBytes();
    ASSERT_EQ(bmp.size(), 78u);
    const uint8_t header[54] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0,
                                0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE8, 3, 0, 0, 0xE8, 3, 0, 0};
    EXPECT_EQ(bmp.substr(0, 54), std::string(reinterpret_cast<const char*>(header), 54));
    // Bottom row first, blue-green-red, 3 zero bytes of padding.
    EXPECT_EQ(bmp.substr(54, 12), std::string("\x30\x20\x10\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(bmp.substr(66, 12), std::string("\0\xff\xff\0\xff\xff\0\0\0\0\0\0", 12));

    Page page;
    IndexedPage(page, 8, 2);
    CustImage24 big;
    ASSERT_TRUE(big.Make(6, 4));
    CustImgFrameDraw(big, page, Frame{-1, 0, 2, 1, 2, 0}, 0, 0, false);  // left -1: source x 3 at column 0
    EXPECT_EQ(big.Pixel(0, 0)[0], 3);
    EXPECT_EQ(big.Pixel(1, 0)[0], 4);
    CustImgScaledCopy(big, page, 0, 2, 4, 4, 4, 0, 6, 1);  // 2 x 1 source to 4 x 2
    for (uint32_t x = 0; x < 4; ++x)
        for (uint32_t y = 2; y < 4; ++y) EXPECT_EQ(big.Pixel(x, y)[0], 4 + x / 2) << x << "," << y;
    CustImgScaledCopy(big, page, -3, -3, 100, 100, 0, 0, 50, 50);  // reads and writes stay inside
}

// The display uploads a 24-bit image again when its change count moved:
// every write that reaches a pixel moves it, writes that miss the image
// (or an image without pixels) leave it.
TEST(CustImage24, WritesThatReachPixelsCountAsChanges) {
    Page page;
    IndexedPage(page, 8, 2);
    const Frame frame{0, 0, 2, 1, 0, 0};
    CustImage24 img;
    ASSERT_TRUE(img.Make(4, 4));
    const struct {
        const char* what;
        std::function<void()> write;
        bool changes;
    } cases[] = {
        {"fill", [&] { img.RectFill(1, 1, 2, 2, 0); }, true},
        {"fill outside", [&] { img.RectFill(4, 0, 9, 9, 0); }, false},
        {"fill reversed", [&] { img.RectFill(3, 3, 1, 1, 0); }, false},
        {"frame", [&] { CustImgFrameDraw(img, page, frame, 3, 3, true); }, true},
        {"frame outside", [&] { CustImgFrameDraw(img, page, frame, -5, 0, true); }, false},
        {"scaled copy", [&] { CustImgScaledCopy(img, page, 0, 0, 4, 4, 0, 0, 2, 2); }, true},
        {"scaled copy outside", [&] { CustImgScaledCopy(img, page, 4, 4, 8, 8, 0, 0, 2, 2); }, false},
        {"make", [&] { ASSERT_TRUE(img.Make(4, 4)); }, true},
        {"free", [&] { img.Free(); }, true},
        {"fill without pixels", [&] { img.RectFill(0, 0, 4, 4, 0); }, false},
        {"frame without pixels", [&] { CustImgFrameDraw(img, page, frame, 0, 0, true); }, false},
    };
    for (const auto& c : cases) {
        const uint64_t before = img.changes;
        c.write();
        EXPECT_EQ(img.changes != before, c.changes) << c.what;
    }
}

}  // namespace
}  // namespace gfx
