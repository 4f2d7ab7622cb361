// Conversion of 8-bit-per-channel image pixels into a texture format, with
// error diffusion where the format has fewer bits than the source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/pixel_format.h"

namespace gfx {

struct PixelConverter {
    uint32_t bitsPerPixel = 0;  // 16, 24 or 32
    uint32_t shift[4] = {};     // red, green, blue, alpha
    uint32_t bits[4] = {};
    uint32_t place[4][256] = {};  // P: channel value placed in the format
    uint32_t error[4][256] = {};  // E: the bits a channel value loses
    bool needsDither = false;
};

enum Channel { kRed = 0, kGreen = 1, kBlue = 2, kAlpha = 3 };

// Fills `c` for `format`; false for a format without a table row.
bool ConverterBuild(PixelConverter& c, PixelFormat format);

// Device palette entries for `count` palette entries (red << 24 | green << 16
// | blue << 8 | alpha); no dithering.
void PaletteConvert(const PixelConverter& c, const uint32_t* palette, uint32_t count,
                    uint32_t* devicePalette);

// The pixels an upload reads. `pixels` points at the image's top-left pixel;
// `pitch` is the distance between rows in bytes.
struct UploadSource {
    const uint8_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0;
    const uint32_t* palette = nullptr;        // indexed images
    const uint32_t* devicePalette = nullptr;  // indexed images, from PaletteConvert
    bool transparent = false;                 // indexed: index 0 is copied as is
};

// Writes w x h pixels of the converter's format at `dst` (rows `dstPitch`
// bytes apart), read from the image at (x, y). `ctx` is an UploadSource.
using UploadFn = void (*)(const PixelConverter& c, uint8_t* dst, uint32_t dstPitch, uint32_t w,
                          uint32_t h, uint32_t x, uint32_t y, const void* ctx);

// One upload function per source layout.
void UploadIndexed(const PixelConverter&, uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t,
                   uint32_t, const void*);  // 1 byte: palette index
void UploadRgba(const PixelConverter&, uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t,
                uint32_t, const void*);  // bytes red, green, blue, alpha
void UploadRgb(const PixelConverter&, uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t,
               uint32_t, const void*);  // bytes red, green, blue; opaque
void UploadCustImg(const PixelConverter&, uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t,
                   uint32_t, const void*);  // bytes alpha, blue, green, red
void UploadFlash(const PixelConverter&, uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t,
                 uint32_t, const void*);  // bytes blue, green, red, x; never dithered

// Expands a texel of `format` (16 or 32 bits as stored) to 0xAARRGGBB;
// formats without alpha come out opaque.
uint32_t TexelToArgb(PixelFormat format, uint32_t texel);
// The same for `count` texels stored packed at `texels` (BytesPerPixel
// bytes each).
void TexelsToArgb(PixelFormat format, const uint8_t* texels, uint32_t* argb, size_t count);

}  // namespace gfx
