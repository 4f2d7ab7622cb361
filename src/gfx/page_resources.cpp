// Sequence and font resources read in place.
#include "gfx/page_resources.h"

#include <algorithm>
#include <cstring>

#include "storage/storage.h"

namespace gfx {

namespace {

// Reads the unsigned 16-bit value and reinterprets it as signed.
int16_t S16(const uint8_t* p) { return int16_t(gl::ReadU16(p)); }
// Only ASCII A to Z are folded; every other byte compares as it is.
uint8_t Fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

}  // namespace

// Bytes are compared after folding, so "Walk" and "WALK" are equal. The result is -1 or 1 at the
// first differing folded byte, and 0 otherwise.
int NameCompare(const uint8_t* a, const uint8_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Data that is too short leaves an empty resource with null data and no records. The count is the
// smaller of the header's count and the records that fit; for example, a size of 72 holds (72 -
// 12) / 20 = 3 records even if the header says 10.
SeqResource::SeqResource(const uint8_t* data, size_t size) {
    if (!data || size < kSeqHeaderSize) return;
    data_ = data;
    size_ = size;
    const uint64_t fit = (size - kSeqHeaderSize) / kSeqRecordSize;
    const uint32_t stated = gl::ReadU32(data + 8);
    count_ = uint32_t(stated < fit ? stated : fit);
}

bool SeqResource::FrameGet(uint32_t index, Frame* f) const {
    // Records follow the 12-byte header at 20 bytes each. Checking against count_ keeps the whole
    // record inside the data.
    if (index >= count_) return false;
    const uint8_t* r = data_ + kSeqHeaderSize + size_t(index) * kSeqRecordSize;
    f->left = S16(r + 8);
    f->top = S16(r + 10);
    f->right = S16(r + 12);
    f->bottom = S16(r + 14);
    f->srcX = gl::ReadU16(r + 16);
    f->srcY = gl::ReadU16(r + 18);
    return true;
}

std::string_view SeqResource::NameGet(uint32_t index) const {
    if (index >= count_) return {};
    const uint8_t* r = data_ + kSeqHeaderSize + size_t(index) * kSeqRecordSize;
    // A name is stored as an offset and a length. The check below keeps off + len within size_ and
    // is written so that it cannot overflow.
    const uint64_t off = gl::ReadU32(r), len = gl::ReadU32(r + 4);
    if (off > size_ || len > size_ - off) return {};
    return {reinterpret_cast<const char*>(data_ + off), size_t(len)};
}

// Records are expected in order of name length first, then folded name; a key shorter than the
// record's name compares as less.
uint32_t SeqResource::Find(std::string_view name) const {
    const auto* key = reinterpret_cast<const uint8_t*>(name.data());
    const uint64_t keyLen = name.size();
    uint32_t lo = 0, hi = count_;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint8_t* r = data_ + kSeqHeaderSize + size_t(mid) * kSeqRecordSize;
        const uint64_t off = gl::ReadU32(r), len = gl::ReadU32(r + 4);
        int cmp;
        if (len != keyLen) {
            cmp = keyLen < len ? -1 : 1;
        } else if (off > size_ || len > size_ - off) {
            return count_;  // a damaged record: the order cannot be trusted past it
        } else {
            cmp = NameCompare(key, data_ + off, size_t(len));
        }
        if (cmp == 0) return mid;
        if (cmp < 0) hi = mid;
        else lo = mid + 1;
    }
    return count_;
}

FontResource::FontResource(const uint8_t* data, size_t size) {
    if (!data || size < kFontHeaderSize) return;
    data_ = data;
    size_ = size;
    // The 8-byte compare includes the byte after the seven letters. The size check above
    // guarantees the 16 header bytes are there to read.
    if (std::memcmp(data, "BFFNTW1", 8) == 0) {
        wide_ = true;
        // The record count is stored little-endian; it is capped below at the records that fit
        // after the header.
        const uint32_t n = uint32_t(data[8]) | uint32_t(data[9]) << 8 | uint32_t(data[10]) << 16 |
                           uint32_t(data[11]) << 24;
        count_ = uint32_t(std::min<size_t>(n, (size - kFontHeaderSize) / kWideGlyphRecordSize));
        defAdvX_ = S16(data + 12);
        defAdvY_ = S16(data + 14);
        return;
    }
    // In the byte-indexed variant the header holds the first and last codes, then the default
    // advances.
    first_ = data[8];
    last_ = data[9];
    defAdvX_ = S16(data + 10);
    defAdvY_ = S16(data + 12);
}

uint32_t FontResource::WideCode(uint32_t index) const {
    if (!wide_ || index >= count_) return 0;
    const uint8_t* r = data_ + kFontHeaderSize + size_t(index) * kWideGlyphRecordSize;
    return uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
}

// The default advance is set first, so a missing glyph still moves the pen.
Glyph FontResource::LookupWide(uint32_t c, int32_t px, int32_t py) const {
    Glyph g;
    g.advX = defAdvX_;
    g.advY = defAdvY_;
    // On a byte-indexed font, any code above 0xFF has no glyph.
    if (!wide_) return c <= 0xFF ? Lookup(uint8_t(c), px, py) : g;
    // Records out of order (a damaged resource) only make the search miss.
    uint32_t lo = 0, hi = count_;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t code = WideCode(mid);
        if (code == c) {
            const uint8_t* r = data_ + kFontHeaderSize + size_t(mid) * kWideGlyphRecordSize + 4;
            // A record whose width byte is zero counts as having no glyph.
            return r[0] == 0 ? g : FromRecord(r, px, py);
        }
        if (code < c) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return g;
}

Glyph FontResource::Lookup(uint8_t c, int32_t px, int32_t py) const {
    Glyph g;
    g.advX = defAdvX_;
    g.advY = defAdvY_;
    // Codes from first to last inclusive have records. For example, with first 32, 'A' (65) uses
    // record 33 at offset 16 + 33 * 14 = 478.
    if (!data_ || c < first_ || c > last_) return g;
    const size_t at = kFontHeaderSize + size_t(c - first_) * kGlyphRecordSize;
    // A record that would reach past the end of the data counts as missing.
    if (at + kGlyphRecordSize > size_) return g;
    const uint8_t* r = data_ + at;
    // A wide font has no byte-indexed table, so Lookup finds nothing in it.
    if (wide_ || r[0] == 0) return g;
    return FromRecord(r, px, py);
}

Glyph FontResource::FromRecord(const uint8_t* r, int32_t px, int32_t py) const {
    Glyph g;
    g.present = true;
    // Pen positions are in 1/256 pixel and may sit anywhere in 32 bits:
    // add the glyph offset in 64 bits, the shift brings it back in range.
    g.left = int32_t((int64_t(px) + S16(r + 2)) >> 8);
    g.bottom = int32_t((int64_t(py) + S16(r + 4)) >> 8);
    // The width and height bytes extend the box right and up from the bottom-left point computed
    // above.
    g.right = g.left + r[0];
    g.top = g.bottom - r[1];
    // These advances replace the defaults and are in 1/256 pixel.
    g.advX = S16(r + 6);
    g.advY = S16(r + 8);
    g.srcX = gl::ReadU16(r + 10);
    g.srcY = gl::ReadU16(r + 12);
    return g;
}

}  // namespace gfx
