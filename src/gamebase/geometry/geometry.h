// Point, rectangle and vector arithmetic shared by the game framework and
// its scripts: integer points and rectangles (pixels and cells, right and
// bottom outside), float vectors and rectangles, directional rounding,
// clamping, and the spring and rotation steps.
//
// Number rules: integer arithmetic is signed 32-bit with wrap-around and
// division truncates toward zero. Float functions compute in double and
// round every stored intermediate and the result to single precision, so a
// result is the same on every machine and in every caller.
#pragma once

#include <cstdint>

namespace gb {

struct Pnt {
    int32_t x, y;
    bool operator==(const Pnt&) const = default;
};

struct Rect {
    int32_t left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

struct Vec {
    float x, y;
    bool operator==(const Vec&) const = default;
};

struct FRect {
    float left, top, right, bottom;
    bool operator==(const FRect&) const = default;
};

// Four directions clockwise from left; bit 0 selects the vertical axis,
// bit 1 the positive sense.
constexpr uint32_t kDirLeft = 0, kDirUp = 1, kDirRight = 2, kDirDown = 3;
constexpr uint32_t kDirMaskVert = 1, kDirMaskPos = 2;
// Eight directions clockwise from left; 8 is inside.
constexpr uint32_t kDir8Inside = 8;

enum class Round { kNear, kUp, kDown, kChop };

// ---- integers

inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// a / b toward zero; false when b is 0. The one overflowing quotient,
// INT32_MIN / -1, wraps to INT32_MIN like every other 32-bit result.
bool IntDiv(int32_t a, int32_t b, int32_t& q);
// The remainder with the sign of the dividend; false when b is 0.
bool IntMod(int32_t a, int32_t b, int32_t& r);

// ---- points

inline Pnt PntAdd(Pnt a, Pnt b) { return {Wrap(int64_t{a.x} + b.x), Wrap(int64_t{a.y} + b.y)}; }
inline Pnt PntSub(Pnt a, Pnt b) { return {Wrap(int64_t{a.x} - b.x), Wrap(int64_t{a.y} - b.y)}; }
inline Pnt PntMul(Pnt a, int32_t k) { return {Wrap(int64_t{a.x} * k), Wrap(int64_t{a.y} * k)}; }
inline Pnt PntBlockMul(Pnt a, Pnt b) { return {Wrap(int64_t{a.x} * b.x), Wrap(int64_t{a.y} * b.y)}; }
// The divisions give false (and leave `out` alone) when a divisor they use is 0.
bool PntDiv(Pnt a, int32_t k, Pnt& out);
bool PntMulDiv(Pnt a, int32_t mul, int32_t div, Pnt& out);
bool PntBlockDiv(Pnt a, Pnt b, Pnt& out);
bool PntBlockMod(Pnt a, Pnt b, Pnt& out);
bool PntBlockMulDiv(Pnt a, Pnt mul, Pnt div, Pnt& out);
inline bool PntIsZero(Pnt a) { return a.x == 0 && a.y == 0; }
inline Pnt PntMax(Pnt a, Pnt b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
inline Pnt PntMin(Pnt a, Pnt b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
// Quarter turns on the screen (y down): 90 turns right (1, 0) into up (0, -1).
inline Pnt PntRotate90(Pnt a) { return {a.y, Wrap(-int64_t{a.x})}; }
inline Pnt PntRotate180(Pnt a) { return {Wrap(-int64_t{a.x}), Wrap(-int64_t{a.y})}; }
inline Pnt PntRotate270(Pnt a) { return {Wrap(-int64_t{a.y}), a.x}; }
// A step of `length` in a direction; only the low two bits of it count.
Pnt PntByDir(uint32_t dir, uint32_t length);
// The direction of the dominant axis (ties horizontal), or with `minor`
// along the other axis. The zero point gives left.
uint32_t PntDirGet(Pnt a, bool minor);
float PntLenGet(Pnt a);

// ---- rectangles

Rect RectAnd(Rect a, Rect b);
Rect RectOr(Rect a, Rect b);
inline Rect RectFitTo(Rect a, Rect bounds) { return RectAnd(a, bounds); }
// Clips `r` to `bounds` and moves `corner` by what was cut from the left
// and the top (the source position that belongs to the clipped top-left).
void RectConerFitTo(Rect& r, Pnt& corner, Rect bounds);
inline bool RectPntCheck(Rect r, Pnt p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }
inline bool RectIsEmpty(Rect r) { return !(r.left < r.right && r.top < r.bottom); }
inline int32_t RectWidthGet(Rect r) { return Wrap(int64_t{r.right} - r.left); }
inline int32_t RectHeightGet(Rect r) { return Wrap(int64_t{r.bottom} - r.top); }
inline Pnt RectSizeGet(Rect r) { return {RectWidthGet(r), RectHeightGet(r)}; }
int32_t RectCenterXGet(Rect r);
int32_t RectCenterYGet(Rect r);
inline Pnt RectCenterGet(Rect r) { return {RectCenterXGet(r), RectCenterYGet(r)}; }
Rect RectMove(Rect r, Pnt d);
Rect RectMoveX(Rect r, int32_t dx);
Rect RectMoveY(Rect r, int32_t dy);
Rect RectShrink(Rect r, Pnt d);
Rect RectMakeCenterSize(Pnt center, Pnt size);
Rect RectMakeConerSize(Pnt corner, Pnt size);
// Where `p` lies around `r` (right and bottom count as inside): one of the
// eight directions or kDir8Inside, and `p` clamped to the rectangle.
uint32_t RectPntDir8Get(Rect r, Pnt& p);

// ---- float rectangles

float FRectSizeXGet(FRect r);
float FRectSizeYGet(FRect r);
float FRectCenterXGet(FRect r);
float FRectCenterYGet(FRect r);
FRect FRectMove(FRect r, Vec d);
FRect FRectMoveX(FRect r, float dx);
FRect FRectMoveY(FRect r, float dy);
FRect FRectMult(FRect r, float k);
FRect FRectShrink(FRect r, float dx, float dy);
inline bool FRectPntCheck(FRect r, Vec p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }
FRect FRectMakeCenterSize(Vec center, Vec size);
FRect FRectMakeConerSize(Vec corner, Vec size);

// ---- vectors

Vec VecAdd(Vec a, Vec b);
Vec VecSub(Vec a, Vec b);
Vec VecAddVal(Vec a, float k);
Vec VecSubVal(Vec a, float k);
Vec VecMult(Vec a, float k);
Vec VecDiv(Vec a, float k);
Vec VecBlockMult(Vec a, Vec b);
Vec VecBlockDiv(Vec a, Vec b);
float VecDotProd(Vec a, Vec b);
Vec VecProjTo(Vec base, Vec v);
float VecSquaredGet(Vec a);
float VecLenGet(Vec a);
// The unit vector along `a`; false when its length is not greater than 0.
bool VecMakeUnit(Vec a, Vec& out);
// `a` scaled to `length`; false when its length is not greater than 0.
bool VecMakeLen(Vec a, float length, Vec& out);
Vec VecRotate(Vec a, float angle);
inline Vec VecRotate90(Vec a) { return {a.y, -a.x}; }
inline Vec VecRotate180(Vec a) { return {-a.x, -a.y}; }
inline Vec VecRotate270(Vec a) { return {-a.y, a.x}; }
// (0, length) turned by `angle`: angle 0 points down.
Vec VecPolar(float length, float angle);
// The angle from +x toward +y, in (0, 2pi]; 0 for a vector shorter than 0.0001.
float VecAngleGet(Vec a);
uint32_t VecDirGet(Vec a);
Vec VecByDir(uint32_t dir, float length);
Pnt VecToPnt(Vec a);
Vec VecFitRect(Vec a, Rect r);

// ---- rounding and clamping

// `v` rounded in the given direction (near: ties to even) to a signed
// 32-bit integer; out-of-range values saturate and NaN gives 0.
int32_t FloatToInt(double v, Round mode);
// `x` snapped to the grid of `step`.
float FloatTrim(float x, float step, Round mode);
// a / b rounded to single precision, then to an integer.
int32_t FloatDiv(float a, float b, Round mode);
float Trim(float value, float low, float high);

// ---- spring and rotation steps

// The sine and cosine of the sum of two angles from theirs.
Vec SinCosStep(float s1, float c1, float s2, float c2);
// target + (current - target) * exp(e).
float ExpStiff(float current, float target, float e);

struct SpringStep {
    float pos, vel;
};
// One step of a damped spring around `target`: angular frequency `w` and
// damping exponent `d` (negative for decay), both per unit of `dt`. The
// offset is limited to +-limit; offset and velocity both become 0 once they
// are within restPos and restVel, so the spring settles exactly.
SpringStep StiffCalc(float target, float pos, float vel, uint32_t dt, float w, float d, float restPos,
                     float limit, float restVel);

}  // namespace gb
