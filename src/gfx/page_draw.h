// Drawing pages: image rectangles, frames, tiled rows of frames, and text
// laid out with a font resource. Everything ends in ImageRectDraw, which
// hands the rectangle to the display device's image emitter.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string_view>

#include "gfx/page.h"

namespace gfx {

constexpr uint32_t kDefaultColor = 0xFFFFFFFFu;

// The common path of every page drawing call: nothing when the mode is not
// drawn for this colour, the device's resources are lost, or the page has no
// image or tile table.
void ImageRectDraw(Page& page, float l, float t, float r, float b, int32_t sx, int32_t sy, uint32_t mode,
                   uint32_t color);
void FrameDraw(Page& page, const Frame& f, float x, float y, uint32_t mode, uint32_t color);
// Draws anim[p] at (x, y) for positions max(from, 0) .. min(to + 1, n) - 1
// except `skip`. Stops at a frame index the page does not have: false with
// that index in `bad`.
bool AnimListDraw(Page& page, const int32_t* anim, size_t n, float x, float y, uint32_t mode, uint32_t color,
                  int32_t skip, int32_t from, int32_t to, int64_t* bad);
void TileOutX(Page& page, const Frame& f, float x0, float y, float x1, float gap, uint32_t mode,
              uint32_t color);
void TileOutY(Page& page, const Frame& f, float x, float y0, float y1, float gap, uint32_t mode,
              uint32_t color);
void TileOutXY(Page& page, const Frame& f, float x0, float y0, float x1, float y1, float gapX, float gapY,
               uint32_t mode, uint32_t color);

// ---- Text: one line of 8-bit characters ----

// The text up to its first zero byte.
std::string_view TextCut(std::string_view text);
// Draws with the pen starting at (x, y).
void TextDraw(Page& page, std::string_view text, float x, float y, uint32_t mode, uint32_t color);
// The sum of the advances in 1/256 pixel (up to the first zero byte).
void TextAdvance(const Page& page, std::string_view text, int32_t* px, int32_t* py);
// The pen after the first `n` characters (zero bytes included).
void TextPos(const Page& page, std::string_view text, uint32_t n, int32_t* px, int32_t* py);
// The box around all glyphs; false when no character has one.
bool TextBox(const Page& page, std::string_view text, int32_t box[4]);

}  // namespace gfx
