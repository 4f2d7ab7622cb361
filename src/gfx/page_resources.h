// The two page description resources, read in place from their storage
// entries: sequences (named animation frames) and fonts (glyphs). Every read
// is checked against the resource's size; records that reach outside it
// count as missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gfx {

constexpr size_t kSeqHeaderSize = 12;
constexpr size_t kSeqRecordSize = 20;
constexpr size_t kFontHeaderSize = 16;
constexpr size_t kGlyphRecordSize = 14;
// The variant for any code points ("BFFNTW1"): its header holds the record
// count where the byte-indexed font holds its first and last codes, and
// each record is a 32-bit code point before a glyph record, in ascending
// order of code point.
constexpr size_t kWideGlyphRecordSize = 4 + kGlyphRecordSize;

struct Frame {
    int16_t left, top, right, bottom;  // around the anchor; right and bottom outside
    uint16_t srcX, srcY;               // the frame's pixels in the page image
    int32_t Width() const { return int32_t(right) - left; }
    int32_t Height() const { return int32_t(bottom) - top; }
};

class SeqResource {
public:
    SeqResource() = default;
    SeqResource(const uint8_t* data, size_t size);
    // Records that lie wholly inside the resource.
    uint32_t Count() const { return count_; }
    bool FrameGet(uint32_t index, Frame* f) const;
    // The record's name; empty when it lies outside the resource.
    std::string_view NameGet(uint32_t index) const;
    // Binary search by length, then by name without regard to ASCII case.
    // Returns the index, or Count() when the name is not there.
    uint32_t Find(std::string_view name) const;

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    uint32_t count_ = 0;
};

struct Glyph {
    bool present = false;  // false: no glyph, only the default advance
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // whole pixels
    uint16_t srcX = 0, srcY = 0;
    int32_t advX = 0, advY = 0;  // 1/256 pixel
};

class FontResource {
public:
    FontResource() = default;
    FontResource(const uint8_t* data, size_t size);
    bool Valid() const { return data_ != nullptr; }
    // Looks character `c` up for a pen at (px, py) in 1/256 pixel.
    Glyph Lookup(uint8_t c, int32_t px, int32_t py) const;
    uint8_t First() const { return first_; }
    uint8_t Last() const { return last_; }

    // The variant for any code points: Lookup takes the code point (a
    // binary search of the records that lie wholly inside the resource).
    bool Wide() const { return wide_; }
    Glyph LookupWide(uint32_t c, int32_t px, int32_t py) const;
    uint32_t WideCount() const { return count_; }
    uint32_t WideCode(uint32_t index) const;

private:
    Glyph FromRecord(const uint8_t* r, int32_t px, int32_t py) const;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool wide_ = false;
    uint32_t count_ = 0;
    uint8_t first_ = 0, last_ = 0;
    int16_t defAdvX_ = 0, defAdvY_ = 0;
};

// Case-insensitive order of equal-length names, ASCII letters folded.
int NameCompare(const uint8_t* a, const uint8_t* b, size_t n);

}  // namespace gfx
