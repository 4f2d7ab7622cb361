// The grid of cells, cell linking with the lock rule, coordinate
// conversions and the per-cell queries of the tile world.
#include "gamebase/world/world_core.h"

#include <cmath>

#include "gamebase/particles/world_parts.h"

namespace gb {

// ---- grid

void World::GridDrop() {
    // The flush has to run before the cell vector below is replaced or retired, while every
    // particle's cell still exists.
    PartsFlushAll(*this);  // the particles live in the cells
    // Each linked object leaves the list that owns its cellLink without CellLock, so no lock time
    // is written into a cell that is about to go, and clearing kWLinked lets a later Link or Pump
    // place it again.
    for (ListNode* n = objs.first; n; n = n->next) {
        WorldObj& o = *WObjOf(n);
        if (!(o.flags & kWLinked)) continue;
        o.cellLink.owner->Unlink(&o.cellLink);
        o.flags &= ~kWLinked;
    }
    if (cellWalks > 0) retired.push_back(std::move(cells_));  // the cells keep their addresses
    // When no walk is running, this assignment frees the old cells; otherwise it only replaces the
    // vector that was moved away above.
    cells_ = std::vector<Cell>();
    // Zero sizes make InGrid false everywhere, so CellAt answers null and Link does nothing until
    // Create runs again.
    p.sizeX = p.sizeY = 0;
    shift_ = 0;
}

// Example: sizeX 5 and sizeY 3 give RowShift(5) = 3, a stride of 8, and (3 - 1) << 3 plus 5, which
// is 21 cells.
bool World::Create(const WorldParams& params, uint32_t now) {
    if (!GridSizeCheck(params.sizeX, params.sizeY)) return false;
    // The new cells are made before anything changes: when memory runs out
    // the allocation throws and the world stays as it was.
    const uint32_t shift = RowShift(params.sizeX);
    // The last row needs only sizeX cells, not a whole stride.
    const size_t count = size_t(GridCellCount(params.sizeX, params.sizeY));
    // Fresh cells carry now as their lock time, so CellLock's wrapping comparison starts from a
    // current stamp and no cell starts locked.
    Cell fresh;
    fresh.lockTime = now;
    std::vector<Cell> cells(count, fresh);
    // GridDrop runs only after the allocation has succeeded. The objects it unlinks stay unlinked
    // until Pump or PumpAll puts them into the new grid.
    GridDrop();
    p = params;
    shift_ = shift;
    cells_.swap(cells);
    created = true;
    return true;
}

// ---- linking

void World::Link(WorldObj& o) {
    // A second PushFront of the same node would corrupt the cell list.
    if (o.flags & kWLinked) return;
    Cell* c = CellOf(o);
    // Outside the grid the flag stays clear, so a later Pump tries again once the object belongs
    // in a cell.
    if (!c) return;
    c->objs.PushFront(&o.cellLink);
    o.flags |= kWLinked;
}

void World::Unlink(WorldObj& o, uint32_t now) {
    if (!(o.flags & kWLinked)) return;
    // The list comes from the node and not from cellX and cellY, so the cell that gets locked is
    // the one the object was linked into, even if its coordinates changed since.
    NodeList* cellList = o.cellLink.owner;
    cellList->Unlink(&o.cellLink);
    o.flags &= ~kWLinked;
    // A shadow object's cell stays open at once.
    if (!IsShadow(o)) {
        // The object stood in the cell it was linked into; the list is the
        // first member of its cell.
        CellLock(*reinterpret_cast<Cell*>(cellList), now, p.fallSlideLockTime);
    }
}

void World::PumpAll(uint32_t now) {
    // Pump only links or unlinks cells and never touches objs, so following n->next stays valid.
    for (ListNode* n = objs.first; n; n = n->next) Pump(*WObjOf(n), now);
}

void World::MoveTo(WorldObj& o, uint32_t x, uint32_t y, uint32_t now) {
    // An object that was unlinked stays unlinked after the move, even if it now belongs in a cell;
    // only Pump links it.
    const bool wasLinked = o.flags & kWLinked;
    if (wasLinked) Unlink(o, now);
    o.cellX = x;
    o.cellY = y;
    if (wasLinked && BelongsInCell(o)) Link(o);
}

// ---- conversions

namespace {

// The rounding uses the current mode, which is ties to even by default: 2.5 gives 2 and 3.5 gives
// 4.
double Near(float v) { return std::nearbyint(double(v)); }

}  // namespace

FPair Cell2WorldF(const World& w, float x, float y) { return {x * w.p.shX, y * w.p.shY}; }

IPair Cell2World(const World& w, float x, float y) {
    const FPair f = Cell2WorldF(w, x, y);
    return {Near(f.x), Near(f.y)};
}

IPair Cell2Scr(const World& w, float x, float y) {
    const FPair f = Cell2WorldF(w, x, y);
    // Unlike the other conversions this floors: an f.x of -0.5 with scrX 100 gives 99.
    return {double(w.scrX) + std::floor(double(f.x)), double(w.scrY) + std::floor(double(f.y))};
}

FPair Scr2CellF(const World& w, int32_t x, int32_t y) {
    // The subtraction is done in 64 bits, so extreme screen values and origins cannot overflow
    // before the cast.
    const float dx = static_cast<float>(int64_t(x) - w.scrX);
    const float dy = static_cast<float>(int64_t(y) - w.scrY);
    return {dx / w.p.shX, dy / w.p.shY};
}

IPair Scr2Cell(const World& w, int32_t x, int32_t y) {
    const FPair f = Scr2CellF(w, x, y);
    return {Near(f.x), Near(f.y)};
}

FPair Obj2WorldF(const World& w, const WorldObj& o) {
    // Example: cellX 3, shX 0.5 and a cell width p.shX of 32 give a world x of 112.
    return {w.p.shX * (static_cast<float>(o.cellX) + o.shX), w.p.shY * (static_cast<float>(o.cellY) + o.shY)};
}

IPair Obj2World(const World& w, const WorldObj& o) {
    const FPair f = Obj2WorldF(w, o);
    return {Near(f.x), Near(f.y)};
}

FPair Obj2ScrF(const World& w, const WorldObj& o) {
    const FPair f = Obj2WorldF(w, o);
    return {static_cast<float>(w.scrX) + f.x, static_cast<float>(w.scrY) + f.y};
}

IPair Obj2Scr(const World& w, const WorldObj& o) {
    const FPair f = Obj2ScrF(w, o);
    return {Near(f.x), Near(f.y)};
}

// ---- cell queries

bool CellStill(World& w, Cell& c) {
    for (ListNode* n = c.objs.first; n; n = n->next) {
        const WorldObj& o = *WObjOfCell(n);
        // Shadow objects are ignored, and any other object moving on either channel makes the cell
        // not still.
        if (!w.IsShadow(o) && (o.flags & (kWMove1 | kWMove2))) return false;
    }
    return true;
}

bool CellStillOrDir(World& w, Cell& c, uint32_t dir) {
    for (ListNode* n = c.objs.first; n; n = n->next) {
        const WorldObj& o = *WObjOfCell(n);
        if (w.IsShadow(o) || !(o.flags & (kWMove1 | kWMove2))) continue;
        // Only movement on the primary channel in exactly dir passes; any secondary movement fails
        // even in the same direction.
        if ((o.flags & kWMove2) || o.moveDir[0] != dir) return false;
    }
    return true;
}

bool CellDirLocked(Cell& c, uint32_t dir) {
    // Directions above kDirBottom use the bottom bit: dir 7 tests kWLockDir0 << 3, which is 0x800.
    const uint32_t bit = kWLockDir0 << (dir > kDirBottom ? kDirBottom : dir);
    for (ListNode* n = c.objs.first; n; n = n->next) {
        if (WObjOfCell(n)->flags & bit) return true;
    }
    return false;
}

bool CellTempAdd(Cell& c, uint32_t now, uint32_t duration) {
    // While the stored time is still ahead of now, the cell refuses and keeps its stamp.
    if (!TimeAfter(now, c.temp)) return false;
    c.temp = (now + duration) & 0x7FFFFFFFu;
    return true;
}

FPair MoveVec(const WorldObj& o) {
    int ch = -1;
    if (o.flags & kWMove2) ch = 1;
    else if (o.flags & kWMove1) ch = 0;
    // kDirLast, or any direction past kDirBottom, gives no motion even when a move flag is set.
    if (ch < 0 || o.moveDir[ch] > kDirBottom) return {0, 0};
    const float v = o.moveSpeed[ch];
    switch (o.moveDir[ch]) {
    case kDirLeft: return {-v, 0};
    case kDirTop: return {0, -v};
    case kDirRight: return {v, 0};
    // Only kDirBottom reaches this, since larger directions returned earlier.
    default: return {0, v};
    }
}

}  // namespace gb
