// Drawing worlds without the interpreter: the layers of a world object
// (background, shadow, second page behind and in front, main, overlay),
// the plain pass in list order, the render list that ListRenderSort builds
// (visible objects and particle cells sorted by pass, then by x - y) and
// draws onto the screen, into a custom image or as a scaled map, and the
// tile helpers that draw grids and dotted lines of frames.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gamebase/world/world_core.h"

namespace gfx {
struct CustImage24;
}

namespace gb {

// The background layer: AIndsBk on APageBk at fASpeedBk × the engine time
// `now` (milliseconds), with AModeBk.
void WorldObjBackDraw(WorldObj& o, uint32_t now, float x, float y);
// The main layers: the shadow (when an object of the cell below receives
// it), the second page behind, the main frame, the second page in front
// and the overlay (on the engine clock).
void WorldObjMainDraw(World& w, WorldObj& o, uint32_t now, float x, float y);

// Every object neither killed nor hidden, in list order, at its unrounded
// cell position scaled by the cell size (rounded down): background, then
// the main layers.
void WorldListRenderPlain(World& w, uint32_t now);

struct SortWindow {
    int32_t l = 0, t = 0, r = 0, b = 0;  // screen coordinates, bounds included
    uint32_t exclude = 0;                // objects whose ulCMask meets it stay out
    bool noShift = false;                // whole cells only, and no rotation
};

// Refills the world's render list: the cells holding particles and the
// objects inside the window, sorted by pass, then by x - y of the screen
// position; equal keys keep the order they were found in (cells row by
// row, then objects in list order). While the world turns (world_rotate.h)
// objects are placed with the turn's cell sizes and turned about its
// centre; particle cells are not turned.
void WorldListRenderSort(World& w, const SortWindow& win);
// Draws the render list: particles of cell entries, background and main
// layers of object entries.
void WorldListRender(World& w, uint32_t now);
// The current frame of every object entry on an image page into a custom
// image at the entry position, blended.
void WorldListRenderCust(World& w, gfx::CustImage24& img);
// A scaled map of the object entries into a custom image, with the map
// factors mx, my (see the map drawing in the docs of ListRenderMap).
void WorldListRenderMap(World& w, gfx::CustImage24& img, int32_t mx, int32_t my);

// The target and source rectangles of one map frame after clipping to an
// image of w x h; false when nothing is drawn. Exposed for tests.
struct MapRects {
    int32_t l, t, r, b;      // target
    int32_t sl, st, sr, sb;  // source
};
bool MapRectsClip(MapRects& m, uint32_t w, uint32_t h);

// A grid of cols x rows tiles from (x0, y0) at steps (sx, sy): the inside
// frame for columns l <= j < r of rows t <= i < b, else the outside frame,
// anchored at the tile point with output mode 1.
void RenderGrid(gfx::Page& page, const gfx::Frame& in, const gfx::Frame& out, int32_t x0, int32_t y0, int32_t sx,
                int32_t sy, uint32_t cols, uint32_t rows, int32_t l, int32_t t, int32_t r, int32_t b);

// The anchor points of a dotted line along a polyline: every `spacing`
// (0 counts as 1) pixels of the longer axis of each segment, the walk
// starting at phase mod spacing and carrying over from segment to segment,
// offset by (ox, oy) and rounded to nearest. Segments whose length is not
// finite are skipped.
std::vector<std::pair<int64_t, int64_t>> RenderLinePoints(const std::vector<std::pair<double, double>>& pts,
                                                          uint32_t spacing, uint32_t phase, double ox, double oy);

}  // namespace gb
