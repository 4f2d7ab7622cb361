// Point, rectangle and vector arithmetic. Every float function widens its
// single-precision inputs to double, computes, and rounds each value it
// keeps (a length, a reciprocal, a sine) and its result back to single
// precision with F(), so results never depend on the compiler's choice of
// registers.
#include "gamebase/geometry/geometry.h"

#include <cmath>

namespace gb {

namespace {

// Rounds to single precision. The result usually flows straight back into a double, so each F()
// marks a point where precision is deliberately dropped to float.
inline float F(double v) { return static_cast<float>(v); }

// Float values of pi and 2pi. VecAngleGet widens them to double, so its full-turn offset is the
// float 2pi and not the exact one.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Nearest integer with ties to even, independent of the FPU rounding mode.
double RoundHalfEven(double v) {
    // Half-way cases go to the even neighbour. 2.5 gives floor 2, diff 0.5, fmod 0, so 2; 3.5
    // gives 4; -2.5 gives floor -3, fmod -1, so -2. A NaN fails both comparisons and comes out as
    // NaN.
    const double low = std::floor(v);
    const double diff = v - low;
    if (diff > 0.5) return low + 1.0;
    if (diff < 0.5) return low;
    return std::fmod(low, 2.0) == 0.0 ? low : low + 1.0;
}

// Up is toward +infinity, down toward -infinity, and chop toward zero. For -1.5 the four modes
// give -2, -1, -2 and -1.
double RoundDir(double v, Round mode) {
    switch (mode) {
        case Round::kNear: return RoundHalfEven(v);
        case Round::kUp: return std::ceil(v);
        case Round::kDown: return std::floor(v);
        case Round::kChop: return std::trunc(v);
    }
    // This is reached only for a value outside the four enumerators; the input is then returned
    // unrounded.
    return v;
}

// The magnitude is taken in unsigned arithmetic, so INT32_MIN gives 2147483648 instead of
// overflowing a signed negation.
uint32_t AbsU(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

}  // namespace

// ---- integers

bool IntDiv(int32_t a, int32_t b, int32_t& q) {
    if (b == 0) return false;
    // INT32_MIN / -1 overflows in C++, so a divisor of -1 is handled by a 64-bit negation that
    // wraps INT32_MIN back to itself.
    q = (b == -1) ? Wrap(-int64_t{a}) : a / b;
    return true;
}

bool IntMod(int32_t a, int32_t b, int32_t& r) {
    if (b == 0) return false;
    // Any remainder by -1 is 0. Avoiding the % also avoids the overflowing INT32_MIN % -1.
    r = (b == -1) ? 0 : a % b;
    return true;
}

// ---- points

bool PntDiv(Pnt a, int32_t k, Pnt& out) {
    Pnt r;
    // Both quotients go into a local first, so `out` keeps its old value when either divisor is 0.
    if (!IntDiv(a.x, k, r.x) || !IntDiv(a.y, k, r.y)) return false;
    out = r;
    return true;
}

bool PntMulDiv(Pnt a, int32_t mul, int32_t div, Pnt& out) {
    // The product wraps before the division. With x = 2^30, mul 4 and div 2, the product wraps to
    // 0 and the result is 0, not 2^31.
    return PntDiv(PntMul(a, mul), div, out);
}

bool PntBlockDiv(Pnt a, Pnt b, Pnt& out) {
    Pnt r;
    if (!IntDiv(a.x, b.x, r.x) || !IntDiv(a.y, b.y, r.y)) return false;
    out = r;
    return true;
}

bool PntBlockMod(Pnt a, Pnt b, Pnt& out) {
    Pnt r;
    if (!IntMod(a.x, b.x, r.x) || !IntMod(a.y, b.y, r.y)) return false;
    out = r;
    return true;
}

bool PntBlockMulDiv(Pnt a, Pnt mul, Pnt div, Pnt& out) {
    return PntBlockDiv(PntBlockMul(a, mul), div, out);
}

Pnt PntByDir(uint32_t dir, uint32_t length) {
    int32_t len = static_cast<int32_t>(length);
    // A length above INT32_MAX already reads as negative after the cast. Direction 1 (up) lacks
    // the positive bit and is vertical, so length 5 gives (0, -5).
    if (!(dir & kDirMaskPos)) len = Wrap(-int64_t{len});
    return (dir & kDirMaskVert) ? Pnt{0, len} : Pnt{len, 0};
}

uint32_t PntDirGet(Pnt a, bool minor) {
    // With minor false, (3, -5) has |x| < |y|, so the vertical direction is chosen: up. With minor
    // true it is right. A zero coordinate on the chosen axis counts as negative, so it gives left
    // or up.
    const bool horizontal = (AbsU(a.x) < AbsU(a.y)) == minor;
    if (horizontal) return a.x <= 0 ? kDirLeft : kDirRight;
    return a.y <= 0 ? kDirUp : kDirDown;
}

float PntLenGet(Pnt a) {
    // Coordinates beyond 2^24 lose precision when rounded to float. The squared sum is rounded too
    // before the square root.
    const double x = F(a.x), y = F(a.y);
    return F(std::sqrt(F(x * x + y * y)));
}

// ---- rectangles

Rect RectAnd(Rect a, Rect b) {
    // The intersection is not normalised. Disjoint rectangles give left >= right or top >= bottom,
    // which RectIsEmpty reports.
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

Rect RectOr(Rect a, Rect b) {
    // The bounding box takes the coordinates of an empty operand just like those of a non-empty
    // one.
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

void RectConerFitTo(Rect& r, Pnt& corner, Rect bounds) {
    // For r = (-3, 5, 10, 20), bounds (0, 0, 8, 8) and corner (0, 0), 3 is cut on the left, so
    // corner.x becomes 3 and r becomes (0, 5, 8, 8). Cuts on the right and bottom leave the corner
    // as it is.
    if (r.left < bounds.left) corner.x = Wrap(int64_t{corner.x} + bounds.left - r.left);
    if (r.top < bounds.top) corner.y = Wrap(int64_t{corner.y} + bounds.top - r.top);
    r = RectAnd(r, bounds);
}

int32_t RectCenterXGet(Rect r) {
    int32_t c = 0;
    // IntDiv truncates toward zero, so left -3 and right 0 give centre -1, not -2. The divisor 2
    // cannot fail, so the result flag is not checked.
    IntDiv(Wrap(int64_t{r.left} + r.right), 2, c);
    return c;
}

int32_t RectCenterYGet(Rect r) {
    int32_t c = 0;
    IntDiv(Wrap(int64_t{r.top} + r.bottom), 2, c);
    return c;
}

Rect RectMove(Rect r, Pnt d) {
    return {Wrap(int64_t{r.left} + d.x), Wrap(int64_t{r.top} + d.y), Wrap(int64_t{r.right} + d.x),
            Wrap(int64_t{r.bottom} + d.y)};
}

Rect RectMoveX(Rect r, int32_t dx) {
    return {Wrap(int64_t{r.left} + dx), r.top, Wrap(int64_t{r.right} + dx), r.bottom};
}

Rect RectMoveY(Rect r, int32_t dy) {
    return {r.left, Wrap(int64_t{r.top} + dy), r.right, Wrap(int64_t{r.bottom} + dy)};
}

Rect RectShrink(Rect r, Pnt d) {
    // A negative d grows the rectangle instead of shrinking it.
    return {Wrap(int64_t{r.left} + d.x), Wrap(int64_t{r.top} + d.y), Wrap(int64_t{r.right} - d.x),
            Wrap(int64_t{r.bottom} - d.y)};
}

Rect RectMakeCenterSize(Pnt center, Pnt size) {
    // Half the size is truncated, but right and bottom are left plus size, so the size is exact.
    // Centre 5 and size 5 give left 3 and right 8.
    const int32_t left = Wrap(int64_t{center.x} - size.x / 2);
    const int32_t top = Wrap(int64_t{center.y} - size.y / 2);
    return {left, top, Wrap(int64_t{left} + size.x), Wrap(int64_t{top} + size.y)};
}

Rect RectMakeConerSize(Pnt corner, Pnt size) {
    return {corner.x, corner.y, Wrap(int64_t{corner.x} + size.x), Wrap(int64_t{corner.y} + size.y)};
}

uint32_t RectPntDir8Get(Rect r, Pnt& p) {
    // The table is indexed by row and column. The outer cells number the eight directions
    // clockwise from left (0), through top-left (1), top (2) and so on, to bottom-left (7).
    static constexpr uint32_t kTable[3][3] = {{1, 2, 3}, {0, kDir8Inside, 4}, {7, 6, 5}};
    int col = 1, row = 1;
    // Clamping is to right and bottom themselves, not right - 1. For r = (0, 0, 10, 10) and p =
    // (-5, 3), the column is 0 and the row is 1, giving 0 (left), and p becomes (0, 3).
    if (p.x < r.left) {
        col = 0;
        p.x = r.left;
    } else if (p.x > r.right) {
        col = 2;
        p.x = r.right;
    }
    if (p.y < r.top) {
        row = 0;
        p.y = r.top;
    } else if (p.y > r.bottom) {
        row = 2;
        p.y = r.bottom;
    }
    return kTable[row][col];
}

// ---- float rectangles

float FRectSizeXGet(FRect r) { return F(double{r.right} - r.left); }
float FRectSizeYGet(FRect r) { return F(double{r.bottom} - r.top); }
float FRectCenterXGet(FRect r) { return F((double{r.left} + r.right) * 0.5); }
float FRectCenterYGet(FRect r) { return F((double{r.top} + r.bottom) * 0.5); }

FRect FRectMove(FRect r, Vec d) {
    return {F(double{r.left} + d.x), F(double{r.top} + d.y), F(double{r.right} + d.x), F(double{r.bottom} + d.y)};
}

FRect FRectMoveX(FRect r, float dx) { return {F(double{r.left} + dx), r.top, F(double{r.right} + dx), r.bottom}; }
FRect FRectMoveY(FRect r, float dy) { return {r.left, F(double{r.top} + dy), r.right, F(double{r.bottom} + dy)}; }

// All four coordinates are scaled about the origin, not about the rectangle's centre.
FRect FRectMult(FRect r, float k) {
    return {F(double{r.left} * k), F(double{r.top} * k), F(double{r.right} * k), F(double{r.bottom} * k)};
}

FRect FRectShrink(FRect r, float dx, float dy) {
    return {F(double{r.left} + dx), F(double{r.top} + dy), F(double{r.right} - dx), F(double{r.bottom} - dy)};
}

FRect FRectMakeCenterSize(Vec center, Vec size) {
    // The half size is rounded to float once and used for both edges, so right - left can differ
    // from size.x by a rounding step.
    const double hw = F(size.x * 0.5), hh = F(size.y * 0.5);
    return {F(center.x - hw), F(center.y - hh), F(center.x + hw), F(center.y + hh)};
}

FRect FRectMakeConerSize(Vec corner, Vec size) {
    return {corner.x, corner.y, F(double{corner.x} + size.x), F(double{corner.y} + size.y)};
}

// ---- vectors

Vec VecAdd(Vec a, Vec b) { return {F(double{a.x} + b.x), F(double{a.y} + b.y)}; }
Vec VecSub(Vec a, Vec b) { return {F(double{a.x} - b.x), F(double{a.y} - b.y)}; }
Vec VecAddVal(Vec a, float k) { return {F(double{a.x} + k), F(double{a.y} + k)}; }
Vec VecSubVal(Vec a, float k) { return {F(double{a.x} - k), F(double{a.y} - k)}; }
Vec VecMult(Vec a, float k) { return {F(double{a.x} * k), F(double{a.y} * k)}; }

Vec VecDiv(Vec a, float k) {
    // The reciprocal is rounded before the multiplications, so a result can differ by one float
    // step from a.x / k. VecBlockDiv divides directly.
    const double inv = F(1.0 / k);
    return {F(a.x * inv), F(a.y * inv)};
}

Vec VecBlockMult(Vec a, Vec b) { return {F(double{a.x} * b.x), F(double{a.y} * b.y)}; }
Vec VecBlockDiv(Vec a, Vec b) { return {F(double{a.x} / b.x), F(double{a.y} / b.y)}; }
float VecDotProd(Vec a, Vec b) { return F(double{a.x} * b.x + double{a.y} * b.y); }

Vec VecProjTo(Vec base, Vec v) {
    // The projection is base * (v.base) / |base|^2. For base (2, 0) and v (3, 4), s is 4 and t is
    // 6, giving (3, 0). A zero base returns v unchanged.
    const double s = F(double{base.x} * base.x + double{base.y} * base.y);
    if (s == 0) return v;
    const double t = F(double{v.x} * base.x + double{v.y} * base.y);
    return {F(base.x * t / s), F(base.y * t / s)};
}

float VecSquaredGet(Vec a) { return F(double{a.x} * a.x + double{a.y} * a.y); }
float VecLenGet(Vec a) { return F(std::sqrt(double{VecSquaredGet(a)})); }

bool VecMakeUnit(Vec a, Vec& out) {
    const float len = VecLenGet(a);
    // The negated comparison also rejects a NaN length.
    if (!(len > 0)) return false;
    const double inv = F(1.0 / len);
    out = {F(a.x * inv), F(a.y * inv)};
    return true;
}

bool VecMakeLen(Vec a, float length, Vec& out) {
    const float len = VecLenGet(a);
    if (!(len > 0)) return false;
    // For a = (3, 4) and length 10, len is 5 and k is 2, so out is (6, 8).
    const double k = F(double{length} / len);
    out = {F(a.x * k), F(a.y * k)};
    return true;
}

Vec VecRotate(Vec a, float angle) {
    const double c = F(std::cos(double{angle})), s = F(std::sin(double{angle}));
    // The turn is clockwise on a y-down screen. (1, 0) turned by pi/2 gives (0, -1), which is up.
    return {F(a.x * c + a.y * s), F(a.y * c - a.x * s)};
}

// (0, L) turned by pi/2 gives (L, 0), so the angle grows from down toward right.
Vec VecPolar(float length, float angle) { return VecRotate({0.0f, length}, angle); }

// The two halves meet on the diagonals: acos is used where x dominates,
// asin where y does, each where it is well conditioned. Angles that come
// out negative (x > 0, y < 0 with y dominant) are moved up by a full turn,
// so every result lies in (0, 2pi].
float VecAngleGet(Vec a) {
    const float len = VecLenGet(a);
    if (len <= 0.0001f) return 0.0f;
    // (1, 0) takes the acos branch with alpha 0 and y not positive, so it returns exactly 2pi. A
    // diagonal tie such as (2, 2) takes the asin branch and gives pi/4.
    if (std::fabs(a.y) < std::fabs(a.x)) {
        float q = F(double{a.x} / len);
        // Rounding a.x / len can push |q| a little past 1, where acos would return NaN; the clamp
        // prevents that.
        q = q < -1.0f ? -1.0f : (q > 1.0f ? 1.0f : q);
        const float alpha = F(std::acos(double{q}));
        return a.y > 0 ? alpha : F(double{kTwoPi} - alpha);
    }
    float q = F(double{a.y} / len);
    q = q < -1.0f ? -1.0f : (q > 1.0f ? 1.0f : q);
    const float alpha = F(std::asin(double{q}));
    // For (1, -2), asin(-0.894) is about -1.107, which is moved up to about 5.176. For (-1, 2),
    // the result is pi - 1.107, about 2.034.
    if (a.x > 0) return alpha < 0 ? F(double{alpha} + kTwoPi) : alpha;
    return F(double{kPi} - alpha);
}

uint32_t VecDirGet(Vec a) {
    // Ties and the zero vector fall to the horizontal test, and x = 0 there gives left.
    if (std::fabs(a.y) > std::fabs(a.x)) return a.y > 0 ? kDirDown : kDirUp;
    return a.x > 0 ? kDirRight : kDirLeft;
}

Vec VecByDir(uint32_t dir, float length) {
    const float len = (dir & kDirMaskPos) ? length : -length;
    return (dir & kDirMaskVert) ? Vec{0.0f, len} : Vec{len, 0.0f};
}

// Ties go to even and out-of-range values saturate, so (2.5, -3.5) gives (2, -4).
Pnt VecToPnt(Vec a) { return {FloatToInt(a.x, Round::kNear), FloatToInt(a.y, Round::kNear)}; }

Vec VecFitRect(Vec a, Rect r) {
    // The upper limits are right - 1 and bottom - 1, so the vector ends inside the last pixel or
    // cell of r, unlike RectPntDir8Get.
    const float left = F(r.left), right = F(Wrap(int64_t{r.right} - 1));
    const float top = F(r.top), bottom = F(Wrap(int64_t{r.bottom} - 1));
    Vec v = a;
    if (left > v.x) v.x = left;
    else if (v.x > right) v.x = right;
    if (top > v.y) v.y = top;
    else if (v.y > bottom) v.y = bottom;
    return v;
}

// ---- rounding and clamping

int32_t FloatToInt(double v, Round mode) {
    const double r = RoundDir(v, mode);
    // Only NaN compares unequal to itself, and NaN maps to 0.
    if (r != r) return 0;
    // Both bounds are exact doubles. The value is rounded first, so 3e9 saturates to INT32_MAX and
    // -3e9 to INT32_MIN.
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// The step count stays a float, so a quotient beyond the 32-bit range
// still snaps to the grid; +0 replaces -0 as an integer count would.
float FloatTrim(float x, float step, Round mode) {
    // x 7.3, step 2 with near gives q 3.65, n 4, result 8. x -0.4, step 1 with chop truncates to
    // -0, which becomes +0.
    const double q = F(double{x} / step);
    double n = RoundDir(q, mode);
    if (n == 0) n = 0;
    return F(n * step);
}

// With kDown, 7 / 2 gives 3 and -7 / 2 gives -4. With kChop, -7 / 2 gives -3.
int32_t FloatDiv(float a, float b, Round mode) { return FloatToInt(F(double{a} / b), mode); }

float Trim(float value, float low, float high) {
    // The low bound is applied first, so when high < low the result is high. A NaN value passes
    // through both tests unchanged.
    const float v = value < low ? low : value;
    return high < v ? high : v;
}

// ---- spring and rotation steps

Vec SinCosStep(float s1, float c1, float s2, float c2) {
    // x holds sin(a + b) and y holds cos(a + b). Feeding the result back in with a fixed step
    // angle advances a rotation without calling sin or cos.
    return {F(double{s1} * c2 + double{c1} * s2), F(double{c1} * c2 - double{s1} * s2)};
}

float ExpStiff(float current, float target, float e) {
    // A negative e moves current toward target. With current 10, target 0 and e = -0.693, the
    // result is about 5.
    return F(target + (double{current} - target) * std::exp(double{e}));
}

SpringStep StiffCalc(float target, float pos, float vel, uint32_t dt, float w, float d, float restPos,
                     float limit, float restVel) {
    const double t = dt;
    const double wdt = double{w} * t;
    const double inv = F(1.0 / w);
    const double s = F(std::sin(wdt)), c = F(std::cos(wdt)), e = F(std::exp(double{d} * t));
    // The spring works on the offset from target. The target is added back only at the end, after
    // the limit and the rest snap.
    const double p = F(double{pos} - target);
    const double v = vel;
    float np, nv;
    if (w != 0) {
        np = F(p * c + v * s * inv);
        nv = F(((v * d * inv - p * w) * s + (p * d + v) * c) * e);
    } else {
        // Without stiffness sin(w dt) / w tends to dt: the offset drifts with
        // the velocity instead of turning into infinities.
        np = F(p + v * t);
        nv = F((v * d * t + p * d + v) * e);
    }
    // Only the offset is limited; the velocity is not.
    if (np > limit) np = limit;
    else if (np < -limit) np = -limit;
    // With restPos and restVel both 0.01, an offset of 0.005 and a velocity of -0.002 both become
    // 0, so the returned position equals target exactly.
    if (std::fabs(nv) <= restVel && std::fabs(np) <= restPos) np = nv = 0.0f;
    return {F(double{np} + target), nv};
}

}  // namespace gb
