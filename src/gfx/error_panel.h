// The error panel: a script error drawn over the game's frame in the
// engine's built-in font, while a game is developed from folders.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gfx {

// Panel geometry in frame pixels: glyphs drawn twice their size in cells of
// 12 x 18 pixels; the panel spans the frame's width and grows from the
// bottom edge with its text.
constexpr int kPanelCellW = 12;
constexpr int kPanelCellH = 18;
constexpr int kPanelMargin = 10;
constexpr size_t kPanelColumns = 65;
constexpr size_t kPanelRows = 32;
// Background colour (ARGB, drawn with alpha blending) of the panel.
constexpr unsigned kPanelBackground = 0xF0500000u;

// The lines the panel shows for `text`: tabs expanded, long lines wrapped at
// `columns`, and of those the last `rows` (the message of a traceback comes
// last).
std::vector<std::string> ErrorPanelLines(const std::string& text, size_t columns, size_t rows);

// Draws the panel: `title` on the first row, then `text` as above. Uses the
// display device in the current frame, with its own transform and clip.
void ErrorPanelDraw(const std::string& title, const std::string& text);

// Frees the glyph page (before the display device goes away).
void ErrorPanelRelease();

}  // namespace gfx
