// The .swf writer: bit-packed records, tags and the file header.
#include "tools/common/swf_write.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "tools/common/image_encode.h"
#include "gfx/swf/swf_read_parts.h"

namespace gfx::swf {

namespace {

int32_t Tw(float px) { return int32_t(std::lround(double(px) * kTwips)); }

// Bits for a signed value, sign included.
uint32_t SBits(int64_t v) {
    // Counts magnitude bits plus one for the sign; ~v maps a negative value onto the same count.
    // Examples: 5 gives 4, -4 (~ gives 3) gives 3, 0 gives 1.
    if (v < 0) v = ~v;
    uint32_t n = 1;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Minimum unsigned width: 0 gives 0, 5 gives 3.
uint32_t UBits(uint64_t v) {
    uint32_t n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// MSB-first bit writer that appends whole bytes to out_. The destructor flushes, so each scoped
// Bits ends on a byte boundary before byte-wise writes such as U8 follow.
class Bits {
public:
    explicit Bits(std::string& out) : out_(out) {}
    ~Bits() { Flush(); }
    void U(uint32_t v, uint32_t n) {
        // Writes the low n bits of v, highest first.
        for (uint32_t i = n; i-- > 0;) {
            acc_ = uint8_t(acc_ << 1 | ((v >> i) & 1));
            if (++count_ == 8) {
                out_.push_back(char(acc_));
                acc_ = 0;
                count_ = 0;
            }
        }
    }
    // Masks to n bits, so a negative value is written as n-bit two's complement.
    void S(int32_t v, uint32_t n) { U(uint32_t(v) & (n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1), n); }
    void Flush() {
        // Pads the partial byte with zero bits.
        if (count_) U(0, 8 - count_);
    }

private:
    std::string& out_;
    uint8_t acc_ = 0;
    uint32_t count_ = 0;
};

void U8(std::string& o, uint32_t v) { o.push_back(char(v & 0xFF)); }
void U16(std::string& o, uint32_t v) {
    U8(o, v);
    U8(o, v >> 8);
}
void U32(std::string& o, uint32_t v) {
    U16(o, v);
    U16(o, v >> 16);
}

void RectW(std::string& o, const Rect& r) {
    // All four fields share one 5-bit width, the widest any of them needs. Example: xMax 100 needs
    // 8 bits, so every field uses 8.
    const uint32_t n = std::max({SBits(r.xMin), SBits(r.xMax), SBits(r.yMin), SBits(r.yMax)});
    Bits b(o);
    b.U(n, 5);
    b.S(r.xMin, n);
    b.S(r.xMax, n);
    b.S(r.yMin, n);
    b.S(r.yMax, n);
}

// 16.16 fixed point: 1.0 becomes 65536.
int32_t Fx(double v) { return int32_t(std::lround(v * 65536.0)); }

// `m` in twips.
void MatrixW(std::string& o, const Matrix& m) {
    Bits b(o);
    // Scale and rotate parts are written only when they differ from identity. An identity matrix
    // with zero translation takes 7 zero bits, one byte after the flush.
    const bool scale = m.a != 1 || m.d != 1, rotate = m.b != 0 || m.c != 0;
    b.U(scale, 1);
    if (scale) {
        const uint32_t n = std::max(SBits(Fx(m.a)), SBits(Fx(m.d)));
        b.U(n, 5);
        b.S(Fx(m.a), n);
        b.S(Fx(m.d), n);
    }
    b.U(rotate, 1);
    if (rotate) {
        const uint32_t n = std::max(SBits(Fx(m.b)), SBits(Fx(m.c)));
        b.U(n, 5);
        b.S(Fx(m.b), n);
        b.S(Fx(m.c), n);
    }
    // tx and ty must already be in twips; PlaceBody and BitmapFill scale them before calling.
    const int32_t tx = int32_t(std::lround(m.tx)), ty = int32_t(std::lround(m.ty));
    const uint32_t n = (tx || ty) ? std::max(SBits(tx), SBits(ty)) : 0;
    b.U(n, 5);
    b.S(tx, n);
    b.S(ty, n);
}

void CxW(std::string& o, const CxForm& cx) {
    int32_t mul[4], add[4];
    bool hasMul = false, hasAdd = false;
    uint32_t n = 1;
    for (int i = 0; i < 4; ++i) {
        // Multipliers are 8.8 fixed point, so 1.0 gives 256 and counts as no multiply; adds are
        // whole numbers.
        mul[i] = int32_t(std::lround(cx.mul[i] * 256.0f));
        add[i] = int32_t(std::lround(cx.add[i]));
        hasMul |= mul[i] != 256;
        hasAdd |= add[i] != 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (hasMul) n = std::max(n, SBits(mul[i]));
        if (hasAdd) n = std::max(n, SBits(add[i]));
    }
    Bits b(o);
    b.U(hasAdd, 1);
    b.U(hasMul, 1);
    // n starts at 1 and goes into a 4-bit field shared by every written term.
    b.U(n, 4);
    if (hasMul)
        for (int v : mul) b.S(v, n);
    if (hasAdd)
        for (int v : add) b.S(v, n);
}

void ColorW(std::string& o, Rgba c, bool alpha) {
    U8(o, c.r);
    U8(o, c.g);
    U8(o, c.b);
    if (alpha) U8(o, c.a);
}

void FillW(std::string& o, const FillStyle& f, int version) {
    // Fill colours carry alpha only from shape version 3 up.
    const bool alpha = version >= 3;
    switch (f.kind) {
    case FillKind::kSolid:
        U8(o, 0x00);
        ColorW(o, f.color, alpha);
        return;
    case FillKind::kBitmap:
        // 0x40 marks a bitmap fill; +1 when not repeating, +2 when not smoothed.
        U8(o, 0x40 | (f.repeat ? 0 : 1) | (f.smooth ? 0 : 2));
        U16(o, f.bitmapId);
        MatrixW(o, f.matrix);
        return;
    default: {
        // A focal gradient below version 4 is written as a plain radial (0x12), dropping the focal
        // value.
        const bool focal = f.kind == FillKind::kFocal && version >= 4;
        U8(o, f.kind == FillKind::kLinear ? 0x10 : focal ? 0x13 : 0x12);
        MatrixW(o, f.matrix);
        {
            Bits b(o);
            b.U(f.spread, 2);
            b.U(0, 2);
            // The stop count field is 4 bits, so at most 15 stops are written.
            b.U(uint32_t(std::min<size_t>(f.stops.size(), 15)), 4);
        }
        for (size_t i = 0; i < f.stops.size() && i < 15; ++i) {
            U8(o, f.stops[i].ratio);
            ColorW(o, f.stops[i].color, alpha);
        }
        // Focal point as signed 8.8 in 16 bits.
        if (focal) U16(o, uint32_t(int32_t(std::lround(f.focal * 256.0f))) & 0xFFFF);
    }
    }
}

void CountW(std::string& o, size_t n) {
    // Counts below 255 take one byte; 255 or more take the 0xFF escape and then a 16-bit count.
    if (n < 0xFF) {
        U8(o, uint32_t(n));
    } else {
        U8(o, 0xFF);
        U16(o, uint32_t(n));
    }
}

std::string TagBytes(uint16_t code, const std::string& body) {
    std::string o;
    // Bodies under 63 bytes put their length in the low 6 bits. Example: code 2 with 10 bytes
    // gives 2<<6|10 = 138. Otherwise 0x3F marks a following 32-bit length.
    if (body.size() < 0x3F) {
        U16(o, uint32_t(code) << 6 | uint32_t(body.size()));
    } else {
        U16(o, uint32_t(code) << 6 | 0x3F);
        U32(o, uint32_t(body.size()));
    }
    return o + body;
}

std::string Deflate(const uint8_t* data, size_t size) {
    // compressBound gives the worst-case size; the string is then trimmed to the length compress2
    // reports.
    uLongf n = compressBound(uLong(size));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, data, uLong(size), 9);
    out.resize(n);
    return out;
}

// Edge deltas must fit the 17 bits an edge record holds.
constexpr int32_t kMaxDelta = 65535;

void StraightW(Bits& b, int32_t dx, int32_t dy) {
    // Too-long edges are split in two recursively; the halves always sum to the original. Example:
    // dx 100001 becomes 50000 then 50001.
    if (std::abs(dx) > kMaxDelta || std::abs(dy) > kMaxDelta) {
        StraightW(b, dx / 2, dy / 2);
        StraightW(b, dx - dx / 2, dy - dy / 2);
        return;
    }
    // Edge flag then straight flag.
    b.U(1, 1);
    b.U(1, 1);
    // The field stores n - 2 in 4 bits, so n is at least 2.
    const uint32_t n = std::max({SBits(dx), SBits(dy), 2u});
    b.U(n - 2, 4);
    // Edges with both deltas set write both; otherwise one flag picks the vertical or horizontal
    // axis and one delta is written.
    if (dx && dy) {
        b.U(1, 1);
        b.S(dx, n);
        b.S(dy, n);
    } else {
        b.U(0, 1);
        b.U(dy != 0, 1);
        b.S(dy != 0 ? dy : dx, n);
    }
}

}  // namespace

// ---- Shapes ----

uint32_t ShapeBuilder::Solid(Rgba c) {
    // Style indices are 1-based; returning the size after push_back gives the new index, leaving 0
    // for no style in StyleSet.
    FillStyle f;
    f.color = c;
    fills_.push_back(f);
    return uint32_t(fills_.size());
}

uint32_t ShapeBuilder::Linear(const std::vector<GradStop>& stops, const Matrix& m) {
    FillStyle f;
    f.kind = FillKind::kLinear;
    f.stops = stops;
    f.matrix = m;
    fills_.push_back(f);
    return uint32_t(fills_.size());
}

uint32_t ShapeBuilder::Radial(const std::vector<GradStop>& stops, const Matrix& m, float focal) {
    FillStyle f;
    // Any nonzero focal value selects the focal kind.
    f.kind = focal != 0 ? FillKind::kFocal : FillKind::kRadial;
    f.stops = stops;
    f.matrix = m;
    f.focal = focal;
    fills_.push_back(f);
    return uint32_t(fills_.size());
}

uint32_t ShapeBuilder::BitmapFill(uint16_t id, const Matrix& m, bool repeat, bool smooth) {
    FillStyle f;
    f.kind = FillKind::kBitmap;
    f.bitmapId = id;
    f.matrix = m;
    // Every matrix entry is scaled by kTwips before MatrixW writes it. GradientBox results already
    // include that factor.
    f.matrix.a *= kTwips;
    f.matrix.b *= kTwips;
    f.matrix.c *= kTwips;
    f.matrix.d *= kTwips;
    f.matrix.tx *= kTwips;
    f.matrix.ty *= kTwips;
    f.repeat = repeat;
    f.smooth = smooth;
    fills_.push_back(f);
    return uint32_t(fills_.size());
}

uint32_t ShapeBuilder::Line(float widthPx, Rgba c) {
    LineStyle l;
    l.width = Tw(widthPx);
    l.color = c;
    lines_.push_back(l);
    return uint32_t(lines_.size());
}

void ShapeBuilder::Extend(int32_t x, int32_t y) {
    bounds_.xMin = std::min(bounds_.xMin, x);
    bounds_.xMax = std::max(bounds_.xMax, x);
    bounds_.yMin = std::min(bounds_.yMin, y);
    bounds_.yMax = std::max(bounds_.yMax, y);
}

void ShapeBuilder::StyleSet(uint32_t fill0, uint32_t fill1, uint32_t line) {
    fill0_ = fill0;
    fill1_ = fill1;
    line_ = line;
    // A style change at the current pen position, with move unset.
    records_.push_back({Record::kStyle, false, fill0, fill1, line, 0, 0, x_, y_});
}

void ShapeBuilder::MoveTo(float x, float y) {
    x_ = Tw(x);
    y_ = Tw(y);
    // Each move is a style record that repeats the current styles, so every style record carries
    // the full style state.
    records_.push_back({Record::kStyle, true, fill0_, fill1_, line_, 0, 0, x_, y_});
    Extend(x_, y_);
}

void ShapeBuilder::LineTo(float x, float y) {
    x_ = Tw(x);
    y_ = Tw(y);
    records_.push_back({Record::kLine, false, 0, 0, 0, 0, 0, x_, y_});
    Extend(x_, y_);
}

void ShapeBuilder::CurveTo(float cx, float cy, float x, float y) {
    const int32_t tcx = Tw(cx), tcy = Tw(cy);
    x_ = Tw(x);
    y_ = Tw(y);
    records_.push_back({Record::kCurve, false, 0, 0, 0, tcx, tcy, x_, y_});
    // The control point also widens the bounds, so the box may be larger than the drawn curve.
    Extend(tcx, tcy);
    Extend(x_, y_);
}

void ShapeBuilder::Rect(float x, float y, float w, float h) {
    MoveTo(x, y);
    LineTo(x + w, y);
    LineTo(x + w, y + h);
    LineTo(x, y + h);
    LineTo(x, y);
}

void ShapeBuilder::Circle(float cx, float cy, float r) {
    // Eight quadratic arcs; each control point lies on the tangents' crossing.
    const float k = r / std::cos(float(M_PI) / 8);
    MoveTo(cx + r, cy);
    for (int i = 1; i <= 8; ++i) {
        const double mid = (i - 0.5) * M_PI / 4, end = i * M_PI / 4;
        CurveTo(cx + k * float(std::cos(mid)), cy + k * float(std::sin(mid)), cx + r * float(std::cos(end)),
                cy + r * float(std::sin(end)));
    }
}

Matrix ShapeBuilder::GradientBox(float x, float y, float w, float h) {
    Matrix m;
    // 32768 gradient units span w pixels in twips, and tx and ty centre the gradient in the box.
    m.a = double(w) * kTwips / 32768.0;
    m.d = double(h) * kTwips / 32768.0;
    m.tx = (double(x) + w / 2.0) * kTwips;
    m.ty = (double(y) + h / 2.0) * kTwips;
    return m;
}

// ---- Movies ----

Matrix PlaceMatrix(float x, float y, float scale, float degrees) {
    // Rotation by degrees and uniform scale. tx and ty stay in pixels; PlaceBody converts them to
    // twips.
    const double r = double(degrees) * M_PI / 180.0;
    Matrix m;
    m.a = scale * std::cos(r);
    m.b = scale * std::sin(r);
    m.c = -scale * std::sin(r);
    m.d = scale * std::cos(r);
    m.tx = x;
    m.ty = y;
    return m;
}

MovieWriter::MovieWriter(float w, float h, float fps, uint8_t version) : fps_(fps), version_(version) {
    frame_ = {0, Tw(w), 0, Tw(h)};
}

void MovieWriter::Background(Rgba c) {
    std::string b;
    ColorW(b, c, false);
    Tag(kTagSetBackgroundColor, b);
}

void MovieWriter::ShapeDefine(uint16_t id, const ShapeBuilder& s, int version) {
    std::string o;
    U16(o, id);
    // An empty shape writes an empty Rect instead of bounds_, which no point has extended.
    const Rect bounds = s.records_.empty() ? Rect{} : s.bounds_;
    RectW(o, bounds);
    if (version == 4) {
        // Version 4 repeats the rect as the edge bounds, followed by a zero flags byte.
        RectW(o, bounds);
        U8(o, 0);
    }
    CountW(o, s.fills_.size());
    for (const FillStyle& f : s.fills_) FillW(o, f, version);
    CountW(o, s.lines_.size());
    for (const LineStyle& l : s.lines_) {
        U16(o, uint32_t(l.width));
        // Version 4 adds a 16-bit flags field after each width.
        if (version == 4) U16(o, 0);  // round caps and joins, no fill, scaling strokes
        ColorW(o, l.color, version >= 3);
    }
    // Index widths come from the style counts. Example: 3 fills need 2 bits.
    const uint32_t fillBits = UBits(s.fills_.size()), lineBits = UBits(s.lines_.size());
    {
        Bits b(o);
        b.U(fillBits, 4);
        b.U(lineBits, 4);
        // The pen position lets each edge be written as a delta from the previous endpoint.
        int32_t x = 0, y = 0;
        for (const auto& r : s.records_) {
            if (r.kind == ShapeBuilder::Record::kStyle) {
                // A non-edge record with no new styles, with all three style-change flags set and
                // the move flag taken from the record.
                b.U(0, 1);
                b.U(0, 1);  // no new styles
                b.U(1, 1);
                b.U(1, 1);
                b.U(1, 1);
                b.U(r.move, 1);
                if (r.move) {
                    const uint32_t n = std::max(SBits(r.x), SBits(r.y));
                    b.U(n, 5);
                    b.S(r.x, n);
                    b.S(r.y, n);
                    x = r.x;
                    y = r.y;
                }
                b.U(r.fill0, fillBits);
                b.U(r.fill1, fillBits);
                b.U(r.line, lineBits);
            } else if (r.kind == ShapeBuilder::Record::kLine) {
                StraightW(b, r.x - x, r.y - y);
                x = r.x;
                y = r.y;
            } else {
                // Control point relative to the pen, then anchor relative to the control point.
                const int32_t v[4] = {r.cx - x, r.cy - y, r.x - r.cx, r.y - r.cy};
                uint32_t n = 2;
                for (int32_t d : v) n = std::max(n, SBits(d));
                // n - 2 goes into 4 bits, so 17 is the widest field.
                n = std::min(n, 17u);
                b.U(1, 1);
                b.U(0, 1);
                b.U(n - 2, 4);
                for (int32_t d : v) b.S(d, n);
                x = r.x;
                y = r.y;
            }
        }
        // A zero type bit with five zero flags ends the shape records.
        b.U(0, 6);  // end of shape
    }
    Tag(version == 1 ? kTagDefineShape : version == 2 ? kTagDefineShape2 : version == 3 ? kTagDefineShape3
                                                                                         : kTagDefineShape4,
        o);
}

void MovieWriter::BitmapLossless(uint16_t id, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb,
                                 bool alpha) {
    std::string raw;
    raw.reserve(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h && i < argb.size(); ++i) {
        const uint32_t p = argb[i], a = alpha ? p >> 24 : 0;
        // Colours are premultiplied with rounding. Example: c 200, a 128 gives (25600+127)/255 =
        // 100. Without alpha, the alpha byte is written as 0.
        auto pre = [a, alpha](uint32_t c) { return alpha ? (c * a + 127) / 255 : c; };
        U8(raw, a);
        U8(raw, pre((p >> 16) & 0xFF));
        U8(raw, pre((p >> 8) & 0xFF));
        U8(raw, pre(p & 0xFF));
    }
    std::string o;
    U16(o, id);
    // Format byte, 16-bit width and height, then the zlib-compressed pixel data.
    U8(o, 5);
    U16(o, w);
    U16(o, h);
    o += Deflate(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
    Tag(alpha ? kTagDefineBitsLossless2 : kTagDefineBitsLossless, o);
}

bool MovieWriter::BitmapJpeg(uint16_t id, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgb,
                             const std::vector<uint8_t>* alpha) {
    std::string jpeg, err;
    if (!JpegEncode(rgb.data(), w, h, 3, 90, &jpeg, &err)) return false;
    std::string o;
    U16(o, id);
    // With an alpha plane, the body records the JPEG length so the alpha data that follows it can
    // be found.
    if (alpha) U32(o, uint32_t(jpeg.size()));
    o += jpeg;
    if (alpha) o += Deflate(alpha->data(), alpha->size());
    Tag(alpha ? kTagDefineBitsJpeg3 : kTagDefineBitsJpeg2, o);
    return true;
}

// Starts a fresh sprite body and frame count; SpriteEnd wraps whatever sprite_ holds then.
void MovieWriter::SpriteBegin(uint16_t id) {
    inSprite_ = true;
    spriteId_ = id;
    sprite_.clear();
    spriteFrames_ = 0;
}

void MovieWriter::SpriteEnd() {
    // inSprite_ is cleared before Tag runs, and the sprite body ends with its own End tag.
    inSprite_ = false;
    std::string o;
    U16(o, spriteId_);
    U16(o, spriteFrames_);
    o += sprite_;
    o += TagBytes(kTagEnd, "");
    Tag(kTagDefineSprite, o);
}

namespace {

void PlaceBody(std::string& o, uint16_t depth, bool move, bool hasChar, uint16_t charId, const Placement& p) {
    // The 0x40 flag announces the clip depth written near the end.
    const uint8_t f1 = uint8_t((move ? 0x01 : 0) | (hasChar ? 0x02 : 0) | (p.hasMatrix ? 0x04 : 0) |
                               (p.hasCx ? 0x08 : 0) | (p.clipDepth ? 0x40 : 0));
    U8(o, f1);
    // Visibility adds a second flags byte whose 0x20 bit announces the visible byte written last.
    if (p.hasVisible) U8(o, 0x20);
    U16(o, depth);
    if (hasChar) U16(o, charId);
    if (p.hasMatrix) {
        Matrix m = p.matrix;
        // Only the translation is converted to twips; a to d stay plain factors.
        m.tx *= kTwips;
        m.ty *= kTwips;
        MatrixW(o, m);
    }
    if (p.hasCx) CxW(o, p.cx);
    if (p.clipDepth) U16(o, p.clipDepth);
    if (p.hasVisible) U8(o, p.visible ? 1 : 0);
}

}  // namespace

void MovieWriter::Place(uint16_t depth, uint16_t charId, const Placement& p) {
    std::string o;
    PlaceBody(o, depth, false, true, charId, p);
    // PlaceObject3 is used only when visibility is given, because only it carries the second flags
    // byte.
    Tag(p.hasVisible ? kTagPlaceObject3 : kTagPlaceObject2, o);
}

void MovieWriter::Move(uint16_t depth, const Placement& p) {
    std::string o;
    PlaceBody(o, depth, true, false, 0, p);
    Tag(p.hasVisible ? kTagPlaceObject3 : kTagPlaceObject2, o);
}

void MovieWriter::Remove(uint16_t depth) {
    std::string o;
    U16(o, depth);
    Tag(kTagRemoveObject2, o);
}

// The label is written as a null-terminated string.
void MovieWriter::Label(const std::string& name) { Tag(kTagFrameLabel, name + std::string(1, '\0')); }

void MovieWriter::ShowFrame() {
    Tag(kTagShowFrame, "");
    ++Frames();
}

void MovieWriter::Tag(uint16_t code, const std::string& body) { Out() += TagBytes(code, body); }

std::string MovieWriter::Finish(bool compress) {
    std::string body;
    RectW(body, frame_);
    // Frame rate in 8.8 fixed point. Example: 24 fps becomes 6144.
    U16(body, uint32_t(std::lround(fps_ * 256.0f)));
    U16(body, frames_);
    body += tags_;
    body += TagBytes(kTagEnd, "");
    std::string o = compress ? "CWS" : "FWS";
    U8(o, version_);
    // The length counts the 8-byte header plus the uncompressed body, even when the body is
    // compressed.
    U32(o, uint32_t(body.size() + 8));
    o += compress ? Deflate(reinterpret_cast<const uint8_t*>(body.data()), body.size()) : body;
    return o;
}

}  // namespace gfx::swf
