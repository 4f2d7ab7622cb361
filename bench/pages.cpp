// Page loading in megapixels per second against plain libpng decoding of the
// same bytes (png_image_* reading whole rows into one buffer, as pngtest
// does; goal: within 1.2x), JPEG loading against plain libjpeg-turbo, and
// text drawing in glyphs per second through the quad batch.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "gfx/gfx_device.h"
#include "tools/common/image_encode.h"
#include "gfx/page.h"
#include "gfx/page_draw.h"
#include "tools/common/page_pack.h"
#include "gfx/soft/soft_backend.h"

namespace {

// Serves a string's bytes as virtual memory: Lock returns a pointer into the string when the range
// [o, o + n) lies inside it, else nullptr, and Unlock has nothing to undo.
class Mem : public gl::CGLVirtMemBase {
public:
    explicit Mem(const std::string& s) : s_(s) {}
    size_t Size() const override { return s_.size(); }
    // Checking o first keeps size - o from wrapping: with 100 bytes, o = 90 and n = 20 give 20 >
    // 10, so nullptr.
    const uint8_t* Lock(size_t o, size_t n, uintptr_t*) override {
        return o <= s_.size() && n <= s_.size() - o ? reinterpret_cast<const uint8_t*>(s_.data()) + o : nullptr;
    }
    void Unlock(uintptr_t) override {}

private:
    // Only a reference is held, so the string must outlive the Mem; Png() and Jpeg() return
    // function statics, which do.
    const std::string& s_;
};

// 1024 x 768 = 786 432 pixels, so each decode counts as about 0.79 megapixels in Rate.
constexpr uint32_t kW = 1024, kH = 768;

const std::string& Png() {
    // Built once on first use: four samples per pixel, each pattern value masked to 0..255 before
    // it is stored.
    static const std::string png = [] {
        gfx::PngSpec s;
        s.width = kW;
        s.height = kH;
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x)
                for (uint32_t c = 0; c < 4; ++c) s.samples.push_back(uint16_t((x * (c + 1) + y * 3 + (x * y >> 6)) & 255));
        std::string out, err;
        gfx::PngEncode(s, &out, &err);
        return out;
    }();
    return png;
}

const std::string& Jpeg() {
    // Built once on first use from three bytes per pixel, so the plain libjpeg loop can read rows
    // of kW * 3 bytes.
    static const std::string jpg = [] {
        std::vector<uint8_t> px(size_t(kW) * kH * 3);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 7 + (i >> 11)) & 255);
        std::string out, err;
        gfx::JpegEncode(px.data(), kW, kH, 3, 90, &out, &err);
        return out;
    }();
    return jpg;
}

void Rate(benchmark::State& st) {
    // An iteration-invariant rate multiplies the per-iteration megapixels by the iteration count
    // and divides by the elapsed time.
    st.counters["Mpx/s"] = benchmark::Counter(double(kW) * kH / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PageDecodePng(benchmark::State& st) {
    Mem src(Png());
    gfx::PageImage img;
    // The same PageImage is reused each iteration, so every decode writes into one destination.
    for (auto _ : st) benchmark::DoNotOptimize(gfx::PngDecode(src, false, img));
    Rate(st);
}

void BM_PlainLibpng(benchmark::State& st) {
    const std::string& png = Png();
    std::vector<uint8_t> buf(size_t(kW) * kH * 4);
    for (auto _ : st) {
        // A zeroed png_image with its version set is required before each read; a row stride of 0
        // lets libpng use the width times the RGBA pixel size.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr);
        benchmark::DoNotOptimize(buf.data());
    }
    Rate(st);
}

void BM_PageDecodeJpeg(benchmark::State& st) {
    Mem src(Jpeg());
    gfx::PageImage img;
    for (auto _ : st) benchmark::DoNotOptimize(gfx::JpegDecode(src, img));
    Rate(st);
}

void BM_PlainLibjpeg(benchmark::State& st) {
    const std::string& jpg = Jpeg();
    std::vector<uint8_t> buf(size_t(kW) * kH * 3);
    for (auto _ : st) {
        jpeg_decompress_struct c;
        jpeg_error_mgr e;
        c.err = jpeg_std_error(&e);
        jpeg_create_decompress(&c);
        jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(jpg.data()), jpg.size());
        jpeg_read_header(&c, TRUE);
        jpeg_start_decompress(&c);
        // Rows land at scanline * kW * 3, which holds only while the decoded width is kW with
        // three components.
        while (c.output_scanline < c.output_height) {
            JSAMPROW row = buf.data() + size_t(c.output_scanline) * kW * 3;
            jpeg_read_scanlines(&c, &row, 1);
        }
        jpeg_finish_decompress(&c);
        jpeg_destroy_decompress(&c);
    }
    Rate(st);
}

class NoWindow : public gfx::DisplayWindow {
    // Gives the device a fixed screen size so it can be created without a real window.
    bool ScreenSize(uint32_t* w, uint32_t* h) override { *w = 1280, *h = 1024; return true; }
    void Place(bool) override {}
};

void BM_TextThroughBatch(benchmark::State& st) {
    NoWindow window;
    gfx::Device().Create(gfx::soft::SoftBackendCreate(), &window, gfx::DeviceConfig{});
    gfx::Page page;
    // The 95 printable glyphs sit 32 per row in 8 x 12 cells, three rows within 64 pixels; 'A'
    // (index 33) lands at srcX 8, srcY 12.
    page.img.Allocate(gfx::PixelKind::kRgba, 256, 64);
    std::vector<gfx::FontGlyph> glyphs;
    for (int c = 32; c < 127; ++c) {
        gfx::FontGlyph g;
        g.width = 8, g.height = 12, g.advX = 9 * 256, g.yOffset = 0;
        g.srcX = uint16_t((c - 32) % 32 * 8), g.srcY = uint16_t((c - 32) / 32 * 12);
        glyphs.push_back(g);
    }
    const std::string fnt = gfx::FontWrite(32, 9 * 256, 0, glyphs);
    page.ImageReady();
    page.ResourceSet(gfx::ResourceKind::kFont, reinterpret_cast<const uint8_t*>(fnt.data()), fnt.size());
    const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789!";
    gfx::Device().FrameBegin();
    size_t glyphsDrawn = 0;
    // The counter adds every character of the line, spaces included, whether or not each becomes a
    // quad.
    for (auto _ : st) {
        gfx::TextDraw(page, line, 10, 300, gfx::kOModeAlpha, 0xFFFFFFFFu);
        glyphsDrawn += line.size();
        // Once the batch holds more than 4000 entries it is flushed and a new frame begun, so the
        // batch stays bounded while timing counts only the queueing.
        if (gfx::Device().BatchSize() > 4000) {
            st.PauseTiming();  // the rasterizer is not what is measured here
            gfx::Device().FrameEnd();
            gfx::Device().FrameBegin();
            st.ResumeTiming();
        }
    }
    st.counters["glyphs/s"] = benchmark::Counter(double(glyphsDrawn), benchmark::Counter::kIsRate);
    // Closes the frame still open after the loop before the page and then the device are released.
    gfx::Device().FrameEnd();
    page.Free();
    gfx::Device().Release();
}

BENCHMARK(BM_PageDecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDecodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextThroughBatch);

}  // namespace
