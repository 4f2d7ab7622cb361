// Pixel formats of the display and its textures, with their channel masks,
// and the candidate format lists searched for each colour depth.
#pragma once

#include <cstdint>

namespace gfx {

enum class PixelFormat : uint8_t {
    kUnknown,
    kA8R8G8B8,
    kX8R8G8B8,
    kR8G8B8,
    kA4R4G4B4,
    kX1R5G5B5,
    kA1R5G5B5,
    kR5G6B5,
    kX4R4G4B4,
};

struct PixelFormatInfo {
    PixelFormat format;
    uint32_t red, green, blue, alpha;
    uint32_t bits;
    const char* name;
};

// The row of `f`, or null for kUnknown.
const PixelFormatInfo* FormatInfo(PixelFormat f);
uint32_t BytesPerPixel(PixelFormat f);

// Candidate formats for one colour depth, in the order they are tried.
struct DepthFormatRow {
    uint32_t depth;
    PixelFormat display[5];  // kUnknown-terminated
    PixelFormat texture[3];  // kUnknown where unused
    int displayCount;
    int textureCount;
};

// The rows for 32 and 16 bits, in that order.
const DepthFormatRow* DepthFormats(int* count);
const DepthFormatRow* DepthFormatsFor(uint32_t depth);

}  // namespace gfx
