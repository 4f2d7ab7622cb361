// Fuzzy membership and mapping curves: lines through two points, lines
// limited to their range, piecewise-linear curves and step choices over
// point lists, and the fuzzy AND/OR operators. Float results are computed in
// extended precision and rounded to single precision; integer lines use
// signed 32-bit arithmetic with division toward zero. The particle system
// evaluates its curves with the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace svc {

struct CurvePoint {
    float x, y;
};

// The line through (xFrom, yFrom) and (xTo, yTo) at x, not limited.
float FuncLine(float xFrom, float xTo, float x, float yFrom, float yTo);
// The same limited to the range: yFrom at or below xFrom, yTo at or above
// xTo. False when xFrom > xTo.
bool FuncLimLine(float xFrom, float xTo, float x, float yFrom, float yTo, float& out);
// The integer line, the product taken first; a degenerate line (xFrom ==
// xTo) gives yFrom.
int32_t FuncLineI(int32_t xFrom, int32_t xTo, int32_t x, int32_t yFrom, int32_t yTo);
// The integer line limited to its range: yFrom at or below xFrom, yTo above
// xTo. False when xTo < xFrom.
bool FuncLimLineI(int32_t xFrom, int32_t xTo, int32_t x, int32_t yFrom, int32_t yTo, int32_t& out);

// The value between two neighbouring points of a curve (a.x <= x < b.x).
float CurveSegment(CurvePoint a, CurvePoint b, float x);

// A piecewise-linear curve of n >= 1 points in increasing x, read one at a
// time by `at(i, point)` only as far as the walk needs them (so callers can
// parse lazily). Below the first x the first y; past the last interval the
// last y. False when `at` fails.
template <class At>
bool CurveEvalWith(float x, size_t n, At&& at, float& out) {
    CurvePoint prev{};
    if (!at(size_t{0}, prev)) return false;
    if (prev.x > x) {
        out = prev.y;
        return true;
    }
    for (size_t i = 1; i < n; ++i) {
        CurvePoint cur{};
        if (!at(i, cur)) return false;
        if (prev.x <= x && x < cur.x) {
            out = CurveSegment(prev, cur, x);
            return true;
        }
        prev = cur;
    }
    out = prev.y;
    return true;
}

// The same over points held in memory; `points` must not be empty.
float CurveEval(float x, std::span<const CurvePoint> points);

// The step chosen at x among n >= 1 thresholds in increasing order, read by
// `xAt(i, value)`: the last one at most x, the first when x lies below the
// second. Returns the index, or n when `xAt` fails.
template <class XAt>
size_t CurveStepWith(float x, size_t n, XAt&& xAt) {
    size_t chosen = 0;
    for (size_t i = 1; i < n; ++i) {
        float xi = 0;
        if (!xAt(i, xi)) return n;
        if (xi > x) break;
        chosen = i;
    }
    return chosen;
}

size_t CurveStep(float x, std::span<const float> thresholds);

// Fuzzy AND and OR of memberships: the minimum and the maximum. Folding
// starts from the identities, so no memberships give 1 and 0.
constexpr float kOperAndNone = 1.0f;
constexpr float kOperOrNone = 0.0f;
inline double OperAnd(double a, double b) { return b < a ? b : a; }
inline double OperOr(double a, double b) { return b > a ? b : a; }

}  // namespace svc
