// seqtool: builds a page image and its sequence resource (".seq").
//
//   seqtool folder FRAMES_DIR OUT [--anchor center|topleft|bottom] [--max-width N] [--padding N]
//       packs every .png in FRAMES_DIR (frame name = file name without
//       ".png") into OUT.png and writes OUT.seq.
//   seqtool list IMAGE.png LIST.txt OUT
//       frames cut from one image: each line of LIST.txt is
//       "name left top right bottom anchorX anchorY" in image pixels
//       (right and bottom outside; '#' starts a comment). The image is
//       copied to OUT.png unchanged.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/image_encode.h"
#include "gfx/page_image.h"
#include "tools/common/page_pack.h"
#include "platform/atomic_file.h"
#include "storage/file_map.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: seqtool folder FRAMES_DIR OUT [--anchor center|topleft|bottom] [--max-width N] [--padding N]\n"
    "       seqtool list IMAGE.png LIST.txt OUT\n"
    "Writes OUT.png (the page image) and OUT.seq (its named frames).\n"
    "folder: every FRAMES_DIR/*.png becomes a frame named after its file; frames are\n"
    "        packed on shelves; the anchor is the frame's centre (default), top-left\n"
    "        corner or bottom centre. Frames that share one palette give an indexed\n"
    "        page, others an RGBA page.\n"
    "list:   each line of LIST.txt is 'name left top right bottom anchorX anchorY' in\n"
    "        image pixels; the image is copied unchanged.\n";

int Fail(const std::string& msg) {
    std::fprintf(stderr, "seqtool: %s\n", msg.c_str());
    return 1;
}

// Lets PngDecode read a PNG held in memory. The source keeps only a reference, so the string must
// outlive it; Folder and List keep both in the same scope. Lock returns a pointer straight into
// the string.
class StringSource : public gl::CGLVirtMemBase {
public:
    explicit StringSource(const std::string& s) : s_(s) {}
    size_t Size() const override { return s_.size(); }
    const uint8_t* Lock(size_t off, size_t len, uintptr_t*) override {
        // off is checked first, so size - off cannot wrap; any range past the end gives null.
        if (off > s_.size() || len > s_.size() - off) return nullptr;
        return reinterpret_cast<const uint8_t*>(s_.data()) + off;
    }
    void Unlock(uintptr_t) override {}

private:
    const std::string& s_;
};

// On failure, err gets a message naming the path and the reason, ready for Fail.
bool Save(const std::string& path, const std::string& data, std::string* err) {
    std::string why;
    if (platform::WriteFileAtomic(path, data, &why)) return true;
    *err = "cannot write " + path + ": " + why;
    return false;
}

// Returns the pixel as 0xRRGGBBAA. For kRgba, the bytes 10,20,30,40 give 0x0A141E28. Indexed
// images return their palette entry as stored, and any other kind reads three bytes with alpha
// 255.
uint32_t RgbaAt(const gfx::PageImage& img, uint32_t x, uint32_t y) {
    const uint8_t* p = img.Row(y) + x * gfx::KindBytes(img.kind);
    switch (img.kind) {
    case gfx::PixelKind::kIndexed: return img.palette[p[0]];
    case gfx::PixelKind::kRgba: return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    default: return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | 255;
    }
}

// Decimal only, and the whole string must be consumed, so "12x" fails. An empty string is refused
// explicitly, because strtol would leave end at its terminator.
bool ParseInt(const std::string& s, long lo, long hi, long* v) {
    char* end = nullptr;
    *v = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == 0 && *v >= lo && *v <= hi;
}

// Decodes every frame, packs them onto one page, copies their pixels to their packed positions,
// and records each frame's bounds relative to its anchor.
int Folder(int argc, char** argv) {
    if (argc < 4) return Fail("folder needs FRAMES_DIR and OUT (see --help)");
    const std::string dir = argv[2], out = argv[3];
    std::string anchor = "center";
    long maxWidth = 1024, padding = 1;
    // Options come in pairs after OUT. A repeated option keeps its last value.
    for (int i = 4; i < argc; i += 2) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return Fail("option " + opt + " needs a value");
        const std::string val = argv[i + 1];
        if (opt == "--anchor" && (val == "center" || val == "topleft" || val == "bottom")) anchor = val;
        else if (opt == "--max-width" && ParseInt(val, 1, 16384, &maxWidth)) {}
        else if (opt == "--padding" && ParseInt(val, 0, 64, &padding)) {}
        else return Fail("bad option " + opt + " " + val);
    }
    std::error_code ec;
    std::vector<fs::path> files;
    // With an error_code the iterator does not throw; on failure the loop runs zero times, and ec
    // is checked after it.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".png") files.push_back(e.path());
    if (ec) return Fail("cannot read folder " + dir + ": " + ec.message());
    if (files.empty()) return Fail("no .png frames in " + dir);
    // Sorting makes the frame order and the packing independent of the directory's listing order.
    std::sort(files.begin(), files.end());
    std::vector<gfx::PageImage> frames(files.size());
    std::vector<gfx::PackItem> items(files.size());
    // Stays true only while every frame is indexed with a palette byte-identical to frame 0's and
    // the same transparency flag. A single indexed frame therefore gives an indexed page.
    bool samePalette = true;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string bytes;
        if (!platform::ReadWholeFile(files[i].string(), &bytes)) return Fail("cannot read " + files[i].string());
        StringSource src(bytes);
        if (!gfx::PngDecode(src, false, frames[i])) return Fail(files[i].string() + " is not a PNG image the engine reads");
        items[i].w = frames[i].width;
        items[i].h = frames[i].height;
        if (frames[i].kind != gfx::PixelKind::kIndexed ||
            std::memcmp(frames[i].palette, frames[0].palette, sizeof frames[0].palette) != 0 ||
            frames[i].transparent != frames[0].transparent)
            samePalette = false;
    }
    uint32_t pw, ph;
    if (!gfx::ShelfPack(items, uint32_t(maxWidth), uint32_t(padding), &pw, &ph))
        return Fail("a frame is wider than --max-width");
    // This keeps packed positions within the 16-bit fields of each SeqFrame.
    if (pw > 32767 || ph > 32767) return Fail("the frames do not fit one page");
    gfx::PngSpec spec;
    spec.width = pw;
    spec.height = ph;
    // PNG colour type 3 is indexed, with one sample per pixel; type 6 is RGBA, with four.
    spec.colorType = samePalette ? 3 : 6;
    spec.samples.assign(size_t(pw) * ph * (samePalette ? 1 : 4), 0);
    if (samePalette) {
        // Copies paletteCount entries, and at least one when the count is zero.
        spec.palette.assign(frames[0].palette, frames[0].palette + std::max(frames[0].paletteCount, 1u));
        spec.paletteAlpha = frames[0].transparent;
    }
    std::vector<gfx::SeqFrame> seq;
    for (size_t i = 0; i < files.size(); ++i) {
        const gfx::PageImage& f = frames[i];
        for (uint32_t y = 0; y < f.height; ++y)
            for (uint32_t x = 0; x < f.width; ++x) {
                // Frame pixel (2,1) of an item at (10,4) on a 256-wide page lands at 5*256+12 =
                // 1292, times 4 for RGBA samples.
                const size_t at = size_t(items[i].y + y) * pw + items[i].x + x;
                if (samePalette) {
                    spec.samples[at] = f.Row(y)[x];
                } else {
                    const uint32_t c = RgbaAt(f, x, y);
                    // k = 0 takes the top byte (red), so the samples follow R, G, B, A order.
                    for (int k = 0; k < 4; ++k) spec.samples[at * 4 + k] = uint16_t((c >> (24 - 8 * k)) & 255);
                }
            }
        // Integer halves: a 5x3 frame centred gives ax 2, ay 1 and bounds -2,-1,3,2. "bottom"
        // keeps ax and sets ay = 3, giving a top of -3 and a bottom of 0.
        int32_t ax = int32_t(f.width) / 2, ay = int32_t(f.height) / 2;
        if (anchor == "topleft") ax = ay = 0;
        if (anchor == "bottom") ay = int32_t(f.height);
        seq.push_back({files[i].stem().string(), int16_t(-ax), int16_t(-ay), int16_t(int32_t(f.width) - ax),
                       int16_t(int32_t(f.height) - ay), uint16_t(items[i].x), uint16_t(items[i].y)});
    }
    std::string png, seqBytes, err;
    if (!gfx::PngEncode(spec, &png, &err)) return Fail(err);
    if (!gfx::SeqWrite(seq, &seqBytes, &err)) return Fail(err);
    // Short-circuiting skips the .seq when the .png fails, but a .png already written stays when
    // the .seq fails.
    if (!Save(out + ".png", png, &err) || !Save(out + ".seq", seqBytes, &err)) return Fail(err);
    return 0;
}

// The image is decoded only to check the rectangles against its size; the original bytes are saved
// unchanged.
int List(int argc, char** argv) {
    if (argc != 5) return Fail("list needs IMAGE.png, LIST.txt and OUT (see --help)");
    std::string png;
    if (!platform::ReadWholeFile(argv[2], &png)) return Fail(std::string("cannot read ") + argv[2]);
    StringSource src(png);
    gfx::PageImage img;
    if (!gfx::PngDecode(src, false, img)) return Fail(std::string(argv[2]) + " is not a PNG image the engine reads");
    std::ifstream in(argv[3]);
    if (!in) return Fail(std::string("cannot read ") + argv[3]);
    std::vector<gfx::SeqFrame> seq;
    std::string line;
    // n counts every line, blank ones included, so error messages name the file's real line.
    for (int n = 1; std::getline(in, line); ++n) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string name;
        long l, t, r, b, ax, ay;
        // A blank or comment-only line has no name and is skipped.
        if (!(ls >> name)) continue;
        if (!(ls >> l >> t >> r >> b >> ax >> ay))
            return Fail(std::string(argv[3]) + ":" + std::to_string(n) + ": expected 'name left top right bottom anchorX anchorY'");
        // Right and bottom are exclusive and must exceed left and top: in a 64-wide image, l = 60
        // and r = 64 pass, but r = 65 fails.
        if (l < 0 || t < 0 || r <= l || b <= t || r > long(img.width) || b > long(img.height))
            return Fail(std::string(argv[3]) + ":" + std::to_string(n) + ": rectangle outside the image");
        if (std::labs(l - ax) > 32767 || std::labs(r - ax) > 32767 || std::labs(t - ay) > 32767 || std::labs(b - ay) > 32767)
            return Fail(std::string(argv[3]) + ":" + std::to_string(n) + ": anchor too far from the rectangle");
        // For l=10 t=20 r=42 b=52 with anchor (26,52), the bounds are -16,-32,16,0 and the source
        // is (10,20).
        seq.push_back({name, int16_t(l - ax), int16_t(t - ay), int16_t(r - ax), int16_t(b - ay), uint16_t(l), uint16_t(t)});
    }
    if (seq.empty()) return Fail(std::string(argv[3]) + " lists no frames");
    std::string seqBytes, err;
    if (!gfx::SeqWrite(seq, &seqBytes, &err)) return Fail(err);
    const std::string out = argv[4];
    if (!Save(out + ".png", png, &err) || !Save(out + ".seq", seqBytes, &err)) return Fail(err);
    return 0;
}

}  // namespace

// Without arguments the usage goes to stderr with exit 2, and --help sends it to stdout with 0. An
// unknown command exits 1 through Fail.
int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string cmd = argv[1];
    if (cmd == "folder") return Folder(argc, argv);
    if (cmd == "list") return List(argc, argv);
    return Fail("unknown command '" + cmd + "' (see --help)");
}
