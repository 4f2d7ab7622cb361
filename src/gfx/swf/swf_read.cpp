// Reading .swf files: the header, the optional zlib body and the tag stream
// of the main timeline and of sprites. Definitions go into the dictionary,
// display-list tags into the timelines; tags the player does not use
// (ActionScript, sounds, fonts, text) are skipped by their length.
#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "gfx/swf/swf_read_parts.h"

namespace gfx::swf {

// ---- Matrices and colour transforms ----

Matrix Matrix::Times(const Matrix& m) const {
    // Composition with `m` applied first. For example, a translation tx=20 after a scale a=2 gives
    // a=2, tx=20; the reverse order gives a=2, tx=40.
    Matrix r;
    r.a = a * m.a + c * m.b;
    r.b = b * m.a + d * m.b;
    r.c = a * m.c + c * m.d;
    r.d = b * m.c + d * m.d;
    r.tx = a * m.tx + c * m.ty + tx;
    r.ty = b * m.tx + d * m.ty + ty;
    return r;
}

CxForm CxForm::Times(const CxForm& in) const {
    CxForm r;
    for (int i = 0; i < 4; ++i) {
        // Composes on unclamped values. Inner gives v*in.mul + in.add, and this transform then
        // scales both terms by mul and adds add; clamping between the two steps is not modelled.
        r.mul[i] = in.mul[i] * mul[i];
        r.add[i] = in.add[i] * mul[i] + add[i];
    }
    return r;
}

Rgba CxForm::Apply(Rgba c) const {
    const uint8_t in[4] = {c.r, c.g, c.b, c.a};
    uint8_t out[4];
    for (int i = 0; i < 4; ++i) {
        // Clamped before rounding, so the cast stays within 0..255. For example, 200 * 1.5 + 0 =
        // 300 becomes 255.
        const float v = std::clamp(float(in[i]) * mul[i] + add[i], 0.0f, 255.0f);
        out[i] = uint8_t(std::lround(v));
    }
    return {out[0], out[1], out[2], out[3]};
}

// Exact float comparison with the defaults, so only exact 1s and 0s count as identity.
bool CxForm::Identity() const { return *this == CxForm{}; }

const Character* Movie::Find(uint16_t id) const {
    const auto it = dictionary.find(id);
    // Returns null for unknown ids, so callers must check before use.
    return it == dictionary.end() ? nullptr : &it->second;
}

// ---- Records ----

Rgba RgbRead(Reader& r) {
    Rgba c;
    // RGB records carry no alpha, so a keeps Rgba's default of 255.
    c.r = r.U8();
    c.g = r.U8();
    c.b = r.U8();
    return c;
}

Rgba RgbaRead(Reader& r) {
    Rgba c = RgbRead(r);
    c.a = r.U8();
    return c;
}

Rect RectRead(Reader& r) {
    // The record starts on a byte boundary and ends on one, so byte fields after it read
    // correctly.
    r.Align();
    // A 5-bit count sets the width of all four signed fields, 0..31 bits.
    const uint32_t n = r.UB(5);
    Rect rc;
    rc.xMin = r.SB(n);
    rc.xMax = r.SB(n);
    rc.yMin = r.SB(n);
    rc.yMax = r.SB(n);
    r.Align();
    return rc;
}

Matrix MatrixRead(Reader& r) {
    r.Align();
    Matrix m;
    // Both the scale pair and the rotate/skew pair are optional, and default to 1 and 0. The
    // translation is always read, though a bit count of 0 makes it 0.
    if (r.UB(1)) {
        const uint32_t n = r.UB(5);
        m.a = r.FB(n);
        m.d = r.FB(n);
    }
    if (r.UB(1)) {
        const uint32_t n = r.UB(5);
        m.b = r.FB(n);
        m.c = r.FB(n);
    }
    const uint32_t n = r.UB(5);
    m.tx = r.SB(n);
    m.ty = r.SB(n);
    r.Align();
    return m;
}

CxForm CxFormRead(Reader& r, bool withAlpha) {
    r.Align();
    CxForm cx;
    const bool hasAdd = r.UB(1), hasMul = r.UB(1);
    // One 4-bit width covers every term. Multipliers are in 256ths, so 256 reads as 1.0 and 128 as
    // 0.5. Without alpha, the alpha terms keep their defaults.
    const uint32_t n = r.UB(4);
    const int channels = withAlpha ? 4 : 3;
    if (hasMul)
        for (int i = 0; i < channels; ++i) cx.mul[i] = float(r.SB(n)) / 256.0f;
    if (hasAdd)
        for (int i = 0; i < channels; ++i) cx.add[i] = float(r.SB(n));
    r.Align();
    return cx;
}

bool Inflate(const uint8_t* data, size_t size, size_t expect, std::vector<uint8_t>& out) {
    out.clear();
    // An empty body needs no zlib stream at all.
    if (expect == 0) return true;
    // Deflate expands at most about 1032 times; a larger claim cannot be
    // met, so nothing is allocated for it.
    if (expect / 1040 > size) return false;
    // The buffer is sized to the claim only after the ratio check. For example, 1000 input bytes
    // allow claims up to 1,041,039, since 1,041,039 / 1040 is 1000 in integer division.
    out.assign(expect, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_out = out.data();
    // `expect` must fit zlib's uInt; MovieRead bounds it by kMaxMovieBytes.
    z.avail_out = uInt(expect);
    // The input is fed in pieces that fit zlib's counters.
    const uint8_t* in = data;
    size_t left = size;
    int rc = Z_OK;
    // Stops once `expect` bytes are out, so trailing input is never decoded.
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            // When the input is used up with room still left, the loop ends and the short output
            // fails below.
            if (left == 0) break;
            // Pieces of at most 2^30 bytes keep avail_in within zlib's counter.
            const size_t piece = std::min<size_t>(left, 1u << 30);
            z.next_in = const_cast<Bytef*>(in);
            z.avail_in = uInt(piece);
            in += piece;
            left -= piece;
        }
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        // Any other code ends the loop. The result below then depends on how full the buffer is
        // and on the last code.
        if (rc != Z_OK) break;
    }
    const bool full = z.avail_out == 0;
    inflateEnd(&z);
    // Success needs every one of the `expect` bytes. The stream need not end exactly there.
    return full && (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR);
}

namespace {

bool Fail(ReadError* err, const char* what) {
    if (err) err->what = what;
    return false;
}

// Surface filters of PlaceObject3 are read only to reach the fields after
// them; the player does not draw them.
bool FiltersSkip(Reader& r) {
    // Each filter begins with a type byte. The loop stops as soon as the reader goes bad.
    const uint32_t count = r.U8();
    for (uint32_t i = 0; i < count && !r.bad; ++i) {
        switch (r.U8()) {
        case 0: r.Skip(23); break;  // drop shadow
        case 1: r.Skip(9); break;   // blur
        case 2: r.Skip(15); break;  // glow
        case 3: r.Skip(27); break;  // bevel
        case 4:                     // gradient glow
        case 7: {                   // gradient bevel
            const uint32_t colors = r.U8();
            // Gradient filters take 5 bytes per colour, then 19 fixed bytes.
            r.Skip(size_t(colors) * 5 + 19);
            break;
        }
        case 5: {  // convolution
            const uint32_t x = r.U8(), y = r.U8();
            // The size stays small: at most 8 + 255 * 255 * 4 + 5 bytes.
            r.Skip(8 + size_t(x) * y * 4 + 5);
            break;
        }
        case 6: r.Skip(80); break;  // colour matrix
        // An unknown type leaves the rest unreadable, so the tag is refused.
        default: r.bad = true;
        }
    }
    return !r.bad;
}

bool PlaceRead(Reader& r, uint16_t code, Command& c) {
    c.kind = Command::kPlace;
    // The oldest place tag always names a character and a matrix, and is never a move. Its colour
    // transform, without alpha, exists only if bytes remain.
    if (code == kTagPlaceObject) {
        c.hasChar = true;
        c.charId = r.U16();
        c.depth = r.U16();
        c.hasMatrix = true;
        c.matrix = MatrixRead(r);
        if (!r.bad && !r.AtEnd()) {
            c.hasCx = true;
            c.cx = CxFormRead(r, false);
        }
        return !r.bad;
    }
    const uint8_t f1 = r.U8();
    // Only PlaceObject3 has a second flag byte. Zero elsewhere keeps every f2 test false.
    const uint8_t f2 = code == kTagPlaceObject3 ? r.U8() : 0;
    // For example, f1 = 0x06 places a new character with a matrix, while 0x05 moves the existing
    // object at the depth to a new matrix.
    c.move = f1 & 0x01;
    c.hasChar = f1 & 0x02;
    c.hasMatrix = f1 & 0x04;
    c.hasCx = f1 & 0x08;
    const bool hasRatio = f1 & 0x10, hasName = f1 & 0x20;
    c.hasClip = f1 & 0x40;
    c.depth = r.U16();
    // The class name is read only to step past it.
    if (code == kTagPlaceObject3 && ((f2 & 0x08) || ((f2 & 0x10) && c.hasChar))) r.String();  // class name
    if (c.hasChar) c.charId = r.U16();
    if (c.hasMatrix) c.matrix = MatrixRead(r);
    if (c.hasCx) c.cx = CxFormRead(r, true);
    // Ratio and name are read and dropped. They must be consumed in this order to reach the clip
    // depth.
    if (hasRatio) r.U16();
    if (hasName) r.String();
    if (c.hasClip) c.clipDepth = r.U16();
    if (code == kTagPlaceObject3) {
        // A failed skip shows up as r.bad and is returned below.
        if (f2 & 0x01) FiltersSkip(r);
        if (f2 & 0x02) r.U8();  // blend mode
        if (f2 & 0x04) r.U8();  // cache as bitmap
        if (f2 & 0x20) {
            c.hasVisible = true;
            c.visible = r.U8() != 0;
        }
    }
    // Clip actions (event scripts) follow; the player runs no scripts.
    return !r.bad;
}

// Display-list tags shared by the main timeline and sprites. False when the
// tag is damaged; `used` tells whether the tag was one of them.
bool TimelineTag(Reader& r, uint16_t code, Timeline& t, bool* used) {
    *used = true;
    switch (code) {
    case kTagShowFrame:
        // A frame's end is the count of commands so far, which is what FrameRun's ranges use. Two
        // ShowFrames in a row make an empty frame.
        t.frameEnd.push_back(uint32_t(t.commands.size()));
        return true;
    case kTagPlaceObject:
    case kTagPlaceObject2:
    case kTagPlaceObject3: {
        Command c;
        if (!PlaceRead(r, code, c)) return false;
        t.commands.push_back(c);
        return true;
    }
    case kTagRemoveObject:
    case kTagRemoveObject2: {
        Command c;
        c.kind = Command::kRemove;
        if (code == kTagRemoveObject) r.U16();
        c.depth = r.U16();
        if (r.bad) return false;
        t.commands.push_back(c);
        return true;
    }
    case kTagFrameLabel: {
        const std::string name = r.String();
        if (r.bad) return false;
        // A label names the frame being built, which is the number of frames already closed.
        // emplace keeps the first frame for a repeated name.
        t.labels.emplace(name, uint32_t(t.frameEnd.size()));
        return true;
    }
    default:
        *used = false;
        return true;
    }
}

struct TagHeader {
    uint16_t code;
    const uint8_t* body;
    size_t length;
};

bool TagNext(Reader& r, TagHeader& h) {
    const uint16_t v = r.U16();
    // The upper 10 bits are the code and the lower 6 the length; 0x3F means a 32-bit length
    // follows. For example, 0x0040 is code 1 (ShowFrame) with length 0.
    h.code = uint16_t(v >> 6);
    size_t length = v & 0x3F;
    if (length == 0x3F) length = r.U32();
    if (r.bad) return false;
    h.length = length;
    h.body = r.Bytes(length);
    // A zero-length tag may have a null body and is still valid.
    return h.body != nullptr || length == 0;
}

bool SpriteRead(Reader& r, Sprite& s) {
    r.U16();  // frame count; the sprite's tags decide
    if (r.bad) return false;
    // A sprite's tags end at an End tag or at the end of its body.
    while (!r.AtEnd()) {
        TagHeader h;
        if (!TagNext(r, h)) return false;
        if (h.code == kTagEnd) break;
        Reader body(h.body, h.length);
        bool used;
        // Non-display tags inside a sprite are skipped.
        if (!TimelineTag(body, h.code, s.timeline, &used)) return false;
    }
    // The frame count is the number of ShowFrames, at least 1. A sprite with no ShowFrame still
    // has one frame.
    s.timeline.frameCount = std::max<uint32_t>(1, uint32_t(s.timeline.frameEnd.size()));
    return true;
}

class MovieReader {
public:
    MovieReader(Movie& m, ReadError* err) : m_(m), err_(err) {}

    // Anything after the End tag is ignored.
    bool Tags(Reader& r) {
        while (!r.AtEnd()) {
            TagHeader h;
            if (!TagNext(r, h)) return Fail(err_, "tag runs past the end of the movie");
            if (h.code == kTagEnd) break;
            Reader body(h.body, h.length);
            if (!Tag(body, h.code)) return false;
        }
        return true;
    }

private:
    bool Tag(Reader& r, uint16_t code) {
        bool used;
        // Display-list tags go to the main timeline; only the other codes reach the definitions
        // below.
        if (!TimelineTag(r, code, m_.timeline, &used)) return Fail(err_, "damaged display-list tag");
        if (used) return true;
        switch (code) {
        case kTagSetBackgroundColor:
            m_.background = RgbRead(r);
            return r.bad ? Fail(err_, "damaged background colour") : true;
        case kTagJpegTables:
            // Kept for later DefineBits tags. A later JpegTables tag replaces it.
            tables_.assign(r.Here(), r.Here() + r.Left());
            return true;
        case kTagDefineShape:
        case kTagDefineShape2:
        case kTagDefineShape3:
        case kTagDefineShape4: {
            const int version = code == kTagDefineShape ? 1 : code == kTagDefineShape2 ? 2
                              : code == kTagDefineShape3 ? 3 : 4;
            const uint16_t id = r.U16();
            auto shape = std::make_unique<Shape>();
            if (!ShapeRead(r, version, *shape)) return Fail(err_, "damaged shape");
            Character c;
            c.kind = Character::kShape;
            c.shape = std::move(shape);
            m_.dictionary.emplace(id, std::move(c));  // the first definition of an id stays
            return true;
        }
        case kTagDefineBits:
        case kTagDefineBitsJpeg2:
        case kTagDefineBitsJpeg3:
        case kTagDefineBitsLossless:
        case kTagDefineBitsLossless2: {
            const uint16_t id = r.U16();
            auto bitmap = std::make_unique<Bitmap>();
            // Both decoders draw on the same budget_, so all the movie's bitmaps share
            // kMaxBitmapPixels.
            const bool ok = code == kTagDefineBitsLossless || code == kTagDefineBitsLossless2
                                ? BitmapLosslessRead(r, code == kTagDefineBitsLossless2, budget_, *bitmap)
                                : BitmapJpegRead(r, code, tables_, budget_, *bitmap);
            if (!ok) return Fail(err_, "damaged bitmap");
            Character c;
            c.kind = Character::kBitmap;
            c.bitmap = std::move(bitmap);
            // As with shapes, a repeated id keeps its first definition.
            m_.dictionary.emplace(id, std::move(c));
            return true;
        }
        case kTagDefineSprite: {
            // A sprite's tags are nested in this tag's body. Self-containing sprites pass here and
            // are refused by MovieWorkCheck.
            const uint16_t id = r.U16();
            auto sprite = std::make_unique<Sprite>();
            if (!SpriteRead(r, *sprite)) return Fail(err_, "damaged sprite");
            Character c;
            c.kind = Character::kSprite;
            c.sprite = std::move(sprite);
            m_.dictionary.emplace(id, std::move(c));
            return true;
        }
        default:
            return true;  // not used by the player
        }
    }

    Movie& m_;
    ReadError* err_;
    std::vector<uint8_t> tables_;
    uint64_t budget_ = kMaxBitmapPixels;
};

}  // namespace

bool MovieRead(const uint8_t* data, size_t size, Movie& out, ReadError* err) {
    out = Movie{};
    // The eight bytes are the signature, the version and a 32-bit length.
    if (size < 8) return Fail(err, "not a movie");
    const bool plain = data[0] == 'F', zipped = data[0] == 'C';
    if (!(plain || zipped) || data[1] != 'W' || data[2] != 'S') {
        return Fail(err, data[0] == 'Z' && data[1] == 'W' && data[2] == 'S' ? "LZMA movies are not supported"
                                                                              : "not a movie");
    }
    out.version = data[3];
    // The length is little-endian.
    const uint32_t fileLength = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 |
                                uint32_t(data[7]) << 24;
    if (fileLength < 8) return Fail(err, "bad file length");
    // The length includes the 8 header bytes. Checking fileLength >= 8 first keeps fileLength - 8
    // from wrapping.
    if (fileLength - 8 > kMaxMovieBytes) return Fail(err, "movie too large");
    std::vector<uint8_t> inflated;
    const uint8_t* body = data + 8;
    size_t bodySize = fileLength - 8;
    if (zipped) {
        // A compressed body inflates from everything after the header to exactly the claimed
        // length. A plain body must be present in full, and extra bytes are ignored.
        if (!Inflate(data + 8, size - 8, bodySize, inflated)) return Fail(err, "damaged compressed movie");
        body = inflated.data();
    } else if (size - 8 < bodySize) {
        return Fail(err, "movie is truncated");
    }
    Reader r(body, bodySize);
    out.frame = RectRead(r);
    // In 256ths: 0x1800 gives 24 frames per second.
    out.frameRate = float(r.U16()) / 256.0f;
    const uint16_t frames = r.U16();
    if (r.bad) return Fail(err, "movie header is truncated");
    // Computed in 64 bits so extreme bounds cannot overflow. A stage narrower than one pixel (20
    // twips) either way is refused.
    if (out.frame.xMax - int64_t(out.frame.xMin) < kTwips || out.frame.yMax - int64_t(out.frame.yMin) < kTwips)
        return Fail(err, "movie frame is empty");
    // A movie always shows at least one frame.
    out.timeline.frameCount = std::max<uint32_t>(1, frames);
    MovieReader reader(out, err);
    // Tags start right after the header fields read above.
    if (!reader.Tags(r)) return false;
    // Sprites that contain themselves and timelines that would take more
    // work per frame than a player can give are refused here, so neither
    // the engine nor the tools ever start drawing them.
    return MovieWorkCheck(out, err);
}

}  // namespace gfx::swf
