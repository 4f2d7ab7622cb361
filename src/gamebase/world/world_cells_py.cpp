// The cell side of GameBase.WorldListType: coordinate conversions, cell
// queries over the linked objects, and the per-cell lock time, temperature
// and flag. Cells are named by a world object or by a tuple (x, y).
#include <climits>

#include "gamebase/engine_clock.h"
#include "gamebase/world/world_py.h"

namespace script {

// A world object stands for its own cell; a tuple must hold exactly two ints. how picks the
// reading: signed keeps negative numbers, unsigned wraps them, so (-1, 2) gives x = -1 signed and
// x = 4294967295 unsigned. Anything else raises ValueError.
bool CellArgRead(PyObject* arg, CellRead how, CellArg* out) {
    // The base type may not be set yet, so it is tested before use.
    PyTypeObject* wt = WorldBaseTypeGet();
    if (wt && PyObject_TypeCheck(arg, wt)) {
        out->x = WCoreOf(arg).cellX;
        out->y = WCoreOf(arg).cellY;
        return true;
    }
    if (PyTuple_Check(arg) && PyTuple_GET_SIZE(arg) == 2 && PyLong_Check(PyTuple_GET_ITEM(arg, 0)) &&
        PyLong_Check(PyTuple_GET_ITEM(arg, 1))) {
        int64_t v[2];
        for (int i = 0; i < 2; ++i) {
            PyObject* item = PyTuple_GET_ITEM(arg, i);
            if (how == CellRead::kUnsigned) {
                // Unsigned 32-bit: negative numbers wrap far outside the grid.
                v[i] = static_cast<uint32_t>(PyLong_AsUnsignedLongLongMask(item));
            } else {
                int overflow = 0;
                // Too-large values set overflow to +1 or -1 instead of raising; the clamp then
                // puts them at LLONG_MAX or LLONG_MIN, so 2**70 reads as LLONG_MAX.
                v[i] = PyLong_AsLongLongAndOverflow(item, &overflow);
                if (overflow) v[i] = overflow > 0 ? LLONG_MAX : LLONG_MIN;  // outside any grid
            }
            // Catches a conversion error that left its result without an overflow mark.
            if (PyErr_Occurred()) return false;
        }
        out->x = v[0];
        out->y = v[1];
        return true;
    }
    PyErr_SetString(PyExc_ValueError, "prm not valid");
    return false;
}

// Always returns null with ValueError set, so callers can return its result directly.
PyObject* RaiseCellCoords(const CellArg& c) {
    // Coordinates read as unsigned numbers print as the signed numbers the
    // script passed (-1, not 4294967295).
    auto shown = [](int64_t v) -> long long {
        // A value in 0..4294967295 is shown as its 32-bit signed form: 4294967295 prints as -1 and
        // 5 as 5; values outside that range print unchanged.
        return (v >= 0 && v <= 0xFFFFFFFFll) ? static_cast<int32_t>(static_cast<uint32_t>(v)) : v;
    };
    // The doubled backslash in the C literal prints as one, so the message reads like "not valid
    // cells coords: -1\2".
    PyErr_Format(PyExc_ValueError, "not valid cells coords: %lld\\%lld", shown(c.x), shown(c.y));
    return nullptr;
}

// Methods that touch cells call this first, so a world that has not been created raises
// RuntimeError instead of reaching its grid.
bool WorldCreatedCheck(const gb::World& w) {
    if (w.created) return true;
    PyErr_SetString(PyExc_RuntimeError, "world not created");
    return false;
}

namespace {

gb::World& Wd(PyObject* self) { return WorldOf(self); }

// PyLong_FromDouble truncates toward zero, so rounding must already be done in the pair; y is only
// built when x succeeded, and the PyRef holders drop whichever ints exist when a later step fails,
// since PyTuple_Pack takes its own references.
PyObject* IntPair(const gb::IPair& p) {
    PyRef x(PyLong_FromDouble(p.x));
    PyRef y(x ? PyLong_FromDouble(p.y) : nullptr);
    return y ? PyTuple_Pack(2, x.get(), y.get()) : nullptr;
}

// Both coordinates are widened to double for the "(dd)" tuple.
PyObject* FloatPair(const gb::FPair& p) { return Py_BuildValue("(dd)", double(p.x), double(p.y)); }

// The cell a method works on: the world must exist and the argument must
// name a cell; `cell` is null outside the grid.
bool CellLookup(PyObject* self, PyObject* arg, CellRead how, CellArg* c, gb::Cell** cell) {
    // The world is checked before the argument is read, so an uncreated world raises RuntimeError
    // even when the argument is also bad.
    gb::World& w = Wd(self);
    if (!WorldCreatedCheck(w) || !CellArgRead(arg, how, c)) return false;
    *cell = w.CellAt(c->x, c->y);
    return true;
}

// The answer for a cell outside the grid: the default when one was given,
// else the coordinates error.
PyObject* Outside(const CellArg& c, PyObject* def) { return def ? Py_NewRef(def) : RaiseCellCoords(c); }

// ---- conversions

PyObject* Cell2World(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    // The float and screen conversions below do not check that the world was created; they read
    // the world's settings as they stand.
    float x = 0, y = 0;
    if (!ParseArgs(args, nargs, "ff:Cell2World", &x, &y)) return nullptr;
    return IntPair(gb::Cell2World(Wd(self), x, y));
}

PyObject* Cell2WorldF(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float x = 0, y = 0;
    if (!ParseArgs(args, nargs, "ff:Cell2WorldF", &x, &y)) return nullptr;
    return FloatPair(gb::Cell2WorldF(Wd(self), x, y));
}

PyObject* Cell2Scr(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long x = 0, y = 0;
    if (!ParseArgs(args, nargs, "ll:Cell2Scr", &x, &y)) return nullptr;
    // Cell2Scr takes integer cells and Cell2ScrF float cells; both end in the same gb::Cell2Scr,
    // the integers converted to float first.
    return IntPair(gb::Cell2Scr(Wd(self), static_cast<float>(x), static_cast<float>(y)));
}

PyObject* Cell2ScrF(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float x = 0, y = 0;
    if (!ParseArgs(args, nargs, "ff:Cell2ScrF", &x, &y)) return nullptr;
    return IntPair(gb::Cell2Scr(Wd(self), x, y));
}

PyObject* Scr2Cell(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long x = 0, y = 0;
    if (!ParseArgs(args, nargs, "ll:Scr2Cell", &x, &y)) return nullptr;
    // Each long is cast to int32_t, which keeps its low 32 bits.
    return IntPair(gb::Scr2Cell(Wd(self), static_cast<int32_t>(x), static_cast<int32_t>(y)));
}

PyObject* Scr2CellF(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long x = 0, y = 0;
    if (!ParseArgs(args, nargs, "ll:Scr2CellF", &x, &y)) return nullptr;
    return FloatPair(gb::Scr2CellF(Wd(self), static_cast<int32_t>(x), static_cast<int32_t>(y)));
}

// F computes the pair and Out turns it into a tuple; the "O!" format only lets through instances
// of the world base type, checked against its type and nothing else.
template <class R, R (*F)(const gb::World&, const gb::WorldObj&), PyObject* (*Out)(const R&)>
PyObject* ObjConv(PyObject* self, PyObject* const* args, Py_ssize_t nargs, ArgFormat format) {
    PyObject* obj = nullptr;
    if (!ParseArgs(args, nargs, format, WorldBaseTypeGet(), &obj)) return nullptr;
    return Out(F(Wd(self), WCoreOf(obj)));
}

PyObject* Obj2World(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    return ObjConv<gb::IPair, gb::Obj2World, IntPair>(self, args, nargs, "O!:Obj2World");
}
PyObject* Obj2WorldF(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    return ObjConv<gb::FPair, gb::Obj2WorldF, FloatPair>(self, args, nargs, "O!:Obj2WorldF");
}
PyObject* Obj2Scr(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    return ObjConv<gb::IPair, gb::Obj2Scr, IntPair>(self, args, nargs, "O!:Obj2Scr");
}
PyObject* Obj2ScrF(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    return ObjConv<gb::FPair, gb::Obj2ScrF, FloatPair>(self, args, nargs, "O!:Obj2ScrF");
}

// ---- cell queries

PyObject* CellIsOkCheck(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* arg = nullptr;
    CellArg c;
    // Read as unsigned, so negative coordinates wrap to large numbers and report False rather than
    // raising.
    if (!ParseArgs(args, nargs, "O:CellIsOkCheck", &arg) || !CellArgRead(arg, CellRead::kUnsigned, &c)) {
        return nullptr;
    }
    return PyBool_FromLong(Wd(self).InGrid(c.x, c.y));
}

// Needs no world: the step is pure arithmetic. Signed reading lets the result leave the grid, so
// stepping left from column 0 can give -1.
PyObject* CellByDir(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* arg = nullptr;
    unsigned long dir = 0;
    CellArg c;
    if (!ParseArgs(args, nargs, "Ok:CellByDir", &arg, &dir) || !CellArgRead(arg, CellRead::kSigned, &c)) {
        return nullptr;
    }
    // CellStep changes c.x and c.y in place.
    gb::CellStep(c.x, c.y, static_cast<uint32_t>(dir));
    return Py_BuildValue("(LL)", static_cast<long long>(c.x), static_cast<long long>(c.y));
}

// The values index kFormats, so the order of the two must match.
enum class Query { kGet, kDump, kCount, kCheck };

template <Query Q>
PyObject* CellObjQuery(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    // Each format names its own method so argument errors name the method the script called.
    static constexpr ArgFormat kFormats[] = {"O|kkOOO:CellObjGet", "O|kkOOO:CellObjDump", "O|kkOOO:CellObjCount",
                                           "O|kkOOO:CellObjCheck"};
    PyObject* arg = nullptr;
    unsigned long mask = 0, excludeMask = 0;
    PyObject *def = nullptr, *excluded = nullptr, *cls = nullptr;
    if (!ParseArgs(args, nargs, kFormats[int(Q)], &arg, &mask, &excludeMask, &def, &excluded, &cls)) {
        return nullptr;
    }
    CellArg c;
    gb::Cell* cell = nullptr;
    if (!CellLookup(self, arg, CellRead::kSigned, &c, &cell)) return nullptr;
    // Outside returns the default when one was given, else the coordinates error.
    if (!cell) return Outside(c, def);
    // None for cls means no class test, the same as leaving it out.
    if (cls == Py_None) cls = nullptr;
    // Keeps cls alive across the walk, since instance tests may run script code.
    PyRef holdCls(Py_XNewRef(cls));
    // Only a dump needs a list; the other queries leave this empty.
    PyRef dump(Q == Query::kDump ? PyList_New(0) : nullptr);
    if (Q == Query::kDump && !dump) return nullptr;
    gb::World& w = Wd(self);
    size_t count = 0;
    gb::CellWalk walk(w, *cell);  // an instance test may run script code
    while (gb::WorldObj* n = walk.Next()) {
        const gb::WorldObj& o = *n;
        PyObject* obj = WSelf(*n);
        // Killed objects and the excluded object are never accepted, whatever the masks.
        if ((o.flags & gb::kWKilled) || obj == excluded) continue;
        // A non-zero mask needs at least one shared bit: mask 0x4 accepts cMask 0x6 and rejects
        // cMask 0x1; mask 0 instead rejects only shadow objects.
        if (mask ? !(o.cMask & mask) : w.IsShadow(o)) continue;
        // Any shared bit with excludeMask rejects the object, even when mask accepted it.
        if (o.cMask & excludeMask) continue;
        // Held while the instance test runs script code that could drop the object.
        PyRef hold(Py_NewRef(obj));
        if (cls) {
            // A result below 0 means the test raised, and the error is passed on.
            const int is = PyObject_IsInstance(obj, cls);
            if (is < 0) return nullptr;
            if (!is) continue;
        }
        // The first accepted object ends a get; release hands the held reference to the caller.
        if (Q == Query::kGet) return hold.release();
        if (Q == Query::kCheck) Py_RETURN_TRUE;
        // PyList_Append takes its own reference; hold still drops this one at the end of the turn.
        if (Q == Query::kDump && PyList_Append(dump.get(), obj) != 0) return nullptr;
        ++count;
    }
    switch (Q) {
    // Nothing was accepted: a get returns the default, or None without one.
    case Query::kGet: return Py_NewRef(def ? def : Py_None);
    case Query::kDump: return dump.release();
    case Query::kCount: return PyLong_FromSize_t(count);
    case Query::kCheck: break;
    }
    // Only a check reaches here, having found nothing.
    Py_RETURN_FALSE;
}

PyObject* CellObjStill(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject *arg = nullptr, *def = nullptr;
    CellArg c;
    gb::Cell* cell = nullptr;
    if (!ParseArgs(args, nargs, "O|O:CellObjStill", &arg, &def) ||
        !CellLookup(self, arg, CellRead::kSigned, &c, &cell)) {
        return nullptr;
    }
    // CellStill is only asked for a cell inside the grid; outside, the default or the coordinates
    // error is returned.
    return cell ? PyBool_FromLong(gb::CellStill(Wd(self), *cell)) : Outside(c, def);
}

PyObject* CellObjStillOrDir(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject *arg = nullptr, *def = nullptr;
    unsigned long dir = 0;
    CellArg c;
    gb::Cell* cell = nullptr;
    if (!ParseArgs(args, nargs, "Ok|O:CellObjStillOrDir", &arg, &dir, &def) ||
        !CellLookup(self, arg, CellRead::kSigned, &c, &cell)) {
        return nullptr;
    }
    if (!cell) return Outside(c, def);
    // The direction is cast to 32 bits as given; its range is not checked here.
    return PyBool_FromLong(gb::CellStillOrDir(Wd(self), *cell, static_cast<uint32_t>(dir)));
}

PyObject* CellDirLocked(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject *arg = nullptr, *def = nullptr;
    unsigned long dir = 0;
    CellArg c;
    gb::Cell* cell = nullptr;
    if (!ParseArgs(args, nargs, "Ok|O:CellDirLocked", &arg, &dir, &def) ||
        !CellLookup(self, arg, CellRead::kUnsigned, &c, &cell)) {
        return nullptr;
    }
    if (!cell) return Outside(c, def);
    return PyBool_FromLong(gb::CellDirLocked(*cell, static_cast<uint32_t>(dir)));
}

// ---- timers and flags

PyObject* CellLastTimeSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* arg = nullptr;
    // The default is read before parsing so it stays in force when the duration is left out.
    unsigned long duration = Wd(self).p.fallSlideLockTime;
    CellArg c;
    gb::Cell* cell = nullptr;
    if (!ParseArgs(args, nargs, "O|k:CellLastTimeSet", &arg, &duration) ||
        !CellLookup(self, arg, CellRead::kUnsigned, &c, &cell)) {
        return nullptr;
    }
    // A cell outside the grid is ignored without error.
    if (cell) gb::World::CellLock(*cell, gb::EngineClockNow(), static_cast<uint32_t>(duration));
    Py_RETURN_NONE;
}

PyObject* CellLastTimeGood(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject *arg = nullptr, *def = nullptr;
    CellArg c;
    gb::Cell* cell = nullptr;
    if (!ParseArgs(args, nargs, "O|O:CellLastTimeGood", &arg, &def) ||
        !CellLookup(self, arg, CellRead::kUnsigned, &c, &cell)) {
        return nullptr;
    }
    if (!cell) return Outside(c, def);
    // True once the engine time has passed the cell's lock time.
    return PyBool_FromLong(gb::TimeAfter(gb::EngineClockNow(), cell->lockTime));
}

PyObject* CellTempSetAll(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned long value = 0;
    if (!ParseArgs(args, nargs, "k:CellTempSetAll", &value)) return nullptr;
    gb::World& w = Wd(self);
    if (!WorldCreatedCheck(w)) return nullptr;
    // Only the low 31 bits are kept: 0x80000005 is stored as 5.
    const uint32_t t = static_cast<uint32_t>(value) & 0x7FFFFFFFu;
    w.ForEachCell([t](gb::Cell& c) { c.temp = t; });
    Py_RETURN_NONE;
}

PyObject* CellTempAdd(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned long x = 0, y = 0, duration = 0;
    // Unlike most cell methods, this takes plain x and y integers, not an object or tuple.
    if (!ParseArgs(args, nargs, "kkk:CellTempAdd", &x, &y, &duration)) return nullptr;
    gb::World& w = Wd(self);
    if (!WorldCreatedCheck(w)) return nullptr;
    // Both coordinates are cut to 32 bits before the lookup, so an x of 2^32 + 1 names column 1.
    CellArg c{static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    gb::Cell* cell = w.CellAt(c.x, c.y);
    if (!cell) return RaiseCellCoords(c);
    // The answer comes from gb::CellTempAdd: whether it set the new time.
    return PyBool_FromLong(gb::CellTempAdd(*cell, gb::EngineClockNow(), static_cast<uint32_t>(duration)));
}

PyObject* CellFlagSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* arg = nullptr;
    // Defaults to 1, so CellFlagSet(cell) sets the flag.
    unsigned char value = 1;
    CellArg c;
    gb::Cell* cell = nullptr;
    if (!ParseArgs(args, nargs, "O|b:CellFlagSet", &arg, &value) ||
        !CellLookup(self, arg, CellRead::kUnsigned, &c, &cell)) {
        return nullptr;
    }
    // Unlike the getters, a cell outside the grid always raises here, with no default.
    if (!cell) return RaiseCellCoords(c);
    // Read before the write so the previous state can be returned.
    const bool old = cell->flag;
    cell->flag = value != 0;
    return PyBool_FromLong(old);
}

PyObject* CellFlagGet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject *arg = nullptr, *def = nullptr;
    CellArg c;
    gb::Cell* cell = nullptr;
    if (!ParseArgs(args, nargs, "O|O:CellFlagGet", &arg, &def) ||
        !CellLookup(self, arg, CellRead::kUnsigned, &c, &cell)) {
        return nullptr;
    }
    // The flag of a cell in the grid, else the default or the coordinates error.
    return cell ? PyBool_FromLong(cell->flag) : Outside(c, def);
}

PyObject* CellFlagSetAll(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned char value = 1;
    if (!ParseArgs(args, nargs, "|b:CellFlagSetAll", &value)) return nullptr;
    gb::World& w = Wd(self);
    if (!WorldCreatedCheck(w)) return nullptr;
    // Any non-zero value sets every flag; 0 clears them.
    const bool v = value != 0;
    w.ForEachCell([v](gb::Cell& c) { c.flag = v; });
    Py_RETURN_NONE;
}

constexpr int kFast = METH_FASTCALL;

}  // namespace

// The world type's cell methods; the all-null entry at the end marks the table's end.
const PyMethodDef kWorldCellMethods[] = {
    {"Cell2World", FastFunc(Cell2World), kFast,
     "Cell2World(x, y) -> (x, y)\nCell coordinates times the cell size, rounded to the nearest pixel (ties to "
     "even).\n"
     "Arguments:\n"
     "  x, y (float): the cell position, cells."},
    {"Cell2WorldF", FastFunc(Cell2WorldF), kFast, "Cell2WorldF(x, y) -> (x, y)\nCell coordinates times the cell "
                                                  "size, as floats (pixels).\n"
     "Arguments:\n"
     "  x, y (float): the cell position, cells."},
    {"Cell2Scr", FastFunc(Cell2Scr), kFast,
     "Cell2Scr(x, y) -> (x, y)\nThe screen pixel of cell (x, y): lScrX + floor(x * fShX), lScrY + floor(y * fShY).\n"
     "Arguments:\n"
     "  x, y (int): the cell's column and row."},
    {"Cell2ScrF", FastFunc(Cell2ScrF), kFast,
     "Cell2ScrF(x, y) -> (x, y)\nThe screen pixel of the float cell position (x, y), as Cell2Scr.\n"
     "Arguments:\n"
     "  x, y (float): the cell position, cells."},
    {"Scr2Cell", FastFunc(Scr2Cell), kFast,
     "Scr2Cell(x, y) -> (x, y)\nThe cell of screen pixel (x, y), rounded to the nearest cell (ties to even).\n"
     "Arguments:\n"
     "  x, y (int): the screen pixel."},
    {"Scr2CellF", FastFunc(Scr2CellF), kFast,
     "Scr2CellF(x, y) -> (x, y)\nThe float cell position of screen pixel (x, y).\n"
     "Arguments:\n"
     "  x, y (int): the screen pixel."},
    {"Obj2World", FastFunc(Obj2World), kFast,
     "Obj2World(obj) -> (x, y)\nThe object's position (cell plus shift) in world pixels, rounded.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world."},
    {"Obj2WorldF", FastFunc(Obj2WorldF), kFast,
     "Obj2WorldF(obj) -> (x, y)\nThe object's position in world pixels, as floats.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world."},
    {"Obj2Scr", FastFunc(Obj2Scr), kFast, "Obj2Scr(obj) -> (x, y)\nThe object's screen position, rounded.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world."},
    {"Obj2ScrF", FastFunc(Obj2ScrF), kFast, "Obj2ScrF(obj) -> (x, y)\nThe object's screen position, as floats.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world."},
    {"CellIsOkCheck", FastFunc(CellIsOkCheck), kFast,
     "CellIsOkCheck(cell) -> bool\nTrue when the cell (an object or (x, y)) lies in the grid.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell."},
    {"CellByDir", FastFunc(CellByDir), kFast,
     "CellByDir(cell, dir) -> (x, y)\nThe neighbour of the cell in direction dir (0..3), without range check.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  dir (int): the direction, DirLeft .. DirBottom (0..3)."},
    {"CellObjGet", FastFunc(CellObjQuery<Query::kGet>), kFast,
     "CellObjGet(cell, mask=0, excludeMask=0, default=None, excluded=None, cls=None) -> obj\nThe first live "
     "object linked into the cell whose ulCMask meets mask (any non-shadow object for 0) and not excludeMask, "
     "that is not excluded and is an instance of cls; else the default.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  mask (int): ulCMask bits an object must meet; 0 accepts any object that is not a shadow object.\n"
     "  excludeMask (int): ulCMask bits an object must not have.\n"
     "  default (object): returned when no object is accepted or the cell is outside the grid.\n"
     "  excluded (WorldBaseType | None): an object never accepted (usually the one asking).\n"
     "  cls (type | None): a class the object must be an instance of; None for any."},
    {"CellObjDump", FastFunc(CellObjQuery<Query::kDump>), kFast,
     "CellObjDump(cell, mask=0, excludeMask=0, default, excluded=None, cls=None) -> list\nEvery object "
     "CellObjGet would accept, in cell order.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  mask (int): ulCMask bits an object must meet; 0 accepts any object that is not a shadow object.\n"
     "  excludeMask (int): ulCMask bits an object must not have.\n"
     "  default (object): returned for a cell outside the grid.\n"
     "  excluded (WorldBaseType | None): an object never accepted.\n"
     "  cls (type | None): a class the object must be an instance of; None for any."},
    {"CellObjCount", FastFunc(CellObjQuery<Query::kCount>), kFast,
     "CellObjCount(cell, mask=0, excludeMask=0, default, excluded=None, cls=None) -> int\nThe number of objects "
     "CellObjGet would accept.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  mask (int): ulCMask bits an object must meet; 0 accepts any object that is not a shadow object.\n"
     "  excludeMask (int): ulCMask bits an object must not have.\n"
     "  default (object): returned for a cell outside the grid.\n"
     "  excluded (WorldBaseType | None): an object never accepted.\n"
     "  cls (type | None): a class the object must be an instance of; None for any."},
    {"CellObjCheck", FastFunc(CellObjQuery<Query::kCheck>), kFast,
     "CellObjCheck(cell, mask=0, excludeMask=0, default, excluded=None, cls=None) -> bool\nTrue when CellObjGet "
     "would find an object.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  mask (int): ulCMask bits an object must meet; 0 accepts any object that is not a shadow object.\n"
     "  excludeMask (int): ulCMask bits an object must not have.\n"
     "  default (object): returned for a cell outside the grid.\n"
     "  excluded (WorldBaseType | None): an object never accepted (usually the one asking).\n"
     "  cls (type | None): a class the object must be an instance of; None for any."},
    {"CellObjStill", FastFunc(CellObjStill), kFast,
     "CellObjStill(cell, default) -> bool\nTrue when no non-shadow object in the cell is moving.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  default (object): returned for a cell outside the grid."},
    {"CellObjStillOrDir", FastFunc(CellObjStillOrDir), kFast,
     "CellObjStillOrDir(cell, dir, default) -> bool\nTrue when every non-shadow object in the cell is still or "
     "moves on the primary channel only, in direction dir.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  dir (int): the direction allowed, DirLeft .. DirBottom (0..3).\n"
     "  default (object): returned for a cell outside the grid."},
    {"CellDirLocked", FastFunc(CellDirLocked), kFast,
     "CellDirLocked(cell, dir, default) -> bool\nTrue when an object in the cell is locked against dir.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  dir (int): the direction, DirLeft .. DirBottom (0..3).\n"
     "  default (object): returned for a cell outside the grid."},
    {"CellLastTimeSet", FastFunc(CellLastTimeSet), kFast,
     "CellLastTimeSet(cell, duration=ulFallSlideLockTime)\nLocks the cell until now + duration (ms) unless it "
     "is locked longer; cells outside the grid are ignored.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  duration (int): how long the cell stays locked, milliseconds; the world's ulFallSlideLockTime "
     "when left out."},
    {"CellLastTimeGood", FastFunc(CellLastTimeGood), kFast,
     "CellLastTimeGood(cell, default) -> bool\nTrue when the cell's lock time has passed.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  default (object): returned for a cell outside the grid."},
    {"CellTempSetAll", FastFunc(CellTempSetAll), kFast,
     "CellTempSetAll(value)\nSets every cell's temperature time to the low 31 bits of value (ms).\n"
     "Arguments:\n"
     "  value (int): the time set, milliseconds of the engine clock (low 31 bits kept)."},
    {"CellTempAdd", FastFunc(CellTempAdd), kFast,
     "CellTempAdd(x, y, duration) -> bool\nWhen the cell's temperature time has passed, sets it to now + "
     "duration (ms) and answers True; else False.\n"
     "Arguments:\n"
     "  x, y (int): the cell's column and row.\n"
     "  duration (int): milliseconds added to now."},
    {"CellFlagSet", FastFunc(CellFlagSet), kFast,
     "CellFlagSet(cell, value=1) -> bool\nStores the cell flag; returns its previous state.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  value (int): non-zero sets the flag, 0 clears it."},
    {"CellFlagGet", FastFunc(CellFlagGet), kFast, "CellFlagGet(cell, default) -> bool\nThe cell flag.\n"
     "Arguments:\n"
     "  cell (WorldBaseType | tuple[int, int]): a world object (its cell) or an (x, y) cell.\n"
     "  default (object): returned for a cell outside the grid."},
    {"CellFlagSetAll", FastFunc(CellFlagSetAll), kFast, "CellFlagSetAll(value=1)\nSets or clears every cell flag.\n"
     "Arguments:\n"
     "  value (int): non-zero sets every flag, 0 clears them."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
