// Shelf packing and resource writers.
#include "tools/common/page_pack.h"

#include <algorithm>
#include <numeric>

#include "gfx/page_resources.h"

namespace gfx {

namespace {
// Little-endian, low byte first, like Put32.
void Put16(std::string& s, uint16_t v) {
    s += char(v & 255);
    s += char(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 255);
}
// Shorter names sort first; names of equal length are ordered by NameCompare, so equal names
// compare neither less nor greater.
bool NameLess(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return NameCompare(reinterpret_cast<const uint8_t*>(a.data()), reinterpret_cast<const uint8_t*>(b.data()),
                       a.size()) < 0;
}
}  // namespace

bool ShelfPack(std::vector<PackItem>& items, uint32_t maxWidth, uint32_t padding, uint32_t* pageW,
               uint32_t* pageH) {
    // Sorts indices rather than the items, so each item keeps its position and callers read its x
    // and y by their own index.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so items of equal height keep their input order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].h > items[b].h; });
    uint32_t x = 0, y = 0, shelf = 0, width = 0;
    for (size_t i : order) {
        PackItem& it = items[i];
        if (it.w > maxWidth) return false;
        // Example: maxWidth 100, padding 2, widths 60 and 40, heights 10 and 8. The first sits at
        // x 0, leaving x at 62; 62+40 exceeds 100, so the second starts a shelf at y 10+2 = 12.
        if (x > 0 && x + it.w > maxWidth) {
            y += shelf + padding;
            x = 0;
            shelf = 0;
        }
        it.x = x;
        it.y = y;
        x += it.w + padding;
        shelf = std::max(shelf, it.h);
        // The page width ends at the right edge of the widest shelf, without trailing padding.
        width = std::max(width, it.x + it.w);
    }
    *pageW = std::max(width, 1u);
    *pageH = std::max(y + shelf, 1u);
    return true;
}

// Takes frames by value so sorting does not change the caller's vector.
bool SeqWrite(std::vector<SeqFrame> frames, std::string* out, std::string* err) {
    std::stable_sort(frames.begin(), frames.end(),
                     [](const SeqFrame& a, const SeqFrame& b) { return NameLess(a.name, b.name); });
    for (size_t i = 1; i < frames.size(); ++i) {
        // After sorting, any neighbour pair that is not strictly ordered has names NameLess treats
        // as equal.
        if (!NameLess(frames[i - 1].name, frames[i].name)) {
            *err = "frame name \"" + frames[i].name + "\" appears twice (names ignore letter case)";
            return false;
        }
    }
    out->assign("BFSEQ1\0\0", 8);
    Put32(*out, uint32_t(frames.size()));
    // Names follow the header and all records, concatenated without terminators. Each record
    // stores its name's absolute offset and length, so nameAt advances by each name's size.
    uint32_t nameAt = uint32_t(kSeqHeaderSize + kSeqRecordSize * frames.size());
    for (const SeqFrame& f : frames) {
        Put32(*out, nameAt);
        Put32(*out, uint32_t(f.name.size()));
        // Signed edges are stored as 16-bit two's complement.
        for (int16_t v : {f.left, f.top, f.right, f.bottom}) Put16(*out, uint16_t(v));
        Put16(*out, f.srcX);
        Put16(*out, f.srcY);
        nameAt += uint32_t(f.name.size());
    }
    for (const SeqFrame& f : frames) *out += f.name;
    return true;
}

std::string FontWrite(uint8_t first, int16_t defAdvX, int16_t defAdvY, const std::vector<FontGlyph>& glyphs) {
    std::string out("BFFNT1\0\0", 8);
    out += char(first);
    // The last code; with no glyphs it repeats first. The uint8_t cast wraps when first plus the
    // glyph count exceeds 256.
    out += char(glyphs.empty() ? first : first + glyphs.size() - 1);
    Put16(out, uint16_t(defAdvX));
    Put16(out, uint16_t(defAdvY));
    Put16(out, 0);
    for (const FontGlyph& g : glyphs) {
        out += char(g.width);
        out += char(g.height);
        for (int16_t v : {g.xOffset, g.yOffset, g.advX, g.advY}) Put16(out, uint16_t(v));
        Put16(out, g.srcX);
        Put16(out, g.srcY);
    }
    return out;
}

namespace {

void GlyphPut(std::string& out, const FontGlyph& g) {
    out += char(g.width);
    out += char(g.height);
    for (int16_t v : {g.xOffset, g.yOffset, g.advX, g.advY}) Put16(out, uint16_t(v));
    Put16(out, g.srcX);
    Put16(out, g.srcY);
}

}  // namespace

std::string FontWriteWide(int16_t defAdvX, int16_t defAdvY, const std::vector<uint32_t>& codes,
                          const std::vector<FontGlyph>& glyphs) {
    std::vector<size_t> order;
    // Only pairs up to the shorter of codes and glyphs are written.
    for (size_t i = 0; i < codes.size() && i < glyphs.size(); ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return codes[a] < codes[b]; });
    // The stable sort puts the first-given glyph first among equal codes, and unique keeps the
    // first of each run, so a duplicate code keeps its first glyph.
    order.erase(std::unique(order.begin(), order.end(), [&](size_t a, size_t b) { return codes[a] == codes[b]; }),
                order.end());
    std::string out("BFFNTW1\0", 8);
    // The 32-bit count is written as two 16-bit halves, low half first, which gives little-endian
    // order.
    Put16(out, uint16_t(order.size()));
    Put16(out, uint16_t(order.size() >> 16));
    Put16(out, uint16_t(defAdvX));
    Put16(out, uint16_t(defAdvY));
    for (size_t i : order) {
        Put16(out, uint16_t(codes[i]));
        Put16(out, uint16_t(codes[i] >> 16));
        GlyphPut(out, glyphs[i]);
    }
    return out;
}

}  // namespace gfx
