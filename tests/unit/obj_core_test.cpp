// Free objects without the interpreter: list walks that survive removals,
// the cycle's event order through a recording sink, springs, animation
// wraps and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gamebase/objects/obj_core.h"

namespace {

using gb::ListNode;
using gb::NodeList;
using gb::ObjCore;

// Gives the objects as their indices in objs, found by pointer distance from ObjOf back to the
// vector's start; each node must belong to an element of objs.
std::vector<int> Order(const NodeList& l, const std::vector<ObjCore>& objs) {
    std::vector<int> out;
    for (ListNode* n = l.first; n; n = n->next) out.push_back(int(gb::ObjOf(n) - objs.data()));
    return out;
}

TEST(ObjList, WalksFollowRemovalsOfAnyNodeAndNest) {
    std::vector<ObjCore> objs(5);
    NodeList l;
    for (int i = 0; i < 4; ++i) l.PushBack(&objs[i].link);
    l.PushFront(&objs[4].link);
    EXPECT_EQ(Order(l, objs), (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(l.Count(), 5u);
    // At counts from zero at the front, so after PushFront put 4 first, index 2 is objs[1]; past
    // the end it gives null.
    EXPECT_EQ(l.At(2), &objs[1].link);
    EXPECT_EQ(l.At(5), nullptr);

    std::vector<int> seen;
    {
        // At object 0 the inner walk removes 1 and 2, which are the outer walk's next nodes, so
        // the outer walk goes on at 3. Removing 3 while it is the current node then ends the walk.
        gb::ListWalk outer(l);
        while (ListNode* n = outer.Next()) {
            const int i = int(gb::ObjOf(n) - objs.data());
            seen.push_back(i);
            if (i == 0) {
                // An inner walk removes the outer walk's next node and its own.
                gb::ListWalk inner(l);
                while (ListNode* m = inner.Next()) {
                    if (m == &objs[1].link) {
                        l.Unlink(m);
                        l.Unlink(&objs[2].link);
                    }
                }
            }
            if (i == 3) l.Unlink(n);  // the current node
        }
    }
    // Object 3 was returned before it was unlinked, so seen holds 4, 0, 3 while the list keeps
    // only 4 and 0.
    EXPECT_EQ(seen, (std::vector<int>{4, 0, 3}));
    EXPECT_EQ(Order(l, objs), (std::vector<int>{4, 0}));
    // Both walks are out of scope by here, and the list must hold no cursors afterwards.
    EXPECT_EQ(l.cursors, nullptr);
    // Unlinking a node clears its owner.
    EXPECT_EQ(objs[3].link.owner, nullptr);
    l.Unlink(&objs[4].link);
    l.Unlink(&objs[0].link);
    EXPECT_TRUE(l.Empty());
    EXPECT_EQ(l.last, nullptr);
}

// Records events as "index:slot"; optional actions run inside a call.
struct Sink {
    std::vector<ObjCore>* objs;
    NodeList* list;
    std::vector<std::string> log;
    int holds = 0;
    int unlinkOn = -1;  // object whose first event unlinks the next object
    // Hold and Drop are counted so the test can check that the cycle gives back every hold it
    // takes.
    void Hold(ObjCore&) { ++holds; }
    void Drop(ObjCore&) { --holds; }
    void Note(ObjCore& o, int slot, const char* kind) {
        const int i = int(&o - objs->data());
        log.push_back(std::to_string(i) + kind + std::to_string(slot));
        // Unlinks the next object during this object's first logged event, and only once.
        if (i == unlinkOn && o.link.next) {
            list->Unlink(o.link.next);
            unlinkOn = -1;
        }
    }
    void Fire(ObjCore& o, int slot) { Note(o, slot, ":"); }
    // Clears the handler and the mask bit before logging, so the slot is already empty when the
    // event is noted.
    void FireOnce(ObjCore& o, int slot) {
        o.ev[slot].handler = nullptr;
        o.evMask = static_cast<uint16_t>(o.evMask & ~(1u << slot));
        Note(o, slot, "!");
    }
};

// Any non-null handler pointer will do; Sink never calls through it.
_object* Handler() { return reinterpret_cast<_object*>(uintptr_t(0x10)); }

// Puts a handler and its data in the slot and sets the slot's mask bit.
void SetEv(ObjCore& o, int slot, float data) {
    o.ev[slot].handler = Handler();
    o.ev[slot].data = data;
    o.evMask = static_cast<uint16_t>(o.evMask | 1u << slot);
}

TEST(ObjList, CycleFiresInOrderAndSkipsRemovedObjects) {
    std::vector<ObjCore> objs(3);
    NodeList l;
    for (ObjCore& o : objs) l.PushBack(&o.link);
    const std::vector<int32_t> frames{0, 1};
    gfx::Page page;
    page.resourceKind = gfx::ResourceKind::kSeq;
    ObjCore& a = objs[0];
    // Object 0 moves left with a two-frame animation at speed 2, so one step takes fAInd from 0 to
    // 2, a full pass, which wraps back to 0.
    a.fSX = -1;
    a.page = &page;
    a.anim.kind = gb::AnimKind::kSeq;
    a.anim.frames = &frames;
    // The length is updated only after page and anim are in place.
    gb::ObjAnimLenUpdate(a);
    a.fASpeed = 2;
    for (int s : {0, 2, 4, 5}) SetEv(a, s, 0);
    SetEv(a, gb::kEvOnOutTop, 1);
    SetEv(a, gb::kEvOnTimeEnd2, 1);
    SetEv(a, gb::kEvOnTimeEnd, 1);
    objs[1].fSX = 1;
    objs[2].fSX = 1;
    // unlinkOn is 0, so object 0's first event unlinks object 1.
    Sink sink{&objs, &l, {}, 0, 0};
    gb::ObjListCycle(l, 1, 1, sink);
    // Animation end, left (moving left, x < 0), top (not moving on y counts
    // as both senses), countdowns in slot order; object 1 was unlinked by
    // object 0's first handler, so the walk goes on with object 2.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"0:0", "0:2", "0:3", "0!6", "0!7"}));
    EXPECT_EQ(sink.holds, 0);
    EXPECT_EQ(a.fAInd, 0.0f);
    // Object 1 was unlinked before its turn and never moved; object 2 moved by its speed of 1.
    EXPECT_EQ(objs[1].fX, 0.0f);
    EXPECT_EQ(objs[2].fX, 1.0f);
    EXPECT_EQ(Order(l, objs), (std::vector<int>{0, 2}));
}

// A damped spring must come to rest at exactly zero in fewer than 1000 steps, with px inside
// kSpringLimit at every step.
TEST(ObjSpring, SettlesExactlyAndStaysFiniteWithoutConstants) {
    gb::Spring s;
    s.w = 0.3f;
    s.d = -0.2f;
    s.px = 12;
    s.vy = -3;
    int steps = 0;
    while (gb::SpringAdvance(s, 1.0f) && steps < 1000) {
        EXPECT_LE(std::fabs(s.px), gb::kSpringLimit);
        ++steps;
    }
    EXPECT_LT(steps, 1000);
    EXPECT_EQ(s.px, 0.0f);
    EXPECT_EQ(s.py, 0.0f);
    EXPECT_EQ(s.vx, 0.0f);
    EXPECT_EQ(s.vy, 0.0f);

    // A spring with no constants set still reports movement and stays finite.
    gb::Spring free;
    free.px = 40;
    EXPECT_TRUE(gb::SpringAdvance(free, 1.0f));
    EXPECT_EQ(free.px, 30.0f);  // limited
    EXPECT_TRUE(std::isfinite(free.vx));
}

TEST(ObjAnim, RoundingAndWraps) {
    // Ties go to even, as nearbyint does under the default rounding mode: 0.5 goes to 0, 2.5 to 2
    // and -1.5 to -2. 4194304 is 2^22 and 8388609 lies beyond 2^23, where floats are spaced 0.5
    // and then 1 or more apart.
    for (float x : {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, 3.49f, -7.51f, 4194303.5f, 4194304.5f, 8388609.0f, 1e20f}) {
        EXPECT_EQ(gb::RoundNearFast(x), std::nearbyint(x)) << x;
    }
    // Each row starts at ind, steps by speed times t over length len, and gives whether it wrapped
    // and the ind after. For example, 3 + 0.5 = 3.5 rounds to 4, past the end, so 4 is taken off
    // to leave -0.5; 9 is two lengths past and comes back to 1; and 0 - 9 = -9 becomes 3.
    struct Case {
        float ind, speed, t;
        uint32_t len;
        bool wrap;
        float after;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, 4, false, 1.0f},  {3.0f, 0.5f, 1.0f, 4, true, -0.5f},  // 3.5 rounds to 4
        {3.0f, 1.0f, 1.0f, 4, true, 0.0f},   {9.0f, 0.0f, 1.0f, 4, true, 1.0f},    // far past the end
        {-0.6f, 0.0f, 1.0f, 4, true, -0.6f}, {0.0f, -0.5f, 1.0f, 4, false, -0.5f},  // -0.5 rounds to 0
        {0.0f, -1.0f, 1.0f, 4, true, 3.0f},  {0.0f, -9.0f, 1.0f, 4, true, 3.0f},
    };
    for (const Case& c : cases) {
        float ind = c.ind;
        EXPECT_EQ(gb::AnimStep(ind, c.speed, c.t, c.len), c.wrap) << c.ind << " " << c.speed;
        EXPECT_FLOAT_EQ(ind, c.after) << c.ind << " " << c.speed;
    }
    // A whole pass at any speed wraps exactly once.
    for (float speed : {0.1f, 0.3f, 0.7f, 1.3f}) {
        float ind = 0;
        int wraps = 0;
        const int steps = int(std::lround(40.0f / speed));
        for (int i = 0; i < steps; ++i) wraps += gb::AnimStep(ind, speed, 1.0f, 4);
        EXPECT_NEAR(wraps, 10, 1) << speed;
    }
}

}  // namespace
