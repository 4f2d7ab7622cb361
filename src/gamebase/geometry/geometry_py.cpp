// The geometry functions of the GameBase module: points, rectangles,
// vectors, float rectangles, directional rounding and the spring steps.
// Each is a fast-call function that reads its arguments (the format's tail
// names it in argument errors), calls the logic in geometry.cpp and builds
// one result. Short names (F2IN, FTD, FDD...) share the long names'
// functions.
#include "gamebase/gamebase_parts.h"
#include "gamebase/geometry/geometry.h"
#include "gamebase/geometry/geometry_args.h"

namespace script {

namespace {

using namespace geo;

// Scalar results: Call picks one of these by the type its Op returns, so an int32_t result becomes
// a Python int, a uint32_t one a non-negative int, a float a Python float and a bool True or
// False. The using-declaration below is needed because these local overloads would otherwise hide
// the point, rectangle and vector overloads that `using namespace geo` makes visible only from the
// enclosing namespace; with it, one unqualified Result call covers every Op return type.
PyObject* Result(int32_t v) { return Int(v); }
// Kept distinct from the int32_t overload: PyLong_FromUnsignedLong never yields a negative number,
// so 0xFFFFFFFF comes back as 4294967295 rather than -1.
PyObject* Result(uint32_t v) { return UInt(v); }
PyObject* Result(float v) { return Float(v); }
// PyBool_FromLong returns a new reference to the True or False singleton, so the caller returns it
// like any other result.
PyObject* Result(bool v) { return Bool(v); }
using geo::Result;

// Fails the call with a ValueError; returning nullptr lets CallDiv hand it straight back as the
// fast-call result, which the interpreter reads as an exception being set.
PyObject* DividerZero() {
    PyErr_SetString(PyExc_ValueError, "divider are zero");
    return nullptr;
}

// Same pattern for vector logic that has no direction to work with: VecMakeUnit raises through
// here whenever its logic fails, VecMakeLen only when no default was passed.
PyObject* EmptyBase() {
    PyErr_SetString(PyExc_ValueError, "empty base vector");
    return nullptr;
}

// A function whose arguments are the kinds A..., passed to Op in order, and
// whose result is Op's value converted back.
template <auto Op, const char* Format, class... A>
PyObject* Call(PyObject*, PyObject* const* args, Py_ssize_t n) {
    // Every kind starts zeroed from its member initializers. Parse needs exactly sizeof...(A)
    // arguments; if any fast read fails, the interpreter's parser refills all kinds from scratch
    // through their Ptrs, so a half-finished fast read leaves nothing behind.
    std::tuple<A...> a;
    // On failure the interpreter's exception is already set by the parser, so nullptr is all that
    // is left to return.
    if (!std::apply([&](A&... x) { return Parse(args, n, Format, x...); }, a)) return nullptr;
    // Each Get converts its storage into the type the logic takes (longs to int32_t, tuples to
    // gb::Pnt, gb::Rect and so on) in argument order, and Result is chosen by Op's return type.
    // Example: PntIsSome((1, 2), (1, 2)) reads two PntArg, calls the local PntIsSome(Pnt{1, 2},
    // Pnt{1, 2}), which compares with ==, and Result(bool) returns True.
    return Result(std::apply([](const A&... x) { return Op(x.Get()...); }, a));
}

// The same for logic that can fail with a zero divisor.
template <auto Op, const char* Format, class... A>
PyObject* CallDiv(PyObject*, PyObject* const* args, Py_ssize_t n) {
    // Same argument handling as Call: the kinds, the format and the arity rule are identical.
    std::tuple<A...> a;
    if (!std::apply([&](A&... x) { return Parse(args, n, Format, x...); }, a)) return nullptr;
    // Op writes its point through this out-parameter; zero-initialising it means no indeterminate
    // value is ever read. CallDiv therefore only fits logic whose result is a gb::Pnt.
    gb::Pnt out{};
    // The out-parameter follows all the converted arguments, so Op must take (converted args...,
    // gb::Pnt&) and return a truth value; a false return, which the error text ties to a zero
    // divisor, becomes the ValueError and no point is returned.
    if (!std::apply([&](const A&... x) { return Op(x.Get()..., out); }, a)) return DividerZero();
    // Reached only after the logic succeeded; Result(gb::Pnt) builds the (x, y) tuple, or returns
    // nullptr with the allocation error set.
    return Result(out);
}

// ---- formats (the part after the colon names the function in errors)

constexpr char kPntAdd[] = "(ll)(ll):PntAdd";
// Every kind list given to Call, CallDiv, Parse or ParseMin must follow its format item by item:
// "(ll)" is a PntArg, "(llll)" a RectArg, "(ff)" a VecArg, "(ffff)" a FRectArg, "l" a LongArg, "k"
// a ULongArg, "f" a FloatArg, "b" a FlagArg and "O" an ObjArg, because on the slow path the kinds'
// Ptrs are concatenated in order and handed to the parser against this string.
constexpr char kPntSub[] = "(ll)(ll):PntSub";
// A point then one plain int factor read by LongArg, so PntMul((2, 3), 4) takes 4 as a bare int,
// not a tuple.
constexpr char kPntMul[] = "(ll)l:PntMul";
constexpr char kPntDiv[] = "(ll)l:PntDiv";
// Two plain ints after the point, mul then div, passed to the logic in that order.
constexpr char kPntMulDiv[] = "(ll)ll:PntMulDiv";
constexpr char kPntBlockMul[] = "(ll)(ll):PntBlockMul";
constexpr char kPntBlockDiv[] = "(ll)(ll):PntBlockDiv";
constexpr char kPntBlockMod[] = "(ll)(ll):PntBlockMod";
// Three point tuples: the point, the per-axis multipliers and the per-axis divisors that CallDiv's
// logic checks.
constexpr char kPntBlockMulDiv[] = "(ll)(ll)(ll):PntBlockMulDiv";
constexpr char kPntIsZero[] = "(ll):PntIsZero";
// Both points go to the local PntIsSome adapter below rather than to a gb function.
constexpr char kPntIsSome[] = "(ll)(ll):PntIsSome";
constexpr char kPntMax[] = "(ll)(ll):PntMax";
constexpr char kPntMin[] = "(ll)(ll):PntMin";
constexpr char kPntRotate90[] = "(ll):PntRotate90";
constexpr char kPntRotate180[] = "(ll):PntRotate180";
constexpr char kPntRotate270[] = "(ll):PntRotate270";
// Two "k" items: ints are reduced modulo the unsigned range by the interpreter and, on the fast
// path, by PyLong_AsUnsignedLongMask, so -1 arrives as the all-ones value and ULongArg::Get keeps
// its low 32 bits.
constexpr char kPntByDir[] = "kk:PntByDir";
// Integer point in, float length out: the float result comes from the logic's return type through
// Result, not from this format.
constexpr char kPntLenGet[] = "(ll):PntLenGet";
constexpr char kRectAnd[] = "(llll)(llll):RectAnd";
constexpr char kRectOr[] = "(llll)(llll):RectOr";
constexpr char kRectFitTo[] = "(llll)(llll):RectFitTo";
// Rectangle first, point second; Call passes them to the logic in this same order.
constexpr char kRectPntCheck[] = "(llll)(ll):RectPntCheck";
constexpr char kRectIsEmpty[] = "(llll):RectIsEmpty";
constexpr char kRectWidthGet[] = "(llll):RectWidthGet";
constexpr char kRectHeightGet[] = "(llll):RectHeightGet";
constexpr char kRectSizeGet[] = "(llll):RectSizeGet";
constexpr char kRectCenterGet[] = "(llll):RectCenterGet";
constexpr char kRectCenterXGet[] = "(llll):RectCenterXGet";
constexpr char kRectCenterYGet[] = "(llll):RectCenterYGet";
constexpr char kRectMove[] = "(llll)(ll):RectMove";
constexpr char kRectMoveX[] = "(llll)l:RectMoveX";
constexpr char kRectMoveY[] = "(llll)l:RectMoveY";
constexpr char kRectShrink[] = "(llll)(ll):RectShrink";
// Both items are integer points: the centre and the (width, height) size.
constexpr char kRectMakeCenterSize[] = "(ll)(ll):RectMakeCenterSize";
constexpr char kRectMakeConerSize[] = "(ll)(ll):RectMakeConerSize";
// Float rectangles are read through FRectArg, so exact ints inside the tuple are also taken on the
// fast path via FastFloat.
constexpr char kFRectSizeXGet[] = "(ffff):FRectSizeXGet";
constexpr char kFRectSizeYGet[] = "(ffff):FRectSizeYGet";
constexpr char kFRectSizeGet[] = "(ffff):FRectSizeGet";
constexpr char kFRectCenterXGet[] = "(ffff):FRectCenterXGet";
constexpr char kFRectCenterYGet[] = "(ffff):FRectCenterYGet";
constexpr char kFRectCenterGet[] = "(ffff):FRectCenterGet";
constexpr char kFRectMoveX[] = "(ffff)f:FRectMoveX";
constexpr char kFRectMoveY[] = "(ffff)f:FRectMoveY";
constexpr char kFRectMove[] = "(ffff)(ff):FRectMove";
constexpr char kFRectMult[] = "(ffff)f:FRectMult";
// dx and dy come as two separate floats here, while the integer RectShrink takes them as one
// "(ll)" point.
constexpr char kFRectShrink[] = "(ffff)ff:FRectShrink";
// The point tested is a float "(ff)" vector, read by VecArg.
constexpr char kFRectPntCheck[] = "(ffff)(ff):FRectPntCheck";
constexpr char kFRectMakeCenterSize[] = "(ff)(ff):FRectMakeCenterSize";
constexpr char kFRectMakeConerSize[] = "(ff)(ff):FRectMakeConerSize";
constexpr char kVecAdd[] = "(ff)(ff):VecAdd";
constexpr char kVecSub[] = "(ff)(ff):VecSub";
constexpr char kVecAddVal[] = "(ff)f:VecAddVal";
constexpr char kVecSubVal[] = "(ff)f:VecSubVal";
constexpr char kVecMult[] = "(ff)f:VecMult";
constexpr char kVecDiv[] = "(ff)f:VecDiv";
constexpr char kVecBlockMult[] = "(ff)(ff):VecBlockMult";
constexpr char kVecDotProd[] = "(ff)(ff):VecDotProd";
constexpr char kVecProjTo[] = "(ff)(ff):VecProjTo";
constexpr char kVecSquaredGet[] = "(ff):VecSquaredGet";
constexpr char kVecLenGet[] = "(ff):VecLenGet";
constexpr char kVecMakeUnit[] = "(ff):VecMakeUnit";
// The "|" makes what follows optional; VecMakeLen reads it with ParseMin(2, ...), and the "O" item
// is kept as a borrowed object without conversion.
constexpr char kVecMakeLen[] = "(ff)f|O:VecMakeLen";
// A vector and an angle in radians given as a plain float.
constexpr char kVecRotate[] = "(ff)f:VecRotate";
constexpr char kRotate90[] = "(ff):Rotate90";
constexpr char kRotate180[] = "(ff):Rotate180";
constexpr char kRotate270[] = "(ff):Rotate270";
// Two plain floats, length then angle, not a tuple; VecPolar(2.0, 0.0) reads both through
// FastFloat.
constexpr char kVecPolar[] = "ff:VecPolar";
constexpr char kVecAngleGet[] = "(ff):VecAngleGet";
constexpr char kVecDirGet[] = "(ff):VecDirGet";
// The direction is an unsigned "k" item, the length a float.
constexpr char kVecByDir[] = "kf:VecByDir";
constexpr char kVecToPnt[] = "(ff):VecToPnt";
// Mixed kinds, a float vector then an integer rectangle, matching V then R in the table entry.
constexpr char kVecFitRect[] = "(ff)(llll):VecFitRect";
// A single float; the integer result comes from the adapter's int32_t return type.
constexpr char kFloat2IntNear[] = "f:Float2IntNear";
constexpr char kFloat2IntUp[] = "f:Float2IntUp";
constexpr char kFloat2IntChop[] = "f:Float2IntChop";
// Value then step, both plain floats, passed to FloatTrim with the adapter's rounding mode.
constexpr char kFloatTrimDown[] = "ff:FloatTrimDown";
constexpr char kFloatTrimUp[] = "ff:FloatTrimUp";
constexpr char kFloatTrimNear[] = "ff:FloatTrimNear";
constexpr char kFloatTrimChop[] = "ff:FloatTrimChop";
// Dividend then divisor; the quotient returns as an int because the FD adapters return int32_t.
constexpr char kFloatDivDown[] = "ff:FloatDivDown";
constexpr char kFloatDivUp[] = "ff:FloatDivUp";
constexpr char kFloatDivNear[] = "ff:FloatDivNear";
constexpr char kFloatDivChop[] = "ff:FloatDivChop";
// Value, low and high, in that order, each a plain float.
constexpr char kTrim[] = "fff:Trim";
// Four plain floats: sine and cosine of the first angle, then of the second.
constexpr char kSinCosStep[] = "ffff:SinCosStep";
// Current, target and exponent, all plain floats, going to gb::ExpStiff through Call.
constexpr char kExpStiff[] = "fff:ExpStiff";

// ---- small adapters from script values to the logic

bool PntIsSome(gb::Pnt a, gb::Pnt b) { return a == b; }
// The logic offers separate X and Y getters; packing them into a gb::Vec lets Call's Result
// overload build the (w, h) float tuple, width first.
gb::Vec FRectSizeGet(gb::FRect r) { return {gb::FRectSizeXGet(r), gb::FRectSizeYGet(r)}; }
// Same packing for the centre, x from FRectCenterXGet and y from FRectCenterYGet.
gb::Vec FRectCenterGet(gb::FRect r) { return {gb::FRectCenterXGet(r), gb::FRectCenterYGet(r)}; }
// Call takes its logic as a template value and calls Op(x.Get()...) with the parsed values only,
// so each rounding mode needs its own one-argument function; long and short table names share one
// instance, Float2IntNear and F2IN both calling F2IN.
int32_t F2IN(float v) { return gb::FloatToInt(v, gb::Round::kNear); }
int32_t F2IU(float v) { return gb::FloatToInt(v, gb::Round::kUp); }
int32_t F2ID(float v) { return gb::FloatToInt(v, gb::Round::kDown); }
int32_t F2IC(float v) { return gb::FloatToInt(v, gb::Round::kChop); }
// FloatTrim adapters: value and step pass straight through with the mode fixed here, and the float
// result returns as a Python float.
float FTD(float x, float s) { return gb::FloatTrim(x, s, gb::Round::kDown); }
float FTU(float x, float s) { return gb::FloatTrim(x, s, gb::Round::kUp); }
float FTN(float x, float s) { return gb::FloatTrim(x, s, gb::Round::kNear); }
float FTC(float x, float s) { return gb::FloatTrim(x, s, gb::Round::kChop); }
// FloatDiv adapters: the rounded quotient comes back as int32_t, so Result picks the int overload.
int32_t FDD(float a, float b) { return gb::FloatDiv(a, b, gb::Round::kDown); }
int32_t FDU(float a, float b) { return gb::FloatDiv(a, b, gb::Round::kUp); }
int32_t FDN(float a, float b) { return gb::FloatDiv(a, b, gb::Round::kNear); }
int32_t FDC(float a, float b) { return gb::FloatDiv(a, b, gb::Round::kChop); }

// ---- functions with their own argument or result shapes

PyObject* PntDirGet(PyObject*, PyObject* const* args, Py_ssize_t n) {
    // minor is optional: ParseMin(1, ...) accepts one or two arguments, and with one FlagArg keeps
    // its zero, so minor.Get() is false. Example: PntDirGet((3, -5)) reads p on the fast path,
    // skips minor because the index has reached n, and calls the logic with false.
    PntArg p;
    FlagArg minor;
    // FlagArg's fast read takes True, False and ints 0 to 255; anything else, such as 300 or 1.0,
    // goes through the interpreter's "b" conversion, which either converts it or raises.
    if (!ParseMin(1, args, n, "(ll)|b:PntDirGet", p, minor)) return nullptr;
    // The direction comes back as an unsigned int through UInt directly.
    return UInt(gb::PntDirGet(p.Get(), minor.Get()));
}

// Fixed argument order r, corner, bounds, which must match both the format and the Parse kinds;
// the logic receives them as (rect, corner, bounds).
PyObject* RectConerFitTo(PyObject*, PyObject* const* args, Py_ssize_t n) {
    RectArg r, bounds;
    PntArg corner;
    if (!Parse(args, n, "(llll)(ll)(llll):RectConerFitTo", r, corner, bounds)) return nullptr;
    // Copied into locals passed to the logic as lvalues; the call's return value is not used and
    // the result is built from these locals afterwards, so any change the logic makes to them is
    // what the script sees.
    gb::Rect rect = r.Get();
    gb::Pnt c = corner.Get();
    gb::RectConerFitTo(rect, c, bounds.Get());
    // A nested result: TupleOf takes over both inner tuples once built, and if either inner Result
    // returned nullptr it drops the other and returns nullptr with the error still set.
    return TupleOf(Result(rect), Result(c));
}

// Returns a flat (dir8, x, y) tuple rather than a direction and a nested point.
PyObject* RectPntDir8Get(PyObject*, PyObject* const* args, Py_ssize_t n) {
    RectArg r;
    PntArg p;
    if (!Parse(args, n, "(llll)(ll):RectPntDir8Get", r, p)) return nullptr;
    // q is handed to the logic as an lvalue and read back afterwards, so the returned x and y are
    // q after the call, not necessarily the input p.
    gb::Pnt q = p.Get();
    const uint32_t dir = gb::RectPntDir8Get(r.Get(), q);
    // The direction is read before q's coordinates are used; TupleOf releases every built item if
    // any one of them failed to allocate.
    return TupleOf(UInt(dir), Int(q.x), Int(q.y));
}

// Exactly one argument, since Parse requires every kind it is given.
PyObject* VecMakeUnit(PyObject*, PyObject* const* args, Py_ssize_t n) {
    VecArg v;
    if (!Parse(args, n, kVecMakeUnit, v)) return nullptr;
    gb::Vec out{};
    // The logic's bool says whether out was filled; on false the call raises through EmptyBase and
    // out is discarded.
    if (!gb::VecMakeUnit(v.Get(), out)) return EmptyBase();
    return Result(out);
}

// The third argument is optional: ParseMin(2, ...) accepts two or three arguments.
PyObject* VecMakeLen(PyObject*, PyObject* const* args, Py_ssize_t n) {
    VecArg v;
    FloatArg len;
    // ObjArg holds the script object as a borrowed pointer and stays nullptr when only two
    // arguments are given, which is how an absent default is told apart from an explicit None.
    ObjArg fallback;
    if (!ParseMin(2, args, n, kVecMakeLen, v, len, fallback)) return nullptr;
    gb::Vec out{};
    // On success the scaled vector is returned and any default is ignored.
    if (gb::VecMakeLen(v.Get(), len.Get(), out)) return Result(out);
    // Returning the borrowed argument needs a new reference, since the caller owns what a
    // fast-call function returns. Example: when the logic fails, VecMakeLen(v, 5, None) returns
    // None where VecMakeLen(v, 5) raises.
    if (fallback.v) return Py_NewRef(fallback.v);
    return EmptyBase();
}

// All four are separate float arguments, not tuples.
PyObject* SinCosStep(PyObject*, PyObject* const* args, Py_ssize_t n) {
    FloatArg s1, c1, s2, c2;
    if (!Parse(args, n, kSinCosStep, s1, c1, s2, c2)) return nullptr;
    // The logic packs the resulting sine and cosine into a gb::Vec, sine as x and cosine as y.
    const gb::Vec r = gb::SinCosStep(s1.Get(), c1.Get(), s2.Get(), c2.Get());
    // Built field by field with Float; the tuple is the same (x, y) pair that Result(gb::Vec)
    // would give.
    return TupleOf(Float(r.x), Float(r.y));
}

// Nine positional arguments, all required; the kinds are listed in the same order as the nine
// format items, with dt fourth as an unsigned "k".
PyObject* StiffCalc(PyObject*, PyObject* const* args, Py_ssize_t n) {
    FloatArg target, pos, vel, w, d, restPos, limit, restVel;
    ULongArg dt;
    // dt accepts any int: a negative value wraps through the unsigned mask instead of raising, and
    // ULongArg::Get keeps its low 32 bits.
    if (!Parse(args, n, "fffkfffff:StiffCalc", target, pos, vel, dt, w, d, restPos, limit, restVel)) {
        return nullptr;
    }
    // Every argument is passed in its script order; the logic returns one step as a SpringStep
    // whose pos and vel become the result pair.
    const gb::SpringStep s = gb::StiffCalc(target.Get(), pos.Get(), vel.Get(), dt.Get(), w.Get(), d.Get(),
                                           restPos.Get(), limit.Get(), restVel.Get());
    // The new position and velocity, as two Python floats in that order.
    return TupleOf(Float(s.pos), Float(s.vel));
}

// Shorthands for the table.
#define GB_FN(f) FastFunc(f), METH_FASTCALL
using P = PntArg;
using R = RectArg;
using V = VecArg;
using FR = FRectArg;
using L = LongArg;
using K = ULongArg;
using FL = FloatArg;

}  // namespace

// Method table read by the interpreter up to the all-null sentinel at its end. GB_FN expands to
// the function wrapped by FastFunc plus METH_FASTCALL, so every function here takes (self, args,
// n). Some names share one template instance and format: RectSizeXGet, for example, reuses
// RectWidthGet's, so its argument errors carry the name RectWidthGet.
const PyMethodDef kGameBaseGeometryMethods[] = {
    // points
    {"PntAdd", GB_FN((Call<gb::PntAdd, kPntAdd, P, P>)), "PntAdd(p1, p2) -> (x, y)\nSum of two points.\n"
     "Arguments:\n"
     "  p1 (tuple[int, int]): the (x, y) points.\n"
     "  p2 (tuple[int, int]): the (x, y) points."},
    {"PntSub", GB_FN((Call<gb::PntSub, kPntSub, P, P>)), "PntSub(p1, p2) -> (x, y)\nDifference p1 - p2.\n"
     "Arguments:\n"
     "  p1 (tuple[int, int]): the (x, y) points.\n"
     "  p2 (tuple[int, int]): the (x, y) points."},
    {"PntMul", GB_FN((Call<gb::PntMul, kPntMul, P, L>)), "PntMul(p, k) -> (x, y)\nBoth coordinates times k.\n"
     "Arguments:\n"
     "  p (tuple[int, int]): an (x, y) point.\n"
     "  k (int): the factor."},
    {"PntDiv", GB_FN((CallDiv<gb::PntDiv, kPntDiv, P, L>)),
     "PntDiv(p, k) -> (x, y)\nBoth coordinates divided by k, toward zero.\n"
     "Arguments:\n"
     "  p (tuple[int, int]): an (x, y) point.\n"
     "  k (int): the divisor, not 0."},
    {"PntMulDiv", GB_FN((CallDiv<gb::PntMulDiv, kPntMulDiv, P, L, L>)),
     "PntMulDiv(p, mul, div) -> (x, y)\nBoth coordinates times mul (32-bit), then divided by div toward zero.\n"
     "Arguments:\n"
     "  p (tuple[int, int]): an (x, y) point.\n"
     "  mul (int): the multiplier (32-bit).\n"
     "  div (int): the divisor, not 0."},
    {"PntBlockMul", GB_FN((Call<gb::PntBlockMul, kPntBlockMul, P, P>)),
     "PntBlockMul(p1, p2) -> (x, y)\nComponent-wise product.\n"
     "Arguments:\n"
     "  p1 (tuple[int, int]): the (x, y) points.\n"
     "  p2 (tuple[int, int]): the (x, y) points."},
    {"PntBlockDiv", GB_FN((CallDiv<gb::PntBlockDiv, kPntBlockDiv, P, P>)),
     "PntBlockDiv(p1, p2) -> (x, y)\nComponent-wise quotient toward zero.\n"
     "Arguments:\n"
     "  p1 (tuple[int, int]): the (x, y) points.\n"
     "  p2 (tuple[int, int]): the (x, y) points."},
    {"PntBlockMod", GB_FN((CallDiv<gb::PntBlockMod, kPntBlockMod, P, P>)),
     "PntBlockMod(p1, p2) -> (x, y)\nComponent-wise remainder with the sign of p1.\n"
     "Arguments:\n"
     "  p1 (tuple[int, int]): the (x, y) points.\n"
     "  p2 (tuple[int, int]): the (x, y) points."},
    {"PntBlockMulDiv", GB_FN((CallDiv<gb::PntBlockMulDiv, kPntBlockMulDiv, P, P, P>)),
     "PntBlockMulDiv(p, mul, div) -> (x, y)\nComponent-wise p * mul / div, toward zero.\n"
     "Arguments:\n"
     "  p (tuple[int, int]): an (x, y) point.\n"
     "  mul (tuple[int, int]): the (x, y) multipliers.\n"
     "  div (tuple[int, int]): the (x, y) divisors, not 0."},
    {"PntIsZero", GB_FN((Call<gb::PntIsZero, kPntIsZero, P>)), "PntIsZero(p) -> bool\nTrue for (0, 0).\n"
     "Arguments:\n"
     "  p (tuple[int, int]): an (x, y) point."},
    {"PntIsSome", GB_FN((Call<PntIsSome, kPntIsSome, P, P>)), "PntIsSome(p1, p2) -> bool\nTrue when the points are equal.\n"
     "Arguments:\n"
     "  p1 (tuple[int, int]): the (x, y) points.\n"
     "  p2 (tuple[int, int]): the (x, y) points."},
    {"PntMax", GB_FN((Call<gb::PntMax, kPntMax, P, P>)), "PntMax(p1, p2) -> (x, y)\nComponent-wise maximum.\n"
     "Arguments:\n"
     "  p1 (tuple[int, int]): the (x, y) points.\n"
     "  p2 (tuple[int, int]): the (x, y) points."},
    {"PntMin", GB_FN((Call<gb::PntMin, kPntMin, P, P>)), "PntMin(p1, p2) -> (x, y)\nComponent-wise minimum.\n"
     "Arguments:\n"
     "  p1 (tuple[int, int]): the (x, y) points.\n"
     "  p2 (tuple[int, int]): the (x, y) points."},
    {"PntRotate90", GB_FN((Call<gb::PntRotate90, kPntRotate90, P>)),
     "PntRotate90(p) -> (x, y)\nQuarter turn on the screen: (x, y) becomes (y, -x), right turns up.\n"
     "Arguments:\n"
     "  p (tuple[int, int]): an (x, y) point."},
    {"PntRotate180", GB_FN((Call<gb::PntRotate180, kPntRotate180, P>)), "PntRotate180(p) -> (x, y)\nHalf turn: (-x, -y).\n"
     "Arguments:\n"
     "  p (tuple[int, int]): an (x, y) point."},
    {"PntRotate270", GB_FN((Call<gb::PntRotate270, kPntRotate270, P>)),
     "PntRotate270(p) -> (x, y)\nThree quarter turns: (x, y) becomes (-y, x).\n"
     "Arguments:\n"
     "  p (tuple[int, int]): an (x, y) point."},
    {"PntByDir", GB_FN((Call<gb::PntByDir, kPntByDir, K, K>)),
     "PntByDir(dir, length) -> (x, y)\nA step of length pixels in direction dir (0 left, 1 up, 2 right, 3 down).\n"
     "Arguments:\n"
     "  dir (int): a direction: 0 left, 1 up, 2 right, 3 down.\n"
     "  length (int): the length."},
    {"PntDirGet", GB_FN(PntDirGet),
     "PntDirGet(p, minor=False) -> dir\nDirection of the dominant axis (ties horizontal), or of the other axis with minor.\n"
     "Arguments:\n"
     "  p (tuple[int, int]): an (x, y) point.\n"
     "  minor (int): True (or 1) gives the direction of the smaller axis instead."},
    {"PntLenGet", GB_FN((Call<gb::PntLenGet, kPntLenGet, P>)), "PntLenGet(p) -> float\nLength of the point as a vector.\n"
     "Arguments:\n"
     "  p (tuple[int, int]): an (x, y) point."},
    // rectangles
    {"RectAnd", GB_FN((Call<gb::RectAnd, kRectAnd, R, R>)), "RectAnd(r1, r2) -> (l, t, r, b)\nIntersection (may be empty).\n"
     "Arguments:\n"
     "  r1 (tuple[int, int, int, int]): the (left, top, right, bottom) rectangles.\n"
     "  r2 (tuple[int, int, int, int]): the (left, top, right, bottom) rectangles."},
    {"RectOr", GB_FN((Call<gb::RectOr, kRectOr, R, R>)), "RectOr(r1, r2) -> (l, t, r, b)\nBounding rectangle of both.\n"
     "Arguments:\n"
     "  r1 (tuple[int, int, int, int]): the (left, top, right, bottom) rectangles.\n"
     "  r2 (tuple[int, int, int, int]): the (left, top, right, bottom) rectangles."},
    {"RectFitTo", GB_FN((Call<gb::RectFitTo, kRectFitTo, R, R>)), "RectFitTo(r, bounds) -> (l, t, r, b)\nr clipped to bounds.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it.\n"
     "  bounds (tuple[int, int, int, int]): the (left, top, right, bottom) rectangle it is fitted into."},
    {"RectConerFitTo", GB_FN(RectConerFitTo),
     "RectConerFitTo(r, corner, bounds) -> ((l, t, r, b), (x, y))\nr clipped to bounds, corner moved by what was cut "
     "from the left and top.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it.\n"
     "  corner (tuple[int, int]): the (x, y) point that moves with the rectangle's top-left corner.\n"
     "  bounds (tuple[int, int, int, int]): the (left, top, right, bottom) rectangle it is fitted into."},
    {"RectPntCheck", GB_FN((Call<gb::RectPntCheck, kRectPntCheck, R, P>)),
     "RectPntCheck(r, p) -> bool\nTrue when p lies inside r (right and bottom outside).\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it.\n"
     "  p (tuple[int, int]): an (x, y) point."},
    {"RectIsEmpty", GB_FN((Call<gb::RectIsEmpty, kRectIsEmpty, R>)), "RectIsEmpty(r) -> bool\nTrue unless r has area.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it."},
    {"RectWidthGet", GB_FN((Call<gb::RectWidthGet, kRectWidthGet, R>)), "RectWidthGet(r) -> int\nright - left.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it."},
    {"RectSizeXGet", GB_FN((Call<gb::RectWidthGet, kRectWidthGet, R>)), "RectSizeXGet(r) -> int\nright - left (RectWidthGet).\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it."},
    {"RectHeightGet", GB_FN((Call<gb::RectHeightGet, kRectHeightGet, R>)), "RectHeightGet(r) -> int\nbottom - top.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it."},
    {"RectSizeYGet", GB_FN((Call<gb::RectHeightGet, kRectHeightGet, R>)),
     "RectSizeYGet(r) -> int\nbottom - top (RectHeightGet).\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it."},
    {"RectSizeGet", GB_FN((Call<gb::RectSizeGet, kRectSizeGet, R>)), "RectSizeGet(r) -> (w, h)\nWidth and height.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it."},
    {"RectCenterGet", GB_FN((Call<gb::RectCenterGet, kRectCenterGet, R>)),
     "RectCenterGet(r) -> (x, y)\nCentre, halves taken toward zero.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it."},
    {"RectCenterXGet", GB_FN((Call<gb::RectCenterXGet, kRectCenterXGet, R>)),
     "RectCenterXGet(r) -> int\n(left + right) / 2 toward zero.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it."},
    {"RectCenterYGet", GB_FN((Call<gb::RectCenterYGet, kRectCenterYGet, R>)),
     "RectCenterYGet(r) -> int\n(top + bottom) / 2 toward zero.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it."},
    {"RectMove", GB_FN((Call<gb::RectMove, kRectMove, R, P>)), "RectMove(r, d) -> (l, t, r, b)\nr moved by the point d.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it.\n"
     "  d (tuple[int, int]): the (dx, dy) move."},
    {"RectMoveX", GB_FN((Call<gb::RectMoveX, kRectMoveX, R, L>)), "RectMoveX(r, dx) -> (l, t, r, b)\nr moved by dx pixels.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it.\n"
     "  dx (int): the move across."},
    {"RectMoveY", GB_FN((Call<gb::RectMoveY, kRectMoveY, R, L>)), "RectMoveY(r, dy) -> (l, t, r, b)\nr moved by dy pixels.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it.\n"
     "  dy (int): the move down."},
    {"RectShrink", GB_FN((Call<gb::RectShrink, kRectShrink, R, P>)),
     "RectShrink(r, d) -> (l, t, r, b)\nEach side moved inward by d (x for left and right, y for top and bottom).\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it.\n"
     "  d (tuple[int, int]): how far each side moves inward: x for left and right, y for top and bottom "
     "(negative grows)."},
    {"RectMakeCenterSize", GB_FN((Call<gb::RectMakeCenterSize, kRectMakeCenterSize, P, P>)),
     "RectMakeCenterSize(center, size) -> (l, t, r, b)\nRectangle of size around center.\n"
     "Arguments:\n"
     "  center (tuple[int, int]): the (x, y) centre.\n"
     "  size (tuple[int, int]): the (width, height)."},
    {"RectMakeConerSize", GB_FN((Call<gb::RectMakeConerSize, kRectMakeConerSize, P, P>)),
     "RectMakeConerSize(corner, size) -> (l, t, r, b)\nRectangle of size with its top-left at corner.\n"
     "Arguments:\n"
     "  corner (tuple[int, int]): the (x, y) top-left corner.\n"
     "  size (tuple[int, int]): the (width, height)."},
    {"RectPntDir8Get", GB_FN(RectPntDir8Get),
     "RectPntDir8Get(r, p) -> (dir8, x, y)\nWhere p lies around r (0 left ... 7 down-left, 8 inside) and p clamped to r.\n"
     "Arguments:\n"
     "  r (tuple[int, int, int, int]): a (left, top, right, bottom) rectangle, right and bottom outside "
     "it.\n"
     "  p (tuple[int, int]): an (x, y) point."},
    // float rectangles
    {"FRectSizeXGet", GB_FN((Call<gb::FRectSizeXGet, kFRectSizeXGet, FR>)), "FRectSizeXGet(fr) -> float\nright - left.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it."},
    {"FRectSizeYGet", GB_FN((Call<gb::FRectSizeYGet, kFRectSizeYGet, FR>)), "FRectSizeYGet(fr) -> float\nbottom - top.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it."},
    {"FRectSizeGet", GB_FN((Call<FRectSizeGet, kFRectSizeGet, FR>)), "FRectSizeGet(fr) -> (w, h)\nWidth and height.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it."},
    {"FRectCenterXGet", GB_FN((Call<gb::FRectCenterXGet, kFRectCenterXGet, FR>)),
     "FRectCenterXGet(fr) -> float\n(left + right) * 0.5.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it."},
    {"FRectCenterYGet", GB_FN((Call<gb::FRectCenterYGet, kFRectCenterYGet, FR>)),
     "FRectCenterYGet(fr) -> float\n(top + bottom) * 0.5.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it."},
    {"FRectCenterGet", GB_FN((Call<FRectCenterGet, kFRectCenterGet, FR>)), "FRectCenterGet(fr) -> (x, y)\nCentre.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it."},
    {"FRectMoveX", GB_FN((Call<gb::FRectMoveX, kFRectMoveX, FR, FL>)), "FRectMoveX(fr, dx) -> (l, t, r, b)\nfr moved by dx.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it.\n"
     "  dx (float): the move across."},
    {"FRectMoveY", GB_FN((Call<gb::FRectMoveY, kFRectMoveY, FR, FL>)), "FRectMoveY(fr, dy) -> (l, t, r, b)\nfr moved by dy.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it.\n"
     "  dy (float): the move down."},
    {"FRectMove", GB_FN((Call<gb::FRectMove, kFRectMove, FR, V>)), "FRectMove(fr, v) -> (l, t, r, b)\nfr moved by the vector v.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it.\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"FRectMult", GB_FN((Call<gb::FRectMult, kFRectMult, FR, FL>)), "FRectMult(fr, k) -> (l, t, r, b)\nAll four values times k.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it.\n"
     "  k (float): the factor."},
    {"FRectShrink", GB_FN((Call<gb::FRectShrink, kFRectShrink, FR, FL, FL>)),
     "FRectShrink(fr, dx, dy) -> (l, t, r, b)\nEach side moved inward by dx or dy.\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it.\n"
     "  dx (float): how far left and right move inward (negative grows).\n"
     "  dy (float): how far top and bottom move inward (negative grows)."},
    {"FRectPntCheck", GB_FN((Call<gb::FRectPntCheck, kFRectPntCheck, FR, V>)),
     "FRectPntCheck(fr, v) -> bool\nTrue when v lies inside fr (right and bottom outside).\n"
     "Arguments:\n"
     "  fr (tuple[float, float, float, float]): a (left, top, right, bottom) rectangle, right and bottom "
     "outside it.\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"FRectMakeCenterSize", GB_FN((Call<gb::FRectMakeCenterSize, kFRectMakeCenterSize, V, V>)),
     "FRectMakeCenterSize(center, size) -> (l, t, r, b)\nFloat rectangle of size around center.\n"
     "Arguments:\n"
     "  center (tuple[float, float]): the (x, y) centre.\n"
     "  size (tuple[float, float]): the (width, height)."},
    {"FRectMakeConerSize", GB_FN((Call<gb::FRectMakeConerSize, kFRectMakeConerSize, V, V>)),
     "FRectMakeConerSize(corner, size) -> (l, t, r, b)\nFloat rectangle of size with its top-left at corner.\n"
     "Arguments:\n"
     "  corner (tuple[float, float]): the (x, y) top-left corner.\n"
     "  size (tuple[float, float]): the (width, height)."},
    // vectors
    {"VecAdd", GB_FN((Call<gb::VecAdd, kVecAdd, V, V>)), "VecAdd(v1, v2) -> (x, y)\nSum of two vectors.\n"
     "Arguments:\n"
     "  v1 (tuple[float, float]): the (x, y) vectors.\n"
     "  v2 (tuple[float, float]): the (x, y) vectors."},
    {"VecSub", GB_FN((Call<gb::VecSub, kVecSub, V, V>)), "VecSub(v1, v2) -> (x, y)\nDifference v1 - v2.\n"
     "Arguments:\n"
     "  v1 (tuple[float, float]): the (x, y) vectors.\n"
     "  v2 (tuple[float, float]): the (x, y) vectors."},
    {"VecAddVal", GB_FN((Call<gb::VecAddVal, kVecAddVal, V, FL>)), "VecAddVal(v, k) -> (x, y)\nk added to both components.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector.\n"
     "  k (float): the value added."},
    {"VecSubVal", GB_FN((Call<gb::VecSubVal, kVecSubVal, V, FL>)),
     "VecSubVal(v, k) -> (x, y)\nk subtracted from both components.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector.\n"
     "  k (float): the value subtracted."},
    {"VecMult", GB_FN((Call<gb::VecMult, kVecMult, V, FL>)), "VecMult(v, k) -> (x, y)\nBoth components times k.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector.\n"
     "  k (float): the factor."},
    {"VecDiv", GB_FN((Call<gb::VecDiv, kVecDiv, V, FL>)), "VecDiv(v, k) -> (x, y)\nBoth components times 1/k.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector.\n"
     "  k (float): the divisor, not 0."},
    {"VecBlockMult", GB_FN((Call<gb::VecBlockMult, kVecBlockMult, V, V>)),
     "VecBlockMult(v1, v2) -> (x, y)\nComponent-wise product.\n"
     "Arguments:\n"
     "  v1 (tuple[float, float]): the (x, y) vectors.\n"
     "  v2 (tuple[float, float]): the (x, y) vectors."},
    {"VecBlockDiv", GB_FN((Call<gb::VecBlockDiv, kVecBlockMult, V, V>)),
     "VecBlockDiv(v1, v2) -> (x, y)\nComponent-wise quotient.\n"
     "Arguments:\n"
     "  v1 (tuple[float, float]): the (x, y) vectors.\n"
     "  v2 (tuple[float, float]): the (x, y) vectors."},
    {"VecDotProd", GB_FN((Call<gb::VecDotProd, kVecDotProd, V, V>)), "VecDotProd(v1, v2) -> float\nDot product.\n"
     "Arguments:\n"
     "  v1 (tuple[float, float]): the (x, y) vectors.\n"
     "  v2 (tuple[float, float]): the (x, y) vectors."},
    {"VecProjTo", GB_FN((Call<gb::VecProjTo, kVecProjTo, V, V>)),
     "VecProjTo(base, v) -> (x, y)\nProjection of v onto base (v itself for a zero base).\n"
     "Arguments:\n"
     "  base (tuple[float, float]): the (x, y) vector projected onto.\n"
     "  v (tuple[float, float]): the (x, y) vector projected."},
    {"VecSquaredGet", GB_FN((Call<gb::VecSquaredGet, kVecSquaredGet, V>)), "VecSquaredGet(v) -> float\nSquared length.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"VecLenGet", GB_FN((Call<gb::VecLenGet, kVecLenGet, V>)), "VecLenGet(v) -> float\nLength.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"VecMakeUnit", GB_FN(VecMakeUnit), "VecMakeUnit(v) -> (x, y)\nUnit vector along v; ValueError for a zero vector.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"VecMakeLen", GB_FN(VecMakeLen),
     "VecMakeLen(v, length, default=...) -> (x, y)\nv scaled to length; for a zero vector default, or ValueError without one.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector.\n"
     "  length (float): the length.\n"
     "  default (object): returned for a zero vector; left out, a zero vector is a ValueError."},
    {"VecRotate", GB_FN((Call<gb::VecRotate, kVecRotate, V, FL>)),
     "VecRotate(v, angle) -> (x, y)\nv turned by angle radians (positive turns right toward up on the screen).\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector.\n"
     "  angle (float): the turn, radians (positive turns right toward up on the screen)."},
    {"VecRotate90", GB_FN((Call<gb::VecRotate90, kRotate90, V>)), "VecRotate90(v) -> (x, y)\nQuarter turn: (y, -x).\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"VecRotate180", GB_FN((Call<gb::VecRotate180, kRotate180, V>)), "VecRotate180(v) -> (x, y)\nHalf turn: (-x, -y).\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"VecRotate270", GB_FN((Call<gb::VecRotate270, kRotate270, V>)),
     "VecRotate270(v) -> (x, y)\nThree quarter turns: (-y, x).\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"VecPolar", GB_FN((Call<gb::VecPolar, kVecPolar, FL, FL>)),
     "VecPolar(length, angle) -> (x, y)\n(length sin angle, length cos angle); angle 0 points down.\n"
     "Arguments:\n"
     "  length (float): the vector's length.\n"
     "  angle (float): the direction, radians; 0 points down."},
    {"VecAngleGet", GB_FN((Call<gb::VecAngleGet, kVecAngleGet, V>)),
     "VecAngleGet(v) -> float\nAngle from +x toward +y in (0, 2pi] radians; 0 for a vector near zero.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"VecDirGet", GB_FN((Call<gb::VecDirGet, kVecDirGet, V>)),
     "VecDirGet(v) -> dir\nDirection of the dominant axis (ties horizontal).\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"VecByDir", GB_FN((Call<gb::VecByDir, kVecByDir, K, FL>)),
     "VecByDir(dir, length) -> (x, y)\nA vector of length in direction dir (0 left, 1 up, 2 right, 3 down).\n"
     "Arguments:\n"
     "  dir (int): a direction: 0 left, 1 up, 2 right, 3 down.\n"
     "  length (float): the length."},
    {"VecToPnt", GB_FN((Call<gb::VecToPnt, kVecToPnt, V>)),
     "VecToPnt(v) -> (x, y)\nBoth components rounded to the nearest integer, ties to even.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector."},
    {"VecFitRect", GB_FN((Call<gb::VecFitRect, kVecFitRect, V, R>)),
     "VecFitRect(v, r) -> (x, y)\nv limited to left .. right - 1 and top .. bottom - 1 of r.\n"
     "Arguments:\n"
     "  v (tuple[float, float]): an (x, y) vector.\n"
     "  r (tuple[int, int, int, int]): the (left, top, right, bottom) rectangle, right and bottom outside "
     "it."},
    // rounding and clamping
    {"Float2IntNear", GB_FN((Call<F2IN, kFloat2IntNear, FL>)), "Float2IntNear(f) -> int\nNearest integer, ties to even.\n"
     "Arguments:\n"
     "  f (float): the number rounded."},
    {"F2IN", GB_FN((Call<F2IN, kFloat2IntNear, FL>)), "F2IN(f) -> int\nNearest integer, ties to even (Float2IntNear).\n"
     "Arguments:\n"
     "  f (float): the number rounded."},
    {"Float2IntUp", GB_FN((Call<F2IU, kFloat2IntUp, FL>)), "Float2IntUp(f) -> int\nRounded up (toward +inf).\n"
     "Arguments:\n"
     "  f (float): the number rounded."},
    {"F2IU", GB_FN((Call<F2IU, kFloat2IntUp, FL>)), "F2IU(f) -> int\nRounded up (Float2IntUp).\n"
     "Arguments:\n"
     "  f (float): the number rounded."},
    {"Float2IntDown", GB_FN((Call<F2ID, kFloat2IntNear, FL>)), "Float2IntDown(f) -> int\nRounded down (toward -inf).\n"
     "Arguments:\n"
     "  f (float): the number rounded."},
    {"F2ID", GB_FN((Call<F2ID, kFloat2IntNear, FL>)), "F2ID(f) -> int\nRounded down (Float2IntDown).\n"
     "Arguments:\n"
     "  f (float): the number rounded."},
    {"F2IC", GB_FN((Call<F2IC, kFloat2IntChop, FL>)), "F2IC(f) -> int\nRounded toward zero.\n"
     "Arguments:\n"
     "  f (float): the number rounded."},
    {"FloatTrimDown", GB_FN((Call<FTD, kFloatTrimDown, FL, FL>)),
     "FloatTrimDown(x, step) -> float\nx snapped down to a multiple of step.\n"
     "Arguments:\n"
     "  x (float): the value snapped.\n"
     "  step (float): the step it is snapped to, not 0."},
    {"FTD", GB_FN((Call<FTD, kFloatTrimDown, FL, FL>)), "FTD(x, step) -> float\nx snapped down to a multiple of step.\n"
     "Arguments:\n"
     "  x (float): the value snapped.\n"
     "  step (float): the step it is snapped to, not 0."},
    {"FloatTrimUp", GB_FN((Call<FTU, kFloatTrimUp, FL, FL>)), "FloatTrimUp(x, step) -> float\nx snapped up to a multiple of step.\n"
     "Arguments:\n"
     "  x (float): the value snapped.\n"
     "  step (float): the step it is snapped to, not 0."},
    {"FTU", GB_FN((Call<FTU, kFloatTrimUp, FL, FL>)), "FTU(x, step) -> float\nx snapped up to a multiple of step.\n"
     "Arguments:\n"
     "  x (float): the value snapped.\n"
     "  step (float): the step it is snapped to, not 0."},
    {"FloatTrimNear", GB_FN((Call<FTN, kFloatTrimNear, FL, FL>)),
     "FloatTrimNear(x, step) -> float\nx snapped to the nearest multiple of step.\n"
     "Arguments:\n"
     "  x (float): the value snapped.\n"
     "  step (float): the step it is snapped to, not 0."},
    {"FTN", GB_FN((Call<FTN, kFloatTrimNear, FL, FL>)), "FTN(x, step) -> float\nx snapped to the nearest multiple of step.\n"
     "Arguments:\n"
     "  x (float): the value snapped.\n"
     "  step (float): the step it is snapped to, not 0."},
    {"FTC", GB_FN((Call<FTC, kFloatTrimChop, FL, FL>)), "FTC(x, step) -> float\nx snapped toward zero to a multiple of step.\n"
     "Arguments:\n"
     "  x (float): the value snapped.\n"
     "  step (float): the step it is snapped to, not 0."},
    {"FloatDivDown", GB_FN((Call<FDD, kFloatDivDown, FL, FL>)), "FloatDivDown(a, b) -> int\na / b rounded down.\n"
     "Arguments:\n"
     "  a (float): the dividend.\n"
     "  b (float): the divisor, not 0."},
    {"FDD", GB_FN((Call<FDD, kFloatDivDown, FL, FL>)), "FDD(a, b) -> int\na / b rounded down.\n"
     "Arguments:\n"
     "  a (float): the dividend.\n"
     "  b (float): the divisor, not 0."},
    {"FloatDivUp", GB_FN((Call<FDU, kFloatDivUp, FL, FL>)), "FloatDivUp(a, b) -> int\na / b rounded up.\n"
     "Arguments:\n"
     "  a (float): the dividend.\n"
     "  b (float): the divisor, not 0."},
    {"FDU", GB_FN((Call<FDU, kFloatDivUp, FL, FL>)), "FDU(a, b) -> int\na / b rounded up.\n"
     "Arguments:\n"
     "  a (float): the dividend.\n"
     "  b (float): the divisor, not 0."},
    {"FloatDivNear", GB_FN((Call<FDN, kFloatDivNear, FL, FL>)), "FloatDivNear(a, b) -> int\na / b rounded to nearest, ties to even.\n"
     "Arguments:\n"
     "  a (float): the dividend.\n"
     "  b (float): the divisor, not 0."},
    {"FDN", GB_FN((Call<FDN, kFloatDivNear, FL, FL>)), "FDN(a, b) -> int\na / b rounded to nearest, ties to even.\n"
     "Arguments:\n"
     "  a (float): the dividend.\n"
     "  b (float): the divisor, not 0."},
    {"FloatDivChop", GB_FN((Call<FDC, kFloatDivChop, FL, FL>)), "FloatDivChop(a, b) -> int\na / b rounded toward zero.\n"
     "Arguments:\n"
     "  a (float): the dividend.\n"
     "  b (float): the divisor, not 0."},
    {"FDC", GB_FN((Call<FDC, kFloatDivChop, FL, FL>)), "FDC(a, b) -> int\na / b rounded toward zero.\n"
     "Arguments:\n"
     "  a (float): the dividend.\n"
     "  b (float): the divisor, not 0."},
    {"Trim", GB_FN((Call<gb::Trim, kTrim, FL, FL, FL>)),
     "Trim(value, low, high) -> float\nvalue limited to low .. high (high when low > high).\n"
     "Arguments:\n"
     "  value (float): the value limited.\n"
     "  low (float): the lowest value.\n"
     "  high (float): the highest value."},
    // spring and rotation steps
    {"SinCosStep", GB_FN(SinCosStep),
     "SinCosStep(s1, c1, s2, c2) -> (s, c)\nSine and cosine of the sum of two angles given theirs.\n"
     "Arguments:\n"
     "  s1 (float): the sine and cosine of the first angle.\n"
     "  c1 (float): the sine and cosine of the first angle.\n"
     "  s2 (float): the sine and cosine of the second angle.\n"
     "  c2 (float): the sine and cosine of the second angle."},
    {"ExpStiff", GB_FN((Call<gb::ExpStiff, kExpStiff, FL, FL, FL>)),
     "ExpStiff(current, target, e) -> float\ntarget + (current - target) * exp(e); with e = -k * dt an exponential "
     "approach.\n"
     "Arguments:\n"
     "  current (float): the current value.\n"
     "  target (float): the value approached.\n"
     "  e (float): the exponent, -k * dt for a rate k per unit of time."},
    {"StiffCalc", GB_FN(StiffCalc),
     "StiffCalc(target, pos, vel, dt, w, d, restPos, limit, restVel) -> (pos, vel)\nOne step of a damped spring: "
     "w angular frequency and d damping exponent per unit of dt.\n"
     "Arguments:\n"
     "  target (float): where the spring pulls to.\n"
     "  pos (float): the current position.\n"
     "  vel (float): the current velocity, position units per unit of dt.\n"
     "  dt (int): the step, in the units w and d are given per (for example milliseconds).\n"
     "  w (float): the angular frequency, radians per unit of dt.\n"
     "  d (float): the damping exponent per unit of dt (0 never settles).\n"
     "  restPos (float): the offset from target below which the spring stops.\n"
     "  limit (float): the largest offset from target.\n"
     "  restVel (float): the velocity below which the spring stops (with restPos)."},
    {nullptr, nullptr, 0, nullptr},
};

#undef GB_FN

// Takes the module but adds nothing to it; the result is always true, so a caller that checks it
// sees success.
bool AddGameBaseGeometryConstants(PyObject*) { return true; }

}  // namespace script
