// Shapes: the pieces the tessellator makes (convex, covering the right
// area), the pixels the software renderer draws for them (each pixel once,
// the fill rules, golden frames), and the OpenGL renderer against the
// software one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The page headers name ::gl, which the OpenGL backend's gfx::gl would hide.
#include "gfx/page.h"
#include "gfx/page_draw.h"
#include "gfx/render_target.h"
#include "gfx/gfx_device.h"
#include "gfx/gl/gl_backend.h"
#include "gfx/png_write.h"
#include "gfx/shape_draw.h"
#include "gfx/shape_tess.h"
#include "gfx/soft/soft_backend.h"
#include "platform/gl_context.h"

namespace gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;

double PieceArea(const ShapeQuads& q) {
    double sum = 0;
    for (size_t i = 0; i + 4 <= q.size(); i += 4) {
        double a = 0;
        for (int k = 0; k < 4; ++k) {
            const ShapePoint p = q[i + k], n = q[i + (k + 1) % 4];
            a += double(p.x) * n.y - double(n.x) * p.y;
        }
        sum += std::fabs(a) * 0.5;
    }
    return sum;
}

// Every piece is convex (a triangle repeats a corner): both renderers cut
// it into the same two triangles.
void ExpectConvex(const ShapeQuads& q, const char* what) {
    for (size_t i = 0; i + 4 <= q.size(); i += 4) {
        int pos = 0, neg = 0;
        for (int k = 0; k < 4; ++k) {
            const ShapePoint a = q[i + k], b = q[i + (k + 1) % 4], c = q[i + (k + 2) % 4];
            const double cr = (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
            pos += cr > 1e-6;
            neg += cr < -1e-6;
        }
        EXPECT_FALSE(pos && neg) << what << " piece " << i / 4;
    }
}

std::vector<ShapePoint> Star(double cx, double cy, double r, int points, int step) {
    std::vector<ShapePoint> v;
    for (int i = 0; i < points; ++i) {
        const double t = -kPi / 2 + 2 * kPi * (i * step % points) / points;
        v.push_back({float(cx + r * std::cos(t)), float(cy + r * std::sin(t))});
    }
    return v;
}

TEST(ShapeTess, PiecesAreConvexAndCoverTheShapesArea) {
    struct Case {
        const char* what;
        double area;     // exact area of the shape
        double slack;    // the chords' shortfall allowed, relative
        ShapeQuads q;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, double area, double slack, auto make) {
        Case c{what, area, slack, {}};
        make(c.q);
        cases.push_back(std::move(c));
    };
    add("line", 100 * 6, 1e-6, [](ShapeQuads& q) { ShapeLine(q, 10, 10, 70, 90, 6); });
    add("circle", kPi * 40 * 40, 0.012, [](ShapeQuads& q) { ShapeEllipseFill(q, 0, 0, 40, 40, ShapeSegments(40)); });
    add("ellipse", kPi * 60 * 20, 0.012, [](ShapeQuads& q) { ShapeEllipseFill(q, 5, 5, 60, 20, ShapeSegments(60)); });
    add("ring", kPi * (42.0 * 42 - 38.0 * 38), 0.012,
        [](ShapeQuads& q) { ShapeEllipseRing(q, 0, 0, 40, 40, 4, 0, 7, ShapeSegments(42)); });
    add("half ring", kPi * (42.0 * 42 - 38.0 * 38) / 2, 0.012,
        [](ShapeQuads& q) { ShapeEllipseRing(q, 0, 0, 40, 40, 4, kPi, 0, ShapeSegments(42)); });
    add("quarter pie", kPi * 50 * 50 / 4, 0.012,
        [](ShapeQuads& q) { ShapePieFill(q, 0, 0, 50, 50, 0, kPi / 2, ShapeSegments(50)); });
    const std::vector<ShapePoint> ell = {{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}};
    add("concave polygon", 100 * 30 + 30 * 70, 1e-6,
        [&](ShapeQuads& q) { ShapePolyFill(q, ell.data(), ell.size(), FillRule::kEvenOdd); });
    // A square with a square hole drawn the other way round: the hole is
    // empty by either rule; drawn the same way round only even-odd leaves it.
    const std::vector<ShapePoint> holeRev = {{0, 0}, {90, 0}, {90, 90}, {0, 90}, {0, 0},
                                             {30, 30}, {30, 60}, {60, 60}, {60, 30}, {30, 30}};
    const std::vector<ShapePoint> holeSame = {{0, 0}, {90, 0}, {90, 90}, {0, 90}, {0, 0},
                                              {30, 30}, {60, 30}, {60, 60}, {30, 60}, {30, 30}};
    add("hole, non-zero", 90 * 90 - 30 * 30, 1e-6,
        [&](ShapeQuads& q) { ShapePolyFill(q, holeRev.data(), holeRev.size(), FillRule::kNonZero); });
    add("same-way hole, even-odd", 90 * 90 - 30 * 30, 1e-6,
        [&](ShapeQuads& q) { ShapePolyFill(q, holeSame.data(), holeSame.size(), FillRule::kEvenOdd); });
    add("same-way hole, non-zero", 90 * 90, 1e-6,
        [&](ShapeQuads& q) { ShapePolyFill(q, holeSame.data(), holeSame.size(), FillRule::kNonZero); });
    // The five-pointed star drawn in one stroke: even-odd leaves its
    // middle pentagon empty, non-zero fills it.
    const std::vector<ShapePoint> star = Star(0, 0, 100, 5, 2);
    const double inner = 100 * std::sin(kPi / 10) / std::sin(7 * kPi / 10);  // radius of the middle's corners
    const double pentagon = 2.5 * inner * inner * std::sin(2 * kPi / 5);
    const double points = 5 * 0.5 * 100 * inner * std::sin(kPi / 5) * 2 - 0;  // the star's outline area minus the middle
    add("star, even-odd", points - pentagon, 1e-4,
        [&](ShapeQuads& q) { ShapePolyFill(q, star.data(), star.size(), FillRule::kEvenOdd); });
    add("star, non-zero", points, 1e-4,
        [&](ShapeQuads& q) { ShapePolyFill(q, star.data(), star.size(), FillRule::kNonZero); });
    for (const Case& c : cases) {
        ASSERT_FALSE(c.q.empty()) << c.what;
        ASSERT_EQ(c.q.size() % 4, 0u) << c.what;
        ExpectConvex(c.q, c.what);
        const double a = PieceArea(c.q);
        EXPECT_LE(a, c.area * (1 + 1e-5) + 1e-3) << c.what;
        EXPECT_GE(a, c.area * (1 - c.slack)) << c.what;
    }
}

TEST(ShapeTess, DegenerateInputDrawsNothing) {
    ShapeQuads q;
    ShapeLine(q, 5, 5, 5, 5, 3);
    ShapeLine(q, 0, 0, 10, 0, 0);
    const ShapePoint same[3] = {{1, 1}, {1, 1}, {1, 1}};
    ShapePolyLine(q, same, 3, 2, true);
    ShapePolyFill(q, same, 3, FillRule::kNonZero);
    const ShapePoint flat[3] = {{0, 0}, {10, 0}, {20, 0}};
    ShapePolyFill(q, flat, 3, FillRule::kNonZero);
    const ShapePoint bad[3] = {{0, 0}, {NAN, 5}, {20, 9}};
    ShapePolyFill(q, bad, 3, FillRule::kNonZero);
    ShapeEllipseFill(q, 0, 0, 0, 10, 32);
    ShapePieFill(q, 0, 0, 10, 10, 1, 1, 32);
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(ShapeSegments(0), 8u);
    EXPECT_EQ(ShapeSegments(NAN), 8u);
    EXPECT_EQ(ShapeSegments(1e9), 1024u);
    EXPECT_EQ(ShapeSegments(40) % 4, 0u);
}

// The outline of the pieces is the shape's own: its length is the
// perimeter (no edge between two pieces is left), and walked as given it
// encloses the area with a positive sign (the outside on the normal's side).
TEST(ShapeTess, OutlineIsThePerimeterWalkedOneWay) {
    const std::vector<ShapePoint> ell = {{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}};
    const std::vector<ShapePoint> hole = {{0, 0}, {90, 0}, {90, 90}, {0, 90}, {0, 0},
                                          {30, 30}, {30, 60}, {60, 60}, {60, 30}, {30, 30}};
    const std::vector<ShapePoint> zig = {{20, 40}, {120, 10}, {150, 90}, {260, 30}};
    const std::vector<ShapePoint> star = Star(0, 0, 100, 5, 2);
    const double inner = 100 * std::sin(kPi / 10) / std::sin(7 * kPi / 10);
    // Side of the star's points: from a tip to a middle corner.
    const double side = std::hypot(100 - inner * std::cos(kPi / 5), inner * std::sin(kPi / 5));
    struct Case {
        const char* what;
        double perimeter, slack;  // slack: the chords' shortfall allowed, relative
        std::function<void(ShapeQuads&)> make;
    };
    const Case cases[] = {
        {"line", 2 * 100 + 2 * 6, 1e-6, [](ShapeQuads& q) { ShapeLine(q, 10, 10, 70, 90, 6); }},
        {"circle", 2 * kPi * 40, 0.005, [](ShapeQuads& q) { ShapeEllipseFill(q, 0, 0, 40, 40, ShapeSegments(40)); }},
        {"ring", 2 * kPi * 42 + 2 * kPi * 38, 0.005,
         [](ShapeQuads& q) { ShapeEllipseRing(q, 0, 0, 40, 40, 4, 0, 7, ShapeSegments(42)); }},
        {"quarter pie", 2 * 50 + kPi * 50 / 2, 0.005,
         [](ShapeQuads& q) { ShapePieFill(q, 0, 0, 50, 50, 0, kPi / 2, ShapeSegments(50)); }},
        {"concave polygon", 400, 1e-6, [&](ShapeQuads& q) { ShapePolyFill(q, ell.data(), ell.size(), FillRule::kEvenOdd); }},
        {"square with a hole", 4 * 90 + 4 * 30, 1e-6,
         [&](ShapeQuads& q) { ShapePolyFill(q, hole.data(), hole.size(), FillRule::kNonZero); }},
        {"star, non-zero", 10 * side, 1e-4,
         [&](ShapeQuads& q) { ShapePolyFill(q, star.data(), star.size(), FillRule::kNonZero); }},
        {"star, even-odd", 10 * side + 5 * 2 * inner * std::sin(kPi / 5), 1e-4,
         [&](ShapeQuads& q) { ShapePolyFill(q, star.data(), star.size(), FillRule::kEvenOdd); }},
    };
    for (const Case& c : cases) {
        ShapeQuads q;
        c.make(q);
        std::vector<ShapeEdge> edges;
        ShapeOutline(edges, q);
        double length = 0, twiceArea = 0;
        for (const ShapeEdge& e : edges) {
            length += std::hypot(double(e.b.x) - e.a.x, double(e.b.y) - e.a.y);
            twiceArea += double(e.a.x) * e.b.y - double(e.b.x) * e.a.y;
        }
        EXPECT_LE(length, c.perimeter * (1 + 1e-5) + 1e-3) << c.what;
        EXPECT_GE(length, c.perimeter * (1 - c.slack)) << c.what;
        EXPECT_NEAR(twiceArea * 0.5, PieceArea(q), PieceArea(q) * 1e-5) << c.what;
    }
    // A polyline's pieces meet at their joins: the outline goes round it.
    ShapeQuads q;
    ShapePolyLine(q, zig.data(), zig.size(), 8, false);
    std::vector<ShapeEdge> edges;
    ShapeOutline(edges, q);
    double twiceArea = 0;
    for (const ShapeEdge& e : edges) twiceArea += double(e.a.x) * e.b.y - double(e.b.x) * e.a.y;
    EXPECT_NEAR(twiceArea * 0.5, PieceArea(q), PieceArea(q) * 1e-5);
}

// The software renderer on the display device, for whole frames.
class SoftFrame {
public:
    SoftFrame() { EXPECT_TRUE(Device().Create(soft::SoftBackendCreate(), nullptr, DeviceConfig{})); }
    ~SoftFrame() { Device().Release(); }
    std::vector<uint32_t> Draw(const std::function<void(GfxDevice&)>& scene) {
        GfxDevice& d = Device();
        d.FrameBegin();
        d.RectFill(0, 0, 800, 600, 0xFF000000u, 0);
        scene(d);
        d.FrameEnd();
        std::vector<uint32_t> px;
        d.Backend()->FrameRead(px);
        return px;
    }
};

// Whether the scenes below draw smooth shapes.
bool gSmooth = false;

void Queue(GfxDevice& d, const std::function<void(ShapeQuads&)>& make, uint32_t color, uint32_t mode) {
    ShapeQuads q;
    make(q);
    ShapeQueue(d, q, color, mode, gSmooth);
}

// Drawn adding 1 to each channel, a shape whose pieces overlapped anywhere
// would leave 2s: translucent shapes must blend every pixel once.
TEST(ShapeDraw, EveryPixelIsDrawnOnce) {
    SoftFrame f;
    const std::vector<ShapePoint> zig = {{20, 300}, {120, 250}, {220, 320}, {320, 240}, {420, 330}, {520, 260}};
    const std::vector<ShapePoint> sharp = {{600, 100}, {780, 120}, {600, 140}};
    const std::vector<ShapePoint> loop = {{400, 400}, {550, 420}, {560, 520}, {450, 560}, {380, 500}};
    const std::vector<ShapePoint> star = Star(650, 450, 120, 7, 3);
    struct Case {
        const char* what;
        std::function<void(ShapeQuads&)> make;
        bool rotated;
    };
    const Case cases[] = {
        {"circle", [](ShapeQuads& q) { ShapeEllipseFill(q, 100.3f, 100.7f, 70, 70, ShapeSegments(70)); }, false},
        {"ellipse", [](ShapeQuads& q) { ShapeEllipseFill(q, 300, 100, 90, 35, ShapeSegments(90)); }, true},
        {"ring", [](ShapeQuads& q) { ShapeEllipseRing(q, 500, 120, 60, 60, 9, 0, 7, ShapeSegments(65)); }, false},
        {"arc", [](ShapeQuads& q) { ShapeEllipseRing(q, 500, 120, 80, 50, 5, -2, 2.5, ShapeSegments(80)); }, true},
        {"pie", [](ShapeQuads& q) { ShapePieFill(q, 150, 450, 100, 100, 0.3, 4.0, ShapeSegments(100)); }, true},
        {"polyline", [&](ShapeQuads& q) { ShapePolyLine(q, zig.data(), zig.size(), 12, false); }, true},
        {"closed polyline", [&](ShapeQuads& q) { ShapePolyLine(q, loop.data(), loop.size(), 3, true); }, false},
        {"sharp corner", [&](ShapeQuads& q) { ShapePolyLine(q, sharp.data(), sharp.size(), 2, false); }, false},
        {"star, non-zero", [&](ShapeQuads& q) { ShapePolyFill(q, star.data(), star.size(), FillRule::kNonZero); }, true},
        {"star, even-odd", [&](ShapeQuads& q) { ShapePolyFill(q, star.data(), star.size(), FillRule::kEvenOdd); }, false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> px = f.Draw([&](GfxDevice& d) {
            if (c.rotated) d.TransApply({0.96f, 0.28f, -0.28f, 0.96f, 40.5f, -60.25f, false}, true, false);
            Queue(d, c.make, 0xFF010101u, 1);
        });
        size_t lit = 0, twice = 0;
        for (uint32_t p : px) {
            lit += (p & 0xFF) == 1;
            twice += (p & 0xFF) > 1;
        }
        EXPECT_GT(lit, 100u) << c.what;
        EXPECT_EQ(twice, 0u) << c.what;
    }
}

TEST(ShapeDraw, FillRulesAndCirclePixels) {
    SoftFrame f;
    const std::vector<ShapePoint> star = Star(400, 300, 200, 5, 2);
    for (FillRule rule : {FillRule::kEvenOdd, FillRule::kNonZero}) {
        std::vector<uint32_t> px = f.Draw([&](GfxDevice& d) {
            Queue(d, [&](ShapeQuads& q) { ShapePolyFill(q, star.data(), star.size(), rule); }, 0xFFFFFFFFu, 0);
            Queue(d, [](ShapeQuads& q) { ShapeEllipseFill(q, 100, 100, 50, 50, ShapeSegments(50)); }, 0xFF00FF00u, 0);
        });
        const uint32_t middle = px[300 * 800 + 400] & 0xFFFFFF, point = px[(300 - 180) * 800 + 400] & 0xFFFFFF;
        EXPECT_EQ(point, 0xFFFFFFu);
        EXPECT_EQ(middle, rule == FillRule::kEvenOdd ? 0u : 0xFFFFFFu);
        // The circle: pixels whose centre lies half a pixel inside are
        // drawn, half a pixel outside are not.
        for (int y = 40; y < 160; ++y) {
            for (int x = 40; x < 160; ++x) {
                const double dist = std::hypot(x + 0.5 - 100, y + 0.5 - 100);
                const bool on = (px[size_t(y) * 800 + x] & 0xFFFFFF) == 0x00FF00;
                if (dist < 49.5) {
                    EXPECT_TRUE(on) << x << "," << y;
                }
                if (dist > 50.5) {
                    EXPECT_FALSE(on) << x << "," << y;
                }
            }
        }
    }
}

// One scene with every kind of shape in every fill mode, through a turning
// transform and a clip rectangle.
void ShapeScene(GfxDevice& d) {
    d.RectFill(0, 0, 800, 600, 0xFF203040u, 0);
    for (int y = 0; y < 600; y += 50) d.RectFill(0, float(y), 800, float(y + 25), 0xFF604830u, 0);
    const std::vector<ShapePoint> zig = {{20, 40}, {120, 10}, {150, 90}, {260, 30}, {250, 110}};
    const std::vector<ShapePoint> star = Star(600, 140, 110, 7, 3);
    const uint32_t colors[4] = {0xFFE0C020u, 0xFF304080u, 0xFF8080FFu, 0x9040FF90u};
    for (uint32_t mode = 0; mode < 4; ++mode) {
        const uint32_t c = colors[mode];
        d.TransApply({1, 0, 0, 1, 0, float(mode) * 140.0f, false}, true, false);
        Queue(d, [&](ShapeQuads& q) { ShapePolyLine(q, zig.data(), zig.size(), 7, false); }, c, mode);
        Queue(d, [](ShapeQuads& q) { ShapeLine(q, 280, 10, 380, 120, 3); }, c, mode);
        Queue(d, [](ShapeQuads& q) { ShapeEllipseFill(q, 420, 60, 35, 35, ShapeSegments(35)); }, c, mode);
        Queue(d, [](ShapeQuads& q) { ShapeEllipseRing(q, 420, 60, 48, 30, 4, 0, 7, ShapeSegments(50)); }, c, mode);
        Queue(d, [](ShapeQuads& q) { ShapePieFill(q, 720, 60, 50, 50, 0.5, 5.0, ShapeSegments(50)); }, c, mode);
        Queue(d, [](ShapeQuads& q) { ShapeEllipseRing(q, 720, 60, 60, 60, 6, -1.0, 1.5, ShapeSegments(63)); }, c,
              mode);
    }
    d.TransApply({0.87f, 0.5f, -0.5f, 0.87f, 150, 100, false}, true, false);
    d.ClipPush(300, 300, 780, 590);
    Queue(d, [&](ShapeQuads& q) { ShapePolyFill(q, star.data(), star.size(), FillRule::kEvenOdd); }, 0xC0FF4040u, 3);
    d.ClipPop();
    d.TransIdentity();
}

uint64_t Hash(const std::vector<uint32_t>& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : px) {
        for (int s = 0; s < 24; s += 8) h = (h ^ ((p >> s) & 0xFF)) * 1099511628211ull;
    }
    return h;
}

TEST(ShapeDraw, GoldenFrame) {
    SoftFrame f;
    std::vector<uint32_t> px = f.Draw(ShapeScene);
    if (const char* dir = std::getenv("BF_GOLDEN_DUMP")) PngWrite(std::string(dir) + "/shapes.png", px.data(), 800, 600);
    EXPECT_EQ(Hash(px), 0x8119cb224606231bull) << std::hex << Hash(px);
}

// Smooth edges: the same scene with fading fringes has its own golden
// frame; with smoothing off the plain golden above stays as it was.
TEST(ShapeDraw, SmoothGoldenFrame) {
    SoftFrame f;
    gSmooth = true;
    std::vector<uint32_t> px = f.Draw(ShapeScene);
    gSmooth = false;
    if (const char* dir = std::getenv("BF_GOLDEN_DUMP")) {
        PngWrite(std::string(dir) + "/shapes_smooth.png", px.data(), 800, 600);
    }
    EXPECT_EQ(Hash(px), 0xe5768c1271c28c17ull) << std::hex << Hash(px);
}

// The fringe of a smooth shape: pixels fade with their distance outside
// the outline, nothing beyond a pixel and a half is touched, and drawn
// adding, no pixel gets more than the shape's own colour (the fringe never
// lies over the shape or over itself at the outward corners).
TEST(ShapeDraw, SmoothFringeFadesOverOnePixel) {
    SoftFrame f;
    gSmooth = true;
    struct Case {
        const char* what;
        std::function<void(ShapeQuads&)> make;
        // Distance outside the shape, pixels (NaN: not measured there).
        std::function<double(double, double)> outside;
        bool rotated;
    };
    const std::vector<ShapePoint> tri = {{500, 80}, {700, 150}, {560, 260}};
    auto segDist = [](double x, double y, ShapePoint a, ShapePoint b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - a.x - t * dx, y - a.y - t * dy);
    };
    const Case cases[] = {
        {"circle", [](ShapeQuads& q) { ShapeEllipseFill(q, 200.3f, 150.6f, 80, 80, ShapeSegments(80)); },
         [](double x, double y) { return std::hypot(x - 200.3, y - 150.6) - 80; }, false},
        {"triangle",
         [&](ShapeQuads& q) { ShapePolyFill(q, tri.data(), tri.size(), FillRule::kNonZero); },
         [&](double x, double y) {
             bool in = true;
             double d = 1e9;
             for (size_t i = 0; i < 3; ++i) {
                 const ShapePoint a = tri[i], b = tri[(i + 1) % 3];
                 in = in && (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) >= 0;
                 d = std::min(d, segDist(x, y, a, b));
             }
             return in ? -d : d;
         },
         false},
        {"slanted line", [](ShapeQuads& q) { ShapeLine(q, 100, 400, 700, 520, 9); },
         [&](double x, double y) {
             // Along its middle only: the square ends are not measured.
             const double t = ((x - 100) * 600 + (y - 400) * 120) / (600.0 * 600 + 120 * 120);
             return t > 0.02 && t < 0.98 ? segDist(x, y, {100, 400}, {700, 520}) - 4.5 : NAN;
         },
         false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> px = f.Draw([&](GfxDevice& d) { Queue(d, c.make, 0xFF808080u, 1); });
        size_t fringe = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const int v = int(px[size_t(y) * 800 + x] & 0xFF);
                const double out = c.outside(x + 0.5, y + 0.5);
                EXPECT_LE(v, 0x80) << c.what << " " << x << "," << y;
                if (out > 1.5) {
                    EXPECT_EQ(v, 0) << c.what << " " << x << "," << y;
                }
                if (out < -0.5) {
                    EXPECT_EQ(v, 0x80) << c.what << " " << x << "," << y;
                }
                if (out > 0.05 && out < 0.95) {
                    // Across an edge: about (1 - distance); near corners the
                    // wedge cuts the corner, hence the wide margin.
                    EXPECT_NEAR(v, 128 * (1 - out), 40) << c.what << " " << x << "," << y;
                    ++fringe;
                }
            }
        }
        EXPECT_GT(fringe, 100u) << c.what;
    }
    gSmooth = false;
}

// Frames of both renderers for `scene`, software first; empty when no
// OpenGL context can be made.
std::vector<std::vector<uint32_t>> BothRenderers(const std::function<void(GfxDevice&)>& scene) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<RenderBackend> gl = gl::GlBackendCreate(platform::GlContextCreateOffscreen());
    if (!gl) return {};
    std::vector<std::vector<uint32_t>> frames(2);
    for (int i = 0; i < 2; ++i) {
        GfxDevice& d = Device();
        EXPECT_TRUE(d.Create(i == 0 ? soft::SoftBackendCreate() : std::move(gl), nullptr, DeviceConfig{}));
        d.FrameBegin();
        scene(d);
        d.FrameEnd();
        d.Backend()->FrameRead(frames[i]);
        d.Release();
    }
    return frames;
}

// Pixels differing by more than 3 in a channel.
size_t PixelsOff(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t off = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int m = 0;
        for (int s = 0; s < 24; s += 8) m = std::max(m, std::abs(int((a[i] >> s) & 0xFF) - int((b[i] >> s) & 0xFF)));
        off += m > 3;
    }
    return off;
}

// A minimap and a cross-fade through render targets: the same picture on
// both renderers, and the target's pixels where they were drawn.
TEST(RenderTarget, MinimapAndCrossFadeAgreeAcrossRenderers) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the OpenGL comparison is not run under AddressSanitizer";
#endif
    auto scene = [](GfxDevice& d) {
        Page mini, a, b;
        ASSERT_TRUE(TargetPageSetUp(mini, 200, 150));
        ASSERT_TRUE(TargetPageSetUp(a, 300, 200));
        ASSERT_TRUE(TargetPageSetUp(b, 300, 200));
        d.RectFill(0, 0, 800, 600, 0xFF203040u, 0);
        TargetBegin(mini);
        d.TransApply({0.25f, 0, 0, 0.25f, 0, 0, false}, true, false);
        ShapeScene(d);
        d.TransIdentity();
        TargetEnd();
        EXPECT_FALSE(TargetActive());
        TargetBegin(a);
        d.RectFill(0, 0, 300, 200, 0xFFFF0000u, 0);
        Queue(d, [](ShapeQuads& q) { ShapeEllipseFill(q, 150, 100, 80, 60, ShapeSegments(80)); }, 0xFFFFFFFFu, 0);
        TargetEnd();
        TargetBegin(b);
        d.RectFill(0, 0, 300, 200, 0x800000FFu, 0);  // half clear: the alpha stays in the page
        TargetEnd();
        ImageRectDraw(mini, 590, 440, 790, 590, 0, 0, 1, 0xFFFFFFFFu);
        ImageRectDraw(a, 20, 20, 320, 220, 0, 0, 0, 0xFFFFFFFFu);
        ImageRectDraw(b, 20, 20, 320, 220, 0, 0, 9, 128);  // half of b over a
        EXPECT_EQ(b.img.Row(10)[3], 0x80);
    };
    auto frames = BothRenderers(scene);
    if (frames.empty()) GTEST_SKIP() << "no OpenGL 3.3 context here";
    if (const char* dir = std::getenv("BF_GL_DUMP")) {
        PngWrite(std::string(dir) + "/targets_soft.png", frames[0].data(), 800, 600);
        PngWrite(std::string(dir) + "/targets_gl.png", frames[1].data(), 800, 600);
    }
    EXPECT_LE(PixelsOff(frames[0], frames[1]), frames[0].size() / 2000);
    // a's red under a quarter of b's blue (b's alpha 0x80 times 128/255).
    const uint32_t p = frames[0][30 * 800 + 30] & 0xFFFFFF;
    EXPECT_EQ(p, 0xBF0040u) << std::hex << p;
}

TEST(ShapeDraw, OpenGlAgreesWithSoftware) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the OpenGL comparison is not run under AddressSanitizer";
#endif
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<RenderBackend> gl = gl::GlBackendCreate(platform::GlContextCreateOffscreen());
    if (!gl) GTEST_SKIP() << "no OpenGL 3.3 context here";
    std::vector<uint32_t> frames[2];
    for (int i = 0; i < 2; ++i) {
        GfxDevice& d = Device();
        ASSERT_TRUE(d.Create(i == 0 ? soft::SoftBackendCreate() : std::move(gl), nullptr, DeviceConfig{}));
        d.FrameBegin();
        ShapeScene(d);
        d.FrameEnd();
        d.Backend()->FrameRead(frames[i]);
        d.Release();
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    size_t off = 0;
    for (size_t i = 0; i < frames[0].size(); ++i) {
        int m = 0;
        for (int s = 0; s < 24; s += 8) {
            m = std::max(m, std::abs(int((frames[0][i] >> s) & 0xFF) - int((frames[1][i] >> s) & 0xFF)));
        }
        off += m > 3;
    }
    if (const char* dir = std::getenv("BF_GL_DUMP")) {
        PngWrite(std::string(dir) + "/shapes_soft.png", frames[0].data(), 800, 600);
        PngWrite(std::string(dir) + "/shapes_gl.png", frames[1].data(), 800, 600);
    }
    // The renderer tolerance: at most 0.05% of the pixels differ by more
    // than 3 in a channel (edges exactly through a pixel centre may fall
    // either way).
    EXPECT_LE(off, frames[0].size() / 2000);
}

TEST(ShapeDraw, SmoothOpenGlAgreesWithSoftware) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the OpenGL comparison is not run under AddressSanitizer";
#endif
    gSmooth = true;
    auto frames = BothRenderers(ShapeScene);
    gSmooth = false;
    if (frames.empty()) GTEST_SKIP() << "no OpenGL 3.3 context here";
    if (const char* dir = std::getenv("BF_GL_DUMP")) {
        PngWrite(std::string(dir) + "/smooth_soft.png", frames[0].data(), 800, 600);
        PngWrite(std::string(dir) + "/smooth_gl.png", frames[1].data(), 800, 600);
    }
    EXPECT_LE(PixelsOff(frames[0], frames[1]), frames[0].size() / 2000);
}

}  // namespace
}  // namespace gfx
