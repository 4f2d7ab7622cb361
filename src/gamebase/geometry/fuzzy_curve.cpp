// Fuzzy curves. Float lines are evaluated in long double (extended
// precision on x86) and rounded once to single precision; integer lines
// wrap in 32 bits like the rest of the engine's integer geometry.
#include "gamebase/geometry/fuzzy_curve.h"

namespace svc {

namespace {

using Ext = long double;

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// a / b toward zero, with INT32_MIN / -1 wrapping; b is not 0.
int32_t Div(int32_t a, int32_t b) { return b == -1 ? Wrap(-int64_t{a}) : a / b; }

}  // namespace

float FuncLine(float xFrom, float xTo, float x, float yFrom, float yTo) {
    return static_cast<float>(yFrom + (Ext{x} - xFrom) * (Ext{yTo} - yFrom) / (Ext{xTo} - xFrom));
}

bool FuncLimLine(float xFrom, float xTo, float x, float yFrom, float yTo, float& out) {
    if (xFrom > xTo) return false;
    if (x <= xFrom) out = yFrom;
    else if (x >= xTo) out = yTo;
    else out = FuncLine(xFrom, xTo, x, yFrom, yTo);
    return true;
}

int32_t FuncLineI(int32_t xFrom, int32_t xTo, int32_t x, int32_t yFrom, int32_t yTo) {
    const int32_t dx = Wrap(int64_t{xTo} - xFrom);
    if (dx == 0) return yFrom;
    const int32_t num = Wrap(int64_t{Wrap(int64_t{x} - xFrom)} * Wrap(int64_t{yTo} - yFrom));
    return Wrap(int64_t{yFrom} + Div(num, dx));
}

bool FuncLimLineI(int32_t xFrom, int32_t xTo, int32_t x, int32_t yFrom, int32_t yTo, int32_t& out) {
    if (xTo < xFrom) return false;
    if (x <= xFrom) out = yFrom;
    else if (x > xTo) out = yTo;
    else out = FuncLineI(xFrom, xTo, x, yFrom, yTo);
    return true;
}

float CurveSegment(CurvePoint a, CurvePoint b, float x) {
    return static_cast<float>(a.y + (Ext{x} - a.x) * (Ext{b.y} - a.y) / (Ext{b.x} - a.x));
}

float CurveEval(float x, std::span<const CurvePoint> points) {
    float out = 0;
    CurveEvalWith(x, points.size(), [&](size_t i, CurvePoint& p) {
        p = points[i];
        return true;
    }, out);
    return out;
}

size_t CurveStep(float x, std::span<const float> thresholds) {
    return CurveStepWith(x, thresholds.size(), [&](size_t i, float& v) {
        v = thresholds[i];
        return true;
    });
}

}  // namespace svc
