// The engine's own small font: printable ASCII as 5 x 7 pixel glyphs, for
// text the engine draws itself (the error panel) without any storage font.
#pragma once

#include <cstdint>

namespace gfx {

constexpr unsigned kBuiltinFirst = 32;        // space
constexpr unsigned kBuiltinGlyphCount = 95;   // up to '~'
constexpr unsigned kBuiltinGlyphCols = 5;
constexpr unsigned kBuiltinGlyphRows = 7;

// The seven rows of `c`'s glyph (bit 4 is the leftmost column); characters
// outside printable ASCII show as '?'.
const uint8_t* BuiltinGlyph(unsigned char c);
// Rows the glyph starts below the top of its 9-row cell: 2 for the letters
// that reach below the baseline (g, p, q, y), else 0.
unsigned BuiltinGlyphDrop(unsigned char c);
constexpr unsigned kBuiltinCellRows = 9;

}  // namespace gfx
