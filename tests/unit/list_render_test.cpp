// List drawing without the interpreter or a display: frames of animation
// references, pixel coordinates, the DInds position and the plain pass's
// skips, coordinates and render events through a recording sink.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gamebase/objects/list_render.h"

namespace {

using gb::AnimKind;
using gb::AnimRef;
using gb::ObjCore;

// The AnimRef keeps a pointer to frames, so the vector must outlive every use of the result.
AnimRef Seq(const std::vector<int32_t>& frames) {
    AnimRef a;
    a.kind = AnimKind::kSeq;
    a.frames = &frames;
    return a;
}

TEST(ListRender, AnimFrameAtRoundsDownAndWraps) {
    const std::vector<int32_t> four{10, 11, 12, 13};
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double f;
        int64_t want;
    } cases[] = {
        {0.0, 10}, {0.99, 10}, {2.9, 12}, {3.5, 13}, {4.0, 10}, {9.2, 11},
        {-0.4, 13}, {-1.0, 13}, {-4.5, 13}, {-5.0, 13}, {-1e-12, 13}, {1e30, 10}, {inf, 10}, {NAN, 10},
    };
    for (const auto& c : cases) {
        int64_t frame = -1;
        ASSERT_TRUE(gb::AnimFrameAt(Seq(four), c.f, &frame)) << c.f;
        EXPECT_EQ(frame, c.want) << c.f;
    }
    int64_t frame = -1;
    const std::vector<int32_t> empty;
    // An empty sequence or a default AnimRef yields no frame and returns false.
    EXPECT_FALSE(gb::AnimFrameAt(Seq(empty), 0, &frame));
    EXPECT_FALSE(gb::AnimFrameAt(AnimRef{}, 0, &frame));
    AnimRef i;
    i.kind = AnimKind::kInt;
    i.value = 300;
    // A kInt reference gives its value whatever the position, and kOther gives 0.
    ASSERT_TRUE(gb::AnimFrameAt(i, 7.5, &frame));
    EXPECT_EQ(frame, 300);
    AnimRef other;
    other.kind = AnimKind::kOther;
    ASSERT_TRUE(gb::AnimFrameAt(other, 7.5, &frame));
    EXPECT_EQ(frame, 0);
}

// ScreenCoord floors to int32, so -0.5 becomes -1. Values beyond the int32 range and infinities
// clamp to its ends, and NaN gives 0.
TEST(ListRender, ScreenCoordRoundsDownAndClamps) {
    const struct {
        float v;
        int32_t want;
    } cases[] = {
        {0.f, 0}, {10.75f, 10}, {-0.5f, -1}, {-3.f, -3}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN},
        {NAN, 0}, {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(gb::ScreenCoord(c.v), c.want) << c.v;
}

TEST(ListRender, ShadowPositionRunsInStepWithAInds) {
    const std::vector<int32_t> four{0, 1, 2, 3}, two{5, 6}, none;
    ObjCore o;
    o.fAInd = 2.5f;
    o.anim = Seq(four);
    o.dAnim = Seq(two);
    // ShadowPosition scales fAInd by dAnim's frame count over anim's: 2.5 * 2 / 4 = 1.25.
    EXPECT_DOUBLE_EQ(gb::ShadowPosition(o), 1.25);
    o.anim = Seq(none);  // no frame count to scale by: fAInd itself
    EXPECT_DOUBLE_EQ(gb::ShadowPosition(o), 2.5);
    // A kInt anim has no frame count either, so fAInd comes back unscaled.
    o.anim.kind = AnimKind::kInt;
    EXPECT_DOUBLE_EQ(gb::ShadowPosition(o), 2.5);
}

// Render sink for ObjListRenderPlain. It logs each call, and on the first call it can unlink a
// chosen object to check that the pass follows removals.
struct Recorder {
    struct Call {
        const ObjCore* o;
        int32_t x, y;
    };
    std::vector<Call> calls;
    gb::NodeList* list = nullptr;
    ObjCore* dropOnFirst = nullptr;
    void Render(ObjCore& o, int32_t x, int32_t y) {
        calls.push_back({&o, x, y});
        if (dropOnFirst) {
            list->Unlink(&dropOnFirst->link);
            dropOnFirst = nullptr;
        }
    }
};

TEST(ListRender, PlainPassSkipsHiddenAndKilledAndFollowsRemovals) {
    std::vector<ObjCore> objs(5);
    gb::NodeList l;
    for (size_t i = 0; i < objs.size(); ++i) {
        // Objects sit at x = 0.5, 10.5, up to 40.5 and y = -0.25, and each asks for the render
        // event. Then object 1 is hidden, 2 is killed, 3 gets a spring offset of 2 on x, and 4
        // loses the event.
        objs[i].fX = float(i) * 10 + 0.5f;
        objs[i].fY = -0.25f;
        objs[i].evMask = 1u << gb::kEvOnRender;
        l.PushBack(&objs[i].link);
    }
    objs[1].flags |= gb::kObjHidden;
    objs[2].flags |= gb::kObjKilled;
    objs[3].spring.px = 2.0f;
    objs[4].evMask = 0;  // drawn, but no event

    Recorder rec;
    rec.list = &l;
    rec.dropOnFirst = &objs[3];
    gb::PlainRender pr;
    pr.dx = 100;
    pr.dy = -1;
    // Object 0 renders first and unlinks object 3, so the pass draws 0, skips 1 and 2, never
    // reaches 3 and records nothing for 4. Object 0's x is floor(0.5) + 100 = 100 and its y is
    // floor(-0.25) - 1 = -2.
    gb::ObjListRenderPlain(l, pr, rec);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].o, &objs[0]);
    EXPECT_EQ(rec.calls[0].x, 100);
    EXPECT_EQ(rec.calls[0].y, -2);

    // Object 3 is back at the end, after 4, so the second pass records 0 and then 3.
    l.PushBack(&objs[3].link);
    rec.calls.clear();
    gb::ObjListRenderPlain(l, pr, rec);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[1].o, &objs[3]);
    EXPECT_EQ(rec.calls[1].x, 132);  // floor(30.5 + 2) + 100

    pr.shadow = true;  // the shadow pass runs no events
    rec.calls.clear();
    gb::ObjListRenderPlain(l, pr, rec);
    EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
