// swftool: writes small Flash movies (.swf) from a text description, and
// reports what a movie holds as the engine's player reads it.
//
//   swftool build DESC.txt OUT.swf
//   swftool info MOVIE.swf
//   swftool frame MOVIE.swf N OUT.png [W H]
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/png_write.h"
#include "gfx/swf/swf_movie.h"
#include "gfx/swf/swf_render.h"
#include "tools/common/swf_write.h"
#include "platform/atomic_file.h"
#include "storage/file_map.h"

namespace {

using namespace gfx::swf;

const char kUsage[] =
    "usage: swftool build DESC.txt OUT.swf\n"
    "       swftool info MOVIE.swf\n"
    "       swftool frame MOVIE.swf N OUT.png [W H]\n"
    "frame: draws frame N (from 0) as the player does, W x H pixels (default the\n"
    "       movie's size), over the movie's background colour.\n"
    "build: one command a line ('#' starts a comment); sizes in pixels, colours\n"
    "       RRGGBB or RRGGBBAA:\n"
    "  movie W H FPS                  frame size and rate (first line)\n"
    "  compress                       write the zlib-compressed form\n"
    "  background RRGGBB\n"
    "  bitmap ID checker W H CELL C1 C2   lossless bitmap with alpha\n"
    "  jpeg ID W H C1 C2              JPEG bitmap, C1 at the top to C2 at the bottom\n"
    "  shape ID [VERSION]             then style and outline lines up to 'end':\n"
    "    solid C | linear X Y W H C[@RATIO]... | radial X Y W H C[@RATIO]...\n"
    "    bitmapfill ID X Y [SCALE] [clip] [nearest] | line WIDTH C\n"
    "    style FILL LINE              (style numbers in order of definition, 0 none)\n"
    "    rect X Y W H | circle X Y R | poly X1 Y1 X2 Y2 ...\n"
    "  sprite ID                      then timeline lines up to 'end'\n"
    "  place DEPTH ID [KEY=V...]      keys x y scale rot alpha tint=RRGGBB\n"
    "  move DEPTH [KEY=V...]\n"
    "  remove DEPTH | label NAME | frame [N]\n"
    "  animate N                      then lines 'DEPTH KEY=FROM:TO...' up to 'end':\n"
    "                                 N frames, each moving those depths a step\n";

// Prints the message and returns 1 so callers can return it as the exit status.
int Fail(const std::string& msg) {
    std::fprintf(stderr, "swftool: %s\n", msg.c_str());
    return 1;
}

// Description errors are thrown as this type and caught in main, where the input file name is
// prefixed to the message.
struct Error {
    std::string what;
};

[[noreturn]] void Throw(int line, const std::string& what) {
    throw Error{"line " + std::to_string(line) + ": " + what};
}

// The whole word must parse as a finite number: "1.5x", "inf" and "nan" all fail. Exceptions from
// std::stof for bad or overflowing text also end in the same error.
float Num(const std::string& s, int line) {
    try {
        size_t used = 0;
        const float v = std::stof(s, &used);
        if (used == s.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    Throw(line, "not a number: " + s);
}

Rgba Color(const std::string& s, int line) {
    // Accepts exactly 6 or 8 hex digits, in either letter case.
    if (s.size() != 6 && s.size() != 8) Throw(line, "not a colour: " + s);
    uint32_t v = 0;
    for (char c : s) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) Throw(line, "not a colour: " + s);
        v = v << 4 | uint32_t(d);
    }
    // Without an alpha pair the colour is opaque: "FF8000" becomes 0xFF8000FF, which is r 255, g
    // 128, b 0, a 255.
    if (s.size() == 6) v = v << 8 | 0xFF;
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// Takes the colours from word `from` onward. A stop without "@RATIO" gets an evenly spaced ratio:
// with three colours these are 0, 127 and 255, since 1 * 255 / 2 = 127.
std::vector<GradStop> Stops(const std::vector<std::string>& w, size_t from, int line) {
    std::vector<GradStop> stops;
    const size_t n = w.size() - from;
    if (n < 2 || n > 15) Throw(line, "a gradient takes 2 to 15 colours");
    for (size_t i = from; i < w.size(); ++i) {
        const size_t at = w[i].find('@');
        GradStop s;
        s.color = Color(w[i].substr(0, at), line);
        s.ratio = at == std::string::npos ? uint8_t((i - from) * 255 / (n - 1))
                                          : uint8_t(std::lround(Num(w[i].substr(at + 1), line)));
        stops.push_back(s);
    }
    return stops;
}

// Placement keys; `t` picks the point between FROM and TO of "KEY=FROM:TO".
struct Pose {
    // A default Pose is the identity: no offset, scale 1, no rotation, full alpha and a white
    // tint.
    float x = 0, y = 0, scale = 1, rot = 0, alpha = 1;
    // hasCx is set by tint or alpha and moved by x, y, scale or rot. Together they decide which
    // parts a placement carries.
    bool hasCx = false, moved = false;
    Rgba tint{255, 255, 255, 255};
};

// With "FROM:TO", t picks the point in between: "x=10:30" at t = 0.25 gives 10 + 20 * 0.25 = 15. A
// plain value is used as it stands. A tint is never interpolated.
void PoseRead(Pose& p, const std::string& word, float t, int line) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) Throw(line, "expected KEY=VALUE: " + word);
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "tint") {
        p.tint = Color(value, line);
        p.hasCx = true;
        return;
    }
    const size_t colon = value.find(':');
    float v = Num(value.substr(0, colon), line);
    if (colon != std::string::npos) v += (Num(value.substr(colon + 1), line) - v) * t;
    if (key == "x") p.x = v, p.moved = true;
    else if (key == "y") p.y = v, p.moved = true;
    else if (key == "scale") p.scale = v, p.moved = true;
    else if (key == "rot") p.rot = v, p.moved = true;
    else if (key == "alpha") p.alpha = v, p.hasCx = true;
    else Throw(line, "unknown key: " + key);
}

// The matrix is always computed, but it is marked present only when a position key was given. Tint
// channels become multipliers in 0..1 and alpha is the fourth multiplier.
Placement ToPlacement(const Pose& p) {
    Placement out;
    out.hasMatrix = p.moved;
    out.matrix = PlaceMatrix(p.x, p.y, p.scale, p.rot);
    out.hasCx = p.hasCx;
    out.cx.mul[0] = p.tint.r / 255.0f;
    out.cx.mul[1] = p.tint.g / 255.0f;
    out.cx.mul[2] = p.tint.b / 255.0f;
    out.cx.mul[3] = p.alpha;
    return out;
}

// Parses a description line by line into a MovieWriter. Sprite and shape bodies are read from the
// same stream by nested calls, and any error is thrown as Error with the current line number.
class Builder {
public:
    // The first non-empty line must be 'movie'. After that, a line that is not a definition is
    // handled as a root timeline command.
    std::string Run(std::istream& in) {
        std::vector<std::string> w;
        while (Next(in, w)) {
            if (!writer_) {
                if (w[0] != "movie" || w.size() != 4) Throw(line_, "the first line must be 'movie W H FPS'");
                writer_ = std::make_unique<MovieWriter>(Num(w[1], line_), Num(w[2], line_), Num(w[3], line_));
                continue;
            }
            if (w[0] == "compress") compress_ = true;
            else if (w[0] == "background" && w.size() == 2) writer_->Background(Color(w[1], line_));
            else if (w[0] == "bitmap") Bitmap(w);
            else if (w[0] == "jpeg") Jpeg(w);
            else if (w[0] == "shape") Shape(in, w);
            else if (w[0] == "sprite" && w.size() == 2) {
                writer_->SpriteBegin(Id(w[1]));
                Timeline(in, true);
                writer_->SpriteEnd();
            } else if (!TimelineLine(in, w)) Throw(line_, "unknown command: " + w[0]);
        }
        if (!writer_) Throw(line_, "empty description");
        return writer_->Finish(compress_);
    }

private:
    // Drops everything from '#' on, splits the rest on whitespace and skips empty lines. line_
    // counts every physical line, so messages name the real line. Returns false only at end of
    // input.
    bool Next(std::istream& in, std::vector<std::string>& w) {
        std::string text;
        while (std::getline(in, text)) {
            ++line_;
            const size_t hash = text.find('#');
            if (hash != std::string::npos) text.resize(hash);
            std::istringstream s(text);
            w.clear();
            for (std::string word; s >> word;) w.push_back(word);
            if (!w.empty()) return true;
        }
        return false;
    }

    // An id must be a whole number from 1 to 65535, so "0" and "2.5" are refused.
    uint16_t Id(const std::string& s) {
        const float v = Num(s, line_);
        if (v < 1 || v > 65535 || v != std::floor(v)) Throw(line_, "not an id: " + s);
        return uint16_t(v);
    }

    // Each cell of CELL x CELL pixels takes C1 or C2 by the parity of its cell coordinates: with
    // CELL 4, pixel (5, 0) is in cell (1, 0) and gets C2. A CELL below 1 is raised to 1.
    void Bitmap(const std::vector<std::string>& w) {
        if (w.size() != 8 || w[2] != "checker") Throw(line_, "bitmap ID checker W H CELL C1 C2");
        const uint32_t bw = uint32_t(Num(w[3], line_)), bh = uint32_t(Num(w[4], line_));
        const uint32_t cell = std::max<uint32_t>(1, uint32_t(Num(w[5], line_)));
        if (bw == 0 || bh == 0 || bw > 4096 || bh > 4096) Throw(line_, "bitmap size 1..4096");
        const Rgba c[2] = {Color(w[6], line_), Color(w[7], line_)};
        std::vector<uint32_t> px(size_t(bw) * bh);
        for (uint32_t y = 0; y < bh; ++y)
            for (uint32_t x = 0; x < bw; ++x) {
                const Rgba& k = c[(x / cell + y / cell) % 2];
                // Pixels are packed as ARGB, with alpha in the top byte.
                px[size_t(y) * bw + x] = uint32_t(k.a) << 24 | uint32_t(k.r) << 16 | uint32_t(k.g) << 8 | k.b;
            }
        writer_->BitmapLossless(Id(w[1]), bw, bh, px);
    }

    // Every row has one colour, blended from C1 at the top to C2 at the bottom with t = y / (H -
    // 1). A one-row bitmap is all C1. Alpha is ignored because JPEG stores RGB only.
    void Jpeg(const std::vector<std::string>& w) {
        if (w.size() != 6) Throw(line_, "jpeg ID W H C1 C2");
        const uint32_t bw = uint32_t(Num(w[2], line_)), bh = uint32_t(Num(w[3], line_));
        if (bw == 0 || bh == 0 || bw > 4096 || bh > 4096) Throw(line_, "bitmap size 1..4096");
        const Rgba a = Color(w[4], line_), b = Color(w[5], line_);
        std::vector<uint8_t> rgb(size_t(bw) * bh * 3);
        for (uint32_t y = 0; y < bh; ++y) {
            const float t = bh > 1 ? float(y) / float(bh - 1) : 0;
            const uint8_t row[3] = {uint8_t(std::lround(a.r + (b.r - a.r) * t)),
                                    uint8_t(std::lround(a.g + (b.g - a.g) * t)),
                                    uint8_t(std::lround(a.b + (b.b - a.b) * t))};
            for (uint32_t x = 0; x < bw; ++x)
                for (int i = 0; i < 3; ++i) rgb[(size_t(y) * bw + x) * 3 + i] = row[i];
        }
        if (!writer_->BitmapJpeg(Id(w[1]), bw, bh, rgb)) Throw(line_, "JPEG encoding failed");
    }

    void Shape(std::istream& in, const std::vector<std::string>& head) {
        if (head.size() < 2 || head.size() > 3) Throw(line_, "shape ID [VERSION]");
        const uint16_t id = Id(head[1]);
        // Shapes default to version 3 when no version is given.
        const int version = head.size() == 3 ? int(Num(head[2], line_)) : 3;
        if (version < 1 || version > 4) Throw(line_, "shape version 1..4");
        ShapeBuilder s;
        // Fill and line styles are counted in order of definition, so 'style' can check its
        // numbers; 0 means no style.
        uint32_t fills = 0, lines = 0;
        std::vector<std::string> w;
        // w.at throws when a value is missing, and the catch below turns that into a line-numbered
        // error.
        auto n = [&](size_t i) { return Num(w.at(i), line_); };
        while (true) {
            if (!Next(in, w)) Throw(line_, "shape without 'end'");
            const std::string& c = w[0];
            if (c == "end") break;
            try {
                if (c == "solid" || c == "linear" || c == "radial" || c == "bitmapfill") ++fills;
                if (c == "line") ++lines;
                if (c == "solid") s.Solid(Color(w.at(1), line_));
                else if (c == "linear") s.Linear(Stops(w, 5, line_), ShapeBuilder::GradientBox(n(1), n(2), n(3), n(4)));
                else if (c == "radial") s.Radial(Stops(w, 5, line_), ShapeBuilder::GradientBox(n(1), n(2), n(3), n(4)));
                else if (c == "bitmapfill") {
                    // The two numbers after ID set the translation, and any other bare number sets
                    // a uniform scale. "clip" and "nearest" are passed negated, as repeat and
                    // smooth flags.
                    Matrix m;
                    m.tx = n(2);
                    m.ty = n(3);
                    bool clip = false, nearest = false;
                    for (size_t i = 4; i < w.size(); ++i) {
                        if (w[i] == "clip") clip = true;
                        else if (w[i] == "nearest") nearest = true;
                        else m.a = m.d = n(i);
                    }
                    s.BitmapFill(Id(w.at(1)), m, !clip, !nearest);
                } else if (c == "line") s.Line(n(1), Color(w.at(2), line_));
                else if (c == "style") {
                    const uint32_t fill = uint32_t(n(1)), line = uint32_t(n(2));
                    if (fill > fills || line > lines) Throw(line_, "no such style");
                    s.StyleSet(0, fill, line);
                }
                else if (c == "rect") s.Rect(n(1), n(2), n(3), n(4));
                else if (c == "circle") s.Circle(n(1), n(2), n(3));
                else if (c == "poly") {
                    // The line needs "poly" plus an even count of at least 6 coordinates, so its
                    // word count is odd and at least 7. The outline is closed back to the first
                    // point.
                    if (w.size() < 7 || w.size() % 2 == 0) Throw(line_, "poly takes three or more points");
                    s.MoveTo(n(1), n(2));
                    for (size_t i = 3; i + 1 < w.size(); i += 2) s.LineTo(n(i), n(i + 1));
                    s.LineTo(n(1), n(2));
                } else Throw(line_, "unknown shape command: " + c);
            } catch (const std::out_of_range&) {
                Throw(line_, "too few values for " + c);
            }
        }
        writer_->ShapeDefine(id, s, version);
    }

    // Timeline lines up to 'end' (sprites) or the end of the input.
    void Timeline(std::istream& in, bool untilEnd) {
        std::vector<std::string> w;
        while (Next(in, w)) {
            if (untilEnd && w[0] == "end") return;
            if (!TimelineLine(in, w)) Throw(line_, "not a timeline command: " + w[0]);
        }
        if (untilEnd) Throw(line_, "sprite without 'end'");
    }

    // Returns false for an unknown command so the caller can report it in its own words. 'place'
    // and 'move' read their keys at t = 0, so a FROM:TO pair yields FROM.
    bool TimelineLine(std::istream& in, const std::vector<std::string>& w) {
        const std::string& c = w[0];
        if (c == "place" && w.size() >= 3) {
            Pose p;
            for (size_t i = 3; i < w.size(); ++i) PoseRead(p, w[i], 0, line_);
            writer_->Place(uint16_t(Num(w[1], line_)), Id(w[2]), ToPlacement(p));
        } else if (c == "move" && w.size() >= 2) {
            Pose p;
            for (size_t i = 2; i < w.size(); ++i) PoseRead(p, w[i], 0, line_);
            writer_->Move(uint16_t(Num(w[1], line_)), ToPlacement(p));
        } else if (c == "remove" && w.size() == 2) {
            writer_->Remove(uint16_t(Num(w[1], line_)));
        } else if (c == "label" && w.size() == 2) {
            writer_->Label(w[1]);
        } else if (c == "frame" && w.size() <= 2) {
            // 'frame N' shows N frames in a row; a bare 'frame' shows one.
            const int n = w.size() == 2 ? int(Num(w[1], line_)) : 1;
            if (n < 1 || n > 65535) Throw(line_, "frame count 1..65535");
            for (int i = 0; i < n; ++i) writer_->ShowFrame();
        } else if (c == "animate" && w.size() == 2) {
            Animate(in, int(Num(w[1], line_)));
        } else {
            return false;
        }
        return true;
    }

    // Collects every row up to 'end', then emits the frames. t = f / N, so the first frame is
    // already one step past FROM and the last frame reaches TO: with N = 4, t is 0.25, 0.5, 0.75
    // and 1.
    void Animate(std::istream& in, int frames) {
        if (frames < 1 || frames > 65535) Throw(line_, "animate 1..65535 frames");
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> w;
        while (true) {
            if (!Next(in, w)) Throw(line_, "animate without 'end'");
            if (w[0] == "end") break;
            rows.push_back(w);
        }
        // A row's error line is counted back from the 'end' line, one line per stored row.
        const int first = line_ - int(rows.size());
        for (int f = 1; f <= frames; ++f) {
            const float t = float(f) / float(frames);
            for (size_t r = 0; r < rows.size(); ++r) {
                Pose p;
                for (size_t i = 1; i < rows[r].size(); ++i) PoseRead(p, rows[r][i], t, first + int(r));
                writer_->Move(uint16_t(Num(rows[r][0], line_)), ToPlacement(p));
            }
            writer_->ShowFrame();
        }
    }

    // Stays null until the 'movie' line; Run refuses every other command before that.
    std::unique_ptr<MovieWriter> writer_;
    bool compress_ = false;
    int line_ = 0;
};

const char* KindName(Character::Kind k) {
    // Every kind other than shape or bitmap is printed as "sprite".
    return k == Character::kShape ? "shape" : k == Character::kBitmap ? "bitmap" : "sprite";
}

bool Load(const std::string& path, Movie& m) {
    gl::CGLVirtMemFileMap file;
    if (!sl::FileMapOpen(file, path)) {
        Fail("cannot open " + path);
        return false;
    }
    uintptr_t cookie = 0;
    // An empty file yields no pointer and is reported as "empty file" rather than passed to the
    // reader.
    const uint8_t* data = file.Size() ? file.Lock(0, file.Size(), &cookie) : nullptr;
    ReadError err;
    if (!data || !MovieRead(data, file.Size(), m, &err)) {
        Fail(path + ": " + (data ? err.what : "empty file"));
        return false;
    }
    return true;
}

int FrameDraw(const std::vector<std::string>& a) {
    Movie m;
    // Arguments: a[1] is the movie, a[2] the frame, a[3] the PNG, and a[4], a[5] an optional size.
    if (!Load(a[1], m)) return 1;
    uint32_t w = m.WidthPx(), h = m.HeightPx();
    int n = 0;
    try {
        // std::stoi and std::stoul throw on text that is not a number, which gives "bad number".
        n = std::stoi(a[2]);
        if (a.size() == 6) {
            w = uint32_t(std::stoul(a[4]));
            h = uint32_t(std::stoul(a[5]));
        }
    } catch (const std::exception&) {
        return Fail("bad number");
    }
    if (n < 0 || w == 0 || h == 0 || w > 8192 || h > 8192) return Fail("bad frame or size");
    std::vector<uint32_t> px(size_t(w) * h);
    Renderer r(m);
    // The renderer writes 32-bit pixels with alpha in the top byte, which the loop below reads.
    r.Render(uint32_t(n), reinterpret_cast<uint8_t*>(px.data()), w, h);
    const Rgba bg = m.background;
    for (uint32_t& p : px) {
        const uint32_t al = p >> 24;
        // Blends over the background with rounding: c = 255 at al = 128 over 0 gives (32640 + 127)
        // / 255 = 128. The result is always opaque.
        auto mix = [al](uint32_t c, uint32_t under) { return (c * al + under * (255 - al) + 127) / 255; };
        p = 0xFF000000u | mix(p >> 16 & 0xFF, bg.r) << 16 | mix(p >> 8 & 0xFF, bg.g) << 8 | mix(p & 0xFF, bg.b);
    }
    std::string why;
    if (!gfx::PngWrite(a[3], px.data(), w, h, &why)) return Fail("cannot write " + a[3] + ": " + why);
    return 0;
}

int Info(const std::string& path) {
    Movie m;
    if (!Load(path, m)) return 1;
    std::printf("version %u, %u x %u pixels, %.2f frames per second, %u frames\n", m.version, m.WidthPx(),
                m.HeightPx(), double(m.frameRate), m.timeline.frameCount);
    for (const auto& [id, c] : m.dictionary) {
        std::printf("  %5u %s", id, KindName(c.kind));
        // Bitmaps add their size and sprites their own frame count.
        if (c.kind == Character::kBitmap) std::printf(" %u x %u", c.bitmap->width, c.bitmap->height);
        if (c.kind == Character::kSprite) std::printf(" %u frames", c.sprite->timeline.frameCount);
        std::printf("\n");
    }
    for (const auto& [name, frame] : m.timeline.labels) std::printf("  label %s at frame %u\n", name.c_str(), frame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty() || a[0] == "--help" || a[0] == "-h") {
        std::fputs(kUsage, a.empty() ? stderr : stdout);
        return a.empty() ? 2 : 0;
    }
    if (a.size() == 2 && a[0] == "info") return Info(a[1]);
    if ((a.size() == 4 || a.size() == 6) && a[0] == "frame") return FrameDraw(a);
    if (a.size() != 3 || a[0] != "build") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream in(a[1]);
    if (!in) return Fail("cannot read " + a[1]);
    std::string movie;
    // The output file is written only after the whole description has parsed, so a bad line never
    // leaves a partial movie.
    try {
        Builder b;
        movie = b.Run(in);
    } catch (const Error& e) {
        return Fail(a[1] + ": " + e.what);
    }
    std::string why;
    if (!platform::WriteFileAtomic(a[2], movie, &why)) return Fail("cannot write " + a[2] + ": " + why);
    return 0;
}
