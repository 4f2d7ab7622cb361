// Page image storage and transparency masks.
#include "gfx/page_image.h"

#include <cstring>
#include <new>

namespace gfx {

// Any kind not listed here, kNone included, gives 0 bytes; Allocate then computes a zero stride
// from it.
uint32_t KindBytes(PixelKind k) {
    switch (k) {
    case PixelKind::kIndexed: return 1;
    case PixelKind::kRgba: return 4;
    case PixelKind::kRgbPng:
    case PixelKind::kRgbJpeg: return 3;
    default: return 0;
    }
}

// The arithmetic runs in 64 bits so bits times width cannot wrap. For example, 24 bits at width 5
// is 120 bits, which is 15 bytes, rounded up to 16.
uint32_t RowStride(uint32_t bitsPerPixel, uint32_t width) {
    const uint64_t bytes = (uint64_t(bitsPerPixel) * width + 7) / 8;
    return uint32_t((bytes + 3) & ~uint64_t(3));
}

// For example, width 100 needs 13 bytes, which rounds up to 16.
uint32_t MaskStride(uint32_t width) {
    const uint64_t bytes = (uint64_t(width) + 7) / 8;
    return uint32_t((bytes + 7) & ~uint64_t(7));
}

void PageImage::Clear() {
    width = height = stride = 0;
    pixels.reset();
    kind = PixelKind::kNone;
    paletteCount = 0;
    transparent = false;
    mask.reset();
    maskStride = 0;
}

bool PageImage::SizeValid(uint32_t w, uint32_t h) {
    return w != 0 && h != 0 && w <= kMaxImageSide && h <= kMaxImageSide;
}

bool PageImage::Allocate(PixelKind k, uint32_t w, uint32_t h) {
    if (!SizeValid(w, h)) return false;
    // KindBytes is converted to bits for RowStride. Since SizeValid passed, s times h is at most
    // 65536 times 16384 bytes.
    const uint32_t s = RowStride(KindBytes(k) * 8, w);
    uint8_t* p = new (std::nothrow) uint8_t[size_t(s) * h];
    if (!p) return false;
    pixels.reset(p);
    kind = k;
    width = w;
    height = h;
    stride = s;
    return true;
}

// Each row is maskStride bytes long. Pixel x is bit x % 8 of byte x / 8, least significant bit
// first, the same packing MaskBuild writes.
bool PageImage::MaskBit(uint32_t x, uint32_t y) const {
    if (!mask || x >= width || y >= height) return false;
    return (mask[size_t(y) * maskStride + x / 8] >> (x % 8)) & 1;
}

// The old mask is dropped first, so a call on a kind without alpha, or on an image without pixels,
// leaves no mask at all.
void PageImage::MaskBuild() {
    mask.reset();
    maskStride = 0;
    if (!pixels || (kind != PixelKind::kIndexed && kind != PixelKind::kRgba)) return;
    const uint32_t ms = MaskStride(width);
    uint8_t* m = new uint8_t[size_t(ms) * height];  // throws when memory runs out
    // The buffer is zeroed so every pixel starts transparent; the loop below only sets the bits of
    // solid pixels.
    std::memset(m, 0, size_t(ms) * height);
    bool solidIndex[256];
    // The solid test is precomputed once per palette index; an entry's alpha is its low byte.
    for (int i = 0; i < 256; ++i) solidIndex[i] = (palette[i] & 0xFF) >= 128;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = Row(y);
        uint8_t* out = m + size_t(y) * ms;
        for (uint32_t x = 0; x < width; ++x) {
            const bool solid = kind == PixelKind::kIndexed ? solidIndex[row[x]] : row[x * 4 + 3] >= 128;
            if (solid) out[x / 8] |= uint8_t(1u << (x % 8));
        }
    }
    // The mask is installed only once it is complete.
    mask.reset(m);
    maskStride = ms;
}

}  // namespace gfx
