// Rebuilding a world's grid: the quarter turn of the whole grid and the
// insertion and deletion of rows and columns. The objects (and particles)
// standing in the cells move with them and get their cell coordinates
// rewritten; objects of a removed row or column are killed.
#pragma once

#include <cstdint>

#include "gamebase/world/world_core.h"

namespace gb {

enum class GridOp {
    kTurnCw,   // (x, y) -> (H - 1 - y, x): a clockwise quarter turn on screen
    kTurnCcw,  // (x, y) -> (y, W - 1 - x): counter-clockwise
    kRowAdd,   // a fresh row at index i; rows from i on move one down
    kRowDel,   // row i goes; rows after it move one up
    kColAdd,   // the same for columns
    kColDel,
};

// The size of the grid after `op` on a w x h grid; false (and the sizes
// left as they were) when a side would leave 32 bits or the grid would pass
// kGridCellsMax.
bool GridOpSize(GridOp op, uint32_t w, uint32_t h, uint32_t* nw, uint32_t* nh);
// Where cell (x, y) of a w x h grid goes under `op` with index i; false
// when it leaves the grid.
bool GridOpMap(GridOp op, uint32_t i, uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint32_t* nx, uint32_t* ny);


// Replaces the grid by the one `op` makes. Linked objects move with their
// cells in cell-list order; objects of the world that are not linked (not
// pumped yet, hidden, or without a mask) but stand inside the old grid get
// the same coordinate change, so that they are in the right place when they
// join their cell. Objects of a removed row or column are unlinked (without
// locking) and killed, keeping their coordinates; their cell's particles are
// destroyed. A turn keeps each cell's lock time and temperature; the edits
// make every cell fresh (lock time now, temperature 0, flag clear).
// The caller checks the index: 0 .. size for an insert, 0 .. size - 1 for a
// delete. False, with the world left as it was, when the new size is
// refused by GridOpSize.
bool GridRebuild(World& w, GridOp op, uint32_t index, uint32_t now);

// ---- world particles in cells
// The grid rebuild hands the particles of each cell to these two; they are
// the one place that knows how a cell keeps its particles.

// Moves every particle of `from` to `to` (keeping their order) and sets
// their cell coordinates to (x, y).
void CellPartsMove(World& w, Cell& from, Cell& to, uint32_t x, uint32_t y);
// Destroys the particles of a cell that leaves the grid.
void CellPartsDrop(World& w, Cell& c);

}  // namespace gb
