/*
 * Builds test inputs in memory. Png encodes a spec and turns an encoder error into a test failure.
 * SeqBytes and FontBytes lay out a fixed header, then one fixed-size record per entry; sequences
 * also append their names after the table. Put16 and Put32 write every number little-endian.
 */
#include "page_fixtures.h"

#include <gtest/gtest.h>

namespace bftest {

namespace {
void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 255);
    s[at + 1] = char(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 255);
}
}  // namespace

std::string Png(const gfx::PngSpec& spec) {
    std::string out, err;
    EXPECT_TRUE(gfx::PngEncode(spec, &out, &err)) << err;
    return out;
}

std::string SeqBytes(const std::vector<SeqRec>& recs) {
    std::string s(12 + 20 * recs.size(), '\0');
    s.replace(0, 8, "testseq!");
    Put32(s, 8, uint32_t(recs.size()));
    for (size_t i = 0; i < recs.size(); ++i) {
        const size_t at = 12 + 20 * i;
        // A name's offset is the string size just before the name is appended: one record named
        // "f" ends its table at 32, so it gets offset 32 and length 1, and the string grows to 33.
        Put32(s, at, uint32_t(s.size()));
        Put32(s, at + 4, uint32_t(recs[i].name.size()));
        s += recs[i].name;
        Put16(s, at + 8, uint16_t(recs[i].l));
        Put16(s, at + 10, uint16_t(recs[i].t));
        Put16(s, at + 12, uint16_t(recs[i].r));
        Put16(s, at + 14, uint16_t(recs[i].b));
        Put16(s, at + 16, recs[i].sx);
        Put16(s, at + 18, recs[i].sy);
    }
    return s;
}

std::string FontBytes(uint8_t first, uint8_t last, int16_t defAdvX, int16_t defAdvY,
                      const std::vector<GlyphRec>& glyphs) {
    std::string s(16 + 14 * (last - first + 1), '\0');
    s.replace(0, 8, "testfnt!");
    s[8] = char(first);
    s[9] = char(last);
    Put16(s, 10, uint16_t(defAdvX));
    Put16(s, 12, uint16_t(defAdvY));
    for (const auto& g : glyphs) {
        // Codes with no record stay all zero; with first 'A', the record for 'B' starts at 16 + 14
        // = 30.
        const size_t at = 16 + 14 * (g.code - first);
        s[at] = char(g.w);
        s[at + 1] = char(g.h);
        Put16(s, at + 2, uint16_t(g.xoff));
        Put16(s, at + 4, uint16_t(g.yoff));
        Put16(s, at + 6, uint16_t(g.advx));
        Put16(s, at + 8, uint16_t(g.advy));
        Put16(s, at + 10, g.sx);
        Put16(s, at + 12, g.sy);
    }
    return s;
}

}  // namespace bftest
