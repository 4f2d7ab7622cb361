// Small images and resources for the page tests, made in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/image_encode.h"
#include "storage/file_map.h"

namespace bftest {

// A memory source over a string; `failLocks` makes every lock fail.
class MemSource : public gl::CGLVirtMemBase {
public:
    explicit MemSource(std::string data) : data_(std::move(data)) {}
    size_t Size() const override { return data_.size(); }
    const uint8_t* Lock(size_t offset, size_t length, uintptr_t*) override {
        if (failLocks || offset > data_.size() || length > data_.size() - offset) return nullptr;
        return reinterpret_cast<const uint8_t*>(data_.data()) + offset;
    }
    void Unlock(uintptr_t) override {}
    bool failLocks = false;

private:
    std::string data_;
};

std::string Png(const gfx::PngSpec& spec);

// An RGBA PNG of w x h whose pixel (x, y) is `fn(x, y)` (0xRRGGBBAA).
template <typename Fn>
std::string RgbaPng(uint32_t w, uint32_t h, Fn fn) {
    gfx::PngSpec s;
    s.width = w;
    s.height = h;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = fn(x, y);
            for (int sh : {24, 16, 8, 0}) s.samples.push_back(uint16_t((c >> sh) & 255));
        }
    return Png(s);
}

// An 8-bit palette PNG with indices fn(x, y) and the given palette.
template <typename Fn>
std::string IndexedPng(uint32_t w, uint32_t h, const std::vector<uint32_t>& palette, bool alpha,
                       Fn fn) {
    gfx::PngSpec s;
    s.width = w;
    s.height = h;
    s.colorType = 3;
    s.palette = palette;
    s.paletteAlpha = alpha;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) s.samples.push_back(uint16_t(fn(x, y)));
    return Png(s);
}

// Sequence resource bytes from (name, left, top, right, bottom, srcX, srcY)
// records, written in the given order.
struct SeqRec {
    std::string name;
    int16_t l, t, r, b;
    uint16_t sx, sy;
};
std::string SeqBytes(const std::vector<SeqRec>& recs);

struct GlyphRec {
    uint8_t code, w, h;
    int16_t xoff, yoff, advx, advy;
    uint16_t sx, sy;
};
// Font resource bytes for codes first..last; codes without a record get width 0.
std::string FontBytes(uint8_t first, uint8_t last, int16_t defAdvX, int16_t defAdvY,
                      const std::vector<GlyphRec>& glyphs);

}  // namespace bftest
