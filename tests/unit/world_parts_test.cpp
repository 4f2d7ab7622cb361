// World particles without the interpreter: life times of texts and
// sequences, the soft limit with recycling and pinning, placement, polar
// motion, gravity along ulDirBottom, cell changes with bounces, the air
// push of gliding objects, and the references every removal releases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gamebase/world/world_motion.h"
#include "gamebase/particles/world_parts.h"

namespace {

using gb::PartSpec;
using gb::World;
using gb::WorldPart;

struct PartWorld {
    World w;
    explicit PartWorld(uint32_t max = 100, uint32_t sx = 5, uint32_t sy = 4) {
        gb::WorldParams p;
        p.sizeX = sx;
        p.sizeY = sy;
        p.shX = 10;
        p.shY = 10;
        p.partsListMax = max;
        p.partsAirMult = 0.5f;
        p.partsResp = 0.5f;
        p.cMaskPartCollide = 2;
        w.Create(p, 0);
    }
    ~PartWorld() { gb::PartsFlushAll(w); }
    WorldPart* Add(PartSpec s) { return gb::PartAdd(w, std::move(s)); }
    // Cycles until the particle count drops; the number of cycles run
    // (0 when it never does within `limit`).
    int CyclesToEnd(float t, int limit = 1000) {
        const uint32_t before = w.parts.count;
        for (int i = 1; i <= limit; ++i) {
            gb::PartsCycle(w, t);
            if (w.parts.count < before) return i;
        }
        return 0;
    }
};

PartSpec Text(uint16_t life, uint16_t mask = 0) {
    PartSpec s;
    s.kind = gb::kPartText;
    s.life = life;
    s.flashMask = mask;
    s.text = "10";
    return s;
}

PartSpec Seq(const std::vector<int32_t>* frames, float speed) {
    PartSpec s;
    s.speed = speed;
    if (frames) {
        s.anim.kind = gb::AnimKind::kSeq;
        s.anim.frames = frames;
    } else {
        s.anim.kind = gb::AnimKind::kInt;
        s.anim.value = 3;
    }
    return s;
}

TEST(WorldParts, TextLivesCountDownByTheRoundedStep) {
    const struct {
        uint16_t life;
        float t;
        int cycles;
    } cases[] = {
        {100, 16, 7},   // 100, 84, 68, 52, 36, 20, 4, then 16 >= 4
        {16, 16, 1},    // life <= step ends
        {17, 16, 2},
        {33, 16.5f, 3}, // 16.5 rounds to 16 (ties to even): 33, 17, 1, end
        {33, 17.5f, 2}, // 17.5 rounds to 18
        {0, 0.4f, 1},   // a step of 0 still ends a life of 0
        {5, 0.4f, 0},   // ... but never counts a life down
        {60000, -1, 1}, // a negative step is a huge unsigned one
    };
    for (const auto& c : cases) {
        PartWorld pw;
        pw.Add(Text(c.life));
        EXPECT_EQ(pw.CyclesToEnd(c.t, 50), c.cycles) << c.life << " " << c.t;
    }
}

TEST(WorldParts, SequencesEndAtTheirFrameCount) {
    const std::vector<int32_t> eight{0, 1, 2, 3, 4, 5, 6, 7}, none;
    const struct {
        const std::vector<int32_t>* frames;
        float speed, t;
        int cycles;
    } cases[] = {
        {&eight, 0.5f, 1, 16},  // position 8 after 16 time units
        {&eight, 0.5f, 4, 4},
        {nullptr, 0.25f, 1, 4}, // an integer animation counts one frame
        {&none, 0.0f, 1, 1},    // no frames: ends at once
        {&eight, 0.0f, 1, 0},   // a still one lives on
    };
    for (const auto& c : cases) {
        PartWorld pw;
        pw.Add(Seq(c.frames, c.speed));
        EXPECT_EQ(pw.CyclesToEnd(c.t, 100), c.cycles) << c.speed << " " << c.t;
    }
}

TEST(WorldParts, SoftLimitRecyclesTheOldestUnpinned) {
    PartWorld pw(2);
    std::vector<WorldPart*> made;
    for (int i = 0; i < 3; ++i) made.push_back(pw.Add(Text(100)));
    EXPECT_EQ(pw.w.parts.count, 3u);
    // The fourth reuses the oldest record: the count stays at 3.
    WorldPart* fourth = pw.Add(Text(50));
    EXPECT_EQ(fourth, made[0]);
    EXPECT_EQ(pw.w.parts.count, 3u);
    EXPECT_EQ(pw.w.parts.newest, fourth);
    EXPECT_EQ(pw.w.parts.oldest, made[1]);
    // Pinned particles are passed over; with all pinned the count grows.
    PartWorld pinned(1);
    PartSpec s = Text(100);
    s.pin = true;
    WorldPart* a = pinned.Add(s);
    pinned.Add(Text(100));                 // count 1 does not exceed 1
    WorldPart* c = pinned.Add(Text(100));  // reuses the unpinned second
    EXPECT_NE(c, a);
    EXPECT_EQ(pinned.w.parts.count, 2u);
    pinned.w.parts.newest->flags |= gb::kPartPin;
    pinned.Add(Text(100));
    EXPECT_EQ(pinned.w.parts.count, 3u);
}

TEST(WorldParts, ReleasedReferencesWaitForTheGlue) {
    PartWorld pw(0);
    auto ref = [](uintptr_t v) { return reinterpret_cast<gb::ScriptRef>(v); };
    PartSpec s = Text(10);
    s.pageRef = ref(0x10);
    s.dataRef = ref(0x20);
    pw.Add(s);
    s.pageRef = ref(0x30);
    s.dataRef = ref(0x40);
    pw.Add(s);  // count 1 > 0: recycles the first
    EXPECT_EQ(pw.w.parts.dropped, (std::vector<gb::ScriptRef>{ref(0x10), ref(0x20)}));
    gb::PartsFlushAll(pw.w);
    EXPECT_EQ(pw.w.parts.dropped.size(), 4u);
    EXPECT_EQ(pw.w.parts.count, 0u);
    EXPECT_EQ(pw.w.CellAt(0, 0)->parts, nullptr);
    pw.w.parts.dropped.clear();
    // A world without cells takes nothing and lets the references go.
    World empty;
    s.pageRef = ref(0x50);
    EXPECT_EQ(gb::PartAdd(empty, std::move(s)), nullptr);
    EXPECT_EQ(empty.parts.dropped.size(), 2u);
    EXPECT_EQ(empty.parts.count, 0u);
}

TEST(WorldParts, PlacementRoundsAndClampsToTheGrid) {
    PartWorld pw;
    const struct {
        float x, y, r, d;
        uint32_t cx, cy;
        float ox, oy;
    } cases[] = {
        {2.6f, 1.2f, 0, 0, 3, 1, -0.4f, 0.2f},
        {2.5f, 1.5f, 0, 0, 2, 2, 0.5f, -0.5f},          // ties to even
        {-3, 10, 0, 0, 0, 3, -3, 7},                    // clamped: the offset keeps the rest
        {1, 1, 2, float(M_PI / 2), 1, 0, 0, -1},        // polar (0, -2) included: (1, -1), clamped
    };
    for (const auto& c : cases) {
        PartSpec s = Text(5);
        s.x = c.x;
        s.y = c.y;
        s.r = c.r;
        s.d = c.d;
        WorldPart* p = pw.Add(s);
        EXPECT_EQ(p->cellX, c.cx) << c.x << "," << c.y;
        EXPECT_EQ(p->cellY, c.cy) << c.x << "," << c.y;
        EXPECT_NEAR(p->offX, c.ox, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(p->offY, c.oy, 1e-5) << c.x << "," << c.y;
        EXPECT_EQ(pw.w.CellAt(c.cx, c.cy)->parts, p);  // at the front of its cell
    }
}

TEST(WorldParts, GravityFollowsTheBottomDirection) {
    const struct {
        uint32_t dir;
        float vx, vy, ox, oy;
    } cases[] = {
        {3, 0, 2, 0, 2},   // down: after two steps of 1: v 2, offset 0.5 + 1 + 0.5
        {1, 0, -2, 0, -2}, // up
        {2, 2, 0, 2, 0},
        {0, -2, 0, -2, 0},
    };
    for (const auto& c : cases) {
        PartWorld pw;
        pw.w.dirBottom = c.dir;
        PartSpec s = Text(100);
        s.x = s.y = 2;
        s.gravity = 1;
        s.collide = false;
        WorldPart* p = pw.Add(s);
        gb::PartsCycle(pw.w, 1);
        gb::PartsCycle(pw.w, 1);
        EXPECT_FLOAT_EQ(p->vx, c.vx) << c.dir;
        EXPECT_FLOAT_EQ(p->vy, c.vy) << c.dir;
        EXPECT_FLOAT_EQ(p->offX, c.ox) << c.dir;
        EXPECT_FLOAT_EQ(p->offY, c.oy) << c.dir;
        EXPECT_EQ(p->cellX, 2u);  // without the collide flag the cell stays
        EXPECT_EQ(p->cellY, 2u);
    }
}

TEST(WorldParts, PolarMotionMovesByTheChangeOfItsOffset) {
    PartWorld pw;
    PartSpec s = Text(100);
    s.x = s.y = 2;
    s.r = 0.25f;
    s.sd = float(M_PI / 2);  // a quarter circle per time unit
    s.collide = false;
    WorldPart* p = pw.Add(s);
    EXPECT_NE(p->flags & gb::kPartPolar, 0);
    EXPECT_NEAR(p->offX, 0.25f, 1e-6);
    gb::PartsCycle(pw.w, 1);
    EXPECT_NEAR(p->offX, 0, 1e-6);  // (0.25, 0) -> (0, -0.25)
    EXPECT_NEAR(p->offY, -0.25f, 1e-6);
    s.sd = 0;
    s.sr = 1;  // the radius grows along angle 0
    WorldPart* q = pw.Add(s);
    gb::PartsCycle(pw.w, 0.5f);
    EXPECT_NEAR(q->offX, 0.75f, 1e-6);
    EXPECT_NEAR(q->radius, 0.75f, 1e-6);
}

TEST(WorldParts, CellChangesAndBounces) {
    PartWorld pw;
    // Collide flag: the offset rounds to a neighbour, the particle moves there.
    PartSpec s = Text(100);
    s.x = s.y = 1;
    s.vx = 0.6f;
    WorldPart* p = pw.Add(s);
    gb::PartsCycle(pw.w, 1);
    EXPECT_EQ(p->cellX, 2u);
    EXPECT_NEAR(p->offX, -0.4f, 1e-6);
    EXPECT_EQ(pw.w.CellAt(1, 1)->parts, nullptr);
    EXPECT_EQ(pw.w.CellAt(2, 1)->parts, p);

    // An object meeting ulCMaskPartCollide in the target bounces it (and it
    // still enters); one that does not mask-match lets it pass.
    gb::WorldObj wall, ghost;
    wall.cMask = 2;
    ghost.cMask = 1;
    wall.cellX = 3;
    wall.cellY = 1;
    ghost.cellX = 2;
    ghost.cellY = 2;
    pw.w.Attach(wall);
    pw.w.Attach(ghost);
    pw.w.PumpAll(0);
    gb::PartsCycle(pw.w, 1);  // offset 0.2: stays
    gb::PartsCycle(pw.w, 1);  // 0.8: into the wall's cell, bounced
    EXPECT_EQ(p->cellX, 3u);
    EXPECT_FLOAT_EQ(p->vx, -0.3f);
    EXPECT_NEAR(p->offX, -0.2f, 1e-5);
    p->vx = 0;
    p->vy = 1.2f;
    gb::PartsCycle(pw.w, 1);  // down into (3, 2): no object there
    EXPECT_EQ(p->cellY, 2u);
    EXPECT_FLOAT_EQ(p->vy, 1.2f);
    // Past the border the target is clamped: only the last row is entered
    // and the rest of the offset stays.
    p->vy = 5;
    gb::PartsCycle(pw.w, 1);
    EXPECT_EQ(p->cellY, 3u);
    EXPECT_NEAR(p->offY, 0.2f + 5 - 1, 1e-5);
    pw.w.Detach(wall, 0);
    pw.w.Detach(ghost, 0);
}

TEST(WorldParts, GlidingObjectsPushAirParticlesInTheirCell) {
    PartWorld pw;
    PartSpec s = Text(100);
    s.x = 3;
    s.y = 1;
    WorldPart* air = pw.Add(s);
    s.air = false;
    WorldPart* still = pw.Add(s);
    gb::WorldObj o;
    o.cMask = 1;
    o.cellX = 2;
    o.cellY = 1;
    pw.w.Attach(o);
    pw.w.PumpAll(0);
    gb::ObjMoveDir(pw.w, o, 0.25f, gb::kDirRight, false, 0);  // now in (3, 1), gliding
    struct Sink {
        void Hold(gb::WorldObj&) {}
        void Drop(gb::WorldObj&) {}
        void Fire(gb::WorldObj&, int) {}
        void FireOnce(gb::WorldObj&, int) {}
        void FireCycle(gb::WorldObj&, float) {}
        void Announce(gb::WorldObj&) {}
    } sink;
    gb::WorldCycle(pw.w, 2, 2, false, 0, sink);
    EXPECT_FLOAT_EQ(air->vx, 0.125f);  // 0.5 x 0.25, not scaled by the step
    EXPECT_FLOAT_EQ(still->vx, 0);
    gb::PartsAirPush(pw.w, *pw.w.CellAt(3, 1), gb::kDirTop, 1);
    EXPECT_FLOAT_EQ(air->vy, -0.5f);
    pw.w.Detach(o, 0);
}

TEST(WorldParts, CellsGiveUpAndHandOverTheirParticles) {
    PartWorld pw;
    PartSpec s = Text(100);
    s.x = 1;
    s.y = 1;
    WorldPart* a = pw.Add(s);
    WorldPart* b = pw.Add(s);  // front of (1, 1): b, a
    s.x = 2;
    WorldPart* c = pw.Add(s);
    gb::PartsCellMove(*pw.w.CellAt(1, 1), *pw.w.CellAt(2, 1), 2, 1);
    EXPECT_EQ(pw.w.CellAt(1, 1)->parts, nullptr);
    std::vector<WorldPart*> order;
    for (WorldPart* p = pw.w.CellAt(2, 1)->parts; p; p = p->cellNext) order.push_back(p);
    EXPECT_EQ(order, (std::vector<WorldPart*>{c, b, a}));
    EXPECT_EQ(a->cellX, 2u);
    gb::PartsCellDestroy(pw.w, *pw.w.CellAt(2, 1));
    EXPECT_EQ(pw.w.parts.count, 0u);
    EXPECT_EQ(pw.w.parts.newest, nullptr);
    EXPECT_EQ(pw.w.parts.oldest, nullptr);
    // The records return to the pool in blocks of 20.
    EXPECT_EQ(pw.w.parts.Capacity(), 20u);
    for (int i = 0; i < 21; ++i) pw.Add(s);
    EXPECT_EQ(pw.w.parts.Capacity(), 40u);
}

TEST(WorldParts, TextBlinkRule) {
    WorldPart p;
    const struct {
        uint16_t life, mask;
        bool shows;
    } cases[] = {{100, 8, true}, {8, 8, true}, {7, 8, false}, {5, 4, true}, {3, 4, false}, {0, 0, false}, {1, 0, true}};
    for (const auto& c : cases) {
        p.life = c.life;
        p.flashMask = c.mask;
        EXPECT_EQ(gb::PartTextShows(p), c.shows) << c.life << " " << c.mask;
    }
}

}  // namespace
