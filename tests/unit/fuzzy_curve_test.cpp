// The fuzzy curves' C++ interface, as the particle system uses it: curves
// and steps over points in memory, and the integer line's edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gamebase/geometry/fuzzy_curve.h"

namespace {

TEST(FuzzyCurve, PiecewiseLinearOverPointsInMemory) {
    const std::vector<svc::CurvePoint> fade = {{0, 1}, {1, 0.5f}, {3, 0.5f}, {4, 0}};
    const struct {
        float x, want;
    } cases[] = {{-1, 1}, {0, 1}, {0.5f, 0.75f}, {2, 0.5f}, {3.5f, 0.25f}, {4, 0}, {9, 0}};
    for (const auto& c : cases) EXPECT_EQ(svc::CurveEval(c.x, fade), c.want) << c.x;
    const std::vector<svc::CurvePoint> single = {{2, 0.25f}};
    EXPECT_EQ(svc::CurveEval(-5, single), 0.25f);
    EXPECT_EQ(svc::CurveEval(5, single), 0.25f);
}

TEST(FuzzyCurve, StepsAndLazyReading) {
    const std::vector<float> thresholds = {0, 3, 7};
    const struct {
        float x;
        size_t want;
    } cases[] = {{5, 1}, {1, 0}, {9, 2}, {-4, 0}, {3, 1}, {7, 2}};
    for (const auto& c : cases) EXPECT_EQ(svc::CurveStep(c.x, thresholds), c.want) << c.x;
    // The walk stops at the matching interval: later points are never read.
    size_t read = 0;
    float out = 0;
    const svc::CurvePoint pts[] = {{0, 0}, {2, 1}, {4, 0}, {6, 1}};
    EXPECT_TRUE(svc::CurveEvalWith(1, 4, [&](size_t i, svc::CurvePoint& p) {
        read = i + 1;
        p = pts[i];
        return true;
    }, out));
    EXPECT_EQ(out, 0.5f);
    EXPECT_EQ(read, 2u);
}

TEST(FuzzyCurve, IntegerLineEdges) {
    EXPECT_EQ(svc::FuncLineI(7, 7, 100, 3, 9), 3);  // degenerate line
    EXPECT_EQ(svc::FuncLineI(0, -1, 1, 0, INT32_MIN), INT32_MIN);  // INT32_MIN / -1 wraps
    int32_t out = 0;
    EXPECT_FALSE(svc::FuncLimLineI(5, 4, 0, 0, 0, out));
    EXPECT_TRUE(svc::FuncLimLineI(4, 4, 4, 1, 2, out));
    EXPECT_EQ(out, 1);
    float f = 0;
    EXPECT_FALSE(svc::FuncLimLine(5, 4, 0, 0, 0, f));
}

}  // namespace
