/*
 * Converts 8-bit-per-channel source pixels into a texture format, and expands stored texels back
 * to 0xAARRGGBB. ConverterBuild reads a format's channel masks and derives each channel's shift
 * and width. It also fills two 256-entry tables per channel: place (the value's top bits at the
 * channel's position) and error (the low bits the value drops). PaletteConvert and every upload
 * read these tables, so a converter must be built first. Each Upload function reads one source
 * layout through an UploadSource and picks a path: a direct copy or byte swap for matching
 * formats, plain lookups when no channel loses bits, otherwise the DitherRows16 vector kernels
 * and, when they decline, scalar error diffusion. Indexed uploads without dithering need
 * devicePalette filled by PaletteConvert beforehand.
 */
#include "gfx/pixel_convert.h"

#include "gfx/pixel_dither.h"

#include <algorithm>
#include <cstring>

namespace gfx {

namespace {

// Finds the lowest set bit of mask (shift) and the length of the run of ones starting there
// (bits); only that first run counts. Example: 0x07E0 gives shift 5, bits 6. A zero mask gives 0
// and 0, which ConverterBuild treats as an absent channel.
void MaskRun(uint32_t mask, uint32_t* shift, uint32_t* bits) {
    *shift = 0;
    *bits = 0;
    if (!mask) return;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++*shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        ++*bits;
    }
}

// Stores the low bpp bits of v. Depths 32 and 16 copy the value in native byte order; any other
// depth (24) writes the low 16 bits that way, then bits 16..23 as the third byte.
inline void PixelWrite(uint8_t* p, uint32_t bpp, uint32_t v) {
    if (bpp == 32) {
        std::memcpy(p, &v, 4);
    } else if (bpp == 16) {
        uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(p, &s, 2);
    } else {
        uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(p, &s, 2);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
}

// Channel readers: fill r, g, b, a from the source pixel at `p`.
struct ReadRgba {
    // kBytes is the source stride the converters step by per pixel. Every reader sets all four
    // channels, alpha included.
    static constexpr uint32_t kBytes = 4;
    static void Get(const uint8_t* p, const UploadSource&, uint32_t v[4]) {
        v[0] = p[0]; v[1] = p[1]; v[2] = p[2]; v[3] = p[3];
    }
};
struct ReadRgb {
    static constexpr uint32_t kBytes = 3;
    static void Get(const uint8_t* p, const UploadSource&, uint32_t v[4]) {
        v[0] = p[0]; v[1] = p[1]; v[2] = p[2]; v[3] = 255;
    }
};
struct ReadCustImg {
    static constexpr uint32_t kBytes = 4;
    static void Get(const uint8_t* p, const UploadSource&, uint32_t v[4]) {
        // The source bytes are alpha, blue, green, red, so they are read in reverse.
        v[0] = p[3]; v[1] = p[2]; v[2] = p[1]; v[3] = p[0];
    }
};
struct ReadIndexed {
    static constexpr uint32_t kBytes = 1;
    static void Get(const uint8_t* p, const UploadSource& s, uint32_t v[4]) {
        // A palette entry packs red << 24 | green << 16 | blue << 8 | alpha. The palette needs an
        // entry for every index the image holds.
        uint32_t e = s.palette[*p];
        v[0] = e >> 24; v[1] = (e >> 16) & 0xFF; v[2] = (e >> 8) & 0xFF; v[3] = e & 0xFF;
    }
};

// Straight conversion through the placement tables.
template <class Reader>
void ConvertPlain(const PixelConverter& c, uint8_t* dst, uint32_t pitch, uint32_t w, uint32_t h,
                  uint32_t x, uint32_t y, const UploadSource& s) {
    const uint32_t bpp = c.bitsPerPixel;
    const uint32_t step = bpp / 8;
    for (uint32_t row = 0; row < h; ++row) {
        // Rows start at (x, y) of the source; the size_t cast keeps row times pitch from wrapping
        // in 32 bits.
        const uint8_t* src = s.pixels + (y + row) * size_t(s.pitch) + x * Reader::kBytes;
        uint8_t* out = dst + row * size_t(pitch);
        for (uint32_t col = 0; col < w; ++col, src += Reader::kBytes, out += step) {
            uint32_t v[4];
            Reader::Get(src, s, v);
            // Each table already holds the channel's kept bits at its shift, so a texel is the OR
            // of four lookups; a channel with no bits adds zero.
            PixelWrite(out, bpp, c.place[0][v[0]] | c.place[1][v[1]] | c.place[2][v[2]] |
                                     c.place[3][v[3]]);
        }
    }
}

// Error diffusion: each channel passes half of the bits it lost to the
// right and half downwards; the carries start afresh for every tile.
// `kChannels` is 3 when alpha is not dithered (always opaque).
template <class Reader, int kChannels, bool kIndexed>
void ConvertDither(const PixelConverter& c, uint8_t* dst, uint32_t pitch, uint32_t w,
                   uint32_t h, uint32_t x, uint32_t y, const UploadSource& s) {
    // up[col] holds the halved error left by this column's pixel in the previous row. The current
    // row reads it, then overwrites it. It is zeroed so the tile's first row gets no carry from
    // above.
    uint16_t up[257][4];
    std::memset(up, 0, sizeof(up));
    const uint32_t bpp = c.bitsPerPixel;
    const uint32_t step = bpp / 8;
    // With three channels alpha is not diffused: every pixel starts from the fully opaque alpha
    // placement.
    const uint32_t opaque = c.place[3][255];
    const bool skipZero = kIndexed && s.transparent;
    for (uint32_t row = 0; row < h; ++row) {
        const uint8_t* src = s.pixels + (y + row) * size_t(s.pitch) + x * Reader::kBytes;
        uint8_t* out = dst + row * size_t(pitch);
        uint32_t left[4] = {0, 0, 0, 0};
        for (uint32_t col = 0; col < w; ++col, src += Reader::kBytes, out += step) {
            // Transparent index 0 copies device entry 0 unchanged and leaves left and up[col] as
            // they were. The carries therefore pass over it to the next pixel and to the next row.
            if (skipZero && *src == 0) {
                PixelWrite(out, bpp, s.devicePalette[0]);
                continue;
            }
            uint32_t v[4];
            Reader::Get(src, s, v);
            uint32_t pix = kChannels == 3 ? opaque : 0;
            for (int ch = 0; ch < kChannels; ++ch) {
                // Example with 5 bits: value 203 with no carries places 203 >> 3 = 25 and loses 3,
                // so the right and lower neighbours each get 1. The clamp keeps the table index at
                // or below 255.
                uint32_t i = std::min<uint32_t>(v[ch] + left[ch] + up[col][ch], 255);
                pix |= c.place[ch][i];
                uint32_t e = c.error[ch][i] >> 1;
                left[ch] = e;
                up[col][ch] = static_cast<uint16_t>(e);
            }
            PixelWrite(out, bpp, pix);
        }
    }
}

// The same diffusion for 16-bit formats whose four channels have the same
// width b (A4R4G4B4): the four channel sums travel together as 16-bit lanes
// of one 64-bit word. P[i] is (i >> (8 - b)) placed at the channel's shift
// and E[i] is i's low 8 - b bits, so the lanes give the tables' results.
template <class Reader>
void ConvertDitherUniform16(const PixelConverter& c, uint8_t* dst, uint32_t pitch, uint32_t w,
                            uint32_t h, uint32_t x, uint32_t y, const UploadSource& s) {
    // One in each 16-bit lane; multiplying a constant by it repeats that constant in all four
    // lanes.
    constexpr uint64_t kLanes = 0x0001000100010001ull;
    const uint32_t cut = 8 - c.bits[0];
    const uint64_t lowMask = ((1ull << cut) - 1) * kLanes;
    const uint64_t keepMask = ((1ull << c.bits[0]) - 1) * kLanes;
    uint64_t up[257];
    std::memset(up, 0, sizeof(up));
    for (uint32_t row = 0; row < h; ++row) {
        const uint8_t* src = s.pixels + (y + row) * size_t(s.pitch) + x * Reader::kBytes;
        uint16_t* out = reinterpret_cast<uint16_t*>(dst + row * size_t(pitch));
        uint64_t left = 0;
        for (uint32_t col = 0; col < w; ++col, src += Reader::kBytes) {
            uint32_t v[4];
            Reader::Get(src, s, v);
            uint64_t sum = uint64_t(v[0]) | uint64_t(v[1]) << 16 | uint64_t(v[2]) << 32 | uint64_t(v[3]) << 48;
            sum += left + up[col];
            // Bit 8 of a lane marks a sum of 256 or more. ORing 0xFF into such lanes and masking
            // each lane to 8 bits clamps it to 255: 300 (0x12C) becomes 0x1FF, then 0xFF.
            const uint64_t over = (sum >> 8) & kLanes;  // sums stay below 512
            sum = (sum | over * 0xFF) & (0xFF * kLanes);
            // Halving shifts each lane's bit 0 into the top of the lane below; the 0x7FFF mask
            // clears it, leaving every lane only its own halved error.
            const uint64_t e = ((sum & lowMask) >> 1) & (0x7FFF * kLanes);
            left = e;
            up[col] = e;
            // The top b bits of each lane, which the next line moves to each channel's shift just
            // as place would.
            const uint64_t q = (sum >> cut) & keepMask;
            const uint32_t pix = uint32_t(q & 0xFFFF) << c.shift[0] | uint32_t((q >> 16) & 0xFFFF) << c.shift[1] |
                                 uint32_t((q >> 32) & 0xFFFF) << c.shift[2] | uint32_t(q >> 48) << c.shift[3];
            std::memcpy(&out[col], &pix, 2);
        }
    }
}

bool IsA8R8G8B8(const PixelConverter& c) {
    // True only for 32 bits with alpha, red, green, blue at shifts 24, 16, 8, 0 and 8 bits each,
    // the layout the RGBA byte swap produces.
    return c.bitsPerPixel == 32 && c.shift[3] == 24 && c.shift[0] == 16 && c.shift[1] == 8 && c.shift[2] == 0 &&
           c.bits[0] == 8 && c.bits[1] == 8 && c.bits[2] == 8 && c.bits[3] == 8;
}

// All four channels must share one width from 1 to 7. A format without alpha bits fails the alpha
// check, so its uploads take the per-channel diffusion.
bool Uniform16(const PixelConverter& c) {
    return c.bitsPerPixel == 16 && c.bits[0] >= 1 && c.bits[0] <= 7 && c.bits[1] == c.bits[0] &&
           c.bits[2] == c.bits[0] && c.bits[3] == c.bits[0];
}

const UploadSource& Src(const void* ctx) { return *static_cast<const UploadSource*>(ctx); }

}  // namespace

bool ConverterBuild(PixelConverter& c, PixelFormat format) {
    const PixelFormatInfo* info = FormatInfo(format);
    // An unknown format returns before c is touched, leaving its old contents.
    if (!info) return false;
    // Reset first, so needsDither and the tables carry nothing over from an earlier format.
    c = PixelConverter();
    c.bitsPerPixel = info->bits;
    const uint32_t masks[4] = {info->red, info->green, info->blue, info->alpha};
    for (int ch = 0; ch < 4; ++ch) {
        MaskRun(masks[ch], &c.shift[ch], &c.bits[ch]);
        const uint32_t b = c.bits[ch];
        for (uint32_t i = 0; i < 256; ++i) {
            // place keeps the top b bits of i: with b = 5, i = 203 gives (203 << 5) >> 8 = 25.
            // error keeps the low 8 - b bits, 203 - 200 = 3. A channel with no bits places 0 and
            // loses all of i.
            c.place[ch][i] = ((i << b) >> 8) << c.shift[ch];
            c.error[ch][i] = b ? i - ((i >> (8 - b)) << (8 - b)) : i;
        }
        // Any narrower channel, including an absent alpha, sends uploads to the dithering paths.
        if (b < 8) c.needsDither = true;
    }
    return true;
}

void PaletteConvert(const PixelConverter& c, const uint32_t* palette, uint32_t count,
                    uint32_t* devicePalette) {
    // Uses the same lookups as ConvertPlain; devicePalette must have room for count entries.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t e = palette[i];
        devicePalette[i] = c.place[0][e >> 24] | c.place[1][(e >> 16) & 0xFF] |
                           c.place[2][(e >> 8) & 0xFF] | c.place[3][e & 0xFF];
    }
}

void UploadIndexed(const PixelConverter& c, uint8_t* dst, uint32_t pitch, uint32_t w,
                   uint32_t h, uint32_t x, uint32_t y, const void* ctx) {
    const UploadSource& s = Src(ctx);
    // Dithering reads the original palette per pixel, because carries change each pixel's value.
    // The vector kernel is tried first; the scalar diffusion runs only when it declines.
    if (c.needsDither) {
        if (DitherRows16(c, DitherSource::kIndexed, dst, pitch, w, h, x, y, s)) return;
        ConvertDither<ReadIndexed, 4, true>(c, dst, pitch, w, h, x, y, s);
        return;
    }
    const uint32_t step = c.bitsPerPixel / 8;
    for (uint32_t row = 0; row < h; ++row) {
        const uint8_t* src = s.pixels + (y + row) * size_t(s.pitch) + x;
        uint8_t* out = dst + row * size_t(pitch);
        for (uint32_t col = 0; col < w; ++col, out += step) {
            // Without dithering, each index maps straight to its precomputed device value.
            PixelWrite(out, c.bitsPerPixel, s.devicePalette[src[col]]);
        }
    }
}

void UploadRgba(const PixelConverter& c, uint8_t* dst, uint32_t pitch, uint32_t w, uint32_t h,
                uint32_t x, uint32_t y, const void* ctx) {
    const UploadSource& s = Src(ctx);
    // The order matters: the exact layout is swapped in place, formats losing no bits take plain
    // lookups, and only then are the vector kernel, the 64-bit lane diffusion and the per-channel
    // diffusion tried.
    if (IsA8R8G8B8(c)) {
        // Bytes red, green, blue, alpha become the value 0xAARRGGBB.
        for (uint32_t row = 0; row < h; ++row) {
            const uint8_t* src = s.pixels + (y + row) * size_t(s.pitch) + x * 4;
            uint8_t* out = dst + row * size_t(pitch);
            for (uint32_t col = 0; col < w; ++col) {
                uint32_t p;
                std::memcpy(&p, src + col * 4, 4);
                // Keeps the green and alpha bytes and exchanges bytes 0 and 2 of the loaded word,
                // red and blue.
                p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
                std::memcpy(out + col * 4, &p, 4);
            }
        }
    } else if (!c.needsDither) {
        ConvertPlain<ReadRgba>(c, dst, pitch, w, h, x, y, s);
    } else if (DitherRows16(c, DitherSource::kRgba, dst, pitch, w, h, x, y, s)) {
        return;  // the vector kernel did it
    } else if (Uniform16(c)) {
        ConvertDitherUniform16<ReadRgba>(c, dst, pitch, w, h, x, y, s);
    } else {
        ConvertDither<ReadRgba, 4, false>(c, dst, pitch, w, h, x, y, s);
    }
}

void UploadRgb(const PixelConverter& c, uint8_t* dst, uint32_t pitch, uint32_t w, uint32_t h,
               uint32_t x, uint32_t y, const void* ctx) {
    const UploadSource& s = Src(ctx);
    if (!c.needsDither) {
        ConvertPlain<ReadRgb>(c, dst, pitch, w, h, x, y, s);
    } else if (!DitherRows16(c, DitherSource::kRgb, dst, pitch, w, h, x, y, s)) {
        // Three channels: alpha is placed opaque rather than diffused. RGB sources have no lane
        // variant.
        ConvertDither<ReadRgb, 3, false>(c, dst, pitch, w, h, x, y, s);
    }
}

void UploadCustImg(const PixelConverter& c, uint8_t* dst, uint32_t pitch, uint32_t w,
                   uint32_t h, uint32_t x, uint32_t y, const void* ctx) {
    const UploadSource& s = Src(ctx);
    if (!c.needsDither) {
        ConvertPlain<ReadCustImg>(c, dst, pitch, w, h, x, y, s);
    } else if (DitherRows16(c, DitherSource::kCustImg, dst, pitch, w, h, x, y, s)) {
        return;  // the vector kernel did it
    } else if (Uniform16(c)) {
        ConvertDitherUniform16<ReadCustImg>(c, dst, pitch, w, h, x, y, s);
    } else {
        ConvertDither<ReadCustImg, 4, false>(c, dst, pitch, w, h, x, y, s);
    }
}

void UploadFlash(const PixelConverter& c, uint8_t* dst, uint32_t pitch, uint32_t w, uint32_t h,
                 uint32_t x, uint32_t y, const void* ctx) {
    const UploadSource& s = Src(ctx);
    // A 32-bit format with 8-bit red, green, blue at 16, 8, 0 matches the source bytes blue,
    // green, red, x. Rows are then copied as they are, and the fourth byte lands in the top byte
    // whatever the format's alpha.
    const bool direct = c.bitsPerPixel == 32 && c.bits[0] == 8 && c.bits[1] == 8 &&
                        c.bits[2] == 8 && c.shift[0] == 16 && c.shift[1] == 8 && c.shift[2] == 0;
    for (uint32_t row = 0; row < h; ++row) {
        const uint8_t* src = s.pixels + (y + row) * size_t(s.pitch) + x * 4;
        uint8_t* out = dst + row * size_t(pitch);
        if (direct) {
            std::memcpy(out, src, w * 4);
            continue;
        }
        const uint32_t step = c.bitsPerPixel / 8;
        for (uint32_t col = 0; col < w; ++col, src += 4, out += step) {
            // Only red, green and blue are placed, so the format's alpha bits come out zero;
            // src[2] is red and src[0] blue.
            PixelWrite(out, c.bitsPerPixel,
                       c.place[0][src[2]] | c.place[1][src[1]] | c.place[2][src[0]]);
        }
    }
}

namespace {

// One texel to 0xAARRGGBB; inlined where the format is a constant, so that
// the bulk expansion below runs without a branch per texel.
[[gnu::always_inline]] inline uint32_t Expand(PixelFormat format, uint32_t t) {
    switch (format) {
    case PixelFormat::kA8R8G8B8:
        return t;
    case PixelFormat::kX8R8G8B8:
    case PixelFormat::kR8G8B8:
        return t | 0xFF000000u;
    case PixelFormat::kA4R4G4B4:
    case PixelFormat::kX4R4G4B4: {
        // Multiplying a 4-bit value by 17 repeats the nibble: 0xF gives 255, 0x8 gives 136.
        uint32_t a = format == PixelFormat::kA4R4G4B4 ? ((t >> 12) & 0xF) * 17 : 255;
        return a << 24 | (((t >> 8) & 0xF) * 17) << 16 | (((t >> 4) & 0xF) * 17) << 8 |
               (t & 0xF) * 17;
    }
    case PixelFormat::kA1R5G5B5:
    case PixelFormat::kX1R5G5B5: {
        uint32_t r = (t >> 10) & 0x1F, g = (t >> 5) & 0x1F, b = t & 0x1F;
        uint32_t a = format == PixelFormat::kA1R5G5B5 ? ((t & 0x8000) ? 255 : 0) : 255;
        // Five bits widen by repeating their top bits below them: 31 gives 248 | 7 = 255, and 16
        // gives 128 | 4 = 132.
        return a << 24 | ((r << 3) | (r >> 2)) << 16 | ((g << 3) | (g >> 2)) << 8 | ((b << 3) | (b >> 2));
    }
    case PixelFormat::kR5G6B5: {
        uint32_t r = (t >> 11) & 0x1F, g = (t >> 5) & 0x3F, b = t & 0x1F;
        // Green has six bits, so (g << 2) | (g >> 4) maps 63 to 252 | 3 = 255.
        return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 |
               ((b << 3) | (b >> 2));
    }
    default:
        // Formats not listed expand to 0.
        return 0;
    }
}

template <PixelFormat F, size_t kBytes>
void ExpandRun(const uint8_t* texels, uint32_t* argb, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t t = 0;
        // t starts at zero, so a 3-byte texel leaves its top byte clear before alpha is ORed in.
        std::memcpy(&t, texels + i * kBytes, kBytes);
        argb[i] = Expand(F, t);
    }
}

// 16-bit texels through two tables, one per byte: every bit of an expanded
// colour is a copy of one texel bit or a constant, so the two bytes'
// expansions combine by OR.
void ExpandRun16(PixelFormat f, const uint8_t* texels, uint32_t* argb, size_t count) {
    uint32_t low[256], high[256];
    for (uint32_t b = 0; b < 256; ++b) {
        low[b] = Expand(f, b);
        high[b] = Expand(f, b << 8);
    }
    // Byte 2i is taken as the texel's low byte and byte 2i + 1 as its high byte. Constant bits,
    // such as forced alpha, appear in both tables and OR to themselves.
    for (size_t i = 0; i < count; ++i) argb[i] = low[texels[2 * i]] | high[texels[2 * i + 1]];
}

}  // namespace

uint32_t TexelToArgb(PixelFormat format, uint32_t t) { return Expand(format, t); }

void TexelsToArgb(PixelFormat format, const uint8_t* texels, uint32_t* argb, size_t count) {
    switch (format) {
    case PixelFormat::kA8R8G8B8:
        // A8R8G8B8 texels are already in the output layout, so they are copied whole.
        std::memcpy(argb, texels, count * 4);
        return;
    case PixelFormat::kX8R8G8B8:
        return ExpandRun<PixelFormat::kX8R8G8B8, 4>(texels, argb, count);
    case PixelFormat::kR8G8B8:
        return ExpandRun<PixelFormat::kR8G8B8, 3>(texels, argb, count);
    case PixelFormat::kA4R4G4B4:
    case PixelFormat::kX4R4G4B4:
    case PixelFormat::kA1R5G5B5:
    case PixelFormat::kX1R5G5B5:
    case PixelFormat::kR5G6B5:
        return ExpandRun16(format, texels, argb, count);
    default:
        // Unknown formats give zeros, matching Expand's default.
        std::fill(argb, argb + count, 0u);
        return;
    }
}

}  // namespace gfx
