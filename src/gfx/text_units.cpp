/*
 * Lays out text character by character on a page's font. The run-time font is used when the page
 * has one; otherwise the page's wide or 8-bit font is used, with '?' for missing characters.
 * Drawing, advancing and boxing all walk the text the same way: kern against the previous
 * character, take the glyph, then add its advance. Advances and kerning are in 1/256 pixel. Every
 * walk except TextPosUnits first cuts the text at its first zero character. Line metrics come from
 * the run-time face directly, or are measured over every glyph of a bitmap font.
 */
#include "gfx/text_units.h"

#include <algorithm>

#include "gfx/font_ft.h"
#include "gfx/page_draw.h"

namespace gfx {

// For units 'A','B',0,'C' the result has size 2. Text with no zero is returned unchanged.
TextUnits TextUnits::Cut() const {
    for (size_t i = 0; i < size; ++i) {
        if (At(i) == 0) return {data, i, width};
    }
    return *this;
}

// The run-time font takes precedence over page.font whenever RtFontOf finds one.
Glyph GlyphGet(Page& page, uint32_t c, int32_t px, int32_t py, bool* fallback) {
    if (RtFont* f = RtFontOf(page)) return f->Lookup(page, c, px, py, fallback);
    if (page.font.Wide()) {
        // A font of code point ranges: what it lacks draws its '?'.
        const Glyph g = page.font.LookupWide(c, px, py);
        if (fallback) *fallback = !g.present;
        return g.present ? g : page.font.LookupWide(kFallbackChar, px, py);
    }
    // With an 8-bit font, any code above 0xFF draws '?' and sets the fallback flag. For example,
    // 0x263A draws '?', while 0xE9 draws its own glyph.
    if (fallback) *fallback = c > 0xFF;
    return page.font.Lookup(uint8_t(c <= 0xFF ? c : kFallbackChar), px, py);
}

LineMetrics LineMetricsGet(Page& page) {
    LineMetrics m;
    if (RtFont* f = RtFontOf(page)) {
        m.height = f->LineHeight();
        m.ascent = f->Ascender();
        m.descent = f->Descender();
        return m;
    }
    // A page with no valid font gets all-zero metrics.
    if (!page.font.Valid()) return m;
    const auto measure = [&m](const Glyph& g) {
        if (!g.present) return;
        // `top` is negative above the baseline, so -top is how far the glyph rises.
        m.ascent = std::max(m.ascent, -g.top);
        m.descent = std::max(m.descent, g.bottom);
    };
    if (page.font.Wide()) {
        for (uint32_t i = 0; i < page.font.WideCount(); ++i) measure(page.font.LookupWide(page.font.WideCode(i), 0, 0));
    } else {
        // The counter is uint32_t rather than uint8_t, so a font ending at 255 still ends the loop
        // instead of wrapping to 0.
        for (uint32_t c = page.font.First(); c <= page.font.Last(); ++c) measure(page.font.Lookup(uint8_t(c), 0, 0));
    }
    m.height = m.ascent + m.descent;
    return m;
}

int32_t KernGet(Page& page, uint32_t left, uint32_t right) {
    RtFont* f = RtFontOf(page);
    return f ? f->Kern(left, right) : 0;
}

void TextDrawUnits(Page& page, TextUnits text, float x, float y, uint32_t mode, uint32_t color) {
    text = text.Cut();
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size; ++i) {
        const uint32_t c = text.At(i);
        // Kerning is in 1/256 pixel: a kern of -512 moves the pen 2 pixels left.
        if (i > 0) x += float(KernGet(page, prev, c)) / 256.0f;
        // The glyph is looked up for a pen at (0,0), so its offsets are relative and are added to
        // x and y here.
        const Glyph g = GlyphGet(page, c, 0, 0);
        if (g.present)
            ImageRectDraw(page, x + g.left, y + g.top, x + g.right, y + g.bottom, g.srcX, g.srcY, mode, color);
        x += float(g.advX) / 256.0f;
        y += float(g.advY) / 256.0f;
        prev = c;
    }
}

void TextAdvanceUnits(Page& page, TextUnits text, int32_t* px, int32_t* py) {
    // UINT32_MAX as `n` means the whole cut text.
    TextPosUnits(page, text.Cut(), UINT32_MAX, px, py);
}

void TextPosUnits(Page& page, TextUnits text, uint32_t n, int32_t* px, int32_t* py) {
    int64_t x = 0, y = 0;
    // Only the first n characters count: n=3 on "Hello" gives the advance of "Hel". There is no
    // Cut here, so zero characters count as glyphs unless the caller has cut the text.
    const size_t count = std::min<size_t>(n, text.size);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = text.At(i);
        // The sums are kept in int64 and clamped only once at the end, so long texts cannot
        // overflow along the way.
        if (i > 0) x += KernGet(page, text.At(i - 1), c);
        const Glyph g = GlyphGet(page, c, 0, 0);
        x += g.advX;
        y += g.advY;
    }
    *px = int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
    *py = int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
}

// The pen is passed to GlyphGet, so the box is in pen-relative coordinates. The function returns
// false, leaving `box` untouched, when no character had a glyph present.
bool TextBoxUnits(Page& page, TextUnits text, int32_t box[4]) {
    text = text.Cut();
    int32_t px = 0, py = 0;
    bool any = false;
    for (size_t i = 0; i < text.size; ++i) {
        const uint32_t c = text.At(i);
        // The half-range clamp keeps `px` plus one more advance inside int32.
        if (i > 0) px = int32_t(std::clamp<int64_t>(int64_t(px) + KernGet(page, text.At(i - 1), c), INT32_MIN / 2, INT32_MAX / 2));
        const Glyph g = GlyphGet(page, c, px, py);
        if (g.present) {
            if (!any) {
                box[0] = g.left, box[1] = g.top, box[2] = g.right, box[3] = g.bottom;
                any = true;
            } else {
                box[0] = std::min(box[0], g.left);
                box[1] = std::min(box[1], g.top);
                box[2] = std::max(box[2], g.right);
                box[3] = std::max(box[3], g.bottom);
            }
        }
        // The pen stays far from the limits: 32767 pixels of advance per character.
        px = int32_t(std::clamp<int64_t>(int64_t(px) + g.advX, INT32_MIN / 2, INT32_MAX / 2));
        py = int32_t(std::clamp<int64_t>(int64_t(py) + g.advY, INT32_MIN / 2, INT32_MAX / 2));
    }
    return any;
}

}  // namespace gfx
