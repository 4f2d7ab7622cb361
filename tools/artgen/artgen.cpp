// artgen: writes small generated images for the demo game and the tests, so
// that no binary art is kept in the repository.
//
//   artgen png OUT.png KIND W H     KIND: indexed, indexed-trns, grey, rgb, rgba
//   artgen jpg OUT.jpg W H [grey]   a sky-to-ground gradient with hills
//   artgen frames DIR N SIZE        N frames of a spinning star, DIR/star_NN.png
//   artgen sprite OUT.png K SIZE    sprite K of the benchmark scene
//   artgen dots DIR NAME=RRGGBB...  one-pixel frames of the given colours,
//                                   DIR/NAME.png sharing one palette
//   artgen tiles DESC.txt DIR       RGBA images drawn from a description of
//                                   shapes (see tiles.cpp), DIR/NAME.png
//
// Pixel rules (the tests rely on them): indexed pixel (x, y) has index
// (x + 2y) % 8, palette entry i = (32i, 255 - 32i, 16i, alpha 36i with
// "indexed-trns", else 255); grey is (x * 16 + y) & 255; rgb is
// (8x, 8y, 128); rgba is (8x, 8y, 128, alpha (x * 32) & 255).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tools/common/image_encode.h"
#include "platform/atomic_file.h"
#include "tiles.h"

namespace {

const char kUsage[] =
    "usage: artgen png OUT.png KIND W H     (KIND: indexed, indexed-trns, grey, rgb, rgba)\n"
    "       artgen jpg OUT.jpg W H [grey]\n"
    "       artgen frames DIR N SIZE\n"
    "       artgen sprite OUT.png K SIZE\n"
    "       artgen dots DIR NAME=RRGGBB...\n"
    "       artgen tiles DESC.txt DIR\n"
    "       artgen batch FILE STORAGE DIR\n"
    "batch: runs the lines of FILE that start with STORAGE ('STORAGE TOOL ARGS...',\n"
    "TOOL being artgen, seqtool, fonttool or stgtool) inside DIR.\n"
    "Writes generated images for the demo game and the tests.\n";

int Fail(const std::string& msg) {
    std::fprintf(stderr, "artgen: %s\n", msg.c_str());
    return 1;
}

bool Num(const char* s, long lo, long hi, long* v) {
    char* end = nullptr;
    *v = std::strtol(s, &end, 10);
    return *s && *end == 0 && *v >= lo && *v <= hi;
}

bool Save(const std::string& path, const std::string& data) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string why;
    if (platform::WriteFileAtomic(path, data, &why)) return true;
    std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(), why.c_str());
    return false;
}

int Png(const std::string& out, const std::string& kind, uint32_t w, uint32_t h) {
    gfx::PngSpec s;
    s.width = w;
    s.height = h;
    if (kind == "indexed" || kind == "indexed-trns") {
        s.colorType = 3;
        s.paletteAlpha = kind == "indexed-trns";
        for (uint32_t i = 0; i < 8; ++i)
            s.palette.push_back((32 * i) << 24 | (255 - 32 * i) << 16 | (16 * i) << 8 | (s.paletteAlpha ? 36 * i : 255));
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) s.samples.push_back(uint16_t((x + 2 * y) % 8));
    } else if (kind == "grey") {
        s.colorType = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) s.samples.push_back(uint16_t((x * 16 + y) & 255));
    } else if (kind == "rgb" || kind == "rgba") {
        s.colorType = kind == "rgb" ? 2 : 6;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                s.samples.push_back(uint16_t((8 * x) & 255));
                s.samples.push_back(uint16_t((8 * y) & 255));
                s.samples.push_back(128);
                if (s.colorType == 6) s.samples.push_back(uint16_t((x * 32) & 255));
            }
    } else {
        return Fail("unknown image kind '" + kind + "'");
    }
    std::string png, err;
    if (!gfx::PngEncode(s, &png, &err)) return Fail(err);
    return Save(out, png) ? 0 : 1;
}

int Jpg(const std::string& out, uint32_t w, uint32_t h, bool grey) {
    std::vector<uint8_t> px(size_t(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double hill = h * (0.7 + 0.08 * std::sin(x * 0.013) + 0.04 * std::sin(x * 0.041 + 1));
            uint8_t* p = &px[(size_t(y) * w + x) * 3];
            if (y < hill) {
                const double t = double(y) / h;
                p[0] = uint8_t(40 + 120 * t), p[1] = uint8_t(70 + 110 * t), p[2] = uint8_t(160 + 60 * t);
            } else {
                p[0] = uint8_t(40 + (x * 7 + y * 3) % 20), p[1] = uint8_t(110 - (y - hill) * 0.2), p[2] = 50;
            }
        }
    if (grey)
        for (size_t i = 0; i < size_t(w) * h; ++i) px[i] = px[i * 3 + 1];
    std::string jpg, err;
    if (!gfx::JpegEncode(px.data(), w, h, grey ? 1 : 3, 88, &jpg, &err)) return Fail(err);
    return Save(out, jpg) ? 0 : 1;
}

// A five-pointed star turned a little further in each frame; palette index 0
// is transparent, 1..7 shades of gold with soft (half-alpha) edges in 8.
int Frames(const std::string& dir, long n, long size) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (long f = 0; f < n; ++f) {
        gfx::PngSpec s;
        s.width = s.height = uint32_t(size);
        s.colorType = 3;
        s.paletteAlpha = true;
        s.palette.push_back(0);
        for (uint32_t i = 1; i < 8; ++i) s.palette.push_back((200 + 7 * i) << 24 | (140 + 15 * i) << 16 | (20 * i) << 8 | 255);
        s.palette.push_back(0xFFD04080u);
        const double turn = 2 * M_PI * f / (5.0 * n), c = size / 2.0;
        for (long y = 0; y < size; ++y)
            for (long x = 0; x < size; ++x) {
                const double dx = x + 0.5 - c, dy = y + 0.5 - c;
                const double r = std::hypot(dx, dy), a = std::atan2(dy, dx) - turn;
                const double edge = c * (0.55 + 0.4 * std::pow(std::fabs(std::cos(2.5 * a)), 3));
                uint16_t v = 0;
                if (r < edge - 1) v = uint16_t(1 + std::min(6.0, r / edge * 7));
                else if (r < edge) v = 8;
                s.samples.push_back(v);
            }
        char name[64];
        std::snprintf(name, sizeof name, "/star_%02ld.png", f);
        std::string png, err;
        if (!gfx::PngEncode(s, &png, &err)) return Fail(err);
        if (!Save(dir + name, png)) return 1;
    }
    return 0;
}

// The sprites of the benchmark scene, as the peers' scripts draw theirs: an
// opaque square of colour K with a transparent border of SIZE / 8, as an
// indexed image whose index 0 is transparent (so pages default to alpha).
int Sprite(const std::string& out, long k, long size) {
    gfx::PngSpec s;
    s.width = s.height = uint32_t(size);
    s.colorType = 3;
    s.paletteAlpha = true;
    s.palette = {0, uint32_t(k * 53 % 200 + 55) << 24 | uint32_t(k * 97 % 200 + 55) << 16 |
                        uint32_t(k * 151 % 200 + 55) << 8 | 255};
    const long border = size / 8;
    for (long y = 0; y < size; ++y)
        for (long x = 0; x < size; ++x)
            s.samples.push_back(x >= border && y >= border && x < size - border && y < size - border ? 1 : 0);
    std::string png, err;
    if (!gfx::PngEncode(s, &png, &err)) return Fail(err);
    return Save(out, png) ? 0 : 1;
}

// One-pixel images, DIR/NAME.png, each of its own opaque colour; they share
// one palette (every colour in the order given) so seqtool packs them into
// one indexed page, such as the dots of a map.
int Dots(const std::string& dir, int n, char** specs) {
    std::vector<std::string> names;
    gfx::PngSpec s;
    s.width = s.height = 1;
    s.colorType = 3;
    for (int i = 0; i < n; ++i) {
        const char* eq = std::strchr(specs[i], '=');
        char* end = nullptr;
        const unsigned long rgb = eq ? std::strtoul(eq + 1, &end, 16) : 0;
        if (!eq || eq == specs[i] || std::strlen(eq + 1) != 6 || *end)
            return Fail(std::string("dots wants NAME=RRGGBB, not '") + specs[i] + "'");
        names.emplace_back(specs[i], size_t(eq - specs[i]));
        s.palette.push_back(uint32_t(rgb) << 8 | 255);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (size_t i = 0; i < names.size(); ++i) {
        s.samples = {uint16_t(i)};
        std::string png, err;
        if (!gfx::PngEncode(s, &png, &err)) return Fail(err);
        if (!Save(dir + "/" + names[i] + ".png", png)) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string cmd = argv[1];
    long a, b;
    if (cmd == "png") {
        if (argc != 6 || !Num(argv[4], 1, 4096, &a) || !Num(argv[5], 1, 4096, &b))
            return Fail("png needs OUT KIND W H with sizes 1..4096");
        return Png(argv[2], argv[3], uint32_t(a), uint32_t(b));
    }
    if (cmd == "jpg") {
        if ((argc != 5 && argc != 6) || !Num(argv[3], 1, 4096, &a) || !Num(argv[4], 1, 4096, &b))
            return Fail("jpg needs OUT W H [grey] with sizes 1..4096");
        if (argc == 6 && std::strcmp(argv[5], "grey")) return Fail("the last jpg word may only be 'grey'");
        return Jpg(argv[2], uint32_t(a), uint32_t(b), argc == 6);
    }
    if (cmd == "batch") {
        if (argc != 5) return Fail("batch needs FILE STORAGE DIR");
        std::ifstream in(argv[2]);
        if (!in) return Fail(std::string("cannot read ") + argv[2]);
        const std::string self = std::filesystem::absolute(argv[0]).parent_path().string();
        const std::string stg = argv[3];
        std::error_code ec;
        std::filesystem::create_directories(argv[4], ec);
        if (chdir(argv[4]) != 0) return Fail(std::string("cannot enter ") + argv[4]);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::istringstream ls(line);
            std::string first, tool, rest;
            if (!(ls >> first) || first[0] == '#' || first != stg) continue;
            if (!(ls >> tool) || (tool != "artgen" && tool != "seqtool" && tool != "fonttool" && tool != "stgtool"))
                return Fail(std::string(argv[2]) + ":" + std::to_string(n) + ": unknown tool");
            std::getline(ls, rest);
            if (std::system((self + "/" + tool + rest).c_str()) != 0)
                return Fail(std::string(argv[2]) + ":" + std::to_string(n) + ": the command failed");
        }
        return 0;
    }
    if (cmd == "frames") {
        if (argc != 5 || !Num(argv[3], 1, 100, &a) || !Num(argv[4], 4, 255, &b))
            return Fail("frames needs DIR N SIZE (N 1..100, SIZE 4..255)");
        return Frames(argv[2], a, b);
    }
    if (cmd == "sprite") {
        if (argc != 5 || !Num(argv[3], 0, 1000000, &a) || !Num(argv[4], 8, 256, &b))
            return Fail("sprite needs OUT K SIZE (K 0..1000000, SIZE 8..256)");
        return Sprite(argv[2], a, b);
    }
    if (cmd == "dots") {
        if (argc < 4 || argc > 3 + 256) return Fail("dots needs DIR and 1..256 NAME=RRGGBB");
        return Dots(argv[2], argc - 3, argv + 3);
    }
    if (cmd == "tiles") {
        if (argc != 4) return Fail("tiles needs DESC.txt DIR");
        return artgen::Tiles(argv[2], argv[3]);
    }
    return Fail("unknown command '" + cmd + "' (see --help)");
}
