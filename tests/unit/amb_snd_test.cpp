// Ambient sound groups without the interpreter: timer schedules from the
// engine's generator, and which member object plays when a timer is due.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamebase/world/amb_snd.h"

namespace {

using gb::AmbGroup;
using gb::WorldObj;

struct Recorder {
    std::vector<std::pair<WorldObj*, AmbGroup*>> plays;
    int held = 0;
    void Hold(WorldObj&) { ++held; }
    void Release(WorldObj&) { --held; }
    void HoldGroup(AmbGroup&) {}
    void DropGroup(AmbGroup&) {}
    void Play(WorldObj& o, AmbGroup& g) { plays.push_back({&o, &g}); }
};

struct Scene {
    gb::World w;
    gb::AmbList list;
    std::vector<std::unique_ptr<WorldObj>> objs;
    std::vector<std::unique_ptr<AmbGroup>> groups;
    script::Rand rng{0};

    Scene() {
        gb::WorldParams p;
        p.sizeX = p.sizeY = 16;
        w.Create(p, 0);
    }
    ~Scene() {
        for (auto& o : objs) w.Detach(*o, 0);
        while (gb::ListNode* n = list.groups.first) list.groups.Unlink(n);
    }
    // A group whose timers are all due at `due`.
    AmbGroup& Group(uint32_t minDelay, uint32_t maxDelay, float radius, size_t timers, uint32_t due) {
        groups.push_back(std::make_unique<AmbGroup>());
        AmbGroup& g = *groups.back();
        g.self = reinterpret_cast<gb::ScriptRef>(&g);
        g.minDelay = minDelay;
        g.maxDelay = maxDelay;
        g.radius = radius;
        g.timers.assign(timers, due);
        list.groups.PushFront(&g.link);
        return g;
    }
    WorldObj& Member(AmbGroup* g, uint32_t x, uint32_t y, float shX = 0) {
        objs.push_back(std::make_unique<WorldObj>());
        WorldObj& o = *objs.back();
        o.cellX = x;
        o.cellY = y;
        o.shX = shX;
        o.ambSnd = g ? g->self : nullptr;
        w.Attach(o);
        return o;
    }
    std::vector<std::pair<WorldObj*, AmbGroup*>> Cycle(float lx, float ly, uint32_t now) {
        Recorder r;
        gb::AmbCycle(list, w, lx, ly, now, rng, r);
        EXPECT_EQ(r.held, 0);
        return r.plays;
    }
};

TEST(AmbSnd, AddSpreadsTimersOverTheMinimumDelay) {
    script::Rand rng(0), expect(0);
    AmbGroup g;
    g.minDelay = 1000;
    gb::AmbGroupTimersStart(g, 3, 5000, rng);
    ASSERT_EQ(g.timers.size(), 3u);
    for (uint32_t t : g.timers) EXPECT_EQ(t, 5000 + 1000 * expect.Draw() / 32768);
    // Long delays keep their whole range (no 32-bit wrap of delay * r).
    EXPECT_EQ(gb::AmbDelay(0, 0, 600000, 32767), uint32_t(600000ull * 32767 / 32768));
}

TEST(AmbSnd, NearestMemberWithinReachPlays) {
    // (radius, who plays first, who plays on the next due timer)
    struct Case {
        float radius;
        int first, second;  // 0 near, 1 far, -1 none
    } cases[] = {{5, 0, 1}, {2, 0, -1}, {1, -1, -1}};
    for (const Case& c : cases) {
        Scene s;
        AmbGroup& g = s.Group(500, 900, c.radius, 1, 100);
        WorldObj& far = s.Member(&g, 3, 0);         // listener at (0, 0): distance 3.0
        WorldObj& near = s.Member(&g, 1, 0, 0.2f);  // distance 1.2, in front of far in the list
        WorldObj* who[] = {&near, &far};
        auto plays = s.Cycle(0, 0, 200);
        if (c.first < 0) {
            EXPECT_TRUE(plays.empty()) << c.radius;
        } else {
            ASSERT_EQ(plays.size(), 1u) << c.radius;
            EXPECT_EQ(plays[0].first, who[c.first]) << c.radius;
            EXPECT_EQ(who[c.first]->ambTime, 700u) << "may sound again after the minimum delay";
        }
        // The timer was rescheduled within [now + min, now + max).
        EXPECT_GE(g.timers[0], 700u);
        EXPECT_LT(g.timers[0], 1100u);
        // Due again before the near one may sound again: the far one (if in reach).
        g.timers[0] = 300;
        plays = s.Cycle(0, 0, 400);
        if (c.second < 0) {
            EXPECT_TRUE(plays.empty()) << c.radius;
        } else {
            ASSERT_EQ(plays.size(), 1u) << c.radius;
            EXPECT_EQ(plays[0].first, who[c.second]) << c.radius;
        }
    }
}

TEST(AmbSnd, GroupsPlayOnlyTheirOwnMembers) {
    Scene s;
    AmbGroup& a = s.Group(100, 100, 10, 1, 50);
    AmbGroup& b = s.Group(100, 100, 10, 2, 50);  // front of the list: runs first
    WorldObj& ofA = s.Member(&a, 1, 0);
    WorldObj& ofB = s.Member(&b, 4, 0);
    WorldObj& none = s.Member(nullptr, 0, 0);
    (void)none;
    auto plays = s.Cycle(0, 0, 60);
    // b's two due timers: its member plays once (then must wait), a's once.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0], std::make_pair(&ofB, &b));
    EXPECT_EQ(plays[1], std::make_pair(&ofA, &a));
}

TEST(AmbSnd, CandidatesUseTheFirstDueGroupsRadius) {
    Scene s;
    AmbGroup& wide = s.Group(100, 100, 10, 1, 50);
    AmbGroup& narrow = s.Group(100, 100, 2, 1, 50);  // front: builds the candidates
    WorldObj& far = s.Member(&wide, 6, 0);
    auto plays = s.Cycle(0, 0, 60);
    EXPECT_TRUE(plays.empty()) << "the wide group saw only the narrow group's candidates";
    narrow.timers.clear();  // a group without timers never plays nor builds
    wide.timers[0] = 100;
    plays = s.Cycle(0, 0, 200);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].first, &far);
}

TEST(AmbSnd, NothingDueNothingPlaysAndObjectsWaitFromCreation) {
    Scene s;
    AmbGroup& g = s.Group(100, 100, 10, 1, 1000);
    WorldObj& o = s.Member(&g, 1, 1);
    EXPECT_TRUE(s.Cycle(1, 1, 900).empty());
    EXPECT_EQ(g.timers[0], 1000u);
    o.ambTime = 2000;  // made later than the timer: not yet eligible
    EXPECT_TRUE(s.Cycle(1, 1, 1500).empty());
    EXPECT_EQ(g.timers[0], 1600u);
    EXPECT_EQ(s.Cycle(1, 1, 2001).size(), 1u);
}

TEST(AmbSnd, TiesWithinHalfACellKeepListOrder) {
    // 1.9 is nearer than 2.3, but their difference rounds to 0: equal, and
    // the one in front of the list stays first.
    Scene s;
    AmbGroup& h = s.Group(100, 100, 10, 1, 50);
    WorldObj& nearer = s.Member(&h, 1, 0, 0.9f);  // 1.9, back of the list
    WorldObj& front = s.Member(&h, 2, 0, 0.3f);   // 2.3, front
    auto plays = s.Cycle(0, 0, 60);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].first, &front);
    // A whole cell nearer wins.
    nearer.shX = 0.5f;  // 1.5 vs 2.3: rounds to -1
    front.ambTime = nearer.ambTime = 0;
    h.timers[0] = 60;
    plays = s.Cycle(0, 0, 70);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].first, &nearer);
}

}  // namespace
