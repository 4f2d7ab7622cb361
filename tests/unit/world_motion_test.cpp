// World motion without the interpreter: glide timings and the events the
// world cycle reports, watched through a recording sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamebase/world/world_motion.h"

namespace {

using gb::World;
using gb::WorldObj;

// Sink for WorldCycle that turns each fired event, per-cycle call and arrival notice into a string
// in call order, so tests can compare them with plain vectors; Hold and Drop record nothing.
struct Recorder {
    std::vector<std::string> events;
    void Hold(WorldObj&) {}
    void Drop(WorldObj&) {}
    void Fire(WorldObj&, int slot) { events.push_back("ev" + std::to_string(slot)); }
    void FireOnce(WorldObj& o, int slot) {
        // Clears the slot's handler before recording, as a one-shot handler would, so any later
        // check of that slot sees it empty.
        o.ev[slot].handler = nullptr;
        events.push_back("once" + std::to_string(slot));
    }
    void FireCycle(WorldObj&, float) { events.push_back("cycle"); }
    void Announce(WorldObj&) { events.push_back("here"); }
};

// Any non-null value works here, since the tests only need a handler slot to be set.
gb::ScriptRef Handler() { return reinterpret_cast<gb::ScriptRef>(uintptr_t(1)); }

TEST(WorldGlide, TimingsOfOneCellAcrossSpeeds) {
    // (speed, time step, cycles until arrival, cycle that crosses the middle or 0)
    struct Case {
        float v, t;
        int arrive, middle;
    } cases[] = {{0.25f, 1, 4, 2}, {0.5f, 1, 2, 1}, {1, 1, 1, 0}, {0.125f, 1, 8, 4}, {0.2f, 2, 3, 2}, {3, 1, 1, 0}};
    // (-0.5 already counts as crossed: it rounds to 0, ties to even.)
    for (const Case& c : cases) {
        World w;
        gb::WorldParams p;
        p.sizeX = 8;
        p.sizeY = 8;
        w.Create(p, 0);
        WorldObj o;
        o.cMask = 1;
        o.cellX = 3;
        o.cellY = 5;
        o.ev[gb::kWEvOnCell].handler = Handler();
        o.ev[gb::kWEvOnCell05].handler = Handler();
        w.Attach(o);
        // The move puts the object in the next cell at once and leaves shX at -1, so it glides
        // back to 0. At speed 0.25 and step 1 the offset goes -0.75, -0.5 (rounds to 0: middle at
        // cycle 2), -0.25, 0 (arrival at cycle 4). At speed 0.2 and step 2 it goes -0.6, -0.2, 0.
        gb::ObjMoveDir(w, o, c.v, gb::kDirRight, false, 0);
        ASSERT_EQ(o.cellX, 4u);
        ASSERT_EQ(o.shX, -1.0f);
        Recorder r;
        int arrived = 0, middle = 0;
        // Stops at the first cycle that reports "ev2", or after 20 cycles, so a speed that never
        // arrives reads as 0.
        for (int i = 1; i <= 20 && !arrived; ++i) {
            r.events.clear();
            gb::WorldCycle(w, c.t, c.t, false, 0, r);
            for (const std::string& e : r.events) {
                if (e == "ev2") arrived = i;
                if (e == "ev3") middle = i;
            }
        }
        EXPECT_EQ(arrived, c.arrive) << c.v << " " << c.t;
        EXPECT_EQ(middle, c.middle) << c.v << " " << c.t;
        // After arrival the offset must be exactly 0 and both move flags cleared, whatever the
        // speed or step.
        EXPECT_EQ(o.shX, 0.0f);
        EXPECT_FALSE(o.flags & (gb::kWMove1 | gb::kWMove2));
        w.Detach(o, 0);
    }
}

TEST(WorldGlide, ArrivalKeepsASecondaryMoveStartedByTheNotice) {
    World w;
    gb::WorldParams p;
    p.sizeX = p.sizeY = 4;
    w.Create(p, 0);
    WorldObj o;
    o.cMask = 1;
    o.ev[gb::kWEvOnCell].handler = Handler();
    w.Attach(o);
    struct Restart : Recorder {
        World* w;
        // Starts a new downward move from inside the arrival notice, while WorldCycle is still
        // handling the end of the first glide.
        void Announce(WorldObj& o) {
            Recorder::Announce(o);
            gb::ObjMoveDir(*w, o, 1, gb::kDirBottom, true, 0);
        }
    } r;
    r.w = &w;
    gb::ObjMoveDir(w, o, 1, gb::kDirRight, false, 0);
    // Speed 1 with step 1 ends the rightward glide in this one cycle.
    gb::WorldCycle(w, 1, 1, false, 0, r);
    EXPECT_EQ(r.events, (std::vector<std::string>{"here"}));  // no WEvOnCell: still moving
    EXPECT_TRUE(o.flags & gb::kWMove1);
    EXPECT_TRUE(o.flags & gb::kWMove2);
    // Row 1 shows that the second move took effect during the cycle.
    EXPECT_EQ(o.cellY, 1u);
    w.Detach(o, 0);
}

}  // namespace
