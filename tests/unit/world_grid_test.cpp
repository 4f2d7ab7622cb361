// Turning and editing a world's grid without the interpreter: where cells,
// their objects and their timers go, and that every linked object stays in
// the cell its coordinates name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamebase/world_rotate.h"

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

}  // namespace
