// The software rasterizer: coverage rule, blend setups, sampling, goldens.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gfx/blend_setup.h"
#include "gfx/png_write.h"
#include "gfx/soft/soft_raster.h"

namespace gfx::soft {
namespace {

struct Frame {
    std::vector<uint32_t> px = std::vector<uint32_t>(kScreenW * kScreenH, 0);
    uint32_t at(int x, int y) const { return px[size_t(y) * kScreenW + x]; }
};

void Corners(Vertex v[4], float l, float t, float r, float b, uint32_t color, float u0 = 0,
             float v0 = 0, float u1 = 1, float v1 = 1) {
    v[0] = {l, t, 1, 1, color, u0, v0};
    v[1] = {r, t, 1, 1, color, u1, v0};
    v[2] = {r, b, 1, 1, color, u1, v1};
    v[3] = {l, b, 1, 1, color, u0, v1};
}

// Rotates the quad's corners by `deg` about (cx, cy).
void Rotate(Vertex v[4], double deg, double cx, double cy) {
    const double a = deg * M_PI / 180, s = std::sin(a), c = std::cos(a);
    for (int i = 0; i < 4; ++i) {
        double x = v[i].x - cx, y = v[i].y - cy;
        v[i].x = float(cx + c * x - s * y);
        v[i].y = float(cy + s * x + c * y);
    }
}

uint64_t Hash(const std::vector<uint32_t>& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : px) {
        for (int i = 0; i < 4; ++i) {
            h ^= (p >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

uint32_t Round255(double x) { return uint32_t(std::lround(x / 255.0)); }

// A quad from (l - 0.5, t - 0.5) to (r - 0.5, b - 0.5) covers exactly the
// pixels l..r-1 by t..b-1.
TEST(SoftRaster, PixelCentresAndHalfOpenEdges) {
    Frame f;
    RasterState s;
    s.frame = f.px.data();
    s.setup = 13;  // additive fill
    Vertex v[4];
    Corners(v, 2.5f, 3.5f, 6.5f, 5.5f, 0x01010101);
    QuadDraw(s, v);
    int covered = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            bool in = x >= 3 && x < 7 && y >= 4 && y < 6;
            EXPECT_EQ(f.at(x, y) & 0xFF, in ? 1u : 0u) << x << "," << y;
            covered += in;
        }
    }
    EXPECT_EQ(covered, 8);
}

// Corners snap to the nearest 1/256 pixel, halves away from zero: an edge
// half a step before a pixel centre snaps onto it, half a step after
// snaps past it.
TEST(SoftRaster, CornersSnapHalfStepsAwayFromZero) {
    const float half = 1.0f / 512;
    struct Case {
        float left;
        bool pixel100;  // pixel 100 covered
    };
    for (const Case& c : {Case{100 - half, true}, Case{100 + half, false}, Case{100 - 3 * half, true},
                          Case{100 + 3 * half, false}, Case{100, true}}) {
        for (bool vertical : {false, true}) {
            Frame f;
            RasterState s;
            s.frame = f.px.data();
            s.setup = 13;
            Vertex v[4];
            if (vertical) {
                Corners(v, 50.5f, c.left, 60.5f, 120.5f, 0x00000001);
            } else {
                Corners(v, c.left, 50.5f, 120.5f, 60.5f, 0x00000001);
            }
            QuadDraw(s, v);
            EXPECT_EQ(vertical ? f.at(55, 100) : f.at(100, 55), c.pixel100 ? 1u : 0u)
                << "edge at 100 + " << (c.left - 100) * 512 << "/512, vertical " << vertical;
        }
    }
}

// Quads sharing edges (a rotated grid, like the tiles of one image) draw
// every pixel exactly once: additive colour 1 never reaches 2.
TEST(SoftRaster, SharedEdgesDrawnOnce) {
    for (double deg : {0.0, 17.0, 45.0, 90.0, 133.0, -71.5}) {
        Frame f;
        RasterState s;
        s.frame = f.px.data();
        s.setup = 13;
        for (int gy = 0; gy < 3; ++gy) {
            for (int gx = 0; gx < 3; ++gx) {
                Vertex v[4];
                Corners(v, 300.3f + gx * 37.7f, 200.1f + gy * 29.9f, 300.3f + (gx + 1) * 37.7f,
                        200.1f + (gy + 1) * 29.9f, 0x00000001);
                Rotate(v, deg, 350, 250);
                QuadDraw(s, v);
            }
        }
        int ones = 0;
        for (uint32_t p : f.px) {
            ASSERT_LE(p & 0xFF, 1u) << "angle " << deg;
            ones += p & 0xFF;
        }
        // The covered area matches the grid's area to within its border.
        EXPECT_NEAR(ones, 3 * 37.7 * 3 * 29.9, 2 * (3 * 37.7 + 3 * 29.9)) << deg;
    }
}

TEST(SoftRaster, ScissorClips) {
    Frame f;
    RasterState s;
    s.frame = f.px.data();
    s.setup = 12;
    s.scissor = {10, 20, 15, 22};
    Vertex v[4];
    Corners(v, -100, -100, 900, 700, 0xFFABCDEF);
    QuadDraw(s, v);
    int n = 0;
    for (int y = 0; y < int(kScreenH); ++y) {
        for (int x = 0; x < int(kScreenW); ++x) {
            bool in = x >= 10 && x < 15 && y >= 20 && y < 22;
            if (in) {
                EXPECT_EQ(f.at(x, y), 0xFFABCDEFu);
            }
            n += f.at(x, y) != 0;
        }
    }
    EXPECT_EQ(n, 10);
}

// Every setup on one pixel: texel T over screen colour D with quad colour C,
// against the blend equations computed independently here.
TEST(SoftRaster, EverySetupOnOnePixel) {
    const uint32_t T = 0x80C04020, C = 0x60FF8040, D = 0xFF408060;
    auto ch = [](uint32_t c, int i) { return (c >> (8 * i)) & 0xFF; };
    std::vector<uint32_t> tex(256 * 256, T);
    for (int setup = 0; setup < kBlendSetupCount; ++setup) {
        const BlendSetup& b = kBlendSetups[setup];
        Frame f;
        f.px.assign(f.px.size(), D);
        RasterState s;
        s.frame = f.px.data();
        s.setup = setup;
        s.texture.texels = tex.data();
        Vertex v[4];
        Corners(v, -0.5f, -0.5f, 3.5f, 3.5f, C);
        QuadDraw(s, v);
        auto op = [&](TexOp o, int i) {
            switch (o) {
            case TexOp::kSelectTexture: return ch(T, i);
            case TexOp::kModulate: return Round255(double(ch(T, i)) * ch(C, i));
            default: return ch(C, i);
            }
        };
        uint32_t src[4], a = op(b.alphaOp, 3);
        for (int i = 0; i < 3; ++i) src[i] = op(b.colorOp, i);
        uint32_t want = 0;
        for (int i = 0; i < 3; ++i) {
            uint32_t d = ch(D, i), out;
            if (!b.blend) out = src[i];
            else if (b.src == BlendFactor::kOne) out = std::min(255u, src[i] + d);
            else if (b.src == BlendFactor::kZero) out = Round255(double(d) * src[i]);
            else if (b.dst == BlendFactor::kOne) out = std::min(255u, Round255(double(src[i]) * a) + d);
            else out = Round255(double(src[i]) * a) + Round255(double(d) * (255 - a));
            want |= out << (8 * i);
        }
        EXPECT_EQ(f.at(1, 1) & 0xFFFFFF, want) << "setup " << setup;
    }
}

TEST(SoftRaster, AlphaTestSkipsClearTexels) {
    std::vector<uint32_t> tex(256 * 256, 0x00FFFFFF);
    for (int setup : {0, 1, 2, 4, 8, 9, 10, 11}) {
        Frame f;
        f.px.assign(f.px.size(), 0xFF123456);
        RasterState s;
        s.frame = f.px.data();
        s.setup = setup;
        s.texture.texels = tex.data();
        Vertex v[4];
        Corners(v, -0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
        QuadDraw(s, v);
        EXPECT_EQ(f.at(1, 1), 0xFF123456u) << setup;
    }
}

// Point sampling maps texel centres to pixel centres; bilinear sampling of
// a two-colour edge gives the half-way colour between them.
TEST(SoftRaster, PointAndBilinearSampling) {
    std::vector<uint32_t> tex(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) tex[y * 256 + x] = 0xFF000000u | uint32_t(x) << 16 | uint32_t(y);
    Frame f;
    RasterState s;
    s.frame = f.px.data();
    s.setup = 5;
    s.texture.texels = tex.data();
    Vertex v[4];
    // Scaled 2x: texels 0..15 over 32 pixels.
    Corners(v, -0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFF, 0, 0, 16 / 256.f, 16 / 256.f);
    QuadDraw(s, v);
    EXPECT_EQ(f.at(0, 0), 0xFF000000u);
    EXPECT_EQ(f.at(3, 5), 0xFF010002u);
    EXPECT_EQ(f.at(31, 30), 0xFF0F000Fu);
    s.linear = true;
    QuadDraw(s, v);
    // Pixel 3 samples texel coordinate 1.75 - 0.5 = 1.25: 1 * 0.75 + 2 * 0.25.
    EXPECT_EQ((f.at(3, 3) >> 16) & 0xFF, 1u);
    EXPECT_EQ((f.at(4, 4) >> 16) & 0xFF, 2u);  // 2.25 - 0.5: 1.75 rounds to 2
    EXPECT_EQ(f.at(0, 0) & 0xFF, 0u);          // clamped at the texture's edge
}

// The unscaled shortcut gives the pixels of the general path.
TEST(SoftRaster, BlitShortcutMatchesGeneralPath) {
    std::vector<uint32_t> tex(256 * 256);
    // Runs of clear, opaque and half-transparent texels of varied lengths.
    const uint32_t alphas[3] = {0, 255, 128};
    for (size_t i = 0; i < tex.size(); ++i) {
        tex[i] = (uint32_t(i * 2654435761u) & 0xFFFFFF) | alphas[(i / (3 + i % 5)) % 3] << 24;
    }
    for (int setup : {1, 5, 0, 10}) {
        Frame a, b;
        for (bool blit : {true, false}) {
            BlitPathEnable(blit);
            Frame& f = blit ? a : b;
            RasterState s;
            s.frame = f.px.data();
            s.setup = setup;
            s.texture.texels = tex.data();
            for (float x : {-0.5f, 10.25f, 33.75f, 700.5f, 790.0f}) {
                Vertex v[4];
                Corners(v, x, x / 2 - 7, x + 32, x / 2 + 25, 0xFFFFFFFF, 3 / 256.f, 5 / 256.f, 35 / 256.f,
                        37 / 256.f);
                QuadDraw(s, v);
            }
        }
        BlitPathEnable(true);
        EXPECT_TRUE(a.px == b.px) << "setup " << setup;
    }
}

// Unscaled quads at fractional places over texels at the texture's edges:
// the snapped coverage may reach a pixel whose texel lies just outside the
// texture; the shortcut clamps it like the general path instead of reading
// past the texels.
TEST(SoftRaster, BlitShortcutStaysInsideTheTexture) {
    std::vector<uint32_t> tex(256 * 256);
    for (size_t i = 0; i < tex.size(); ++i) tex[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    const float offsets[] = {0.0f, 0.49999f, 0.5f, 0.50001f, 0.4999999f, 0.99999f, 0.03125f, 0.96875f};
    Frame a, b;
    for (bool blit : {true, false}) {
        BlitPathEnable(blit);
        Frame& f = blit ? a : b;
        RasterState s;
        s.frame = f.px.data();
        s.setup = 5;
        s.texture.texels = tex.data();
        int k = 0;
        for (float dx : offsets)
            for (float dy : offsets) {
                for (float t0 : {0.0f, 224.0f}) {
                    const float x = float(20 + (k % 16) * 40) + dx - 0.5f, y = float(20 + (k / 16) * 36) + dy - 0.5f;
                    Vertex v[4];
                    Corners(v, x, y, x + 32, y + 32, 0xFFFFFFFF, t0 / 256.f, t0 / 256.f, (t0 + 32) / 256.f,
                            (t0 + 32) / 256.f);
                    QuadDraw(s, v);
                    ++k;
                }
            }
    }
    BlitPathEnable(true);
    EXPECT_TRUE(a.px == b.px);
}

// Axis-aligned quads drawn as rectangles give the pixels of edge walking:
// fractional and pixel-centre edges, both windings, mirrored and scaled
// texels, quads reaching off the screen, past the texture's edges and
// outside a scissor, for blended, copying, additive and flat setups on
// every sampling path.
TEST(SoftRaster, RectanglesMatchEdgeWalking) {
    std::vector<uint32_t> tex(256 * 256);
    const uint32_t alphas[3] = {0, 255, 128};
    for (size_t i = 0; i < tex.size(); ++i) {
        tex[i] = (uint32_t(i * 2654435761u) & 0xFFFFFF) | alphas[(i / (2 + i % 7)) % 3] << 24;
    }
    struct Case {
        float l, t, r, b;     // corners
        float u0, v0, u1, v1;  // texels at the corners, in texels
        bool reversed;         // corners given the other way round
    };
    const Case cases[] = {
        {10.25f, 20.75f, 42.25f, 52.75f, 0, 0, 32, 32, false},       // unscaled, fractional
        {99.5f, 99.5f, 131.5f, 131.5f, 4, 8, 36, 40, false},          // edges on pixel centres
        {200.0f, 40.0f, 232.0f, 72.0f, 0, 0, 32, 32, true},           // other winding
        {300.3f, 10.6f, 364.9f, 33.1f, 40, 40, 72, 56, false},        // scaled
        {410.5f, 5.5f, 442.5f, 37.5f, 32, 0, 0, 32, false},           // mirrored columns
        {470.5f, 5.5f, 502.5f, 37.5f, 0, 32, 32, 0, true},            // mirrored rows
        {-20.7f, -9.2f, 11.3f, 22.8f, 0, 0, 32, 32, false},           // off the top left
        {785.1f, 590.4f, 817.1f, 622.4f, 10, 10, 42, 42, false},      // off the bottom right
        {600.25f, 300.5f, 632.25f, 332.5f, 240, 240, 272, 272, false},  // past the texture
        {680.5f, 200.5f, 712.5f, 232.5f, 225, 225, 257, 257, false},  // one texel past
        // Just after a pixel centre: snapping takes that pixel in, and its
        // texel lies before the texture's first.
        {330.001f, 130.5f, 362.001f, 162.5f, 0, 0, 32, 32, false},
        {370.5f, 130.001f, 402.5f, 162.001f, 0, 0, 32, 32, false},
        {550.0f, 150.0f, 550.2f, 400.0f, 0, 0, 1, 250, false},        // thinner than a pixel
        {50.5f, 400.5f, 750.5f, 402.5f, 0, 0, 256, 2, false},         // wide and low
    };
    for (int setup : {1, 5, 0, 10, 12, 13}) {
        for (int linear = 0; linear < 2; ++linear) {
            for (bool blit : {true, false}) {
                for (bool clipped : {false, true}) {
                    Frame a, b;
                    for (bool rect : {true, false}) {
                        RectPathEnable(rect);
                        BlitPathEnable(blit);
                        Frame& f = rect ? a : b;
                        for (size_t i = 0; i < f.px.size(); ++i) f.px[i] = uint32_t(i * 40503u);
                        RasterState s;
                        s.frame = f.px.data();
                        s.setup = setup;
                        s.linear = linear;
                        s.texture.texels = tex.data();
                        if (clipped) s.scissor = {17, 23, 611, 321};
                        for (const Case& c : cases) {
                            Vertex v[4];
                            Corners(v, c.l, c.t, c.r, c.b, 0xC0FF8040, c.u0 / 256, c.v0 / 256, c.u1 / 256,
                                    c.v1 / 256);
                            if (c.reversed) std::swap(v[1], v[3]);
                            QuadDraw(s, v);
                        }
                    }
                    RectPathEnable(true);
                    BlitPathEnable(true);
                    EXPECT_TRUE(a.px == b.px) << "setup " << setup << " linear " << linear << " blit "
                                              << blit << " clipped " << clipped;
                }
            }
        }
    }
}

// Golden frames: a scene of unscaled, scaled and rotated textured quads over
// a background, for every setup and both filters. The hashes pin the exact
// bytes; the rules behind them are tested above.
// The coverage rule worked out pixel by pixel: corners snapped to 1/256
// pixel (halves away from zero), turned clockwise, and a pixel centre taken
// when every edge's test passes, on the edge only for top and left edges.
// Empty when the snapped quad is not convex (the rasterizer then draws
// two triangles, which this does not model).
std::vector<bool> CoverageOf(const Vertex v[4], bool* convex) {
    int64_t x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = std::llround(double(v[i].x) * 256.0);
        y[i] = std::llround(double(v[i].y) * 256.0);
    }
    int64_t area = 0;
    for (int i = 0; i < 4; ++i) area += x[i] * y[(i + 1) % 4] - x[(i + 1) % 4] * y[i];
    if (area < 0) {
        std::swap(x[1], x[3]);
        std::swap(y[1], y[3]);
    }
    *convex = area != 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4, k = (i + 2) % 4;
        if ((x[j] - x[i]) * (y[k] - y[j]) - (y[j] - y[i]) * (x[k] - x[j]) < 0) *convex = false;
    }
    std::vector<bool> in(kScreenW * kScreenH, false);
    if (!*convex) return in;
    for (int py = 0; py < int(kScreenH); ++py) {
        for (int px = 0; px < int(kScreenW); ++px) {
            const int64_t X = int64_t(px) * 256, Y = int64_t(py) * 256;
            bool inside = true;
            for (int i = 0; i < 4 && inside; ++i) {
                const int j = (i + 1) % 4;
                const int64_t dx = x[j] - x[i], dy = y[j] - y[i];
                if (dx == 0 && dy == 0) continue;
                const int64_t bias = (dy == 0 && dx > 0) || dy < 0 ? 0 : 1;
                inside = (Y - y[i]) * dx - (X - x[i]) * dy - bias >= 0;
            }
            in[size_t(py) * kScreenW + px] = inside;
        }
    }
    return in;
}

// Row by row, tall and steep pieces, slivers, pieces reaching past the
// frame and edges whose limits land exactly on pixel centres must cover
// exactly what the edge tests cover, and an opaque colour blended by alpha must
// give the same pixels as a copy.
TEST(SoftRaster, SlopedEdgesCoverWhatTheEdgeTestsCover) {
    struct Case {
        float l, t, r, b;
        double deg;
    };
    const Case cases[] = {
        {100.3f, 50.7f, 140.1f, 450.2f, 17.0},     // tall, turned a little
        {300.0f, 100.0f, 300.9f, 500.0f, 3.3},     // a sliver, steep
        {50.5f, 300.5f, 750.5f, 303.5f, 0.7},      // long and nearly flat
        {400.2f, 250.6f, 420.8f, 271.4f, 45.0},    // a diamond
        {-40.3f, -60.1f, 90.7f, 130.2f, 33.0},     // off the top left
        {700.1f, 520.9f, 860.4f, 700.3f, 71.0},    // off the bottom right
        {200.5f, 200.5f, 260.5f, 204.5f, 89.5},    // nearly upright
        {500.25f, 100.75f, 600.125f, 300.5f, -121.0},
    };
    // Parallelograms with whole slopes (1/3, 2/5 and 7/2 pixels a row): their
    // column limits land exactly on pixel centres, every few rows.
    const float shears[][3] = {{100.5f, 30.0f, 90.0f}, {300.0f, -40.0f, 100.0f}, {500.5f, 350.0f, 100.0f}};
    std::vector<std::array<Vertex, 4>> quads;
    for (const Case& c : cases) {
        Vertex v[4];
        Corners(v, c.l, c.t, c.r, c.b, 0xFF3366CCu);
        Rotate(v, c.deg, (c.l + c.r) / 2, (c.t + c.b) / 2);
        quads.push_back({v[0], v[1], v[2], v[3]});
    }
    for (const auto& sh : shears) {
        Vertex v[4];
        Corners(v, sh[0], 100.5f, sh[0] + 12.0f, 100.5f + sh[2], 0xFF3366CCu);
        v[2].x += sh[1];
        v[3].x += sh[1];
        quads.push_back({v[0], v[1], v[2], v[3]});
    }
    for (const auto& q : quads) {
        const Vertex* v = q.data();
        const Case c{0, 0, 0, 0, double(v[0].x)};
        bool convex = false;
        const std::vector<bool> want = CoverageOf(v, &convex);
        ASSERT_TRUE(convex) << c.deg;
        Frame copied, blended;
        for (int setup : {12, 15}) {
            Frame& f = setup == 12 ? copied : blended;
            RasterState s;
            s.frame = f.px.data();
            s.setup = setup;
            QuadDraw(s, v);
        }
        size_t drawn = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            const uint32_t p = copied.px[i];
            ASSERT_EQ(p != 0, bool(want[i])) << "case " << c.deg << " pixel " << i % kScreenW << "," << i / kScreenW;
            drawn += p != 0;
        }
        EXPECT_GT(drawn, 0u);
        EXPECT_EQ(copied.px, blended.px) << c.deg;
    }
}

TEST(SoftRaster, GoldenFrames) {
    std::vector<uint32_t> tex(256 * 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            uint32_t a = ((x / 8 + y / 8) % 3) * 120;  // clear, half and nearly solid squares
            tex[y * 256 + x] = a << 24 | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t(x ^ y);
        }
    }
    std::vector<uint64_t> got;
    for (int linear = 0; linear < 2; ++linear) {
        for (int setup = 0; setup < kBlendSetupCount; ++setup) {
            Frame f;
            for (int y = 0; y < int(kScreenH); ++y)
                for (int x = 0; x < int(kScreenW); ++x)
                    f.px[size_t(y) * kScreenW + x] = 0xFF000000u | uint32_t(x * 7) << 16 | uint32_t(y * 3) << 8 | 0x40;
            RasterState s;
            s.frame = f.px.data();
            s.setup = setup;
            s.linear = linear;
            s.texture.texels = tex.data();
            Vertex v[4];
            Corners(v, 9.5f, 9.5f, 73.5f, 41.5f, 0xC080FF40, 0, 0, 64 / 256.f, 32 / 256.f);
            QuadDraw(s, v);
            Corners(v, 80.25f, 4.75f, 180.25f, 54.75f, 0x80FFFFFF, 16 / 256.f, 8 / 256.f, 80 / 256.f, 40 / 256.f);
            QuadDraw(s, v);
            Corners(v, 20, 60, 120, 110, 0xFF4080C0, 0, 0, 100 / 256.f, 50 / 256.f);
            Rotate(v, 30, 70, 85);
            QuadDraw(s, v);
            got.push_back(Hash(f.px));
            if (const char* dir = std::getenv("BF_GOLDEN_DUMP")) {
                PngWrite(std::string(dir) + "/golden_" + std::to_string(linear) + "_" +
                             std::to_string(setup) + ".png",
                         f.px.data(), kScreenW, kScreenH);
            }
        }
    }
    const uint64_t want[32] = {
#include "gfx_soft_golden.inc"
    };
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << (i >= 16 ? "linear" : "point") << " setup " << i % 16
                                   << " got 0x" << std::hex << got[i];
    }
}

}  // namespace
}  // namespace gfx::soft
