/*
 * Draws an error panel over the bottom of the frame in the engine's built-in bitmap font.
 * GlyphPageMake builds an RGBA atlas page from the built-in glyphs once and keeps it in a
 * function-local static. ErrorPanelDraw wraps the text with ErrorPanelLines, fills the panel
 * background and draws the title and each line through TextRow, which maps every character to its
 * atlas cell. The atlas lives until ErrorPanelRelease resets it.
 */
#include "gfx/error_panel.h"

#include <memory>

#include "gfx/builtin_font.h"
#include "gfx/gfx_device.h"
#include "gfx/page.h"
#include "gfx/page_draw.h"

namespace gfx {

namespace {

constexpr int kScale = 2;
// Both GlyphPageMake and TextRow use this count to find a glyph's cell, so the two always agree.
constexpr uint32_t kAtlasColumns = 16;
constexpr uint32_t kFModeAlpha = 3;

// The built-in glyphs, each drawn at twice its size into a cell of the
// atlas: white where the glyph is set, transparent elsewhere.
std::unique_ptr<Page>& GlyphPage() {
    // Null until the first successful build; later draws reuse it.
    static std::unique_ptr<Page> page;
    return page;
}

Page* GlyphPageMake() {
    std::unique_ptr<Page>& page = GlyphPage();
    if (page) return page.get();
    auto p = std::make_unique<Page>();
    // The row count is rounded up, e.g. 40 glyphs give (40 + 15) / 16 = 3 rows.
    const uint32_t rows = (kBuiltinGlyphCount + kAtlasColumns - 1) / kAtlasColumns;
    // On failure nothing is cached, so the next draw tries again.
    if (!p->img.Allocate(PixelKind::kRgba, kAtlasColumns * kPanelCellW, rows * kPanelCellH)) {
        return nullptr;
    }
    for (uint32_t y = 0; y < p->img.height; ++y) {
        uint8_t* row = p->img.pixels.get() + size_t(y) * p->img.stride;
        for (uint32_t x = 0; x < p->img.width; ++x) {
            // The cell under the pixel gives the glyph, e.g. pixel (30, 20) lies in cell column 2,
            // row 1, so g = 1 * 16 + 2 = 18.
            const uint32_t g = (y / kPanelCellH) * kAtlasColumns + x / kPanelCellW;
            const auto c = static_cast<unsigned char>(kBuiltinFirst + g);
            const uint32_t gx = (x % kPanelCellW) / kScale;
            // Each glyph pixel covers a 2 x 2 block; the glyph's drop shifts it down, so a
            // negative gy lies above the glyph.
            const int32_t gy = int32_t((y % kPanelCellH) / kScale) - int32_t(BuiltinGlyphDrop(c));
            bool on = false;
            // Cells past the last glyph and pixels outside the glyph's rows and columns stay
            // transparent.
            if (g < kBuiltinGlyphCount && gx < kBuiltinGlyphCols && gy >= 0 &&
                gy < int32_t(kBuiltinGlyphRows)) {
                // The leftmost column is bit 0x10, and each column to the right is one bit lower.
                on = BuiltinGlyph(c)[gy] & (0x10 >> gx);
            }
            uint8_t* px = row + size_t(x) * 4;
            // The colour is always white so the draw colour tints it; only alpha carries the
            // shape.
            px[0] = px[1] = px[2] = 255;
            px[3] = on ? 255 : 0;
        }
    }
    p->ImageReady();
    page = std::move(p);
    return page.get();
}

void TextRow(Page& glyphs, const std::string& line, float x, float y, uint32_t color) {
    for (unsigned char c : line) {
        if (c != ' ') {
            // Characters outside the built-in range draw as '?'; spaces only advance the pen.
            if (c < kBuiltinFirst || c >= kBuiltinFirst + kBuiltinGlyphCount) c = '?';
            const uint32_t g = c - kBuiltinFirst;
            // The source cell comes from the glyph index, e.g. g = 18 reads from (24, 18).
            ImageRectDraw(glyphs, x, y, x + kPanelCellW, y + kPanelCellH,
                          int32_t((g % kAtlasColumns) * kPanelCellW),
                          int32_t((g / kAtlasColumns) * kPanelCellH), kOModeAlpha, color);
        }
        x += kPanelCellW;
    }
}

}  // namespace

std::vector<std::string> ErrorPanelLines(const std::string& text, size_t columns, size_t rows) {
    std::vector<std::string> out;
    // Zero columns or rows give no lines.
    if (columns == 0 || rows == 0) return out;
    std::string cur;
    auto flush = [&] {
        out.push_back(cur);
        cur.clear();
    };
    for (char c : text) {
        // Each newline ends a line, so blank lines are kept; carriage returns are dropped.
        if (c == '\n') {
            flush();
            continue;
        }
        if (c == '\r') continue;
        if (c == '\t') {
            // A tab adds at least one space, then pads to the next multiple of 4 but never past
            // `columns`, e.g. "abcd" becomes 8 characters.
            do cur += ' ';
            while (cur.size() % 4 != 0 && cur.size() < columns);
        } else {
            cur += c;
        }
        // A line never grows past `columns`, so this cuts exactly one full row; with 65 columns
        // the 66th character starts the next line.
        if (cur.size() >= columns) {
            std::string rest = cur.substr(columns);
            cur.resize(columns);
            flush();
            cur = rest;
        }
    }
    // Text ending in a newline adds no empty last row.
    if (!cur.empty()) flush();
    // Only the last `rows` lines are kept, e.g. 40 lines with rows 31 drop the first 9.
    if (out.size() > rows) out.erase(out.begin(), out.end() - std::ptrdiff_t(rows));
    return out;
}

void ErrorPanelDraw(const std::string& title, const std::string& text) {
    GfxDevice& dev = Device();
    // Nothing is drawn without a device or while its resources are lost.
    if (!dev.Exists() || dev.ResourcesLost()) return;
    Page* glyphs = GlyphPageMake();
    if (!glyphs) return;
    // One row is left for the title.
    const std::vector<std::string> lines = ErrorPanelLines(text, kPanelColumns, kPanelRows - 1);
    // The title row counts too, e.g. 3 lines give (3 + 1) * 18 + 20 = 92 pixels, measured up from
    // the bottom edge.
    const float height = float((lines.size() + 1) * kPanelCellH + 2 * kPanelMargin);
    const float top = float(kScreenH) - height;

    // The panel uses its own identity transform and full-frame clip, then pops both so the game's
    // state is restored.
    dev.TransPush();
    dev.TransIdentity();
    dev.ClipPush(0, 0, int32_t(kScreenW), int32_t(kScreenH));
    dev.RectFill(0, top, float(kScreenW), float(kScreenH), kPanelBackground, kFModeAlpha);
    float y = top + kPanelMargin;
    TextRow(*glyphs, title, kPanelMargin, y, 0xFFFFFFFFu);
    for (const std::string& line : lines) {
        y += kPanelCellH;
        TextRow(*glyphs, line, kPanelMargin, y, 0xFFFFFFFFu);
    }
    dev.ClipPop();
    dev.TransPop();
}

// The next draw builds the atlas again.
void ErrorPanelRelease() { GlyphPage().reset(); }

}  // namespace gfx
