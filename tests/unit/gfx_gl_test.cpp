// The OpenGL backend against the software backend: the same scenes drawn
// through the display device agree within a small tolerance. Runs on any
// OpenGL 3.3 context; without a display SDL's offscreen driver gives one
// through Mesa's EGL (the test is skipped when no context can be made).
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfx_device.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/png_write.h"
#include "gfx/soft/soft_backend.h"
#include "platform/gl_context.h"

namespace gfx {
namespace {

struct Sprite {
    std::vector<uint8_t> rgba;
    UploadSource src;
    TileTable tiles;
    Sprite(uint32_t w, uint32_t h, uint32_t seed) : rgba(size_t(w) * h * 4) {
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                p[0] = uint8_t(x * 255 / w);
                p[1] = uint8_t(y * 255 / h);
                p[2] = uint8_t((x ^ y) * 4 + seed * 40);
                const bool border = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
                p[3] = border ? 0 : uint8_t(((x / 6 + y / 6) % 3) * 110 + 35);
            }
        }
        src = {rgba.data(), w, h, w * 4};
        TileTableBuild(tiles, w, h);
    }
    ~Sprite() { TileTableFree(tiles); }
};

// Draws a scene with every setup, scaled and rotated quads and fills.
std::vector<uint32_t> Render(std::unique_ptr<RenderBackend> backend, bool linear, uint32_t depth) {
    DeviceConfig cfg;
    cfg.linearFilter = linear;
    cfg.fullScreen = depth == 16;
    cfg.depth = depth;
    GfxDevice& d = Device();
    EXPECT_TRUE(d.Create(std::move(backend), nullptr, cfg));
    Sprite a(64, 48, 1), b(300, 40, 2);
    d.FrameBegin();
    // Drawn and handed to the backend (the clip push flushes), then hidden
    // by the full-screen fill, which clears.
    d.ImageEmit(a.tiles, 5, 5, 69, 53, 0, 0, 1, 0xFFFFFFFF, UploadRgba, &a.src);
    d.ClipPush(0, 0, 800, 600);
    d.ClipPop();
    d.RectFill(0, 0, 800, 600, 0xFF305070, 0);
    for (int y = 0; y < 600; y += 40) d.RectFill(0, float(y), 800, float(y + 20), 0xFF806040, 0);
    for (int setup = 0; setup < kBlendSetupCount; ++setup) {
        const float x = float(10 + (setup % 8) * 98), y = float(10 + (setup / 8) * 120);
        const uint32_t color = 0xC0FF9060;
        d.ImageEmit(a.tiles, x, y, x + 64, y + 48, 0, 0, setup, color, UploadRgba, &a.src);
        d.TransPush();
        d.TransApply({1.37f, 0, 0, 1.19f, x + 0.31f, y + 52.23f, false}, true, false);
        d.ImageEmit(a.tiles, 0, 0, 64, 48, 0, 0, setup, color, UploadRgba, &a.src);
        d.TransPop();
    }
    d.TransApply({0.866f, 0.5f, -0.5f, 0.866f, 420, 300, false}, true, false);
    d.ImageEmit(b.tiles, 0, 0, 300, 40, 0, 0, 1, 0xFFFFFFFF, UploadRgba, &b.src);
    d.TransIdentity();
    d.ClipPush(100, 450, 500, 560);
    d.RectFill(50, 400, 700, 600, 0x80FF0000, 3);
    d.RectFill(50, 500, 700, 520, 0xFF202020, 1);
    d.RectFill(50, 530, 700, 545, 0xFF8080FF, 2);
    d.ClipPop();
    d.FrameEnd();
    std::vector<uint32_t> px;
    // The picture stays in the back buffer after presenting.
    d.Backend()->FrameRead(px);
    d.Release();
    return px;
}

TEST(GlBackend, AgreesWithSoftware) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's software driver runs code it compiles at run time, which the
    // sanitizer's full unwinding (needed for the interpreter's suppressions)
    // cannot walk: it hangs. The normal build runs this comparison.
    GTEST_SKIP() << "the OpenGL comparison is not run under AddressSanitizer";
#endif
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<RenderBackend> probe = gl::GlBackendCreate(platform::GlContextCreateOffscreen());
    if (!probe) GTEST_SKIP() << "no OpenGL 3.3 context here";
    probe.reset();
    for (uint32_t depth : {32u, 16u}) {
        for (bool linear : {false, true}) {
            std::vector<uint32_t> soft = Render(SoftBackendCreate(), linear, depth);
            std::vector<uint32_t> gl = Render(gl::GlBackendCreate(platform::GlContextCreateOffscreen()), linear, depth);
            ASSERT_EQ(soft.size(), gl.size());
            size_t off = 0;
            double sum = 0;
            int worst = 0;
            for (size_t i = 0; i < soft.size(); ++i) {
                int m = 0;
                for (int s = 0; s < 24; s += 8) {
                    int diff = std::abs(int((soft[i] >> s) & 0xFF) - int((gl[i] >> s) & 0xFF));
                    m = std::max(m, diff);
                    sum += diff;
                }
                worst = std::max(worst, m);
                off += m > 3;
            }
            const double mean = sum / (soft.size() * 3.0);
            if (const char* dir = std::getenv("BF_GL_DUMP")) {
                std::string base = std::string(dir) + "/d" + std::to_string(depth) + (linear ? "l" : "p");
                PngWrite(base + "_soft.png", soft.data(), kScreenW, kScreenH);
                PngWrite(base + "_gl.png", gl.data(), kScreenW, kScreenH);
            }
            // Tolerance: at most 0.05% of the pixels differ by more than 3
            // in a channel (point samples exactly between two texels may
            // fall either way), and the mean difference stays below 0.05.
            EXPECT_LE(off, soft.size() / 2000) << "depth " << depth << " linear " << linear << " worst " << worst;
            EXPECT_LT(mean, 0.05) << "depth " << depth << " linear " << linear;
            std::printf("gl vs soft, depth %u, %s: %zu pixels off by more than 3, mean %.4f, worst %d\n", depth,
                        linear ? "bilinear" : "point", off, mean, worst);
        }
    }
}

// An offscreen context that claims to be shown, with a drawable size the
// test sets: Present copies frames into the hidden window's 800 x 600
// surface, where the test reads them.
class ShownContext final : public platform::GlContext {
public:
    ShownContext(std::unique_ptr<platform::GlContext> c, const int32_t* size) : c_(std::move(c)), size_(size) {}
    void* ProcAddress(const char* name) override { return c_->ProcAddress(name); }
    void DrawableSize(int32_t* w, int32_t* h) override {
        *w = size_[0];
        *h = size_[1];
    }
    void Swap() override { c_->Swap(); }
    bool Shown() const override { return true; }
    const char* Renderer() override { return c_->Renderer(); }
    void VsyncSet(bool on) override { c_->VsyncSet(on); }

private:
    std::unique_ptr<platform::GlContext> c_;
    const int32_t* size_;
};

TEST(GlBackend, PresentPlacesTheFrameInTheDrawable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the OpenGL comparison is not run under AddressSanitizer";
#endif
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<platform::GlContext> offscreen = platform::GlContextCreateOffscreen();
    if (!offscreen) GTEST_SKIP() << "no OpenGL 3.3 context here";
    int32_t size[2] = {int32_t(kScreenW), int32_t(kScreenH)};
    auto ctx = std::make_unique<ShownContext>(std::move(offscreen), size);
    auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(ctx->ProcAddress("glBindFramebuffer"));
    auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(ctx->ProcAddress("glReadPixels"));
    ASSERT_TRUE(bindFramebuffer && readPixels);
    std::unique_ptr<RenderBackend> backend = gl::GlBackendCreate(std::move(ctx));
    if (!backend) GTEST_SKIP() << "no OpenGL 3.3 context here";
    GfxDevice& d = Device();
    ASSERT_TRUE(d.Create(std::move(backend), nullptr, DeviceConfig{}));
    // Rows of the drawable's surface, bottom row first, after a frame of
    // `color` with a 10-row band of `band` along its bottom edge.
    auto present = [&](uint32_t color, uint32_t band) {
        d.FrameBegin();
        d.RectFill(0, 0, 800, 600, color, 0);
        d.RectFill(0, 590, 800, 600, band, 0);
        d.FrameEnd();
        std::vector<uint32_t> px(size_t(kScreenW) * kScreenH);
        bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        readPixels(0, 0, kScreenW, kScreenH, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
        return px;
    };
    // Each case: the drawable's size and, for rows of the surface from the
    // bottom, the colour expected up to (not including) that row.
    struct Case {
        int32_t w, h;
        std::vector<std::pair<uint32_t, uint32_t>> rows;
    };
    const Case cases[] = {
        // The frame fills the drawable exactly: the band at the bottom.
        {800, 600, {{10, 0xFF00FF00u}, {600, 0xFF2040C0u}}},
        // 50 black rows above and below the frame; the frame's bottom band
        // sits on the lower bar, its top rows fall off the surface.
        {800, 700, {{50, 0xFF000000u}, {60, 0xFF00FF00u}, {600, 0xFF2040C0u}}},
        // Back to the exact size: nothing of the bars is left.
        {800, 600, {{10, 0xFF00FF00u}, {600, 0xFF2040C0u}}},
    };
    for (const Case& c : cases) {
        size[0] = c.w;
        size[1] = c.h;
        // A frame of another colour first, so that a bar not cleared shows.
        present(0xFFFFFFFFu, 0xFFFFFFFFu);
        const std::vector<uint32_t> px = present(0xFF2040C0u, 0xFF00FF00u);
        uint32_t row = 0;
        for (const auto& [end, want] : c.rows) {
            for (; row < end; ++row) {
                for (uint32_t x : {0u, 399u, 799u}) {
                    ASSERT_EQ(px[size_t(row) * kScreenW + x] | 0xFF000000u, want)
                        << "drawable " << c.w << " x " << c.h << ", row " << row << " from the bottom, x " << x;
                }
            }
        }
    }
    d.Release();
}

}  // namespace
}  // namespace gfx
