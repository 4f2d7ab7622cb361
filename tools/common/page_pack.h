// Building page resources for the content tools: a shelf packer that places
// rectangles on one page, and writers of sequence and font resources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

struct PackItem {
    uint32_t w = 0, h = 0;  // in
    uint32_t x = 0, y = 0;  // out
};

// Places the items on shelves, tallest first, `padding` pixels apart, in a
// page no wider than `maxWidth`. Gives the page size; false when an item is
// wider than the page can be.
bool ShelfPack(std::vector<PackItem>& items, uint32_t maxWidth, uint32_t padding, uint32_t* pageW,
               uint32_t* pageH);

struct SeqFrame {
    std::string name;
    int16_t left, top, right, bottom;  // around the anchor
    uint16_t srcX, srcY;
};

// The sequence resource, records sorted as the engine's lookup expects.
// False (with `err`) for duplicate names.
bool SeqWrite(std::vector<SeqFrame> frames, std::string* out, std::string* err);

struct FontGlyph {
    uint8_t width = 0, height = 0;  // width 0: no glyph
    int16_t xOffset = 0, yOffset = 0, advX = 0, advY = 0;  // 1/256 pixel
    uint16_t srcX = 0, srcY = 0;
};

// The font resource for codes first..first + glyphs.size() - 1.
std::string FontWrite(uint8_t first, int16_t defAdvX, int16_t defAdvY, const std::vector<FontGlyph>& glyphs);

// The font resource variant for any code points: glyphs[i] is the glyph of
// codes[i]; the records are written in ascending order of code point (a
// code given twice keeps its first glyph).
std::string FontWriteWide(int16_t defAdvX, int16_t defAdvY, const std::vector<uint32_t>& codes,
                          const std::vector<FontGlyph>& glyphs);

}  // namespace gfx
