// The FuzzyBase script module: lines, limited lines, curves over point
// lists, step choices and the fuzzy AND/OR operators. Curves are read
// point by point as the walk reaches them, so points past the matching
// interval are never parsed.
#include "gamebase/geometry/fuzzy_curve.h"
#include "gamebase/geometry/geometry_args.h"
#include "script/engine_modules.h"

namespace script {

namespace {

using namespace geo;

// Sets ValueError and returns null, so a caller can return its result directly as the answer of
// the failed call.
PyObject* RaiseValue(const char* message) {
    PyErr_SetString(PyExc_ValueError, message);
    return nullptr;
}

// The five floats are parsed in script order (xFrom, xTo, x, yFrom, yTo) and passed to
// svc::FuncLine in that same order.
PyObject* FFuncLine(PyObject*, PyObject* const* args, Py_ssize_t n) {
    FloatArg xFrom, xTo, x, yFrom, yTo;
    if (!Parse(args, n, "fffff:FFuncLine", xFrom, xTo, x, yFrom, yTo)) return nullptr;
    return Float(svc::FuncLine(xFrom.v, xTo.v, x.v, yFrom.v, yTo.v));
}

PyObject* FFuncLimLine(PyObject*, PyObject* const* args, Py_ssize_t n) {
    FloatArg xFrom, xTo, x, yFrom, yTo;
    if (!Parse(args, n, "fffff:FFuncLimLine", xFrom, xTo, x, yFrom, yTo)) return nullptr;
    float out = 0;
    // svc::FuncLimLine reports a reversed x range by returning false, which becomes ValueError
    // here; out is read only on success.
    if (!svc::FuncLimLine(xFrom.v, xTo.v, x.v, yFrom.v, yTo.v, out)) {
        return RaiseValue("not valid base range - should be fXFrom <= fXTo");
    }
    return Float(out);
}

// Both integer lines report argument errors under the limited line's name.
PyObject* FFuncLineI(PyObject*, PyObject* const* args, Py_ssize_t n) {
    LongArg xFrom, xTo, x, yFrom, yTo;
    if (!Parse(args, n, "lllll:FFuncLimLine", xFrom, xTo, x, yFrom, yTo)) return nullptr;
    return Int(svc::FuncLineI(xFrom.Get(), xTo.Get(), x.Get(), yFrom.Get(), yTo.Get()));
}

PyObject* FFuncLimLineI(PyObject*, PyObject* const* args, Py_ssize_t n) {
    LongArg xFrom, xTo, x, yFrom, yTo;
    if (!Parse(args, n, "lllll:FFuncLimLine", xFrom, xTo, x, yFrom, yTo)) return nullptr;
    int32_t out = 0;
    if (!svc::FuncLimLineI(xFrom.Get(), xTo.Get(), x.Get(), yFrom.Get(), yTo.Get(), out)) {
        return RaiseValue("not valid x range - should be lXFrom <= lXTo");
    }
    return Int(out);
}

// Point i of a tuple or list curve, held while it is parsed (parsing can
// run script code that changes a list). Null with RuntimeError when the
// list has lost that point.
PyObject* PointAt(PyObject* curve, size_t i) {
    const Py_ssize_t at = static_cast<Py_ssize_t>(i);
    // A tuple cannot change size, so only a list is checked against its current length, because
    // parsing an earlier point may have run script code that shortened it.
    if (PyTuple_Check(curve)) return Py_NewRef(PyTuple_GET_ITEM(curve, at));
    if (at >= PyList_GET_SIZE(curve)) {
        PyErr_SetString(PyExc_RuntimeError, "func list changed size");
        return nullptr;
    }
    return Py_NewRef(PyList_GET_ITEM(curve, at));
}

// Checks the curve's kind and emptiness; its length, or -1 with ValueError.
Py_ssize_t CurveSize(PyObject* curve, const char* emptyTuple) {
    // The empty-sequence message depends on the caller: FFunc passes its own tuple wording, while
    // FFuncStep passes the list wording even for an empty tuple. Each failure sets ValueError and
    // leaves size at 0, so the single return turns every failure into -1.
    Py_ssize_t size = 0;
    if (PyTuple_Check(curve)) {
        size = PyTuple_GET_SIZE(curve);
        if (size == 0) RaiseValue(emptyTuple);
    } else if (PyList_Check(curve)) {
        size = PyList_GET_SIZE(curve);
        if (size == 0) RaiseValue("func list are empty");
    } else {
        RaiseValue("func should be list or tuple");
    }
    return size > 0 ? size : -1;
}

// svc::CurveEvalWith asks for points by index; each requested point is fetched, parsed as an (x,
// y) pair and released before the callback returns.
PyObject* FFunc(PyObject*, PyObject* const* args, Py_ssize_t n) {
    FloatArg x;
    ObjArg curve;
    if (!Parse(args, n, "fO:FFunc", x, curve)) return nullptr;
    const Py_ssize_t size = CurveSize(curve.v, "func tuple are empty");
    if (size < 0) return nullptr;
    float out = 0;
    // A false from the callback always comes with an exception set; when the walk reports failure,
    // FFunc returns null so that exception reaches the script.
    const bool ok = svc::CurveEvalWith(x.v, static_cast<size_t>(size), [&](size_t i, svc::CurvePoint& p) {
        PyObject* point = PointAt(curve.v, i);
        if (!point) return false;
        VecArg xy;
        const bool parsed = Parse(&point, 1, "(ff):FFunc", xy);
        Py_DECREF(point);
        p = {xy.v[0], xy.v[1]};
        return parsed;
    }, out);
    return ok ? Float(out) : nullptr;
}

// Walks the (x, object) points through svc::CurveStepWith and keeps a reference to the object of
// the last point whose x is at most the query, starting from the first point's object.
PyObject* FFuncStep(PyObject*, PyObject* const* args, Py_ssize_t n) {
    FloatArg x;
    ObjArg curve;
    if (!Parse(args, n, "fO:FFuncStep", x, curve)) return nullptr;
    const Py_ssize_t size = CurveSize(curve.v, "func list are empty");
    if (size < 0) return nullptr;
    // Reads point i as (x, object); the first point's object is the answer
    // until a later point qualifies.
    auto read = [&](size_t i, float& xi, PyRef& obj) {
        PyObject* point = PointAt(curve.v, i);
        if (!point) return false;
        float px = 0;
        PyObject* o = nullptr;
        // Fast path: an exact 2-tuple whose first item fast_args::One accepts as a float is read
        // directly; anything else, including tuple subclasses and lists, goes through the general
        // "(fO)" parse, which also gives the error messages.
        PyObject* const* items =
            PyTuple_CheckExact(point) && PyTuple_GET_SIZE(point) == 2 ? &PyTuple_GET_ITEM(point, 0) : nullptr;
        const bool parsed = items && fast_args::One(items[0], &px) ? (o = items[1], true)
                                                                   : ParseArgs(&point, 1, "(fO):FFuncStep", &px, &o);
        if (parsed) {
            xi = px;
            // The object is borrowed from the point, so obj takes its own reference before the
            // point is released below.
            obj.reset(Py_NewRef(o));
        }
        Py_DECREF(point);
        return parsed;
    };
    PyRef chosen;
    float ignored = 0;
    // Point 0 is read first so that a query below the first x still has an answer; its x is not
    // needed.
    if (!read(0, ignored, chosen)) return nullptr;
    PyRef candidate;
    // Each point is read into a separate holder and moved into chosen only when its x is at most
    // the query, so a point past x never replaces the answer: for (0, 'a'), (5, 'b'), (10, 'c')
    // and x = 7 the result is 'b'.
    const size_t index = svc::CurveStepWith(x.v, static_cast<size_t>(size), [&](size_t i, float& xi) {
        if (!read(i, xi, candidate)) return false;
        if (xi <= x.v) chosen = std::move(candidate);
        return true;
    });
    // An index equal to size is treated as a failed read, and the exception that read set is
    // passed on.
    if (index == static_cast<size_t>(size)) return nullptr;
    return chosen.release();
}

// FOperAnd and FOperOr take any number of floats.
template <double (*Op)(double, double), float kNone>
PyObject* FOper(PyObject*, PyObject* const* args, Py_ssize_t n) {
    // kNone is the answer only for a call with no arguments; otherwise the first value replaces
    // it, so kNone never enters Op.
    double result = kNone;
    for (Py_ssize_t i = 0; i < n; ++i) {
        // Only float instances are accepted, so an int argument such as 1 raises ValueError naming
        // its position, for example "item '0' not float".
        if (!PyFloat_Check(args[i])) {
            PyErr_Format(PyExc_ValueError, "item '%zd' not float", i);
            return nullptr;
        }
        const double v = PyFloat_AS_DOUBLE(args[i]);
        result = i == 0 ? v : Op(result, v);
    }
    return Float(static_cast<float>(result));
}

// Every entry is a fast-call function wrapped by FastFunc; the null entry ends the table for the
// module builder's merge.
const PyMethodDef kFuzzyMethods[] = {
    {"FFuncLine", FastFunc(FFuncLine), METH_FASTCALL,
     "FFuncLine(xFrom, xTo, x, yFrom, yTo) -> float\nThe line through (xFrom, yFrom) and (xTo, yTo) at x, not "
     "limited.\n"
     "Arguments:\n"
     "  xFrom, xTo (float): the x of the line's two points.\n"
     "  x (float): where the line is read.\n"
     "  yFrom, yTo (float): the y of the line at xFrom and at xTo."},
    {"FFuncLimLine", FastFunc(FFuncLimLine), METH_FASTCALL,
     "FFuncLimLine(xFrom, xTo, x, yFrom, yTo) -> float\nThe line at x, yFrom at or below xFrom and yTo at or "
     "above xTo.\n"
     "Arguments:\n"
     "  xFrom, xTo (float): the x of the line's two points; outside them the line holds its end value.\n"
     "  x (float): where the line is read.\n"
     "  yFrom, yTo (float): the y of the line at xFrom and at xTo."},
    {"FFuncLineI", FastFunc(FFuncLineI), METH_FASTCALL,
     "FFuncLineI(xFrom, xTo, x, yFrom, yTo) -> int\nThe integer line at x (division toward zero); yFrom when "
     "xFrom == xTo.\n"
     "Arguments:\n"
     "  xFrom, xTo (int): the x of the line's two points.\n"
     "  x (int): where the line is read.\n"
     "  yFrom, yTo (int): the y of the line at xFrom and at xTo."},
    {"FFuncLimLineI", FastFunc(FFuncLimLineI), METH_FASTCALL,
     "FFuncLimLineI(xFrom, xTo, x, yFrom, yTo) -> int\nThe integer line at x, yFrom at or below xFrom and yTo "
     "above xTo.\n"
     "Arguments:\n"
     "  xFrom, xTo (int): the x of the line's two points; outside them the line holds its end value.\n"
     "  x (int): where the line is read.\n"
     "  yFrom, yTo (int): the y of the line at xFrom and at xTo."},
    {"FFunc", FastFunc(FFunc), METH_FASTCALL,
     "FFunc(x, func) -> float\nThe piecewise-linear curve through the (x, y) points of func (a tuple or list in "
     "increasing x) at x.\n"
     "Arguments:\n"
     "  x (float): where the curve is read; below the first point or above the last the curve holds that "
     "point's y.\n"
     "  func (Sequence[tuple[float, float]]): the curve's (x, y) points in increasing x, at least one."},
    {"FFuncStep", FastFunc(FFuncStep), METH_FASTCALL,
     "FFuncStep(x, func) -> object\nThe object of the last (x, object) point of func whose x is at most x (the "
     "first point's below that).\n"
     "Arguments:\n"
     "  x (float): where the steps are read.\n"
     "  func (Sequence[tuple[float, Any]]): (x, object) points in increasing x, at least one."},
    {"FOperAnd", FastFunc(FOper<svc::OperAnd, svc::kOperAndNone>), METH_FASTCALL,
     "FOperAnd(*memberships) -> float\nFuzzy AND: the smallest of the float memberships (1.0 for none).\n"
     "Arguments:\n"
     "  *memberships (float): memberships, 0.0-1.0."},
    {"FOperOr", FastFunc(FOper<svc::OperOr, svc::kOperOrNone>), METH_FASTCALL,
     "FOperOr(*memberships) -> float\nFuzzy OR: the largest of the float memberships (0.0 for none).\n"
     "Arguments:\n"
     "  *memberships (float): memberships, 0.0-1.0."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

// A function-local static, so the definition and its merged method table are built on first use
// and kept for the whole process, which EngineModule::Create needs on each interpreter start.
EngineModule& FuzzyBaseModule() {
    static EngineModule m("FuzzyBase", {{kFuzzyMethods, nullptr}});
    return m;
}

}  // namespace script
