// Encoding images into PNG and JPEG bytes in memory, for the content tools
// (page images of sequences and fonts, backgrounds) and for test fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

struct PngSpec {
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = 6;  // libpng colour type: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bitDepth = 8;   // 1, 2, 4, 8 or 16 as the colour type allows
    bool interlaced = false;
    // Samples, row after row, one value per channel (0 .. 2^depth - 1);
    // palette images hold one index per pixel.
    std::vector<uint16_t> samples;
    std::vector<uint32_t> palette;  // red << 24 | green << 16 | blue << 8 | alpha
    bool paletteAlpha = false;      // write a transparency chunk from the palette alphas
    int trnsGrey = -1;              // grey images: the transparent grey value
};

// Channels per pixel of a libpng colour type.
int PngChannels(int colorType);

// False with a one-line reason.
bool PngEncode(const PngSpec& spec, std::string* out, std::string* err);

// 8-bit pixels, `components` 1 (grey) or 3 (red, green, blue), rows packed;
// `progressive` writes the image as a series of scans.
bool JpegEncode(const uint8_t* pixels, uint32_t width, uint32_t height, int components,
                int quality, std::string* out, std::string* err, bool progressive = false);

}  // namespace gfx
