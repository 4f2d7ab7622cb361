#include "gfx/soft/soft_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <emmintrin.h>
#include <utility>
#include <vector>

#include "gfx/blend_setup.h"

namespace gfx::soft {

namespace {

constexpr int64_t kSub = 256;                  // sub-pixel steps per pixel
constexpr double kMaxCoord = 1048576.0;        // quads reaching beyond are skipped

// ---- Colour arithmetic on 0xAARRGGBB, exact rounding of x * y / 255 ----

inline uint32_t Mul8(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// All four channels times f / 255.
inline uint32_t Scale(uint32_t c, uint32_t f) {
    uint32_t rb = (c & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((c >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Channel by channel product.
inline uint32_t MulArgb(uint32_t a, uint32_t b) {
    return Mul8(a >> 24, b >> 24) << 24 | Mul8((a >> 16) & 0xFF, (b >> 16) & 0xFF) << 16 |
           Mul8((a >> 8) & 0xFF, (b >> 8) & 0xFF) << 8 | Mul8(a & 0xFF, b & 0xFF);
}

// Channel by channel sum, saturated at 255.
inline uint32_t AddSat(uint32_t a, uint32_t b) {
    uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);  // lanes that overflowed become 0x1FF
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

inline uint32_t OpResult(TexOp op, uint32_t tex, uint32_t diff) {
    switch (op) {
    case TexOp::kSelectTexture: return tex;
    case TexOp::kModulate: return MulArgb(tex, diff);
    default: return diff;
    }
}

// One pixel of setup S: texel `tex` (ignored by untextured setups),
// flat colour `diff`, frame pixel `*d`.
template <int S>
inline void Shade(uint32_t* d, uint32_t tex, uint32_t diff) {
    constexpr BlendSetup b = kBlendSetups[S];
    uint32_t colour, alpha;
    if constexpr (b.colorOp == b.alphaOp) {
        uint32_t r = OpResult(b.colorOp, tex, diff);
        colour = r;
        alpha = r >> 24;
    } else {
        colour = OpResult(b.colorOp, tex, diff);
        alpha = OpResult(b.alphaOp, tex, diff) >> 24;
    }
    if (b.alphaTest && alpha == 0) return;
    const uint32_t src = (alpha << 24) | (colour & 0x00FFFFFFu);
    if constexpr (!b.blend) {
        *d = src;
    } else if constexpr (b.src == BlendFactor::kOne && b.dst == BlendFactor::kOne) {
        *d = AddSat(src, *d);
    } else if constexpr (b.src == BlendFactor::kSrcAlpha && b.dst == BlendFactor::kInvSrcAlpha) {
        if (alpha == 255) {
            *d = src;
        } else {
            *d = Scale(src, alpha) + Scale(*d, 255 - alpha);
        }
    } else if constexpr (b.src == BlendFactor::kZero && b.dst == BlendFactor::kSrcColor) {
        *d = MulArgb(*d, src);
    } else {
        static_assert(b.src == BlendFactor::kSrcAlpha && b.dst == BlendFactor::kOne);
        *d = AddSat(Scale(src, alpha), *d);
    }
}

// n pixels set to v, four at a store.
inline void Fill32(uint32_t* d, int32_t n, uint32_t v) {
    const __m128i q = _mm_set1_epi32(int32_t(v));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), q);
    for (; i < n; ++i) d[i] = v;
}

// ---- Texture sampling in texel units ----

inline int32_t Clamp255(int64_t i) { return int32_t(std::clamp<int64_t>(i, 0, 255)); }

// Clamp255(floor(d)) without a library call: below 0 (negative zero
// included) floor is at most 0, from 255 up at least 255, and in between
// floor is the truncation.
inline int32_t FloorClamp255(double d) {
    if (!(d > 0.0)) return 0;
    if (d >= 255.0) return 255;
    return int32_t(d);
}

inline uint32_t SamplePoint(const uint32_t* t, double u, double v) {
    return t[FloorClamp255(v) * 256 + FloorClamp255(u)];
}

inline uint32_t SampleLinear(const uint32_t* t, double u, double v) {
    // Far outside the texture every tap reads the same edge texel; holding
    // u and v there keeps the conversions below in range (a flat quad's
    // planes can be huge or not numbers).
    u = u > -2.0 ? std::min(u, 258.0) : -2.0;
    v = v > -2.0 ? std::min(v, 258.0) : -2.0;
    u -= 0.5;
    v -= 0.5;
    double fu = std::floor(u), fv = std::floor(v);
    uint32_t wx = uint32_t((u - fu) * 256.0), wy = uint32_t((v - fv) * 256.0);
    int64_t iu = int64_t(fu), iv = int64_t(fv);
    int32_t x0 = Clamp255(iu), x1 = Clamp255(iu + 1), y0 = Clamp255(iv), y1 = Clamp255(iv + 1);
    uint32_t t00 = t[y0 * 256 + x0], t10 = t[y0 * 256 + x1];
    uint32_t t01 = t[y1 * 256 + x0], t11 = t[y1 * 256 + x1];
    uint32_t w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy), w01 = (256 - wx) * wy,
             w11 = wx * wy;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        uint32_t c = ((t00 >> sh) & 0xFF) * w00 + ((t10 >> sh) & 0xFF) * w10 +
                     ((t01 >> sh) & 0xFF) * w01 + ((t11 >> sh) & 0xFF) * w11;
        out |= ((c + 32768) >> 16) << sh;
    }
    return out;
}

// Texel coordinate planes: u = au + bu * x + cu * y (likewise v), in texels.
struct Planes {
    double au, bu, cu, av, bv, cv;
    // Shaded fills: each channel of the diffuse colour (alpha, red, green,
    // blue) as a + b * x + c * y, in 0..255 units.
    double ca[4], cb[4], cc[4];
};

constexpr uint32_t kBlack = 0xFF000000u;
bool gBlitPath = true;

enum class Path { kFlat, kPoint, kLinear, kBlit, kShaded };

// Shades n pixels one by one; kept out of line so that the row loops
// below, which only need it for texels of mixed alpha, stay small.
template <int S>
[[gnu::noinline]] void ShadeEach(uint32_t* out, const uint32_t* src, int32_t n, uint32_t diff) {
    for (int32_t i = 0; i < n; ++i) Shade<S>(out + i, src[i], diff);
}

// Shades n pixels from n texels laid out in a row.
template <int S>
inline void RowShade(uint32_t* out, const uint32_t* src, int32_t n, uint32_t diff) {
    int32_t i = 0;
    if constexpr (S == 1 || S == 5) {
        // Four texels at a time: with alpha blending (setup 1) groups that
        // are all opaque are copied and groups that are all clear are
        // skipped, as the per-pixel rule would; the copy setup (5) always
        // copies.
        const __m128i opaque = _mm_set1_epi32(255);
        for (; i + 4 <= n; i += 4) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            if constexpr (S == 1) {
                const __m128i a = _mm_srli_epi32(t, 24);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) continue;
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) != 0xFFFF) {
                    ShadeEach<S>(out + i, src + i, 4, diff);
                    continue;
                }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), t);
        }
    }
    if (i < n) ShadeEach<S>(out + i, src + i, n - i, diff);
}

// One row span [x0, x1) of setup S.
template <int S, Path P>
void SpanT(uint32_t* row, int32_t y, int32_t x0, int32_t x1, const Planes& pl,
           const uint32_t* tex, uint32_t diff) {
    if constexpr (P == Path::kShaded) {
        // Colours that differ at the corners: each pixel takes the colour
        // interpolated at its centre, rounded to the nearest step.
        const double yd = double(y);
        for (int32_t x = x0; x < x1; ++x) {
            const double xd = double(x);
            uint32_t c = 0;
            for (int k = 0; k < 4; ++k) {
                const double f = pl.ca[k] + pl.cb[k] * xd + pl.cc[k] * yd;
                const uint32_t q = f > 0.0 ? (f < 255.0 ? uint32_t(f + 0.5) : 255u) : 0u;
                c = c << 8 | q;
            }
            Shade<S>(row + x, 0, c);
        }
        (void)tex;
        (void)diff;
    } else if constexpr (P == Path::kFlat) {
        constexpr BlendSetup b = kBlendSetups[S];
        if constexpr (!b.blend && !b.alphaTest) {
            // Every pixel gets the same value: shade one, copy it along.
            uint32_t v = 0;
            Shade<S>(&v, 0, diff);
            Fill32(row + x0, x1 - x0, v);
        } else {
            // A colour that covers what is under it (an opaque colour
            // blended by its alpha) gives every pixel the same value too:
            // shading two opposite pixels alike shows it.
            uint32_t under0 = 0, under1 = 0xFFFFFFFFu;
            Shade<S>(&under0, 0, diff);
            Shade<S>(&under1, 0, diff);
            if (under0 == under1) {
                Fill32(row + x0, x1 - x0, under0);
            } else {
                for (int32_t x = x0; x < x1; ++x) Shade<S>(row + x, 0, diff);
            }
        }
    } else if constexpr (P == Path::kBlit) {
        // Unscaled and unrotated: the texel column steps by one per pixel.
        const int64_t r = int64_t(std::floor(pl.av + double(y)));
        const int64_t c = int64_t(std::floor(pl.au)) + x0;
        if (r >= 0 && r <= 255 && c >= 0 && c + (x1 - x0) <= 256) {
            RowShade<S>(row + x0, tex + r * 256 + c, x1 - x0, diff);
        } else {
            // The snapped coverage can reach a pixel past the texture's
            // edge (a quad at a fractional place at the edge of its slot):
            // those texels are clamped as on the point path, never read
            // outside the texture.
            for (int32_t x = x0; x < x1; ++x) {
                Shade<S>(row + x, SamplePoint(tex, pl.au + double(x), pl.av + double(y)), diff);
            }
        }
    } else if (P == Path::kPoint && pl.bv == 0.0 && pl.cu == 0.0 && x1 - x0 <= int32_t(kScreenW)) {
        // Axis-aligned (sprites at fractional places, scaled sprites): v is
        // the same along the row (bv * x is zero), so the texel row is
        // found once; the columns are sampled with the general formula,
        // then shaded like a blitted row.
        const double yu = pl.cu * double(y), yv = pl.cv * double(y);
        const uint32_t* texRow = tex + FloorClamp255(pl.av + pl.bv * double(x0) + yv) * 256;
        uint32_t texels[kScreenW];
        // Two columns at a time in double lanes: the same sums as the
        // scalar formula, and max/min/truncate give FloorClamp255 (a NaN
        // or a zero of either sign ends as 0).
        const __m128d au = _mm_set1_pd(pl.au), bu = _mm_set1_pd(pl.bu), yuv = _mm_set1_pd(yu);
        const __m128d zero = _mm_setzero_pd(), top = _mm_set1_pd(255.0), two = _mm_set1_pd(2.0);
        __m128d xs = _mm_set_pd(double(x0) + 1.0, double(x0));
        int32_t x = x0;
        for (; x + 2 <= x1; x += 2) {
            __m128d u = _mm_add_pd(_mm_add_pd(au, _mm_mul_pd(bu, xs)), yuv);
            const __m128i i = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(u, zero), top));
            texels[x - x0] = texRow[_mm_cvtsi128_si32(i)];
            texels[x - x0 + 1] = texRow[_mm_cvtsi128_si32(_mm_srli_si128(i, 4))];
            xs = _mm_add_pd(xs, two);
        }
        for (; x < x1; ++x) texels[x - x0] = texRow[FloorClamp255(pl.au + pl.bu * double(x) + yu)];
        RowShade<S>(row + x0, texels, x1 - x0, diff);
    } else {
        const double yu = pl.cu * double(y), yv = pl.cv * double(y);
        for (int32_t x = x0; x < x1; ++x) {
            double u = pl.au + pl.bu * double(x) + yu;
            double v = pl.av + pl.bv * double(x) + yv;
            uint32_t t = P == Path::kPoint ? SamplePoint(tex, u, v) : SampleLinear(tex, u, v);
            Shade<S>(row + x, t, diff);
        }
    }
}

// The same span [x0, x1) on the rows [y0, y1): an axis-aligned rectangle.
// What depends only on the column is worked out once for all its rows.
template <int S, Path P>
void RectT(uint32_t* frame, int32_t y0, int32_t y1, int32_t x0, int32_t x1, const Planes& pl,
           const uint32_t* tex, uint32_t diff) {
    uint32_t* row = frame + size_t(y0) * kScreenW;
    const int32_t n = x1 - x0;
    if constexpr (P == Path::kBlit) {
        // BlitExact keeps av + y exact enough that its floor is floor(av)
        // + y: the texel row steps by one per pixel row.
        const int64_t r0 = int64_t(std::floor(pl.av + double(y0)));
        const int64_t c = int64_t(std::floor(pl.au)) + x0;
        const bool inColumns = c >= 0 && c + n <= 256;
        for (int32_t y = y0; y < y1; ++y, row += kScreenW) {
            const int64_t r = r0 + (y - y0);
            if (inColumns && r >= 0 && r <= 255) {
                RowShade<S>(row + x0, tex + r * 256 + c, n, diff);
            } else {
                SpanT<S, P>(row, y, x0, x1, pl, tex, diff);  // clamps at the texture's edge
            }
        }
    } else if (P == Path::kPoint && pl.bv == 0.0 && pl.cu == 0.0 && n <= int32_t(kScreenW)) {
        // Axis-aligned: u does not change down a column (cu is zero), so
        // the texel columns, found as SpanT finds them, serve every row.
        int32_t cols[kScreenW];
        uint32_t texels[kScreenW];
        for (int32_t x = x0; x < x1; ++x) cols[x - x0] = FloorClamp255(pl.au + pl.bu * double(x) + pl.cu * double(y0));
        for (int32_t y = y0; y < y1; ++y, row += kScreenW) {
            const uint32_t* texRow = tex + FloorClamp255(pl.av + pl.bv * double(x0) + pl.cv * double(y)) * 256;
            for (int32_t i = 0; i < n; ++i) texels[i] = texRow[cols[i]];
            RowShade<S>(row + x0, texels, n, diff);
        }
    } else {
        for (int32_t y = y0; y < y1; ++y, row += kScreenW) SpanT<S, P>(row, y, x0, x1, pl, tex, diff);
    }
}

using SpanFn = void (*)(uint32_t*, int32_t, int32_t, int32_t, const Planes&, const uint32_t*,
                        uint32_t);
using RectFn = void (*)(uint32_t*, int32_t, int32_t, int32_t, int32_t, const Planes&,
                        const uint32_t*, uint32_t);

// How one setup draws on one path: a row at a time, or a rectangle.
struct Painter {
    SpanFn span;
    RectFn rect;
};

template <int S, Path P>
constexpr Painter PainterOf() {
    return {SpanT<S, P>, RectT<S, P>};
}

template <int S>
constexpr std::array<Painter, 5> PathsOf() {
    return {PainterOf<S, Path::kFlat>(), PainterOf<S, Path::kPoint>(), PainterOf<S, Path::kLinear>(),
            PainterOf<S, Path::kBlit>(), PainterOf<S, Path::kShaded>()};
}

template <int... S>
constexpr std::array<std::array<Painter, 5>, sizeof...(S)> PainterTable(std::integer_sequence<int, S...>) {
    return {PathsOf<S>()...};
}

constexpr auto kPainters = PainterTable(std::make_integer_sequence<int, kBlendSetupCount>());

const Painter& PickPainter(int setup, Path p) { return kPainters[setup][int(p)]; }
bool gRectPath = true;

// ---- Coverage ----

struct Edge {
    int64_t ax, ay, dx, dy, bias;  // inside: (Y-ay)*dx - (X-ax)*dy - bias >= 0
    int64_t fixed;                 // vertical edges: their column limit, the same on every row

    // A vertical edge bounds the span [lo, hi) on one side, alike on every row.
    void ClipVertical(int64_t& lo, int64_t& hi) const {
        if (dy < 0) {
            lo = std::max(lo, fixed);
        } else {
            hi = std::min(hi, fixed);
        }
    }
};

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The corner after i of an n-gon (n is 3 or 4): a compare, where the
// remainder would cost a division.
inline int Next(int i, int n) { return i + 1 == n ? 0 : i + 1; }

struct Polygon {
    int n = 0;
    int64_t x[4], y[4];
    double minx, miny, maxx, maxy;
};

// std::llround for |t| < 2^52, without the library call: the truncation
// and the fraction left over are both exact.
inline int64_t RoundHalfAway(double t) {
    const int64_t i = int64_t(t);
    const double f = t - double(i);
    return i + (f >= 0.5) - (f <= -0.5);
}

bool Snap(const Vertex* const* v, int n, Polygon& p) {
    p.n = n;
    p.minx = p.miny = 1e300;
    p.maxx = p.maxy = -1e300;
    for (int i = 0; i < n; ++i) {
        double x = v[i]->x, y = v[i]->y;
        if (!(std::fabs(x) < kMaxCoord && std::fabs(y) < kMaxCoord)) return false;
        p.x[i] = RoundHalfAway(x * kSub);
        p.y[i] = RoundHalfAway(y * kSub);
    }
    int64_t area = 0;
    for (int i = 0; i < n; ++i) {
        const int j = Next(i, n);
        area += p.x[i] * p.y[j] - p.x[j] * p.y[i];
    }
    if (area == 0) return false;
    if (area < 0) {  // make the order clockwise on screen
        std::reverse(p.x, p.x + n);
        std::reverse(p.y, p.y + n);
    }
    return true;
}

bool Convex(const Polygon& p) {
    for (int i = 0; i < p.n; ++i) {
        const int j = Next(i, p.n), k = Next(j, p.n);
        int64_t cross = (p.x[j] - p.x[i]) * (p.y[k] - p.y[j]) - (p.y[j] - p.y[i]) * (p.x[k] - p.x[j]);
        if (cross < 0) return false;
    }
    return true;
}

void Fill(const RasterState& s, const Polygon& p, const Planes& pl, const Painter& paint,
          const uint32_t* tex, uint32_t diff) {
    Edge e[4];
    int ne = 0;
    int64_t minX = p.x[0], maxX = p.x[0], minY = p.y[0], maxY = p.y[0];
    for (int i = 0; i < p.n; ++i) {
        const int j = Next(i, p.n);
        int64_t dx = p.x[j] - p.x[i], dy = p.y[j] - p.y[i];
        minX = std::min(minX, p.x[i]); maxX = std::max(maxX, p.x[i]);
        minY = std::min(minY, p.y[i]); maxY = std::max(maxY, p.y[i]);
        if (dx == 0 && dy == 0) continue;
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        Edge g{p.x[i], p.y[i], dx, dy, topLeft ? 0 : 1, 0};
        if (dx == 0) {
            const int64_t c = g.ax * g.dy;
            g.fixed = dy < 0 ? -FloorDiv(c - g.bias, -dy * kSub) : FloorDiv(c - g.bias, dy * kSub) + 1;
        }
        e[ne++] = g;
    }
    const int32_t yBegin = int32_t(std::max<int64_t>(s.scissor.top, -FloorDiv(-minY, kSub)));
    const int32_t yEnd = int32_t(std::min<int64_t>(s.scissor.bottom, FloorDiv(maxY, kSub) + 1));
    const int32_t xLo = int32_t(std::max<int64_t>(s.scissor.left, -FloorDiv(-minX, kSub)));
    const int32_t xHi = int32_t(std::min<int64_t>(s.scissor.right, FloorDiv(maxX, kSub) + 1));
    if (gRectPath && ne > 0 && std::all_of(e, e + ne, [](const Edge& g) { return g.dx == 0 || g.dy == 0; })) {
        // Only vertical and horizontal edges: the vertical ones bound every
        // row alike, and each horizontal one passes the rows on one side
        // of it, so the rows drawn are one range with one span. A
        // horizontal edge passes the row at Y when (Y - ay) * dx >= bias
        // (as below, with bias 0 or 1): for dx > 0 when Y >= ay + bias,
        // for dx < 0 when Y <= ay - bias.
        int64_t lo = xLo, hi = xHi, top = yBegin, bottom = yEnd;
        for (int k = 0; k < ne; ++k) {
            const Edge& g = e[k];
            if (g.dx == 0) {
                g.ClipVertical(lo, hi);
            } else if (g.dx > 0) {
                top = std::max(top, -FloorDiv(-(g.ay + g.bias), kSub));
            } else {
                bottom = std::min(bottom, FloorDiv(g.ay - g.bias, kSub) + 1);
            }
        }
        if (lo < hi && top < bottom) {
            paint.rect(s.frame, int32_t(top), int32_t(bottom), int32_t(lo), int32_t(hi), pl, tex, diff);
        }
        return;
    }
    for (int32_t py = yBegin; py < yEnd; ++py) {
        const int64_t Y = int64_t(py) * kSub;
        int64_t lo = xLo, hi = xHi;
        for (int k = 0; k < ne && lo < hi; ++k) {
            const Edge& g = e[k];
            if (g.dx == 0) {
                g.ClipVertical(lo, hi);
                continue;
            }
            const int64_t c = (Y - g.ay) * g.dx + g.ax * g.dy;
            if (g.dy == 0) {
                if (c - g.bias < 0) hi = lo;
            } else if (g.dy < 0) {
                lo = std::max(lo, -FloorDiv(c - g.bias, -g.dy * kSub));
            } else {
                hi = std::min(hi, FloorDiv(c - g.bias, g.dy * kSub) + 1);
            }
        }
        if (lo < hi) paint.span(s.frame + size_t(py) * kScreenW, py, int32_t(lo), int32_t(hi), pl, tex, diff);
    }
}

// With no texture bound every texel reads as opaque black.
const uint32_t* BlackTexture() {
    static const std::vector<uint32_t> black(256 * 256, kBlack);
    return black.data();
}

bool PlanesFrom(const Vertex& o, const Vertex& a, const Vertex& b, Planes& pl) {
    // (x, y) = o + s * (a - o) + t * (b - o); texel coordinates follow s, t.
    const double e1x = double(a.x) - o.x, e1y = double(a.y) - o.y;
    const double e2x = double(b.x) - o.x, e2y = double(b.y) - o.y;
    const double det = e1x * e2y - e1y * e2x;
    if (det == 0.0) return false;
    const double du1 = (double(a.u) - o.u) * 256.0, du2 = (double(b.u) - o.u) * 256.0;
    const double dv1 = (double(a.v) - o.v) * 256.0, dv2 = (double(b.v) - o.v) * 256.0;
    pl.bu = (du1 * e2y - du2 * e1y) / det;
    pl.cu = (du2 * e1x - du1 * e2x) / det;
    pl.bv = (dv1 * e2y - dv2 * e1y) / det;
    pl.cv = (dv2 * e1x - dv1 * e2x) / det;
    pl.au = double(o.u) * 256.0 - pl.bu * o.x - pl.cu * o.y;
    pl.av = double(o.v) * 256.0 - pl.bv * o.x - pl.cv * o.y;
    return true;
}

// The colour planes of a fill whose corners o, a, b differ in colour.
bool ColorPlanesFrom(const Vertex& o, const Vertex& a, const Vertex& b, Planes& pl) {
    const double e1x = double(a.x) - o.x, e1y = double(a.y) - o.y;
    const double e2x = double(b.x) - o.x, e2y = double(b.y) - o.y;
    const double det = e1x * e2y - e1y * e2x;
    if (det == 0.0) return false;
    for (int k = 0; k < 4; ++k) {
        const int sh = 24 - 8 * k;
        const double c0 = double((o.color >> sh) & 0xFF);
        const double d1 = double((a.color >> sh) & 0xFF) - c0, d2 = double((b.color >> sh) & 0xFF) - c0;
        pl.cb[k] = (d1 * e2y - d2 * e1y) / det;
        pl.cc[k] = (d2 * e1x - d1 * e2x) / det;
        pl.ca[k] = c0 - pl.cb[k] * o.x - pl.cc[k] * o.y;
    }
    return true;
}

// The blit path gives the same texels as the point path when the texel
// coordinates step by exactly one texel per pixel along the axes and the
// sums a + x stay exact.
bool BlitExact(const Planes& pl) {
    if (pl.bu != 1.0 || pl.cu != 0.0 || pl.bv != 0.0 || pl.cv != 1.0) return false;
    for (double a : {pl.au, pl.av}) {
        if (!(std::fabs(a) < 1048576.0)) return false;
        if (a - std::floor(a) > 1.0 - 1.0 / 1048576.0) return false;
    }
    return true;
}

void Draw(const RasterState& s, const Vertex* const* v, int n, const Vertex& flat,
          const Planes* pl) {
    if (!s.frame || s.scissor.right <= s.scissor.left || s.scissor.bottom <= s.scissor.top) return;
    Polygon p;
    if (!Snap(v, n, p)) return;
    const bool textured = kBlendSetups[s.setup].usesTexture;
    Path path = Path::kFlat;
    const uint32_t* tex = nullptr;
    Planes planes{};
    if (textured) {
        if (!pl) return;
        planes = *pl;
        tex = s.texture.texels ? s.texture.texels : BlackTexture();
        if (s.linear) {
            path = Path::kLinear;
        } else {
            path = gBlitPath && BlitExact(planes) ? Path::kBlit : Path::kPoint;
        }
    } else {
        // A fill whose corners differ in colour (the fading edges of smooth
        // shapes) is shaded across; one colour keeps the flat path.
        bool same = true;
        for (int i = 1; i < n; ++i) same = same && v[i]->color == v[0]->color;
        if (!same && ColorPlanesFrom(*v[0], *v[1], *v[n - 1], planes)) path = Path::kShaded;
    }
    const Painter& fn = PickPainter(s.setup, path);
    const uint32_t diff = flat.color;
    if (Convex(p)) {
        Fill(s, p, planes, fn, tex, diff);
        return;
    }
    // Not convex after snapping: draw the two triangles of the quad.
    for (int t = 0; t < 2; ++t) {
        const Vertex* tri[3] = {v[t * 2], v[t * 2 + 1], v[(t * 2 + 2) % 4]};
        Polygon q;
        if (Snap(tri, 3, q)) Fill(s, q, planes, fn, tex, diff);
    }
}

}  // namespace

void BlitPathEnable(bool on) { gBlitPath = on; }
void RectPathEnable(bool on) { gRectPath = on; }

void QuadDraw(const RasterState& s, const Vertex v[4]) {
    const Vertex* pv[4] = {&v[0], &v[1], &v[2], &v[3]};
    Planes pl;
    // Fills sample no texture: their texel planes are not needed.
    bool ok = kBlendSetups[s.setup].usesTexture && PlanesFrom(v[0], v[1], v[3], pl);
    Draw(s, pv, 4, v[0], ok ? &pl : nullptr);
}

void TriangleDraw(const RasterState& s, const Vertex& a, const Vertex& b, const Vertex& c) {
    const Vertex* pv[3] = {&a, &b, &c};
    Planes pl;
    bool ok = PlanesFrom(a, b, c, pl);
    Draw(s, pv, 3, a, ok ? &pl : nullptr);
}

}  // namespace gfx::soft
