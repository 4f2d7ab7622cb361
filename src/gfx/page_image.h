// Decoded page images: pixels in the layout they were stored in, an optional
// palette and an optional transparency mask (one bit per pixel, set = solid).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "storage/file_map.h"

namespace gfx {

enum class PixelKind : uint8_t {
    kIndexed = 0,  // 1 byte: palette index
    kRgba = 1,     // 4 bytes: red, green, blue, alpha
    kRgbPng = 2,   // 3 bytes: red, green, blue
    kRgbJpeg = 3,  // 3 bytes: red, green, blue
    kNone = 4,
};

// Bytes per pixel of a kind (0 for kNone).
uint32_t KindBytes(PixelKind k);
// Row stride: bytes of a row rounded up to a multiple of 4.
uint32_t RowStride(uint32_t bitsPerPixel, uint32_t width);
// Mask stride: one bit per pixel, rounded up to a multiple of 8 bytes.
uint32_t MaskStride(uint32_t width);

struct PageImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;
    std::unique_ptr<uint8_t[]> pixels;
    PixelKind kind = PixelKind::kNone;
    // Palette entries red << 24 | green << 16 | blue << 8 | alpha (indexed only).
    uint32_t palette[256] = {};
    uint32_t paletteCount = 0;
    bool transparent = false;  // indexed image with a transparency chunk
    std::unique_ptr<uint8_t[]> mask;
    uint32_t maskStride = 0;

    void Clear();
    bool HasPixels() const { return pixels != nullptr && kind != PixelKind::kNone; }
    const uint8_t* Row(uint32_t y) const { return pixels.get() + size_t(y) * stride; }
    // Sides the images accept: 1 .. kMaxImageSide.
    static bool SizeValid(uint32_t w, uint32_t h);
    // Allocates width x height pixels of `k` (not cleared); false for a
    // size that is not valid or when memory runs out.
    bool Allocate(PixelKind k, uint32_t w, uint32_t h);
    // True when the pixel is solid; false outside the image or without a mask.
    bool MaskBit(uint32_t x, uint32_t y) const;
    // Builds the mask: indexed pixels are solid when their palette alpha is
    // at least 128; RGBA pixels when their own alpha is. Other kinds: none.
    // Throws std::bad_alloc when memory runs out.
    void MaskBuild();
};

// Decoders read through the memory-source interface; on failure the image is
// cleared and false is returned. Nothing is printed. When memory runs out
// for an image of a valid size they clean up and throw std::bad_alloc, so
// a script gets MemoryError rather than the error of a damaged file.
bool PngDecode(gl::CGLVirtMemBase& src, bool loadTrans, PageImage& out);
bool JpegDecode(gl::CGLVirtMemBase& src, PageImage& out);

// Largest image side the decoders accept: the tile arithmetic and the 16-bit
// source coordinates of the resources stay far inside their ranges.
constexpr uint32_t kMaxImageSide = 16384;

}  // namespace gfx
