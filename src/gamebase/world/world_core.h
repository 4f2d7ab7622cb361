// The tile world without the interpreter: the world object record that the
// script type embeds, the grid of cells with its power-of-two row stride,
// linking objects into their cells with the lock rule, the coordinate
// conversions and the per-cell queries, timers and flags.
//
// Times are readings of the engine's 32-bit millisecond clock; every
// operation that looks at the clock takes the current reading as `now`, so
// the logic runs the same in tests and in the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gamebase/objects/obj_core.h"
#include "gamebase/particles/world_part_pool.h"

namespace gb {

// ---- directions and time

constexpr uint32_t kDirLeft = 0, kDirTop = 1, kDirRight = 2, kDirBottom = 3, kDirLast = 4;
constexpr uint32_t kDirMaskVert = 1, kDirMaskPos = 2;

// True when time a is after time b on the wrapping clock.
constexpr bool TimeAfter(uint32_t a, uint32_t b) {
    return static_cast<uint32_t>(a - b) < static_cast<uint32_t>(b - a);
}

// The neighbour of (x, y) in direction d (0..3); any other d gives the cell
// itself.
inline void CellStep(int64_t& x, int64_t& y, uint32_t d) {
    if (d > kDirBottom) return;
    const int64_t step = (d & kDirMaskPos) ? 1 : -1;
    if (d & kDirMaskVert) y += step;
    else x += step;
}

// ---- world objects

class World;

enum WorldEvent : int {
    kWEvOnAnimEnd = 0,
    kWEvOnKill = 1,
    kWEvOnCell = 2,
    kWEvOnCell05 = 3,
    kWEvObjHere = 4,
    kWEvOnCycle = 5,
    kWEvOnTimeEnd = 6,
    kWEvOnDistHOutRaw = 7,
    kWEvOnFall = 8,
    kWEvOnSlide = 9,
    kWorldEvCount = 10,
};

constexpr uint32_t kWKilled = 0x1;
constexpr uint32_t kWHidden = 0x2;
constexpr uint32_t kWHidden2 = 0x4;  // hidden from sorted rendering only
constexpr uint32_t kWFrozen = 0x8;
constexpr uint32_t kWSCycle = 0x10;
constexpr uint32_t kWLinked = 0x20;  // in its cell's object list
constexpr uint32_t kWFlag = 0x40;
constexpr uint32_t kWSpring = 0x80;
constexpr uint32_t kWLockDir0 = 0x100;  // shifted left by the direction
constexpr uint32_t kWMove1 = 0x1000;    // moving on the primary channel
constexpr uint32_t kWMove2 = 0x2000;    // moving on the secondary channel
constexpr uint32_t kWFallSlide2 = 0x4000;

// A world object. The script type embeds this record right after the
// interpreter's object header. `link` comes first, so the world's object
// list hands out record pointers; `cellLink` places it in its cell's list.
struct WorldObj {
    ListNode link;
    ListNode cellLink;
    World* world = nullptr;  // the world whose list holds it
    uint32_t flags = 0;
    uint16_t evMask = 0;  // bit n set while slot n holds a handler
    uint16_t moveDir[2] = {kDirLast, kDirLast};
    float moveSpeed[2] = {0, 0};
    uint32_t cellX = 0, cellY = 0;
    float shX = 0, shY = 0, shZ = 0;
    uint32_t cMask = 0, cMask2 = 0, collMask = 0;
    float fAInd = 0, fASpeed = 0, fASpeedBk = 0, fASpeedOvr = 0;
    uint32_t animLen = 0;             // frames the animation step runs over (0: no step)
    gfx::Page* page = nullptr;  // the page behind aPage when it is one
    AnimRef anim;               // what aInds names
    // What the other layers' pages and animations name, kept in step with
    // their references so drawing never looks at script objects.
    gfx::Page *page2 = nullptr, *pageD = nullptr, *pageBk = nullptr, *pageOvr = nullptr;
    AnimRef anim2, anim20, animD, animBk, animOvr;
    uint32_t renderSlot = 0;  // 1 + its index in the world's render list (0: none)
    Spring spring;
    int16_t rPass = 0;
    uint8_t aMode = 1, aMode2 = 1, aModeBk = 1, aModeOvr = 1;
    uint32_t ambTime = 0;  // earliest engine time the object may sound again
    float ambDist = 0;
    EvSlot ev[kWorldEvCount];
    // Owned references; null is None.
    ScriptRef collHandler = nullptr, ambSnd = nullptr;
    ScriptRef aPage = nullptr, aInds = nullptr, aPage2 = nullptr, aInds2 = nullptr, aInds20 = nullptr;
    ScriptRef dPage = nullptr, dInds = nullptr, aPageBk = nullptr, aIndsBk = nullptr;
    ScriptRef aPageOvr = nullptr, aIndsOvr = nullptr;
};

inline WorldObj* WObjOf(ListNode* n) { return reinterpret_cast<WorldObj*>(n); }
inline WorldObj* WObjOfCell(ListNode* n) {
    return reinterpret_cast<WorldObj*>(reinterpret_cast<char*>(n) - offsetof(WorldObj, cellLink));
}

// The frame count the animation step runs over, refreshed after the page or
// the animation changed (as for free objects).
inline void WorldObjAnimLenUpdate(WorldObj& o) {
    const bool runs = o.anim.kind == AnimKind::kSeq && o.page && o.page->resourceKind == gfx::ResourceKind::kSeq;
    o.animLen = runs ? static_cast<uint32_t>(o.anim.frames->size()) : 0;
}

// ---- cells and the world

struct Cell {
    NodeList objs;          // linked objects; new ones at the front
    WorldPart* parts = nullptr;  // its particles; new ones at the front
    uint32_t lockTime = 0;  // nothing falls or slides in before this time
    uint32_t temp = 0;      // 31-bit temperature time stamp
    bool flag = false;
};

// The sixteen constructor values.
struct WorldParams {
    uint32_t sizeX = 0, sizeY = 0;
    float shX = 1, shY = 1, shZX = 0, shZY = 0;
    uint32_t fallSlideLockTime = 0;
    uint32_t cMaskNotEmpty = 0, cMaskNotEmpty2 = 0, cMaskRoundCap = 0, cMaskShadowObj = 0;
    uint32_t cMaskPartCollide = 0, cMaskReciveShadow = 0;
    uint32_t partsListMax = 0;
    float partsAirMult = 0, partsResp = 0;
};

// One entry of a world's render list: a cell's particles (kind 0, found
// again by its coordinates, so grid changes between sorting and drawing are
// harmless) or an object (kind 1; the entry is cleared when the object
// leaves the world).
constexpr uint8_t kRenderCell = 0, kRenderObj = 1;
struct RenderEntry {
    WorldObj* obj;
    uint32_t cellX, cellY;
    int32_t x, y;  // screen position, grid origin included
    uint8_t kind;
    int8_t pass;
    uint32_t order;  // found in this order; breaks ties of the sort
};

constexpr uint8_t kWorldChanged = 0x1;
constexpr uint8_t kWorldRotating = 0x2;

// The quarter turn of the whole grid (world_rotate.h): progress runs from 0
// toward +1 or -1 at `rate` quarter turns per time unit; the centre cell is
// where drawing pivots.
struct WorldRot {
    float progress = 0, rate = 0;
    float cx = 0, cy = 0;
};

// The number of significant bits of v: the row stride of a grid v cells
// wide is 1 << RowShift(v), always more than v.
inline uint32_t RowShift(uint32_t v) {
    uint32_t n = 0;
    while (n < 32 && (v >> n) != 0) ++n;
    return n;
}

// The most cells a grid may hold, counted at its row stride (the last row
// only as wide as the grid). Every size change (creation, turn, row or
// column edit) is checked against it before anything is allocated.
constexpr uint64_t kGridCellsMax = uint64_t(1) << 22;

// The cell count of a grid w cells wide and h high at its row stride.
// (h - 1) << 32 plus w stays below 2^64, so the count cannot wrap.
inline uint64_t GridCellCount(uint32_t w, uint32_t h) { return h ? ((uint64_t(h) - 1) << RowShift(w)) + w : 0; }

// True when a w x h grid may be made: both sides fit 32 bits and the cell
// count stays within kGridCellsMax. Sides come in 64 bits so that callers
// can pass what a script gave without cutting it first.
inline bool GridSizeCheck(uint64_t w, uint64_t h) {
    return w <= 0xFFFFFFFFu && h <= 0xFFFFFFFFu && GridCellCount(uint32_t(w), uint32_t(h)) <= kGridCellsMax;
}

class World {
public:
    WorldParams p;
    int32_t scrX = 0, scrY = 0;
    uint32_t dirBottom = kDirBottom;
    uint8_t state = 0;
    WorldRot rot;
    bool created = false;  // the constructor has run at least once
    NodeList objs;
    WorldParts parts;                     // the particles, newest first, and their pool
    std::vector<RenderEntry> renderList;  // refilled by ListRenderSort

    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Takes the constructor values and makes a fresh grid; objects linked
    // into the old grid are unlinked from it first (without locking: the
    // cells they stood in are gone). False, with the world left as it was,
    // when the size fails GridSizeCheck.
    bool Create(const WorldParams& params, uint32_t now);
    // Unlinks every object from its cell (without locking), releases every
    // particle and drops the grid: the sizes become 0.
    void GridDrop();

    bool InGrid(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && x < int64_t(p.sizeX) && y < int64_t(p.sizeY);
    }
    uint32_t Shift() const { return shift_; }
    // The cell at (x, y), or null outside the grid.
    Cell* CellAt(int64_t x, int64_t y) {
        return InGrid(x, y) ? &cells_[size_t(x) + (size_t(y) << shift_)] : nullptr;
    }
    Cell* CellOf(const WorldObj& o) { return CellAt(o.cellX, o.cellY); }
    template <class F>
    void ForEachCell(F f) {
        for (uint32_t y = 0; y < p.sizeY; ++y) {
            for (uint32_t x = 0; x < p.sizeX; ++x) f(cells_[x + (size_t(y) << shift_)]);
        }
    }

    bool IsShadow(const WorldObj& o) const { return (o.cMask & p.cMaskShadowObj) != 0; }
    // The linking rule: not killed, not hidden, a non-zero mask, and a cell
    // that exists.
    bool BelongsInCell(const WorldObj& o) const {
        return !(o.flags & (kWKilled | kWHidden)) && o.cMask != 0 && InGrid(o.cellX, o.cellY);
    }

    // Links at the front of the object's cell; nothing when already linked
    // or outside the grid.
    void Link(WorldObj& o);
    // Unlinks from its cell and locks the cell it leaves unless the object
    // is a shadow object; nothing when not linked.
    void Unlink(WorldObj& o, uint32_t now);
    // Brings one object's membership in line with the linking rule.
    void Pump(WorldObj& o, uint32_t now) {
        const bool in = o.flags & kWLinked;
        if (in == BelongsInCell(o)) return;
        if (in) Unlink(o, now);
        else Link(o);
    }
    void PumpAll(uint32_t now);
    // Puts a detached object at the front of the object list / takes it out
    // of the list and of its cell.
    void Attach(WorldObj& o) {
        objs.PushFront(&o.link);
        o.world = this;
    }
    void Detach(WorldObj& o, uint32_t now) {
        RenderForget(o);
        Unlink(o, now);
        objs.Unlink(&o.link);
        o.world = nullptr;
    }
    // Clears the object's render list entry, so the list never points at an
    // object that left the world.
    void RenderForget(WorldObj& o) {
        const uint32_t slot = o.renderSlot;
        o.renderSlot = 0;
        if (slot && slot <= renderList.size() && renderList[slot - 1].obj == &o) renderList[slot - 1].obj = nullptr;
    }
    // Moves an object to another cell, keeping its cell membership: a
    // linked object leaves its old cell (with the lock rule) and joins the
    // new one when it still belongs in a cell.
    void MoveTo(WorldObj& o, uint32_t x, uint32_t y, uint32_t now);

    // Sets the lock time to now + duration when that is later.
    static void CellLock(Cell& c, uint32_t now, uint32_t duration) {
        const uint32_t t = now + duration;
        if (TimeAfter(t, c.lockTime)) c.lockTime = t;
    }

    // Walks over cell lists in progress (CellWalk). While one runs, a grid
    // that a handler replaces is kept here instead of freed, so the walk's
    // cursor stays valid; the last walk to end frees them.
    int cellWalks = 0;
    std::vector<std::vector<Cell>> retired;

    // The grid, row by row at the stride 1 << shift_; reached through
    // CellAt. (Public only so that the record keeps a standard layout for
    // the script type that embeds it.)
    std::vector<Cell> cells_;
    uint32_t shift_ = 0;
};

// Visits the objects linked into a cell, front to back, following
// removals (ListWalk); safe against handlers that rebuild or drop the grid
// meanwhile: the old cells then stay alive (and empty) until the walk ends.
class CellWalkGuard {
protected:
    explicit CellWalkGuard(World& w) : w_(w) { ++w.cellWalks; }
    ~CellWalkGuard() {
        if (--w_.cellWalks == 0) w_.retired.clear();
    }
    World& w_;
};

class CellWalk : CellWalkGuard {
public:
    CellWalk(World& w, Cell& c) : CellWalkGuard(w), walk_(c.objs) {}
    WorldObj* Next() {
        ListNode* n = walk_.Next();
        return n ? WObjOfCell(n) : nullptr;
    }

private:
    ListWalk walk_;  // destroyed before the guard frees retired grids
};

// ---- conversions (rounding to nearest, ties to even)

struct IPair {
    double x, y;  // whole numbers, kept as doubles so huge values convert exactly
};
struct FPair {
    float x, y;
};

FPair Cell2WorldF(const World& w, float x, float y);
IPair Cell2World(const World& w, float x, float y);
IPair Cell2Scr(const World& w, float x, float y);
FPair Scr2CellF(const World& w, int32_t x, int32_t y);
IPair Scr2Cell(const World& w, int32_t x, int32_t y);
FPair Obj2WorldF(const World& w, const WorldObj& o);
IPair Obj2World(const World& w, const WorldObj& o);
FPair Obj2ScrF(const World& w, const WorldObj& o);
IPair Obj2Scr(const World& w, const WorldObj& o);

// ---- cell queries over the linked objects

bool CellStill(World& w, Cell& c);
bool CellStillOrDir(World& w, Cell& c, uint32_t dir);
bool CellDirLocked(Cell& c, uint32_t dir);
// CellTempAdd: when now is after the temperature, stores the low 31 bits of
// now + duration and answers true.
bool CellTempAdd(Cell& c, uint32_t now, uint32_t duration);

// The velocity of the active channel: the secondary one when it moves, else
// the primary one when it moves.
FPair MoveVec(const WorldObj& o);

}  // namespace gb
