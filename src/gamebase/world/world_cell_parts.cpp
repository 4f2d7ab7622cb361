// The grid rebuild's particle hooks: a cell's particles move with it or go
// with it (world_parts.cpp keeps the lists).
#include "gamebase/world/world_grid.h"
#include "gamebase/particles/world_parts.h"

namespace gb {

void CellPartsMove(World&, Cell& from, Cell& to, uint32_t x, uint32_t y) { PartsCellMove(from, to, x, y); }

void CellPartsDrop(World& w, Cell& c) { PartsCellDestroy(w, c); }

}  // namespace gb
