// The tile world without the interpreter: the grid's row stride, cell
// linking with the lock rule across the clock's wrap, and the coordinate
// conversions with their rounding.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gamebase/world/world_core.h"

namespace {

using gb::Cell;
using gb::World;
using gb::WorldObj;

gb::WorldParams Params(uint32_t sx, uint32_t sy, uint32_t lock = 100, uint32_t shadow = 0x80) {
    gb::WorldParams p;
    p.sizeX = sx;
    p.sizeY = sy;
    p.shX = 32;
    p.shY = 16;
    p.fallSlideLockTime = lock;
    p.cMaskShadowObj = shadow;
    return p;
}

TEST(WorldGrid, RowStrideIsThePowerOfTwoAboveTheWidth) {
    struct Case {
        uint32_t sizeX, shift;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {7, 3}, {8, 4}, {64, 7}, {100, 7}};
    for (const Case& c : cases) {
        World w;
        w.Create(Params(c.sizeX, 3), 0);
        EXPECT_EQ(w.Shift(), c.shift) << c.sizeX;
        if (c.sizeX == 0) continue;
        // Cells are distinct records, and rows lie a whole stride apart.
        Cell* first = w.CellAt(0, 0);
        EXPECT_EQ(w.CellAt(c.sizeX - 1, 2) - first, (2 << c.shift) + c.sizeX - 1);
        EXPECT_EQ(w.CellAt(0, 1) - first, 1 << c.shift);
        EXPECT_EQ(w.CellAt(c.sizeX, 0), nullptr);
        EXPECT_EQ(w.CellAt(0, 3), nullptr);
        EXPECT_EQ(w.CellAt(-1, 0), nullptr);
    }
}

TEST(WorldGrid, FreshCellsAndRebuild) {
    World w;
    w.Create(Params(5, 3), 777);
    const Cell& c = *w.CellAt(4, 2);
    EXPECT_EQ(c.lockTime, 777u);
    EXPECT_EQ(c.temp, 0u);
    EXPECT_FALSE(c.flag);
    EXPECT_TRUE(c.objs.Empty());

    WorldObj o;
    o.cMask = 1;
    o.cellX = 4;
    o.cellY = 2;
    w.Attach(o);
    w.PumpAll(800);
    ASSERT_TRUE(o.flags & gb::kWLinked);
    w.Create(Params(3, 3), 900);  // the old grid goes; the object stays, unlinked
    EXPECT_FALSE(o.flags & gb::kWLinked);
    EXPECT_EQ(o.cellLink.owner, nullptr);
    w.PumpAll(901);  // (4, 2) is outside the new grid
    EXPECT_FALSE(o.flags & gb::kWLinked);
    w.MoveTo(o, 2, 2, 902);
    w.PumpAll(903);
    EXPECT_EQ(w.CellAt(2, 2)->objs.first, &o.cellLink);
    w.GridDrop();
    EXPECT_EQ(w.p.sizeX, 0u);
    EXPECT_FALSE(o.flags & gb::kWLinked);
    w.Detach(o, 904);
}

TEST(WorldCells, LockRuleKeepsTheLaterTimeAcrossTheWrap) {
    // (lock time before, now, lock duration, lock time after)
    struct Case {
        uint32_t before, now, duration, after;
    } cases[] = {
        {0, 10, 100, 110},                      // later: taken
        {500, 10, 100, 500},                    // earlier: kept
        {110, 10, 100, 110},                    // equal: kept
        {0xFFFFFFF0u, 0xFFFFFFF0u, 0x20, 0x10}, // across the wrap: later
        {0x10, 0xFFFFFFF0u, 0x10, 0x10},        // 0 is before 0x10 across the wrap
    };
    for (const Case& c : cases) {
        Cell cell;
        cell.lockTime = c.before;
        World::CellLock(cell, c.now, c.duration);
        EXPECT_EQ(cell.lockTime, c.after) << c.before << " " << c.now;
    }
}

TEST(WorldCells, UnlinkLocksOnlyForObjectsThatAreNotShadows) {
    // (mask, the cell's lock time after the object leaves at time 50)
    struct Case {
        uint32_t mask, lock;
    } cases[] = {{1, 150}, {0x81, 0}, {0x80, 0}};
    for (const Case& c : cases) {
        World w;
        w.Create(Params(4, 4), 0);
        WorldObj o, other;
        o.cMask = c.mask;
        other.cMask = 2;
        w.Attach(o);
        w.Attach(other);
        w.PumpAll(10);
        EXPECT_EQ(w.CellAt(0, 0)->objs.first, &o.cellLink);  // linked in list order, each at the front
        w.MoveTo(o, 1, 0, 50);
        EXPECT_EQ(w.CellAt(0, 0)->lockTime, c.lock) << c.mask;
        EXPECT_EQ(w.CellAt(1, 0)->objs.first, &o.cellLink);
        w.Detach(o, 60);
        EXPECT_TRUE(w.CellAt(1, 0)->objs.Empty());
        w.Detach(other, 60);
    }
}

TEST(WorldCells, QueriesAndTemperature) {
    World w;
    w.Create(Params(2, 2), 0);
    WorldObj a, s;
    a.cMask = 1;
    s.cMask = 0x80;
    w.Attach(a);
    w.Attach(s);
    w.PumpAll(0);
    Cell& c = *w.CellAt(0, 0);
    EXPECT_TRUE(gb::CellStill(w, c));
    s.flags |= gb::kWMove1;  // shadows never count as moving
    EXPECT_TRUE(gb::CellStill(w, c));
    a.flags |= gb::kWMove1;
    a.moveDir[0] = gb::kDirRight;
    EXPECT_FALSE(gb::CellStill(w, c));
    EXPECT_TRUE(gb::CellStillOrDir(w, c, gb::kDirRight));
    EXPECT_FALSE(gb::CellStillOrDir(w, c, gb::kDirLeft));
    a.flags |= gb::kWMove2;
    EXPECT_FALSE(gb::CellStillOrDir(w, c, gb::kDirRight));

    Cell t;
    EXPECT_TRUE(gb::CellTempAdd(t, 5, 0xFFFFFFF0u));
    EXPECT_EQ(t.temp, (5u + 0xFFFFFFF0u) & 0x7FFFFFFFu);
    w.Detach(a, 0);
    w.Detach(s, 0);
}

TEST(WorldConversions, RoundToNearestEven) {
    World w;
    w.Create(Params(4, 4), 0);
    w.scrX = 100;
    w.scrY = -10;
    // (screen x, screen y, cell x, cell y): 32 × 16 pixel cells
    struct Case {
        int32_t x, y;
        double cx, cy;
    } cases[] = {
        {116, -2, 0, 0},   // 0.5 → 0
        {148, 14, 2, 2},   // 1.5 → 2
        {149, 15, 2, 2},   // 1.53, 1.56
        {84, -18, 0, -0},  // -0.5 → -0
        {52, -34, -2, -2}, // -1.5 → -2
    };
    for (const Case& c : cases) {
        const gb::IPair p = gb::Scr2Cell(w, c.x, c.y);
        EXPECT_EQ(p.x, c.cx) << c.x;
        EXPECT_EQ(p.y, c.cy) << c.y;
    }
    const gb::IPair s = gb::Cell2Scr(w, -0.5f, 0.25f);
    EXPECT_EQ(s.x, 100 - 16);
    EXPECT_EQ(s.y, -10 + 4);
    WorldObj o;
    o.cellX = 1;
    o.shX = 0.25f;
    o.cellY = 3;
    o.shY = -0.5f;
    const gb::IPair ow = gb::Obj2World(w, o);
    EXPECT_EQ(ow.x, 40);
    EXPECT_EQ(ow.y, 40);
    const gb::FPair os = gb::Obj2ScrF(w, o);
    EXPECT_EQ(os.x, 140.0f);
    EXPECT_EQ(os.y, 30.0f);
}

}  // namespace
