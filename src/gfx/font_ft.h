// Run-time fonts: a TrueType or OpenType face opened with FreeType at a
// pixel size, its glyphs rasterized the first time they are drawn into a
// glyph atlas that is the image of the font's page (RGBA, white glyphs on
// clear, an optional dark outline and drop shadow baked in), so text draws
// through the page's tiles and the texture cache like any page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/page_resources.h"

namespace gfx {

struct Page;

struct RtFontOptions {
    uint32_t pixelSize = 16;
    float outline = 0.0f;              // width of the dark outline, pixels
    int32_t shadowX = 0, shadowY = 0;  // offset of the drop shadow, pixels (0, 0: none)
};

class RtFont {
public:
    ~RtFont();
    // Opens the face held in `bytes` (kept by the font). Null with the
    // reason in `why` when FreeType cannot read it or the size is not valid.
    static std::shared_ptr<RtFont> Open(std::vector<uint8_t> bytes, const RtFontOptions& opt, std::string* why);
    // Makes `page` the font's page: an empty atlas image, pen y at the top
    // of the line. False when memory runs out.
    bool PageSetUp(Page& page);

    // The glyph of code point `c` for a pen at (px, py) in 1/256 pixel,
    // rasterized into the page's atlas on first use. The pen's y is the top
    // of the line (the glyphs hang from the ascender). `fallback` tells
    // whether the face lacks `c` (the glyph is its stand-in).
    Glyph Lookup(Page& page, uint32_t c, int32_t px, int32_t py, bool* fallback);
    // The kerning of the pair, in 1/256 pixel.
    int32_t Kern(uint32_t left, uint32_t right);
    // Line height (ascender to descender plus gap), in pixels.
    int32_t LineHeight() const { return lineHeight_; }
    // How far the face reaches above and below its baseline, in pixels
    // (the baseline lies Ascender() below the pen's y).
    int32_t Ascender() const { return ascender_; }
    int32_t Descender() const { return descender_; }
    bool HasChar(uint32_t c) const;
    // Glyphs rasterized so far.
    size_t GlyphCount() const { return glyphs_.size(); }

private:
    struct Entry {
        bool present = false;
        bool fallback = false;
        uint16_t w = 0, h = 0, srcX = 0, srcY = 0;
        int32_t offX = 0, offY = 0;  // 1/256 pixel from the pen to the left and bottom edges
        int32_t advX = 0;            // 1/256 pixel
        uint32_t index = 0;          // the face's glyph index
    };
    RtFont() = default;
    Entry Rasterize(Page& page, uint32_t c);
    bool Place(Page& page, uint32_t w, uint32_t h, uint32_t* x, uint32_t* y);

    struct Face;
    std::unique_ptr<Face> face_;
    std::vector<uint8_t> bytes_;
    RtFontOptions opt_;
    int32_t ascender_ = 0, lineHeight_ = 0, descender_ = 0;
    std::unordered_map<uint32_t, Entry> glyphs_;
    // Shelf packing of the atlas: the current shelf's top, height and the
    // next free column.
    uint32_t shelfY_ = 0, shelfH_ = 0, shelfX_ = 0;
    bool full_ = false;
};

// The run-time font of a page (FontNew), or null; the page keeps it until
// it is freed or deleted (Page::Free calls RtFontForget).
RtFont* RtFontOf(const Page& page);
void RtFontAttach(const Page& page, std::shared_ptr<RtFont> font);
void RtFontForget(const Page* page);

// The face built into the engine (DejaVu Sans), for games without a font of
// their own.
std::vector<uint8_t> DefaultFontBytes();

}  // namespace gfx
