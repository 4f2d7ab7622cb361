// The grid rebuild behind world turns and row and column edits.
#include "gamebase/world/world_grid.h"

#include <utility>
#include <vector>

namespace gb {

bool GridOpSize(GridOp op, uint32_t w, uint32_t h, uint32_t* nw, uint32_t* nh) {
    // In 64 bits: an added line on a side of 2^32 - 1 becomes 2^32 and is
    // refused instead of wrapping to 0; a removed one from 0 goes below 0.
    int64_t x = w, y = h;
    switch (op) {
    case GridOp::kTurnCw:
    case GridOp::kTurnCcw:
        x = h;
        y = w;
        break;
    case GridOp::kRowAdd: ++y; break;
    case GridOp::kRowDel: --y; break;
    case GridOp::kColAdd: ++x; break;
    case GridOp::kColDel: --x; break;
    }
    if (x < 0 || y < 0 || !GridSizeCheck(uint64_t(x), uint64_t(y))) return false;
    *nw = uint32_t(x);
    *nh = uint32_t(y);
    return true;
}

bool GridOpMap(GridOp op, uint32_t i, uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint32_t* nx, uint32_t* ny) {
    *nx = x;
    *ny = y;
    switch (op) {
    case GridOp::kTurnCw:
        *nx = h - 1 - y;
        *ny = x;
        return true;
    case GridOp::kTurnCcw:
        *nx = y;
        *ny = w - 1 - x;
        return true;
    case GridOp::kRowAdd:
        if (y >= i) *ny = y + 1;
        return true;
    case GridOp::kRowDel:
        if (y > i) *ny = y - 1;
        return y != i;
    case GridOp::kColAdd:
        if (x >= i) *nx = x + 1;
        return true;
    case GridOp::kColDel:
        if (x > i) *nx = x - 1;
        return x != i;
    }
    return true;
}


namespace {

// Out of its cell without the lock rule (the cell is being replaced), and
// killed: it stood in a row or column that is gone.
void DropFromGrid(WorldObj& o) {
    if (o.flags & kWLinked) {
        o.cellLink.owner->Unlink(&o.cellLink);
        o.flags &= ~kWLinked;
    }
    o.flags |= kWKilled;
}

}  // namespace

bool GridRebuild(World& w, GridOp op, uint32_t index, uint32_t now) {
    const uint32_t oldW = w.p.sizeX, oldH = w.p.sizeY;
    uint32_t newW = 0, newH = 0;
    if (!GridOpSize(op, oldW, oldH, &newW, &newH)) return false;
    const bool turn = op == GridOp::kTurnCw || op == GridOp::kTurnCcw;
    const uint32_t newShift = RowShift(newW);
    Cell fresh;
    fresh.lockTime = now;
    std::vector<Cell> cells(GridCellCount(newW, newH), fresh);

    // Objects outside any cell list first, so the cell pass below sees only
    // the objects it moves.
    for (ListNode* n = w.objs.first; n; n = n->next) {
        WorldObj& o = *WObjOf(n);
        if ((o.flags & kWLinked) || !w.InGrid(o.cellX, o.cellY)) continue;
        uint32_t x = 0, y = 0;
        if (GridOpMap(op, index, oldW, oldH, o.cellX, o.cellY, &x, &y)) {
            o.cellX = x;
            o.cellY = y;
        } else {
            DropFromGrid(o);
        }
    }

    for (uint32_t y = 0; y < oldH; ++y) {
        for (uint32_t x = 0; x < oldW; ++x) {
            Cell& from = *w.CellAt(x, y);
            uint32_t nx = 0, ny = 0;
            if (!GridOpMap(op, index, oldW, oldH, x, y, &nx, &ny)) {
                while (ListNode* c = from.objs.first) DropFromGrid(*WObjOfCell(c));
                CellPartsDrop(w, from);
                continue;
            }
            Cell& to = cells[nx + (size_t(ny) << newShift)];
            // Unlinking moves any walk over the old cell on, so a walk in
            // progress simply ends there.
            while (ListNode* c = from.objs.first) {
                from.objs.Unlink(c);
                to.objs.PushBack(c);
                WorldObj& o = *WObjOfCell(c);
                o.cellX = nx;
                o.cellY = ny;
            }
            CellPartsMove(w, from, to, nx, ny);
            if (turn) {
                to.lockTime = from.lockTime;
                to.temp = from.temp;
            }
        }
    }

    if (w.cellWalks > 0) w.retired.push_back(std::move(w.cells_));  // walks in progress keep their cells
    w.cells_ = std::move(cells);
    w.shift_ = newShift;
    w.p.sizeX = newW;
    w.p.sizeY = newH;
    return true;
}

}  // namespace gb
