/*
 * Holds the channel masks, bit size and name of each known pixel format, plus the candidate
 * display and texture formats for each colour depth, and answers lookups by a linear search over
 * these constant tables.
 */
#include "gfx/pixel_format.h"

namespace gfx {

namespace {

// Formats with an X prefix or no alpha have alpha mask 0, so only A8R8G8B8, A4R4G4B4 and A1R5G5B5
// report an alpha channel.
const PixelFormatInfo kInfo[] = {
    {PixelFormat::kA8R8G8B8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 32, "A8R8G8B8"},
    {PixelFormat::kX8R8G8B8, 0xFF0000, 0xFF00, 0xFF, 0, 32, "X8R8G8B8"},
    {PixelFormat::kR8G8B8, 0xFF0000, 0xFF00, 0xFF, 0, 24, "R8G8B8"},
    {PixelFormat::kA4R4G4B4, 0xF00, 0xF0, 0xF, 0xF000, 16, "A4R4G4B4"},
    {PixelFormat::kX1R5G5B5, 0x7C00, 0x3E0, 0x1F, 0, 16, "X1R5G5B5"},
    {PixelFormat::kA1R5G5B5, 0x7C00, 0x3E0, 0x1F, 0x8000, 16, "A1R5G5B5"},
    {PixelFormat::kR5G6B5, 0xF800, 0x7E0, 0x1F, 0, 16, "R5G6B5"},
    {PixelFormat::kX4R4G4B4, 0xF00, 0xF0, 0xF, 0, 16, "X4R4G4B4"},
};

using F = PixelFormat;
// The counts match the leading non-kUnknown entries: three display and two texture formats at 32
// bits, five and three at 16 bits.
const DepthFormatRow kDepthRows[] = {
    {32, {F::kX8R8G8B8, F::kR8G8B8, F::kA8R8G8B8, F::kUnknown, F::kUnknown},
     {F::kA8R8G8B8, F::kA4R4G4B4, F::kUnknown}, 3, 2},
    {16, {F::kR5G6B5, F::kX1R5G5B5, F::kA1R5G5B5, F::kX4R4G4B4, F::kA4R4G4B4},
     {F::kA4R4G4B4, F::kA8R8G8B8, F::kA1R5G5B5}, 5, 3},
};

}  // namespace

const PixelFormatInfo* FormatInfo(PixelFormat f) {
    for (const PixelFormatInfo& i : kInfo) {
        if (i.format == f) return &i;
    }
    return nullptr;
}

uint32_t BytesPerPixel(PixelFormat f) {
    const PixelFormatInfo* i = FormatInfo(f);
    // kUnknown has no row, so it gives 0; R8G8B8 gives 24 / 8 = 3.
    return i ? i->bits / 8 : 0;
}

const DepthFormatRow* DepthFormats(int* count) {
    *count = 2;
    return kDepthRows;
}

const DepthFormatRow* DepthFormatsFor(uint32_t depth) {
    for (const DepthFormatRow& r : kDepthRows) {
        if (r.depth == depth) return &r;
    }
    // Reached for any depth other than 32 or 16.
    return nullptr;
}

}  // namespace gfx
