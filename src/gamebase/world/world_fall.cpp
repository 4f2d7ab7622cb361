// The fall and slide check.
#include "gamebase/world/world_fall.h"

namespace gb {

// Returns true on the first linked object that shares any cMask bit with blockMask, so an empty
// cell is never blocked; blockMask is the NotEmpty or NotEmpty2 mask picked by FallSlideDecide.
bool FallSlideCells::Blocked(Cell& c) const {
    for (ListNode* n = c.objs.first; n; n = n->next) {
        if (WObjOfCell(n)->cMask & blockMask) return true;
    }
    return false;
}

// One shared bit with the round-cap mask is enough for an object to count as round; the first
// object with none ends the test.
bool FallSlideCells::Round(Cell& c) const {
    for (ListNode* n = c.objs.first; n; n = n->next) {
        if (!(WObjOfCell(n)->cMask & w.p.cMaskRoundCap)) return false;
    }
    return true;
}

// Steps a copy of the object's cell coordinates, so the object is untouched; callers must handle
// the null that CellAt gives off the grid.
Cell* FallSlideCells::Next(const WorldObj& o, uint32_t d) const {
    int64_t x = o.cellX, y = o.cellY;
    CellStep(x, y, d);
    return w.CellAt(x, y);
}

FallSlideResult FallSlideDecide(World& w, const WorldObj& o, uint32_t now) {
    FallSlideResult r;
    const bool fall = o.ev[kWEvOnFall].handler, slide = o.ev[kWEvOnSlide].handler;
    // With neither handler the default result (false, both sides kDirLast) fires nothing.
    if (!fall && !slide) return r;
    // Gravity outside 0..3 is taken modulo 4, so the check always looks at
    // a neighbour.
    const uint32_t down = w.dirBottom & 3, side[2] = {(down - 1) & 3, (down + 1) & 3};
    // Objects flagged kWFallSlide2 are blocked by the second not-empty mask instead of the first.
    const FallSlideCells c{w, (o.flags & kWFallSlide2) ? w.p.cMaskNotEmpty2 : w.p.cMaskNotEmpty, now};
    Cell* below = c.Next(o, down);
    // A fall takes priority and returns at once: result is true even while the cell below is still
    // within its lock time or not still, but the fall event waits until both hold.
    if (fall && below && !c.Blocked(*below) && !c.Locked(*below, kDirBottom)) {
        r.fall = c.Free(*below) && CellStill(w, *below);
        r.result = true;
        return r;
    }
    // Sliding needs the cell below to be round and still; an empty, unlocked cell below never gets
    // here when a fall handler exists, because the fall branch returned first.
    if (!slide || !below || !c.Round(*below) || !CellStill(w, *below)) return r;
    bool open[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        int64_t x = o.cellX, y = o.cellY;
        CellStep(x, y, side[k]);
        Cell* beside = w.CellAt(x, y);
        if (!beside || c.Locked(*beside, side[k]) || c.Blocked(*beside) || !c.Free(*beside)) continue;
        CellStep(x, y, down);
        Cell* under = w.CellAt(x, y);
        // Beyond the grid there is nowhere to roll to.
        if (!under || c.Blocked(*under)) continue;
        r.result = true;
        // A side whose lower cell is unblocked sets result, but it reaches slide1 or slide2 only
        // once that lower cell's lock time has passed.
        open[k] = c.Free(*under);
    }
    // A side that stays closed keeps kDirLast, which FallSlideRun reads as no slide event on that
    // side.
    if (open[0]) r.slide1 = side[0];
    if (open[1]) r.slide2 = side[1];
    return r;
}

}  // namespace gb
