// The object list of GameBase.WorldListType: membership, arrival notices,
// cell linking (ListSpatalPump), collisions inside a cell, the changed bit,
// and the type and mask queries.
#include "gamebase/engine_clock.h"
#include "gamebase/world/world_py.h"
#include "script/interpreter.h"

namespace script {

// Keeps the world's object list from script: joining and leaving, arrival notices to the other
// objects in a cell, linking objects into cells, collision handlers within a cell, the changed
// bit, and type and mask queries over the list. Each change to membership sets the changed bit
// through Changed. The world holds one reference to each member, taken in ObjAdd and given up by
// ObjDel, Pop, Remove or ListFlushKilled. Any step that can run script code first holds its own
// references, because handlers may add, remove or free objects mid-walk. Handler errors are
// gathered in a HandlerCalls and raised by its Finish once the walk is over.
void WorldAnnounce(gb::World& w, gb::WorldObj& obj, HandlerCalls& calls) {
    if (w.IsShadow(obj)) return;
    gb::Cell* c = w.CellOf(obj);
    if (!c) return;
    PyObject* a = WSelf(obj);
    PyRef holdA(Py_NewRef(a));
    gb::CellWalk walk(w, *c);
    while (gb::WorldObj* n = walk.Next()) {
        gb::WorldObj& b = *n;
        if (&b == &obj || !b.ev[gb::kWEvObjHere].handler) continue;
        PyObject* argv[3] = {nullptr, WSelf(b), a};
        PyRef holdB(Py_NewRef(argv[1]));
        calls.CallKeep(b.ev[gb::kWEvObjHere].handler, argv + 1, 2);
    }
}

namespace {

gb::World& Wd(PyObject* self) { return WorldOf(self); }

// Only ever sets the bit; StateChangedSet is the only place here that clears it.
void Changed(gb::World& w) { w.state |= gb::kWorldChanged; }

// Returns null so that callers can return its result directly as the error value.
PyObject* RaiseEmpty() {
    PyErr_SetString(PyExc_IndexError, "list are empty");
    return nullptr;
}

// ---- membership

PyObject* ObjAdd(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    unsigned long x = 0, y = 0;
    float shX = 0, shY = 0;
    unsigned char silent = 0;
    // x and y use the unsigned long format and are cut to 32 bits below. The two shifts and silent
    // are optional and keep their zero defaults.
    if (!ParseArgs(args, nargs, "O!kk|ffb:ObjAdd", WorldBaseTypeGet(), &obj, &x, &y, &shX, &shY, &silent)) {
        return nullptr;
    }
    gb::World& w = Wd(self);
    if (!WorldCreatedCheck(w)) return nullptr;
    gb::WorldObj& o = WCoreOf(obj);
    // A non-null world means the object is a member of some world, not just this one, so it can
    // never be in two lists.
    if (o.world) {
        PyErr_SetString(PyExc_ValueError, "obj already in list");
        return nullptr;
    }
    o.cellX = static_cast<uint32_t>(x);
    o.cellY = static_cast<uint32_t>(y);
    o.shX = shX;
    o.shY = shY;
    Changed(w);
    // Into the list first: the world's reference keeps the object alive
    // while the notice runs script code.
    Py_INCREF(obj);
    w.Attach(o);
    if (!silent) {
        HandlerCalls calls;
        WorldAnnounce(w, o, calls);
        // On a handler error the object stays attached and the world keeps its reference; only the
        // caller's new reference is not given out.
        if (!calls.Finish()) return nullptr;
    }
    // The caller receives a fresh reference, separate from the one the world keeps.
    return Py_NewRef(obj);
}

PyObject* ObjDel(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    if (!ParseArgs(args, nargs, "O!:ObjDel", WorldBaseTypeGet(), &obj)) return nullptr;
    gb::World& w = Wd(self);
    gb::WorldObj& o = WCoreOf(obj);
    // The object must belong to this very world, so an object from another world is refused.
    if (o.world != &w) {
        PyErr_SetString(PyExc_ValueError, "obj are not in list");
        return nullptr;
    }
    // Detach comes before the decref. The decref may free the object and run script code, so
    // nothing may touch o after it.
    w.Detach(o, gb::EngineClockNow());
    Changed(w);
    Py_DECREF(obj);
    Py_RETURN_NONE;
}

PyObject* Pop(PyObject* self, bool front) {
    gb::World& w = Wd(self);
    // The list is walked from either end, so both Pops share this body.
    gb::ListNode* n = front ? w.objs.first : w.objs.last;
    if (!n) return RaiseEmpty();
    // Only one reference is given up by detaching; no decref follows, so the object stays alive
    // for the caller.
    w.Detach(*gb::WObjOf(n), gb::EngineClockNow());
    Changed(w);
    return WSelf(*gb::WObjOf(n));  // the world's reference passes to the caller
}

PyObject* ObjFrontPop(PyObject* self, PyObject*) { return Pop(self, true); }
PyObject* ObjBackPop(PyObject* self, PyObject*) { return Pop(self, false); }

PyObject* ObjFrontGet(PyObject* self, PyObject*) {
    gb::ListNode* n = Wd(self).objs.first;
    return n ? Py_NewRef(WSelf(*gb::WObjOf(n))) : RaiseEmpty();
}

PyObject* ObjBackGet(PyObject* self, PyObject*) {
    gb::ListNode* n = Wd(self).objs.last;
    return n ? Py_NewRef(WSelf(*gb::WObjOf(n))) : RaiseEmpty();
}

PyObject* ObjByInd(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned long index = 0;
    if (!ParseArgs(args, nargs, "k:ObjByInd", &index)) return nullptr;
    // At returns null for any index at or past the count, which turns into the ValueError below.
    if (gb::ListNode* n = Wd(self).objs.At(index)) return Py_NewRef(WSelf(*gb::WObjOf(n)));
    PyErr_SetString(PyExc_ValueError, "ind not valid");
    return nullptr;
}

// Takes an object out of the world with its references cleared, then
// releases the world's reference (which may run script code).
void Remove(gb::World& w, gb::WorldObj& o) {
    // Detach goes first, then the references are cleared, and the world's reference is dropped
    // last, because script code run by the release must not find the object still linked.
    w.Detach(o, gb::EngineClockNow());
    WorldObjRefsClear(o);
    Py_DECREF(WSelf(o));
}

PyObject* FlushAll(PyObject* self, PyObject*) {
    gb::World& w = Wd(self);
    // The grid and the particle drops go before any object, so no cell still links a removed
    // object.
    w.GridDrop();
    PartsDropsRelease(w);
    while (gb::ListNode* n = w.objs.first) Remove(w, *gb::WObjOf(n));
    Py_CLEAR(reinterpret_cast<WorldListObject*>(self)->rotCallback);
    Changed(w);
    Py_RETURN_NONE;
}

PyObject* ListFlushKilled(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned char notify = 0;
    // notify has no default here, so calling without it fails argument parsing.
    if (!ParseArgs(args, nargs, "b:ListFlushkilled", &notify)) return nullptr;
    gb::World& w = Wd(self);
    HandlerCalls calls;
    bool removed = false;
    // Objects are detached while the walk is still running over the same list.
    gb::ListWalk walk(w.objs);
    while (gb::ListNode* n = walk.Next()) {
        gb::WorldObj& o = *gb::WObjOf(n);
        if (!(o.flags & gb::kWKilled)) continue;
        PyObject* obj = WSelf(o);  // the world's reference, released below
        w.Detach(o, gb::EngineClockNow());
        Changed(w);
        removed = true;
        if (notify) {
            PyObject* argv[2] = {nullptr, obj};
            // The handler runs after the detach but before the refs are cleared, so it still sees
            // the object's fields. Its errors wait for Finish, and every killed object is still
            // removed.
            calls.Call(o.ev, o.evMask, gb::kWEvOnKill, argv + 1, 1);
        }
        WorldObjRefsClear(o);
        Py_DECREF(obj);
    }
    // Objects removed before an error stay removed even when the call raises.
    if (!calls.Finish()) return nullptr;
    return PyBool_FromLong(removed);
}

PyObject* ListFlagSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned char value = 1;
    if (!ParseArgs(args, nargs, "|b:ListFlagSet", &value)) return nullptr;
    // A plain pointer walk is enough because changing flags runs no script code.
    for (gb::ListNode* n = Wd(self).objs.first; n; n = n->next) {
        if (value) gb::WObjOf(n)->flags |= gb::kWFlag;
        else gb::WObjOf(n)->flags &= ~gb::kWFlag;
    }
    Py_RETURN_NONE;
}

PyObject* IsEmptyCheck(PyObject* self, PyObject*) { return PyBool_FromLong(Wd(self).objs.Empty()); }
// The exact inverse of IsEmptyCheck.
PyObject* IsContainCheck(PyObject* self, PyObject*) { return PyBool_FromLong(!Wd(self).objs.Empty()); }
// Serves both ListLenCalc and CountCalc in the table.
PyObject* CountCalc(PyObject* self, PyObject*) { return PyLong_FromSize_t(Wd(self).objs.Count()); }

// ---- changed bit

PyObject* StateChangedGet(PyObject* self, PyObject*) {
    // Any set bit in the masked value gives True.
    return PyBool_FromLong(Wd(self).state & gb::kWorldChanged);
}

PyObject* StateChangedSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned char value = 0;
    if (!ParseArgs(args, nargs, "b:StateChangeSet", &value)) return nullptr;
    gb::World& w = Wd(self);
    const bool old = w.state & gb::kWorldChanged;
    // The changed bit is cleared and then bit 0 of value is ORed in. So value 3 stores 1, and
    // value 2 stores 0.
    w.state = static_cast<uint8_t>((w.state & ~gb::kWorldChanged) | (value & 1));
    return PyBool_FromLong(old);
}

// ---- cells and collisions

PyObject* ListSpatalPump(PyObject* self, PyObject*) {
    // The link and unlink rules live in PumpAll; the engine clock's current time is passed to it.
    Wd(self).PumpAll(gb::EngineClockNow());
    Py_RETURN_NONE;
}

PyObject* ListCollide(PyObject* self, PyObject*) {
    gb::World& w = Wd(self);
    gb::ListWalk objs(w.objs);
    while (gb::ListNode* n = objs.Next()) {
        gb::WorldObj& o = *gb::WObjOf(n);
        // An object needs a handler, a non-zero collision mask and no kill flag before its cell is
        // searched.
        if (!o.collHandler || !o.collMask || (o.flags & gb::kWKilled)) continue;
        gb::Cell* c = w.CellOf(o);
        if (!c) continue;
        // Keeps o alive while its handlers run script code that may remove it from the world.
        PyRef holdO(Py_NewRef(WSelf(o)));
        gb::CellWalk others(w, *c);
        while (gb::WorldObj* m = others.Next()) {
            gb::WorldObj& b = *m;
            // o.collMask is read again for each other object, so a handler that changes it affects
            // the rest of this cell.
            if (&b == &o || (b.flags & gb::kWKilled) || !(b.cMask & o.collMask)) continue;
            // An earlier call in this cell may have cleared the handler; the cell is then
            // abandoned.
            if (!o.collHandler) break;
            // argv[0] is a spare slot in front of the two arguments, as the ARGUMENTS_OFFSET flag
            // allows.
            PyObject* argv[3] = {nullptr, WSelf(o), WSelf(b)};
            PyRef holdB(Py_NewRef(argv[2]));
            // Holds the handler so that it survives the call even if the call replaces
            // o.collHandler.
            PyRef h(Py_NewRef(o.collHandler));
            // A leftover error indicator must not be mistaken for a failure of this call.
            PyErr_Clear();
            PyRef r(PyObject_Vectorcall(h.get(), argv + 1, 2 | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr));
            if (!r) {
                // Printed and ignored; an exit request ends the pass.
                if (ExitRequestPending()) return nullptr;
                ReportScriptError();
                continue;
            }
            // Only the True object itself counts; other truthy results keep the handler and the
            // search goes on.
            if (r.get() == Py_True) {
                // Removed (unless it already put another handler in place),
                // and the rest of this cell is skipped.
                if (o.collHandler == h.get()) {
                    PyObject* old = o.collHandler;
                    o.collHandler = nullptr;
                    Py_DECREF(old);
                }
                break;
            }
        }
    }
    Py_RETURN_NONE;
}

PyObject* ListPhisTime(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float distance = 0;
    if (!ParseArgs(args, nargs, "f:ListPhisTime", &distance)) return nullptr;
    float best = 0;
    for (gb::ListNode* n = Wd(self).objs.first; n; n = n->next) {
        const gb::WorldObj& o = *gb::WObjOf(n);
        // Only shown objects with the kWMove2 flag count. Because best starts at 0, negative
        // speeds never win.
        if ((o.flags & gb::kWHidden) || !(o.flags & gb::kWMove2)) continue;
        if (o.moveSpeed[1] > best) best = o.moveSpeed[1];
    }
    // For example, distance 5 with a fastest speed of 2.5 gives 2.0. With no moving object, or a
    // speed of 0.0001 or less, the result is 10000.0.
    return PyFloat_FromDouble(best > 0.0001f ? distance / best : 10000.0f);
}

// ---- queries

enum class Query { kCheck, kCount, kDump };

// Walks the objects with `match` deciding for each; an error from the match
// (an instance test may run script code) ends the walk.
template <class Match>
PyObject* ObjQuery(PyObject* self, Query q, bool withKilled, Match match) {
    // A result list is made only for kDump; the other two modes only count.
    PyRef dump(q == Query::kDump ? PyList_New(0) : nullptr);
    if (q == Query::kDump && !dump) return nullptr;
    size_t count = 0;
    gb::ListWalk walk(Wd(self).objs);
    while (gb::ListNode* n = walk.Next()) {
        gb::WorldObj& o = *gb::WObjOf(n);
        if (!withKilled && (o.flags & gb::kWKilled)) continue;
        // The object is held while match runs, because an instance check can run script code that
        // frees it.
        PyRef obj(Py_NewRef(WSelf(o)));
        const int hit = match(obj.get());
        // A match error returns null; the PyRef drops the partial dump list.
        if (hit < 0) return nullptr;
        if (!hit) continue;
        // kCheck stops at the first hit.
        if (q == Query::kCheck) Py_RETURN_TRUE;
        if (q == Query::kDump && PyList_Append(dump.get(), obj.get()) != 0) return nullptr;
        ++count;
    }
    if (q == Query::kCheck) Py_RETURN_FALSE;
    if (q == Query::kCount) return PyLong_FromSize_t(count);
    return dump.release();
}

template <Query Q>
PyObject* TypeQueryInstance(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    // The formats are indexed by the Query order: kCheck 0, kCount 1, kDump 2.
    static constexpr ArgFormat kFormats[] = {"O:ListTypeCheck", "O:ListTypeCount", "O:ListTypeDump"};
    PyObject* cls = nullptr;
    if (!ParseArgs(args, nargs, kFormats[int(Q)], &cls)) return nullptr;
    // Keeps cls alive across the instance checks, which can run script code.
    PyRef hold(Py_NewRef(cls));
    return ObjQuery(self, Q, false, [cls](PyObject* o) { return PyObject_IsInstance(o, cls); });
}

template <Query Q>
PyObject* TypeQueryExact(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    static constexpr ArgFormat kFormats[] = {"O!:ListTypeCheckExact", "O!:ListTypeCountExact",
                                             "O!:ListTypeDumpExact"};
    PyObject* type = nullptr;
    // O! accepts only type objects. No hold is needed here, because comparing types by identity
    // runs no script code.
    if (!ParseArgs(args, nargs, kFormats[int(Q)], &PyType_Type, &type)) return nullptr;
    return ObjQuery(self, Q, false,
                    [type](PyObject* o) { return int(reinterpret_cast<PyObject*>(Py_TYPE(o)) == type); });
}

template <Query Q, bool Second>
PyObject* MaskQuery(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    static constexpr ArgFormat kFormats[2][3] = {{"k:CMaskCheck", "k:CMaskCount", "k:CMaskDump"},
                                               {"k:CMask2Check", "k:CMask2Count", "k:CMask2Dump"}};
    unsigned long mask = 0;
    // Second picks the second row of formats, so error messages name the CMask2 methods.
    if (!ParseArgs(args, nargs, kFormats[Second][int(Q)], &mask)) return nullptr;
    const uint32_t m = static_cast<uint32_t>(mask);
    // withKilled is true here, so killed objects count. For example, cMask 0b0110 with mask 0b0100
    // is a hit.
    return ObjQuery(self, Q, true, [m](PyObject* o) {
        const gb::WorldObj& w = WCoreOf(o);
        return int(((Second ? w.cMask2 : w.cMask) & m) != 0);
    });
}

constexpr int kFast = METH_FASTCALL;
constexpr int kNo = METH_NOARGS;

}  // namespace

// Null-terminated, as the merge into WorldListType's single table expects.
const PyMethodDef kWorldListMethods[] = {
    {"ObjAdd", FastFunc(ObjAdd), kFast,
     "ObjAdd(obj, x, y, fShX=0.0, fShY=0.0, silent=0) -> obj\nPuts a WorldBaseType on cell (x, y) with the "
     "shifts (cells) at the front of the world, announcing it in its cell (WEvObjHere) unless silent.\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object in no world.\n"
     "  x, y (int): the cell's column and row.\n"
     "  fShX, fShY (float): the shift from the cell, cells.\n"
     "  silent (int): 1 adds it without announcing it (no WEvObjHere)."},
    {"ObjDel", FastFunc(ObjDel), kFast,
     "ObjDel(obj)\nTakes an object out of the world and of its cell (locking a cell it leaves).\n"
     "Arguments:\n"
     "  obj (WorldBaseType): an object of this world."},
    {"ObjFrontPop", ObjFrontPop, kNo, "ObjFrontPop() -> obj\nTakes out and returns the first object."},
    {"ObjBackPop", ObjBackPop, kNo, "ObjBackPop() -> obj\nTakes out and returns the last object."},
    {"ObjFrontGet", ObjFrontGet, kNo, "ObjFrontGet() -> obj\nThe first object."},
    {"ObjBackGet", ObjBackGet, kNo, "ObjBackGet() -> obj\nThe last object."},
    {"ObjByInd", FastFunc(ObjByInd), kFast, "ObjByInd(n) -> obj\nThe n-th object from the front (from 0).\n"
     "Arguments:\n"
     "  n (int): the position from the front, from 0."},
    {"FlushAll", FlushAll, kNo,
     "FlushAll()\nRemoves every object (no kill handlers run), the rotation callback and the grid: the world "
     "is 0 by 0 until it is constructed again."},
    {"ListFlushKilled", FastFunc(ListFlushKilled), kFast,
     "ListFlushKilled(notify) -> bool\nRemoves the killed objects, calling WEvOnKill when notify; True if any. "
     "notify is required here (on an ObjListType it is optional, default 1).\n"
     "Arguments:\n"
     "  notify (int): 1 calls each removed object's WEvOnKill handler first; 0 removes them silently."},
    {"ListFlagSet", FastFunc(ListFlagSet), kFast, "ListFlagSet(value=1)\nSets or clears every object's script flag.\n"
     "Arguments:\n"
     "  value (int): non-zero sets every flag, 0 clears them."},
    {"IsEmptyCheck", IsEmptyCheck, kNo, "IsEmptyCheck() -> bool\nTrue when the world has no object."},
    {"IsContainCheck", IsContainCheck, kNo, "IsContainCheck() -> bool\nTrue when the world has an object."},
    {"ListLenCalc", CountCalc, kNo, "ListLenCalc() -> int\nThe number of objects."},
    {"CountCalc", CountCalc, kNo, "CountCalc() -> int\nThe number of objects."},
    {"ListTypeCheck", FastFunc(TypeQueryInstance<Query::kCheck>), kFast,
     "ListTypeCheck(cls) -> bool\nTrue when a live object is an instance of cls.\n"
     "Arguments:\n"
     "  cls (type): the class; subclasses count."},
    {"ListTypeCheckExact", FastFunc(TypeQueryExact<Query::kCheck>), kFast,
     "ListTypeCheckExact(type) -> bool\nTrue when a live object is exactly of type.\n"
     "Arguments:\n"
     "  type (type): the exact type."},
    {"ListTypeCount", FastFunc(TypeQueryInstance<Query::kCount>), kFast,
     "ListTypeCount(cls) -> int\nThe number of live objects that are instances of cls.\n"
     "Arguments:\n"
     "  cls (type): the class; subclasses count."},
    {"ListTypeCountExact", FastFunc(TypeQueryExact<Query::kCount>), kFast,
     "ListTypeCountExact(type) -> int\nThe number of live objects exactly of type.\n"
     "Arguments:\n"
     "  type (type): the exact type."},
    {"ListTypeDump", FastFunc(TypeQueryInstance<Query::kDump>), kFast,
     "ListTypeDump(cls) -> list\nThe live objects that are instances of cls, in list order.\n"
     "Arguments:\n"
     "  cls (type): the class; subclasses count."},
    {"ListTypeDumpExact", FastFunc(TypeQueryExact<Query::kDump>), kFast,
     "ListTypeDumpExact(type) -> list\nThe live objects exactly of type, in list order.\n"
     "Arguments:\n"
     "  type (type): the exact type."},
    {"CMaskCheck", FastFunc(MaskQuery<Query::kCheck, false>), kFast,
     "CMaskCheck(mask) -> bool\nTrue when some object's ulCMask meets mask (killed ones too).\n"
     "Arguments:\n"
     "  mask (int): the ulCMask bits looked for."},
    {"CMaskCount", FastFunc(MaskQuery<Query::kCount, false>), kFast,
     "CMaskCount(mask) -> int\nThe number of objects whose ulCMask meets mask.\n"
     "Arguments:\n"
     "  mask (int): the ulCMask bits looked for."},
    {"CMaskDump", FastFunc(MaskQuery<Query::kDump, false>), kFast,
     "CMaskDump(mask) -> list\nThe objects whose ulCMask meets mask, in list order.\n"
     "Arguments:\n"
     "  mask (int): the ulCMask bits looked for."},
    {"CMask2Check", FastFunc(MaskQuery<Query::kCheck, true>), kFast,
     "CMask2Check(mask) -> bool\nTrue when some object's ulCMask2 meets mask (killed ones too).\n"
     "Arguments:\n"
     "  mask (int): the ulCMask2 bits looked for."},
    {"CMask2Count", FastFunc(MaskQuery<Query::kCount, true>), kFast,
     "CMask2Count(mask) -> int\nThe number of objects whose ulCMask2 meets mask.\n"
     "Arguments:\n"
     "  mask (int): the ulCMask2 bits looked for."},
    {"CMask2Dump", FastFunc(MaskQuery<Query::kDump, true>), kFast,
     "CMask2Dump(mask) -> list\nThe objects whose ulCMask2 meets mask, in list order.\n"
     "Arguments:\n"
     "  mask (int): the ulCMask2 bits looked for."},
    {"StateChangedGet", StateChangedGet, kNo,
     "StateChangedGet() -> bool\nThe changed bit: set when objects join or leave or the grid changes."},
    {"StateChangedSet", FastFunc(StateChangedSet), kFast,
     "StateChangedSet(value) -> bool\nStores the changed bit (bit 0 of value); returns its previous state.\n"
     "Arguments:\n"
     "  value (int): bit 0 is stored."},
    {"ListSpatalPump", ListSpatalPump, kNo,
     "ListSpatalPump()\nLinks every object that belongs in its cell (not killed, not hidden, ulCMask not 0) "
     "and unlinks every other one."},
    {"ListCollide", ListCollide, kNo,
     "ListCollide()\nCalls each collision handler with (obj, other) for the live objects in obj's cell whose "
     "ulCMask meets its collision mask; True removes the handler."},
    {"ListPhisTime", FastFunc(ListPhisTime), kFast,
     "ListPhisTime(distance) -> float\ndistance divided by the fastest secondary-channel speed of a shown "
     "object; 10000.0 when none moves.\n"
     "Arguments:\n"
     "  distance (float): the distance, cells."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace script
