// Text as code points, for every language: the characters of a script
// string as the interpreter stores them (1, 2 or 4 bytes each) or 8-bit
// bytes, laid out with the page's font. An 8-bit font (a ".fnt" resource)
// holds codes 0..255; a character beyond draws the font's fallback glyph,
// its '?'. A run-time font (DDraw.FontNew) holds whatever its face has and
// draws the face's own fallback glyph for the rest; it also kerns pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/page.h"

namespace gfx {

struct TextUnits {
    const void* data = nullptr;
    size_t size = 0;
    uint8_t width = 1;  // bytes per character: 1, 2 or 4

    static TextUnits Bytes(std::string_view s) { return {s.data(), s.size(), 1}; }
    uint32_t At(size_t i) const {
        switch (width) {
        case 1: return static_cast<const uint8_t*>(data)[i];
        case 2: return static_cast<const uint16_t*>(data)[i];
        default: return static_cast<const uint32_t*>(data)[i];
        }
    }
    // The text up to its first zero character.
    TextUnits Cut() const;
};

// The code point 8-bit fonts draw for characters they cannot hold.
constexpr uint32_t kFallbackChar = '?';

// The glyph of `c` for a pen at (px, py) in 1/256 pixel. A character the
// font lacks gives its fallback glyph with `fallback` set (or, without one,
// no glyph and the default advance).
Glyph GlyphGet(Page& page, uint32_t c, int32_t px, int32_t py, bool* fallback = nullptr);
// The kerning between two characters, in 1/256 pixel (run-time fonts).
int32_t KernGet(Page& page, uint32_t left, uint32_t right);

void TextDrawUnits(Page& page, TextUnits text, float x, float y, uint32_t mode, uint32_t color);
void TextAdvanceUnits(Page& page, TextUnits text, int32_t* px, int32_t* py);
void TextPosUnits(Page& page, TextUnits text, uint32_t n, int32_t* px, int32_t* py);
bool TextBoxUnits(Page& page, TextUnits text, int32_t box[4]);

// The font's line: the distance from one line's pen y to the next and how
// far glyphs reach above and below the baseline, in pixels. A run-time
// font gives its face's own figures (its baseline lies `ascent` below the
// pen's y); a .fnt font, whose pen line is the baseline, is measured over
// its glyphs, and its height is ascent plus descent.
struct LineMetrics {
    int32_t height = 0, ascent = 0, descent = 0;
};
LineMetrics LineMetricsGet(Page& page);

}  // namespace gfx
