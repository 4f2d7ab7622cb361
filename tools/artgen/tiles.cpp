// artgen tiles: draws RGBA images from a text description of layered
// shapes, one image per "tile" block, so a game's sprites and backgrounds
// are made at build time from a few lines of text.
//
//   tile NAME W H                    starts DIR/NAME.png, W x H, transparent
//   fill COLOUR                      the whole image
//   vgrad COLOUR COLOUR              top to bottom gradient over the image
//   noise AMOUNT SEED                +-AMOUNT on the colour of opaque pixels
//   rect L T R B COLOUR              (right and bottom outside)
//   circle CX CY R COLOUR [SHADE]    SHADE 0..100: lit from the top left
//   ellipse CX CY RX RY COLOUR
//   poly COLOUR X Y X Y X Y ...      a polygon of three or more points
//   star CX CY R1 R2 N COLOUR [ROT]  N points, outer radius R1, inner R2
//   line X1 Y1 X2 Y2 WIDTH COLOUR    a segment with round ends
//
// COLOUR is RRGGBB or RRGGBBAA. Shapes are drawn over what is there with 4 x 4
// samples a pixel (smooth edges); numbers may have decimals. Blank lines and
// lines starting with '#' are skipped.
#include "tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/image_encode.h"
#include "platform/atomic_file.h"

namespace artgen {
namespace {

// Red, green and blue are kept on a 0..255 scale and alpha on 0..1, all as doubles, so noise and
// shading may push them out of range; they are clamped only when the PNG is written.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// A name that is still empty means no tile has started yet. px holds w * h pixels row by row, with
// pixel (x, y) at index y * w + x.
struct Canvas {
    std::string name;
    int w = 0, h = 0;
    std::vector<Rgba> px;  // straight (not premultiplied) colour
};

// Six digits get an opaque alpha appended, so "FF8000" becomes 0xFF8000FF, which gives r 255, g
// 128, b 0 and a 1.0. Any other length, or a trailing non-hex character, is rejected.
bool ParseColour(const std::string& s, Rgba* c) {
    if (s.size() != 6 && s.size() != 8) return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str(), &end, 16);
    if (*end) return false;
    const unsigned long rgba = s.size() == 6 ? (v << 8 | 255) : v;
    c->r = double((rgba >> 24) & 255), c->g = double((rgba >> 16) & 255), c->b = double((rgba >> 8) & 255);
    c->a = double(rgba & 255) / 255.0;
    return true;
}

// Draws colour `c` scaled by `shade(x, y)` with the coverage of `inside`.
void Paint(Canvas& cv, double l, double t, double r, double b, const Rgba& c,
           const std::function<bool(double, double)>& inside,
           const std::function<double(double, double)>& shade = nullptr) {
    // The box runs from the floor of l and t to ceil(r) + 1 and ceil(b) + 1, exclusive, clipped to
    // the canvas. A right edge of 5 therefore still visits column 5, and `inside` decides the real
    // coverage.
    const int x0 = std::max(0, int(std::floor(l))), y0 = std::max(0, int(std::floor(t)));
    const int x1 = std::min(cv.w, int(std::ceil(r)) + 1), y1 = std::min(cv.h, int(std::ceil(b)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Each pixel is sampled on a 4 x 4 grid at quarter-pixel centres (offsets 0.125,
            // 0.375, 0.625, 0.875). Colour sums are taken only over the samples that are inside.
            int hits = 0;
            double sr = 0, sg = 0, sb = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const double sx = x + (i + 0.5) / 4, sy = y + (j + 0.5) / 4;
                    if (!inside(sx, sy)) continue;
                    const double k = shade ? shade(sx, sy) : 1.0;
                    sr += c.r * k, sg += c.g * k, sb += c.b * k;
                    ++hits;
                }
            if (!hits) continue;
            // Coverage scales the source alpha. With alpha 1 and 8 of 16 samples hit, a is 0.5.
            const double a = c.a * hits / 16.0;
            Rgba& d = cv.px[size_t(y) * cv.w + x];
            // This is "over" compositing with straight colour. The new alpha is a + da(1 - a), and
            // each channel is the alpha-weighted blend divided by that alpha. For example, red 255
            // at a 0.5 over a transparent pixel gives na 0.5 and (255 * 0.5 + 0) / 0.5 = 255. A
            // zero result alpha zeroes the colour.
            const double na = a + d.a * (1 - a);
            const auto mix = [&](double src, double dst) {
                return na > 0 ? (src / hits * a + dst * d.a * (1 - a)) / na : 0;
            };
            d.r = mix(sr, d.r), d.g = mix(sg, d.g), d.b = mix(sb, d.b);
            d.a = na;
        }
}

// This is an even-odd crossing test over flat x, y pairs. j starts at the last vertex so that the
// closing edge is counted. The straddle test skips horizontal edges, so the division never has yi
// equal to yj.
bool InPoly(const std::vector<double>& p, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 2; i < p.size(); j = i, i += 2) {
        const double xi = p[i], yi = p[i + 1], xj = p[j], yj = p[j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

void PaintPoly(Canvas& cv, const std::vector<double>& p, const Rgba& c) {
    // Starts the bounding box from the vertex extremes; the sentinels assume coordinates well
    // inside plus or minus 1e9.
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (size_t i = 0; i < p.size(); i += 2)
        l = std::min(l, p[i]), r = std::max(r, p[i]), t = std::min(t, p[i + 1]), b = std::max(b, p[i + 1]);
    Paint(cv, l, t, r, b, c, [&](double x, double y) { return InPoly(p, x, y); });
}

// This is a fixed integer mix: the same input always gives the same output, so noise depends only
// on the pixel index and the seed.
unsigned Hash(unsigned x) {
    x ^= x >> 16, x *= 0x7feb352dU, x ^= x >> 15, x *= 0x846ca68bU, x ^= x >> 16;
    return x;
}

// Failing to create the directory is ignored here, because the write reports its own error. On
// failure, the path is prefixed to `why`.
bool SaveFile(const std::string& path, const std::string& data, std::string* why) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (platform::WriteFileAtomic(path, data, why)) return true;
    *why = "cannot write " + path + ": " + *why;
    return false;
}

// Rounds to the nearest integer and clips values outside 0..255.
int Clamp255(double v) { return v < 0 ? 0 : v > 255 ? 255 : int(std::lround(v)); }

// Pixels go out in canvas order as four samples each (colour type 6), with alpha scaled back from
// 0..1 to 0..255.
bool Write(const Canvas& cv, const std::string& dir, std::string* why) {
    gfx::PngSpec s;
    s.width = uint32_t(cv.w), s.height = uint32_t(cv.h);
    s.colorType = 6;
    s.samples.reserve(size_t(cv.w) * cv.h * 4);
    for (const Rgba& p : cv.px) {
        s.samples.push_back(uint16_t(Clamp255(p.r)));
        s.samples.push_back(uint16_t(Clamp255(p.g)));
        s.samples.push_back(uint16_t(Clamp255(p.b)));
        s.samples.push_back(uint16_t(Clamp255(p.a * 255)));
    }
    std::string png;
    if (!gfx::PngEncode(s, &png, why)) return false;
    return SaveFile(dir + "/" + cv.name + ".png", png, why);
}

}  // namespace

// A tile is held in memory until the next "tile" line or the end of the file, and then written.
// Any error stops at once and returns 1, leaving tiles already written on disk.
int Tiles(const std::string& desc, const std::string& dir) {
    std::ifstream in(desc);
    if (!in) {
        std::fprintf(stderr, "artgen: cannot read %s\n", desc.c_str());
        return 1;
    }
    Canvas cv;
    std::string line, why;
    const auto fail = [&](int n, const std::string& msg) {
        std::fprintf(stderr, "artgen: %s:%d: %s\n", desc.c_str(), n, msg.c_str());
        return 1;
    };
    for (int n = 1; std::getline(in, line); ++n) {
        std::istringstream ls(line);
        std::string cmd;
        if (!(ls >> cmd) || cmd[0] == '#') continue;
        std::vector<std::string> words;
        for (std::string w; ls >> w;) words.push_back(w);
        // The whole word must parse as a finite number, so "3x", "nan" and "inf" are refused.
        const auto num = [&](size_t i, double* v) {
            if (i >= words.size()) return false;
            char* end = nullptr;
            *v = std::strtod(words[i].c_str(), &end);
            return *end == 0 && std::isfinite(*v);
        };
        if (cmd == "tile") {
            double w, h;
            // Sizes are checked as decimals and then truncated, so 2.9 makes a 2-pixel side.
            if (words.size() != 3 || !num(1, &w) || !num(2, &h) || w < 1 || h < 1 || w > 4096 || h > 4096)
                return fail(n, "tile needs NAME W H with sizes 1..4096");
            // The previous canvas must be saved before its pixels are replaced below.
            if (!cv.name.empty() && !Write(cv, dir, &why)) return fail(n, why);
            cv.name = words[0], cv.w = int(w), cv.h = int(h);
            cv.px.assign(size_t(cv.w) * cv.h, Rgba{});
            continue;
        }
        if (cv.name.empty()) return fail(n, "a shape before the first tile");
        Rgba c, c2;
        double v[8];
        if (cmd == "fill") {
            if (words.size() != 1 || !ParseColour(words[0], &c)) return fail(n, "fill needs COLOUR");
            // The fill blends over what is already there, so a translucent fill tints the image
            // rather than replacing it.
            Paint(cv, 0, 0, cv.w, cv.h, c, [](double, double) { return true; });
        } else if (cmd == "vgrad") {
            if (words.size() != 2 || !ParseColour(words[0], &c) || !ParseColour(words[1], &c2))
                return fail(n, "vgrad needs COLOUR COLOUR");
            for (int y = 0; y < cv.h; ++y) {
                // k runs from 0 on the top row to 1 on the bottom row. With h 5, row 2 gets k 0.5;
                // a one-row image gets only the first colour.
                const double k = cv.h > 1 ? double(y) / (cv.h - 1) : 0;
                Rgba row{c.r + (c2.r - c.r) * k, c.g + (c2.g - c.g) * k, c.b + (c2.b - c.b) * k,
                         c.a + (c2.a - c.a) * k};
                // The box for row y also visits row y + 1, so the test on sy keeps the samples
                // within row y.
                Paint(cv, 0, y, cv.w, y, row, [y](double, double sy) { return int(sy) == y; });
            }
        } else if (cmd == "noise") {
            if (words.size() != 2 || !num(0, &v[0]) || !num(1, &v[1])) return fail(n, "noise needs AMOUNT SEED");
            for (size_t i = 0; i < cv.px.size(); ++i) {
                Rgba& p = cv.px[i];
                if (p.a <= 0) continue;
                // d falls between -AMOUNT and +AMOUNT, from a hash of the pixel index mixed with
                // the seed truncated to unsigned. The same seed gives the same pattern, and pixels
                // with zero alpha stay untouched.
                const double d = (double(Hash(unsigned(i) * 2654435761U + unsigned(v[1]))) / 4294967295.0 * 2 - 1) * v[0];
                p.r += d, p.g += d, p.b += d;
            }
        } else if (cmd == "rect") {
            if (words.size() != 5 || !num(0, &v[0]) || !num(1, &v[1]) || !num(2, &v[2]) || !num(3, &v[3]) ||
                !ParseColour(words[4], &c))
                return fail(n, "rect needs L T R B COLOUR");
            // Sample centres on the right or bottom edge are excluded, so "rect 0 0 2 2" covers
            // exactly pixels 0..1 in each direction.
            Paint(cv, v[0], v[1], v[2], v[3], c,
                  [&](double x, double y) { return x >= v[0] && x < v[2] && y >= v[1] && y < v[3]; });
        } else if (cmd == "circle" || cmd == "ellipse") {
            const bool circle = cmd == "circle";
            const size_t colourAt = circle ? 3 : 4;
            // A circle takes four or five words (with an optional SHADE); an ellipse takes exactly
            // five.
            if (words.size() < colourAt + 1 || words.size() > colourAt + (circle ? 2 : 1) || !num(0, &v[0]) ||
                !num(1, &v[1]) || !num(2, &v[2]) || (!circle && !num(3, &v[3])) || !ParseColour(words[colourAt], &c))
                return fail(n, circle ? "circle needs CX CY R COLOUR [SHADE]" : "ellipse needs CX CY RX RY COLOUR");
            const double rx = v[2], ry = circle ? v[2] : v[3];
            double shadeAmount = 0;
            if (words.size() == colourAt + 2 && !num(colourAt + 1, &shadeAmount)) return fail(n, "bad SHADE");
            const double cx = v[0], cy = v[1], k = shadeAmount / 100.0;
            std::function<double(double, double)> shade;
            // The factor is 1 + 0.6k at the highlight point and falls to 1 - k at 1.5 radii from
            // it. With SHADE 50 that is 1.3 down to 0.5; brightening past 255 is clipped on write.
            if (k > 0)
                shade = [=](double x, double y) {
                    // Brightest a third of the way towards the top left.
                    const double d = std::hypot(x - (cx - rx / 3), y - (cy - ry / 3)) / (rx * 1.5);
                    return 1.0 + k * (0.6 - 1.6 * std::min(1.0, d));
                };
            Paint(cv, cx - rx, cy - ry, cx + rx, cy + ry, c,
                  [=](double x, double y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; },
                  shade);
        } else if (cmd == "poly") {
            // Besides the colour, the count must be even and at least six numbers, so the word
            // count is odd and at least seven.
            if (words.size() < 7 || words.size() % 2 == 0 || !ParseColour(words[0], &c))
                return fail(n, "poly needs COLOUR and three or more X Y points");
            std::vector<double> p;
            for (size_t i = 1; i < words.size(); ++i) {
                double x;
                if (!num(i, &x)) return fail(n, "bad number '" + words[i] + "'");
                p.push_back(x);
            }
            PaintPoly(cv, p, c);
        } else if (cmd == "star") {
            if (words.size() < 6 || words.size() > 7 || !num(0, &v[0]) || !num(1, &v[1]) || !num(2, &v[2]) ||
                !num(3, &v[3]) || !num(4, &v[4]) || v[4] < 2 || v[4] > 64 || !ParseColour(words[5], &c))
                return fail(n, "star needs CX CY R1 R2 N COLOUR [ROT] (N 2..64)");
            double rot = 0;
            if (words.size() == 7 && !num(6, &rot)) return fail(n, "bad ROT");
            std::vector<double> p;
            const int points = int(v[4]);
            // 2N vertices alternate outer R1 (even i) and inner R2 (odd i), each 180 / N degrees
            // apart. The first points straight up and is turned by ROT degrees, clockwise since y
            // grows downward. N is truncated, so 5.7 draws five points.
            for (int i = 0; i < points * 2; ++i) {
                const double a = rot * M_PI / 180 + M_PI * i / points - M_PI / 2, r = i % 2 ? v[3] : v[2];
                p.push_back(v[0] + r * std::cos(a));
                p.push_back(v[1] + r * std::sin(a));
            }
            PaintPoly(cv, p, c);
        } else if (cmd == "line") {
            if (words.size() != 6 || !num(0, &v[0]) || !num(1, &v[1]) || !num(2, &v[2]) || !num(3, &v[3]) ||
                !num(4, &v[4]) || !ParseColour(words[5], &c))
                return fail(n, "line needs X1 Y1 X2 Y2 WIDTH COLOUR");
            const double x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3], hw = v[4] / 2;
            const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
            Paint(cv, std::min(x1, x2) - hw, std::min(y1, y2) - hw, std::max(x1, x2) + hw, std::max(y1, y2) + hw, c,
                  [=](double x, double y) {
                      // t projects the sample onto the segment and is clamped to 0..1, which
                      // rounds the ends. A zero-length segment draws a disc of radius WIDTH / 2.
                      const double t = len2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0, 1.0) : 0;
                      return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= hw;
                  });
        } else {
            return fail(n, "unknown command '" + cmd + "'");
        }
    }
    // An empty file, or one that holds only comments and blank lines, is an error rather than a
    // run that writes nothing.
    if (cv.name.empty()) {
        std::fprintf(stderr, "artgen: %s holds no tile\n", desc.c_str());
        return 1;
    }
    if (!Write(cv, dir, &why)) {
        std::fprintf(stderr, "artgen: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace artgen
