// Turning and editing a world's grid without the interpreter: where cells,
// their objects and their timers go, and that every linked object stays in
// the cell its coordinates name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamebase/world/world_rotate.h"

namespace {

using gb::World;
using gb::WorldObj;

struct Recorder {
    std::vector<std::string> events;
    void Hold(WorldObj&) {}
    void Drop(WorldObj&) {}
    void Fire(WorldObj&, int slot) { events.push_back("ev" + std::to_string(slot)); }
    void FireOnce(WorldObj&, int slot) { events.push_back("once" + std::to_string(slot)); }
    void FireCycle(WorldObj&, float) {}
    void Announce(WorldObj&) { events.push_back("here"); }
};

gb::ScriptRef Handler() { return reinterpret_cast<gb::ScriptRef>(uintptr_t(1)); }

struct Fixture {
    World w;
    std::vector<std::unique_ptr<WorldObj>> objs;

    Fixture(uint32_t sx, uint32_t sy) {
        gb::WorldParams p;
        p.sizeX = sx;
        p.sizeY = sy;
        p.fallSlideLockTime = 100;
        w.Create(p, 0);
    }
    ~Fixture() {
        for (auto& o : objs) w.Detach(*o, 0);
    }
    WorldObj& Add(uint32_t x, uint32_t y, bool link = true) {
        objs.push_back(std::make_unique<WorldObj>());
        WorldObj& o = *objs.back();
        o.cMask = 1;
        o.cellX = x;
        o.cellY = y;
        w.Attach(o);
        if (link) w.Link(o);
        return o;
    }
    // Every linked object sits in the list of the cell its coordinates name.
    void ExpectConsistent() const {
        World& cw = const_cast<World&>(w);
        for (auto& o : objs) {
            if (!(o->flags & gb::kWLinked)) continue;
            gb::Cell* c = cw.CellOf(*o);
            ASSERT_NE(c, nullptr) << o->cellX << "," << o->cellY;
            EXPECT_EQ(o->cellLink.owner, &c->objs) << o->cellX << "," << o->cellY;
        }
    }
};

TEST(WorldTurn, FiveByThreeBothWays) {
    // (start cell, after a clockwise turn, after a counter-clockwise turn)
    struct Case {
        uint32_t x, y, cwX, cwY, ccwX, ccwY;
    } cases[] = {{0, 0, 2, 0, 0, 4}, {4, 0, 2, 4, 0, 0}, {0, 2, 0, 0, 2, 4},
                 {4, 2, 0, 4, 2, 0}, {2, 1, 1, 2, 1, 2}, {3, 1, 1, 3, 1, 1}};
    for (bool ccw : {false, true}) {
        Fixture f(5, 3);
        std::vector<WorldObj*> placed;
        for (const Case& c : cases) {
            placed.push_back(&f.Add(c.x, c.y));
            f.w.CellAt(c.x, c.y)->lockTime = 500 + c.x * 10 + c.y;
            f.w.CellAt(c.x, c.y)->temp = 70 + c.x;
            f.w.CellAt(c.x, c.y)->flag = true;
        }
        Recorder r;
        gb::WorldRotStart(f.w, 2, 1, ccw ? -10.0f : 10.0f);
        EXPECT_NE(gb::WorldRotCycle(f.w, 1, 900, r), gb::RotStep::kTurning);
        EXPECT_FALSE(gb::WorldRotRunning(f.w));
        EXPECT_EQ(f.w.p.sizeX, 3u);
        EXPECT_EQ(f.w.p.sizeY, 5u);
        EXPECT_EQ(f.w.Shift(), 2u);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const uint32_t x = ccw ? c.ccwX : c.cwX, y = ccw ? c.ccwY : c.cwY;
            EXPECT_EQ(placed[i]->cellX, x) << i << " ccw " << ccw;
            EXPECT_EQ(placed[i]->cellY, y) << i << " ccw " << ccw;
            gb::Cell& cell = *f.w.CellAt(x, y);
            EXPECT_EQ(cell.lockTime, 500 + c.x * 10 + c.y) << "lock time travels with the cell";
            EXPECT_EQ(cell.temp, 70 + c.x) << "temperature travels with the cell";
            EXPECT_FALSE(cell.flag) << "the flag does not";
        }
        EXPECT_EQ(f.w.CellAt(2, 2)->lockTime, 0u) << "every cell keeps its lock time, empty ones too";
        f.ExpectConsistent();
    }
}

TEST(WorldTurn, GlidersCloseTheirShiftsAndArriveAtTheEnd) {
    Fixture f(5, 3);
    WorldObj& glider = f.Add(1, 1);
    WorldObj& other = f.Add(4, 2);  // resting: its shift is left alone
    glider.ev[gb::kWEvOnCell].handler = Handler();
    gb::ObjMoveDir(f.w, glider, 0.01f, gb::kDirRight, false, 0);
    ASSERT_EQ(glider.cellX, 2u);
    other.shY = 0.5f;
    // A quarter turn in four steps: the shift shrinks by what is left of
    // the turn each time.
    gb::WorldRotStart(f.w, 2, 1, gb::kWorldRotQuarter / 4);
    Recorder r;
    const float shifts[] = {-0.75f, -0.5f, -0.25f};
    for (float expect : shifts) {
        ASSERT_EQ(gb::WorldRotCycle(f.w, 1, 0, r), gb::RotStep::kTurning);
        EXPECT_FLOAT_EQ(glider.shX, expect);
        EXPECT_TRUE(gb::WorldRotRunning(f.w));
    }
    EXPECT_EQ(r.events, std::vector<std::string>{});
    EXPECT_EQ(gb::WorldRotCycle(f.w, 1, 0, r), gb::RotStep::kDoneCw);
    EXPECT_EQ(r.events, (std::vector<std::string>{"here", "ev2"}));
    EXPECT_EQ(glider.shX, 0.0f);
    EXPECT_FALSE(glider.flags & (gb::kWMove1 | gb::kWMove2));
    EXPECT_EQ(glider.cellX, 1u);  // (2, 1) -> (3 - 1 - 1, 2)
    EXPECT_EQ(glider.cellY, 2u);
    EXPECT_EQ(other.shY, 0.5f);
    // The progress stays past the quarter: one more step turns again.
    EXPECT_FLOAT_EQ(f.w.rot.progress, 1.0f);
    EXPECT_EQ(gb::WorldRotCycle(f.w, 0, 0, r), gb::RotStep::kDoneCw);
    EXPECT_EQ(f.w.p.sizeX, 5u);
    f.ExpectConsistent();
}

TEST(WorldTurn, ViewBlendsCellSizesAndTurnsAboutTheCentre) {
    Fixture f(5, 3);
    f.w.p.shX = 32;
    f.w.p.shY = 16;
    EXPECT_FALSE(gb::WorldRotViewGet(f.w).running);
    gb::WorldRotStart(f.w, 2, 1, 1);
    f.w.rot.progress = 0.5f;
    gb::WorldRotView v = gb::WorldRotViewGet(f.w);
    EXPECT_TRUE(v.running);
    EXPECT_FLOAT_EQ(v.sx, 24);
    EXPECT_FLOAT_EQ(v.sy, 24);
    // The centre's own corner stays at the centre (at the blended size).
    gb::FPair c = v.Map(64, 16);
    EXPECT_NEAR(c.x, 48, 1e-4);
    EXPECT_NEAR(c.y, 24, 1e-4);
    f.w.rot.progress = 1.0f;  // a full quarter: right of the centre is below it
    v = gb::WorldRotViewGet(f.w);
    c = v.Map(64 + 32, 16);
    EXPECT_NEAR(c.x, 2 * 16, 1e-4);
    EXPECT_NEAR(c.y, 1 * 32 + 32, 1e-4);
}

TEST(WorldEdit, RowsAndColumns) {
    // (operation, index, start cell, expected cell; killed when it was in
    // the removed line), on a 4 x 3 grid.
    struct Case {
        gb::GridOp op;
        uint32_t index, x, y, nx, ny;
        bool killed;
        uint32_t sizeX, sizeY;
    } cases[] = {
        {gb::GridOp::kRowAdd, 0, 1, 0, 1, 1, false, 4, 4}, {gb::GridOp::kRowAdd, 1, 1, 0, 1, 0, false, 4, 4},
        {gb::GridOp::kRowAdd, 3, 3, 2, 3, 2, false, 4, 4}, {gb::GridOp::kRowAdd, 2, 3, 2, 3, 3, false, 4, 4},
        {gb::GridOp::kRowDel, 1, 2, 2, 2, 1, false, 4, 2}, {gb::GridOp::kRowDel, 1, 2, 0, 2, 0, false, 4, 2},
        {gb::GridOp::kRowDel, 1, 2, 1, 2, 1, true, 4, 2},  {gb::GridOp::kColAdd, 0, 0, 1, 1, 1, false, 5, 3},
        {gb::GridOp::kColAdd, 4, 3, 1, 3, 1, false, 5, 3}, {gb::GridOp::kColAdd, 3, 3, 1, 4, 1, false, 5, 3},
        {gb::GridOp::kColDel, 0, 3, 2, 2, 2, false, 3, 3}, {gb::GridOp::kColDel, 3, 3, 2, 3, 2, true, 3, 3},
        {gb::GridOp::kColDel, 3, 2, 2, 2, 2, false, 3, 3},
    };
    for (const Case& c : cases) {
        for (bool linked : {true, false}) {
            Fixture f(4, 3);
            WorldObj& o = f.Add(c.x, c.y, linked);
            WorldObj& neighbour = f.Add(c.x, c.y, linked);
            f.w.CellAt(c.x, c.y)->flag = true;
            f.w.CellAt(c.x, c.y)->temp = 5;
            gb::GridRebuild(f.w, c.op, c.index, 700);
            const std::string at = std::to_string(int(c.op)) + " " + std::to_string(c.index) + " linked " +
                                   std::to_string(linked);
            EXPECT_EQ(f.w.p.sizeX, c.sizeX) << at;
            EXPECT_EQ(f.w.p.sizeY, c.sizeY) << at;
            EXPECT_EQ(o.cellX, c.nx) << at;
            EXPECT_EQ(o.cellY, c.ny) << at;
            EXPECT_EQ(bool(o.flags & gb::kWKilled), c.killed) << at;
            EXPECT_EQ(bool(o.flags & gb::kWLinked), linked && !c.killed) << at;
            if (linked && !c.killed) {
                // Both moved in their cell-list order.
                gb::Cell& cell = *f.w.CellAt(c.nx, c.ny);
                EXPECT_EQ(cell.objs.first, &neighbour.cellLink) << at;
                EXPECT_EQ(cell.objs.last, &o.cellLink) << at;
            }
            f.w.ForEachCell([&](gb::Cell& cell) {
                EXPECT_EQ(cell.lockTime, 700u) << at;
                EXPECT_FALSE(cell.flag) << at;
                EXPECT_EQ(cell.temp, 0u) << at;
            });
            f.ExpectConsistent();
        }
    }
}

TEST(WorldEdit, GliderKeepsItsCellAndShift) {
    Fixture f(4, 4);
    WorldObj& o = f.Add(1, 1);
    gb::ObjMoveDir(f.w, o, 0.25f, gb::kDirBottom, false, 0);
    Recorder r;
    gb::WorldCycle(f.w, 1, 1, false, 0, r);
    ASSERT_EQ(o.cellY, 2u);
    ASSERT_EQ(o.shY, -0.75f);
    gb::GridRebuild(f.w, gb::GridOp::kRowAdd, 2, 0);
    EXPECT_EQ(o.cellY, 3u);
    EXPECT_EQ(o.shY, -0.75f);
    f.ExpectConsistent();
    gb::GridRebuild(f.w, gb::GridOp::kColDel, 0, 0);
    EXPECT_EQ(o.cellX, 0u);
    f.ExpectConsistent();
    for (int i = 0; i < 3; ++i) gb::WorldCycle(f.w, 1, 1, false, 0, r);
    EXPECT_EQ(o.shY, 0.0f);
    EXPECT_FALSE(o.flags & gb::kWMove1);
    EXPECT_EQ(o.cellY, 3u);
    f.ExpectConsistent();
}

// Every size change is checked against the cell cap (4 M cells at the row
// stride) before anything is allocated; a refused change leaves the world
// exactly as it was. Each row was a reproducer: a 4294967295 x 0 world
// turned asked for 206 GB, a 2047 x 2048 one for 8.4 M cells, and a column
// added to a 4294967295-wide world wrapped its width to 0.
TEST(WorldSize, ChangesPastTheCapAreRefusedAndChangeNothing) {
    constexpr uint32_t kMax = 0xFFFFFFFFu;
    struct Case {
        uint32_t sx, sy;
        gb::GridOp op;
        bool fits;
        uint32_t nx, ny;  // the size after the change when it fits
    } cases[] = {
        {kMax, 0, gb::GridOp::kTurnCw, false, 0, 0},
        {kMax, 0, gb::GridOp::kTurnCcw, false, 0, 0},
        {0, kMax, gb::GridOp::kTurnCw, true, kMax, 0},  // no rows: no cells
        {2047, 2048, gb::GridOp::kTurnCw, false, 0, 0},
        {2048, 2047, gb::GridOp::kTurnCcw, true, 2047, 2048},
        {2047, 2048, gb::GridOp::kRowAdd, false, 0, 0},
        {2047, 2048, gb::GridOp::kColAdd, false, 0, 0},  // the stride doubles
        {kMax, 0, gb::GridOp::kColAdd, false, 0, 0},     // 2^32 wide, not 0
        {0, kMax, gb::GridOp::kRowAdd, false, 0, 0},
        {kMax, 0, gb::GridOp::kRowAdd, false, 0, 0},     // one row of 2^32 - 1 cells
        {0, 0, gb::GridOp::kRowDel, false, 0, 0},        // below 0
        {0, 0, gb::GridOp::kColDel, false, 0, 0},
        {kMax, 0, gb::GridOp::kColDel, true, kMax - 1, 0},
        {1u << 22, 1, gb::GridOp::kColAdd, false, 0, 0},
        {(1u << 22) - 1, 1, gb::GridOp::kColAdd, true, 1u << 22, 1},
        {4, 3, gb::GridOp::kTurnCw, true, 3, 4},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.sx) + "x" + std::to_string(c.sy) + " op " + std::to_string(int(c.op));
        uint32_t nx = 7, ny = 7;
        EXPECT_EQ(gb::GridOpSize(c.op, c.sx, c.sy, &nx, &ny), c.fits) << at;
        if (c.fits) {
            EXPECT_EQ(nx, c.nx) << at;
            EXPECT_EQ(ny, c.ny) << at;
            continue;
        }
        EXPECT_EQ(nx, 7u) << at;
        // Worlds that cannot be made are skipped, and big grids are left to
        // the turn test below (one 2047 x 2048 grid is 160 MB).
        if (!gb::GridSizeCheck(c.sx, c.sy) || gb::GridCellCount(c.sx, c.sy) > 4096) continue;
        Fixture f(c.sx, c.sy);
        ASSERT_EQ(f.w.p.sizeX, c.sx) << at;
        EXPECT_FALSE(gb::GridRebuild(f.w, c.op, 0, 700)) << at;
        EXPECT_EQ(f.w.p.sizeX, c.sx) << at;
        EXPECT_EQ(f.w.p.sizeY, c.sy) << at;
        EXPECT_EQ(f.w.Shift(), gb::RowShift(c.sx)) << at;
    }
}

TEST(WorldSize, CreationChecksTheCapInSixtyFourBits) {
    struct Case {
        uint64_t sx, sy;
        bool fits;
    } cases[] = {
        {0xFFFFFFFFu, 0, true}, {0, 0xFFFFFFFFu, false}, {uint64_t(1) << 32, 0, false}, {0, uint64_t(1) << 32, false},
        {2047, 2048, true},     {2048, 2048, false},     {uint64_t(1) << 22, 1, true}, {(uint64_t(1) << 22) + 1, 1, false},
        {1, uint64_t(1) << 21, true}, {1, (uint64_t(1) << 21) + 1, false},  // stride 2: the last row holds 1
        {0xFFFFFFFFu, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gb::GridSizeCheck(c.sx, c.sy), c.fits) << c.sx << "x" << c.sy;
    }
    // A refused size leaves a created world as it was.
    Fixture f(4, 3);
    WorldObj& o = f.Add(2, 2);
    gb::WorldParams p;
    p.sizeX = 2048;
    p.sizeY = 2048;
    EXPECT_FALSE(f.w.Create(p, 0));
    EXPECT_EQ(f.w.p.sizeX, 4u);
    EXPECT_EQ(f.w.p.sizeY, 3u);
    EXPECT_TRUE(o.flags & gb::kWLinked);
    f.ExpectConsistent();
}

TEST(WorldSize, ATurnThatWouldNotFitIsRefusedBeforeAnythingMoves) {
    Fixture f(2047, 2048);
    WorldObj& glider = f.Add(1, 1);
    gb::ObjMoveDir(f.w, glider, 0.01f, gb::kDirRight, false, 0);
    EXPECT_FALSE(gb::WorldRotFitCheck(f.w));
    gb::WorldRotStart(f.w, 2, 1, 10.0f);
    Recorder r;
    EXPECT_EQ(gb::WorldRotCycle(f.w, 1, 900, r), gb::RotStep::kRefused);
    EXPECT_TRUE(gb::WorldRotRunning(f.w));
    EXPECT_EQ(f.w.rot.progress, 0.0f);
    EXPECT_EQ(r.events, std::vector<std::string>{});
    EXPECT_TRUE(glider.flags & gb::kWMove1) << "the glider did not arrive";
    EXPECT_EQ(f.w.p.sizeX, 2047u);
    EXPECT_EQ(f.w.p.sizeY, 2048u);
    f.ExpectConsistent();
    // A short step that does not complete the turn goes on as before.
    gb::WorldRotStart(f.w, 2, 1, 0.1f);
    EXPECT_EQ(gb::WorldRotCycle(f.w, 1, 900, r), gb::RotStep::kTurning);
}

}  // namespace

