// GameBase.ObjListType and its iterator: the object list that cycles free
// objects each frame, with its queries, and the module part that registers
// the object types and the event slot constants.
#include "gamebase/objects/obj_py.h"
#include "script/fast_args.h"

#include <structmember.h>

#include "gamebase/gamebase_parts.h"
#include "script/module_builder.h"

namespace script {

namespace {

// The script object of a list. ListNew builds `list` in place. Each member's record is linked
// through its ListNode, and the list holds one reference to each member's script object. ObjAdd
// takes that reference, and Detach hands it on. `weakrefs` is found through the
// `__weaklistoffset__` member.
struct ObjListObject {
    PyObject_HEAD
    gb::NodeList list;
    PyObject* weakrefs;
};

// A ListWalk registers its cursor only for its own scope, so it cannot last from one step to the
// next. The iterator instead holds the object the next step returns and reads that object's link
// at the time of the step.
struct ObjListIterObject {
    PyObject_HEAD
    PyObject* list;  // the list iterated
    PyObject* next;  // the object the next step returns, held; null at the end
};

// Set by AddGameBaseObjectTypes and null before it. ListNew compares against g_listType, so only
// the exact type rejects arguments; subclasses may take them.
PyTypeObject* g_listType = nullptr;
PyTypeObject* g_iterType = nullptr;

// Valid only for instances of ObjListType or its subclasses; the cast does not check the type.
gb::NodeList& L(PyObject* self) { return reinterpret_cast<ObjListObject*>(self)->list; }
// Node to record to script object. It relies on `link` being the first field of ObjCore. Callers
// that keep or return the result add their own reference with Py_NewRef.
PyObject* Self(gb::ListNode* n) { return ObjSelf(*gb::ObjOf(n)); }

// Returns null so that callers can return it directly as their error result.
PyObject* RaiseEmpty() {
    PyErr_SetString(PyExc_IndexError, "list are empty");
    return nullptr;
}

// Shared by ObjDel and ListObjFind; returns null like RaiseEmpty.
PyObject* RaiseNotIn() {
    PyErr_SetString(PyExc_ValueError, "obj are not in list");
    return nullptr;
}

// Unlinks a member and returns the list's reference to it.
PyObject* Detach(gb::NodeList& list, gb::ListNode* n) {
    // Unlink moves any walk cursor standing on `n` on to its successor. The list's reference is
    // not released here: the caller either returns it or releases it.
    list.Unlink(n);
    return Self(n);
}

// Unlinks every member from the front and releases it; with `clearRefs`
// its slots and pages are emptied first. Releasing may run script code that
// changes the list, so the front is read anew each time.
void ReleaseAll(gb::NodeList& list, bool clearRefs) {
    // The front is read anew on each pass because releasing a member may run script code that adds
    // or removes others. The loop ends only when the list is empty.
    while (gb::ListNode* n = list.first) {
        PyObject* o = Detach(list, n);
        // Done before the release, while the list's reference still keeps the record alive.
        if (clearRefs) ObjRefsClear(*gb::ObjOf(n));
        // May free the object and run script code.
        Py_DECREF(o);
    }
}

// ---- life cycle

PyObject* ListNew(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    // Only the exact ObjListType refuses arguments.
    if (type == g_listType && (PyTuple_GET_SIZE(args) != 0 || (kwargs && PyDict_GET_SIZE(kwargs) != 0))) {
        PyErr_SetString(PyExc_TypeError, "ObjListType() takes no arguments");
        return nullptr;
    }
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    // tp_alloc gives raw memory, so the empty list is built in place.
    new (&L(self)) gb::NodeList();
    return self;
}

int ListTraverse(PyObject* self, visitproc visit, void* arg) {
    // Heap types must visit their type.
    Py_VISIT(Py_TYPE(self));
    // Each member is visited because the list holds a reference to it.
    for (gb::ListNode* n = L(self).first; n; n = n->next) Py_VISIT(Self(n));
    return 0;
}

int ListClear(PyObject* self) {
    // Members are only released, not emptied. Their handlers stay until the objects themselves are
    // cleared or freed.
    ReleaseAll(L(self), false);
    return 0;
}

void ListDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    auto* l = reinterpret_cast<ObjListObject*>(self);
    // Weak references are cleared before the members are released.
    if (l->weakrefs) PyObject_ClearWeakRefs(self);
    // Same release as ListClear: no kill handlers and no slot clearing.
    ReleaseAll(l->list, false);
    type->tp_free(self);
    Py_DECREF(type);
}

// ---- membership

PyObject* ObjAdd(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    unsigned char back = 1;
    // The `O!` format accepts ObjBaseType and its subclasses. `back` defaults to 1.
    if (!ParseArgs(args, nargs, "O!|b:ObjAdd", ObjBaseTypeGet(), &obj, &back)) return nullptr;
    gb::ObjCore& o = ObjCoreOf(obj);
    // A non-null owner means the record is linked in some list. An object can be in at most one
    // list at a time.
    if (o.link.owner) {
        PyErr_SetString(PyExc_ValueError, "obj already in list");
        return nullptr;
    }
    // The list's own reference. The Py_NewRef below is a second reference, which is the caller's
    // result.
    Py_INCREF(obj);  // the list's reference
    if (back) L(self).PushBack(&o.link);
    else L(self).PushFront(&o.link);
    return Py_NewRef(obj);
}

PyObject* ObjDel(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    if (!ParseArgs(args, nargs, "O!:ObjDel", ObjBaseTypeGet(), &obj)) return nullptr;
    gb::ObjCore& o = ObjCoreOf(obj);
    // Membership is decided by the owner pointer, with no search.
    if (o.link.owner != &L(self)) return RaiseNotIn();
    // Drops the list's reference; the caller's argument still holds the object.
    Py_DECREF(Detach(L(self), &o.link));
    Py_RETURN_NONE;
}

PyObject* FlushAll(PyObject* self, PyObject*) {
    // Unlike ListClear, each member's slots and pages are emptied before release, and kill
    // handlers are not called.
    ReleaseAll(L(self), true);
    Py_RETURN_NONE;
}

PyObject* ObjFrontPop(PyObject* self, PyObject*) {
    gb::NodeList& l = L(self);
    // The list's reference passes straight to the caller, so no new reference is taken.
    return l.first ? Detach(l, l.first) : RaiseEmpty();
}

PyObject* ObjBackPop(PyObject* self, PyObject*) {
    gb::NodeList& l = L(self);
    return l.last ? Detach(l, l.last) : RaiseEmpty();
}

PyObject* ObjFrontGet(PyObject* self, PyObject*) {
    gb::NodeList& l = L(self);
    // Get adds a reference because the list keeps its own.
    return l.first ? Py_NewRef(Self(l.first)) : RaiseEmpty();
}

PyObject* ObjBackGet(PyObject* self, PyObject*) {
    gb::NodeList& l = L(self);
    return l.last ? Py_NewRef(Self(l.last)) : RaiseEmpty();
}

PyObject* ObjByNumGet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned long index = 0;
    PyObject* def = nullptr;
    // An index past the end gives the default, or a ValueError when none was passed. With three
    // members, index 3 misses and index 2 is the last.
    if (!ParseArgs(args, nargs, "k|O:ObjByNumGet", &index, &def)) return nullptr;
    if (gb::ListNode* n = L(self).At(index)) return Py_NewRef(Self(n));
    if (def) return Py_NewRef(def);
    PyErr_SetString(PyExc_ValueError, "not valid obj ind");
    return nullptr;
}

// Compares by identity, not equality, and counts every member, killed ones included. If obj is the
// second member, the result is 1.
PyObject* ListObjFind(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* obj = nullptr;
    PyObject* def = nullptr;
    if (!ParseArgs(args, nargs, "O|O:ListObjFind", &obj, &def)) return nullptr;
    long index = 0;
    for (gb::ListNode* n = L(self).first; n; n = n->next, ++index) {
        if (Self(n) == obj) return PyLong_FromLong(index);
    }
    return def ? Py_NewRef(def) : RaiseNotIn();
}

// ---- whole-list operations

PyObject* ListMove(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float dx = 0, dy = 0;
    if (!ParseArgs(args, nargs, "ff:ListMove", &dx, &dy)) return nullptr;
    // A plain pointer walk is enough because nothing in the loop runs script code. Only the
    // positions move; spring offsets are untouched.
    for (gb::ListNode* n = L(self).first; n; n = n->next) {
        gb::ObjOf(n)->fX += dx;
        gb::ObjOf(n)->fY += dy;
    }
    Py_RETURN_NONE;
}

// Every member's kObjFlag is set or cleared, killed ones included.
PyObject* ListFlagSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned char value = 1;
    if (!ParseArgs(args, nargs, "|b:ListFlagSet", &value)) return nullptr;
    for (gb::ListNode* n = L(self).first; n; n = n->next) {
        if (value) gb::ObjOf(n)->flags |= gb::kObjFlag;
        else gb::ObjOf(n)->flags &= ~gb::kObjFlag;
    }
    Py_RETURN_NONE;
}

// The cycle's events become handler calls with the object as argument.
struct CycleSink {
    // Collects handler results over the whole frame; Finish reports whether any call failed.
    HandlerCalls calls;
    // The reference from Hold keeps the object alive while its handlers run, even if one of them
    // removes it from the list.
    void Hold(gb::ObjCore& o) { Py_INCREF(ObjSelf(o)); }
    void Drop(gb::ObjCore& o) { Py_DECREF(ObjSelf(o)); }
    void Fire(gb::ObjCore& o, int slot) {
        // The first entry is left null. The handler's single argument is the object itself, passed
        // from argv + 1.
        PyObject* argv[2] = {nullptr, ObjSelf(o)};
        calls.Call(o.ev, o.evMask, slot, argv + 1, 1);
    }
    void FireOnce(gb::ObjCore& o, int slot) {
        PyObject* argv[2] = {nullptr, ObjSelf(o)};
        // Same argument layout as Fire, but the countdown's one-shot call goes through CallOnce.
        calls.CallOnce(o.ev, o.evMask, slot, argv + 1, 1);
    }
};

// dt applies to most objects. dt2 applies to objects flagged kObjSCycle.
PyObject* ListCycle(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float dt = 0, dt2 = 0;
    if (!ParseArgs(args, nargs, "ff:ListCycle", &dt, &dt2)) return nullptr;
    CycleSink sink;
    // The cycle does not stop on a failed handler; it always finishes the frame.
    gb::ObjListCycle(L(self), dt, dt2, sink);
    // After the whole frame, Finish decides whether the call raises.
    if (!sink.calls.Finish()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* ListPhisTime(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float distance = 0;
    if (!ParseArgs(args, nargs, "f:ListPhisTime", &distance)) return nullptr;
    // Returns 10000.0 when no member moves.
    return PyFloat_FromDouble(gb::ObjListPhisTime(L(self), distance));
}

PyObject* ListFlushKilled(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned char notify = 1;
    // notify defaults to 1.
    if (!ParseArgs(args, nargs, "|b:ListFlushkilled", &notify)) return nullptr;
    gb::NodeList& l = L(self);
    HandlerCalls calls;
    bool removed = false;
    // A walk is used because kill handlers and releases run script code that may unlink other
    // members. Next has already moved past `n` when it is detached.
    gb::ListWalk walk(l);
    while (gb::ListNode* n = walk.Next()) {
        gb::ObjCore& o = *gb::ObjOf(n);
        if (!(o.flags & gb::kObjKilled)) continue;
        // The member is detached before its handler runs, so the handler sees it out of the list.
        // The list's reference keeps it alive as the argument.
        PyObject* argv[2] = {nullptr, Detach(l, n)};  // the list's reference, released below
        PyObject* obj = argv[1];
        removed = true;
        // With notify 0, killed members are removed without any handler call.
        if (notify) calls.Call(o.ev, o.evMask, gb::kEvOnKill, argv + 1, 1);
        // The slots are cleared after the kill call, so the handler never outlives the removal in
        // the record.
        ObjRefsClear(o);
        Py_DECREF(obj);
    }
    // `removed` is reported only when no kill handler failed.
    if (!calls.Finish()) return nullptr;
    return PyBool_FromLong(removed);
}

PyObject* IsEmptyCheck(PyObject* self, PyObject*) { return PyBool_FromLong(L(self).Empty()); }
// The negation of IsEmptyCheck.
PyObject* IsContainCheck(PyObject* self, PyObject*) { return PyBool_FromLong(!L(self).Empty()); }
// Counts every member, killed ones included. It backs three method names.
PyObject* CountCalc(PyObject* self, PyObject*) { return PyLong_FromSize_t(L(self).Count()); }

// ---- type queries over the objects that are not killed

enum class Query { kCheck, kCount, kDump };

// Walks the list with `match` deciding for each live object; an error from
// the match (an instance test may run script code) ends the walk.
template <class Match>
PyObject* TypeQuery(PyObject* self, Query q, Match match) {
    // A result list is made only for kDump. PyRef releases it on every early return.
    PyRef dump(q == Query::kDump ? PyList_New(0) : nullptr);
    if (q == Query::kDump && !dump) return nullptr;
    size_t count = 0;
    // A walk is used because an instance test may call script code that changes the list.
    gb::ListWalk walk(L(self));
    while (gb::ListNode* n = walk.Next()) {
        // Killed objects are skipped, unlike in the iterator and the hit tests.
        if (gb::ObjOf(n)->flags & gb::kObjKilled) continue;
        // Holds the object during the match in case script code drops the list's reference.
        PyRef obj(Py_NewRef(Self(n)));
        const int hit = match(obj.get());
        // A negative result is an error already set by the match, and it ends the walk.
        if (hit < 0) return nullptr;
        if (!hit) continue;
        // Check returns at the first hit. Count and Dump go on to the end.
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
    // Indexed by int(Q), so the order must follow the Query enumerators: check, count, dump.
    static constexpr ArgFormat kFormats[] = {"O:ListTypeCheck", "O:ListTypeCount", "O:ListTypeDump"};
    PyObject* cls = nullptr;
    if (!ParseArgs(args, nargs, kFormats[int(Q)], &cls)) return nullptr;
    PyRef hold(Py_NewRef(cls));
    return TypeQuery(self, Q, [cls](PyObject* o) { return PyObject_IsInstance(o, cls); });
}

template <Query Q>
PyObject* TypeQueryExact(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    static constexpr ArgFormat kFormats[] = {"O!:ListTypeCheckExact", "O!:ListTypeCountExact", "O!:ListTypeDumpExact"};
    PyObject* type = nullptr;
    // With `O!` and PyType_Type, the argument must be a type.
    if (!ParseArgs(args, nargs, kFormats[int(Q)], &PyType_Type, &type)) return nullptr;
    // Compares type pointers only. No script code runs, and the result is 0 or 1, never an error.
    return TypeQuery(self, Q, [type](PyObject* o) { return int(reinterpret_cast<PyObject*>(Py_TYPE(o)) == type); });
}

// ---- hit tests

PyObject* PntTransDump(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long x = 0, y = 0;
    // Coordinates arrive as long and are narrowed to int32_t.
    if (!ParseArgs(args, nargs, "ll:PntTransDump", &x, &y)) return nullptr;
    PyRef dump(PyList_New(0));
    if (!dump) return nullptr;
    // Plain loop: the hit test and the append run no script code. Killed objects are tested too.
    for (gb::ListNode* n = L(self).first; n; n = n->next) {
        if (gb::ObjPointHit(*gb::ObjOf(n), int32_t(x), int32_t(y)) && PyList_Append(dump.get(), Self(n)) != 0) {
            return nullptr;
        }
    }
    return dump.release();
}

PyObject* PntTransGet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long x = 0, y = 0;
    if (!ParseArgs(args, nargs, "ll:PntTransGet", &x, &y)) return nullptr;
    for (gb::ListNode* n = L(self).first; n; n = n->next) {
        // The first hit in list order, from the front.
        if (gb::ObjPointHit(*gb::ObjOf(n), int32_t(x), int32_t(y))) return Py_NewRef(Self(n));
    }
    Py_RETURN_NONE;
}

// ---- iteration

PyObject* ListIter(PyObject* self) {
    auto* it = PyObject_GC_New(ObjListIterObject, g_iterType);
    if (!it) return nullptr;
    it->list = Py_NewRef(self);
    gb::ListNode* first = L(self).first;
    // The iterator starts holding the front object. It holds nothing, and so ends at once, for an
    // empty list.
    it->next = first ? Py_NewRef(Self(first)) : nullptr;
    PyObject_GC_Track(it);
    return reinterpret_cast<PyObject*>(it);
}

PyObject* IterNext(PyObject* o) {
    auto* it = reinterpret_cast<ObjListIterObject*>(o);
    PyObject* cur = it->next;
    // Returning null with no error set ends the iteration.
    if (!cur) return nullptr;
    // The object held was the next one when the last step ran; if it has
    // since left this list the iteration ends after it.
    gb::ListNode& link = ObjCoreOf(cur).link;
    // The successor is read now, so members appended since the last step are seen. Example: for A,
    // B, C, after A is returned the iterator holds B; if B is then removed, the next step still
    // returns B and the one after ends. If C alone is removed, B is followed by nothing.
    gb::ListNode* after = link.owner == &L(it->list) ? link.next : nullptr;
    it->next = after ? Py_NewRef(Self(after)) : nullptr;
    // No new reference is needed: the held one is handed over.
    return cur;  // the iterator's reference passes to the caller
}

int IterTraverse(PyObject* o, visitproc visit, void* arg) {
    auto* it = reinterpret_cast<ObjListIterObject*>(o);
    Py_VISIT(Py_TYPE(o));
    Py_VISIT(it->list);
    Py_VISIT(it->next);
    return 0;
}

int IterClear(PyObject* o) {
    auto* it = reinterpret_cast<ObjListIterObject*>(o);
    // Py_CLEAR nulls before releasing, so a later step after a clear simply ends.
    Py_CLEAR(it->next);
    Py_CLEAR(it->list);
    return 0;
}

void IterDealloc(PyObject* o) {
    PyTypeObject* type = Py_TYPE(o);
    PyObject_GC_UnTrack(o);
    // Dealloc reuses IterClear to release both references.
    IterClear(o);
    type->tp_free(o);
    Py_DECREF(type);
}

// Fastcall methods take an argument vector and a count; FastFunc adapts them for the table.
constexpr int kFast = METH_FASTCALL;

// ListLenCalc, ListCountCalc and CountCalc are three names for CountCalc. The table ends with a
// null entry.
PyMethodDef kListMethods[] = {
    {"ObjAdd", FastFunc(ObjAdd), kFast,
     "ObjAdd(obj, back=1) -> obj\nLinks a detached ObjBaseType at the back (front when back is 0).\n"
     "Arguments:\n"
     "  obj (ObjBaseType): a detached object.\n"
     "  back (int): 1 links it at the back, 0 at the front."},
    {"ObjDel", FastFunc(ObjDel), kFast, "ObjDel(obj)\nUnlinks an object of this list.\n"
     "Arguments:\n"
     "  obj (ObjBaseType): an object of this list."},
    {"FlushAll", FlushAll, METH_NOARGS,
     "FlushAll()\nRemoves every object, emptying its event slots and pages; no kill handlers run."},
    {"ObjFrontPop", ObjFrontPop, METH_NOARGS, "ObjFrontPop() -> obj\nUnlinks and returns the first object."},
    {"ObjBackPop", ObjBackPop, METH_NOARGS, "ObjBackPop() -> obj\nUnlinks and returns the last object."},
    {"ObjFrontGet", ObjFrontGet, METH_NOARGS, "ObjFrontGet() -> obj\nThe first object."},
    {"ObjBackGet", ObjBackGet, METH_NOARGS, "ObjBackGet() -> obj\nThe last object."},
    {"ObjByNumGet", FastFunc(ObjByNumGet), kFast,
     "ObjByNumGet(n, default=...) -> obj\nThe n-th object from the front (from 0); past the end the default.\n"
     "Arguments:\n"
     "  n (int): the position from the front, from 0.\n"
     "  default (object): returned past the end; left out, that is a ValueError."},
    {"ListObjFind", FastFunc(ListObjFind), kFast,
     "ListObjFind(obj, default=...) -> int\nThe position of obj from the front (from 0); when absent the default.\n"
     "Arguments:\n"
     "  obj (ObjBaseType): the object looked for.\n"
     "  default (object): returned when it is not in the list; left out, that is a ValueError."},
    {"ListMove", FastFunc(ListMove), kFast, "ListMove(dx, dy)\nMoves every object by (dx, dy) pixels.\n"
     "Arguments:\n"
     "  dx, dy (float): the move, pixels."},
    {"ListFlagSet", FastFunc(ListFlagSet), kFast, "ListFlagSet(value=1)\nSets or clears every object's script flag.\n"
     "Arguments:\n"
     "  value (int): non-zero sets every flag, 0 clears them."},
    {"ListCycle", FastFunc(ListCycle), kFast,
     "ListCycle(dt, dt2)\nOne frame: springs, motion, animation, bound and countdown events of every object; "
     "dt2 for objects on the second time step.\n"
     "Arguments:\n"
     "  dt (float): the frame's time step, the game's time units.\n"
     "  dt2 (float): the second time step, for objects set with StateSCycle."},
    {"ListPhisTime", FastFunc(ListPhisTime), kFast,
     "ListPhisTime(distance) -> float\nThe time the fastest object needs for distance; 10000.0 when none moves.\n"
     "Arguments:\n"
     "  distance (float): the distance, pixels."},
    {"ListFlushKilled", FastFunc(ListFlushKilled), kFast,
     "ListFlushKilled(notify=1) -> bool\nRemoves killed objects (calling OEvOnKill when notify); True if any. "
     "notify is optional here (default 1); on a WorldListType it is required.\n"
     "Arguments:\n"
     "  notify (int): 1 calls each removed object's OEvOnKill handler first; 0 removes them silently."},
    {"IsEmptyCheck", IsEmptyCheck, METH_NOARGS, "IsEmptyCheck() -> bool\nTrue when the list has no object."},
    {"IsContainCheck", IsContainCheck, METH_NOARGS, "IsContainCheck() -> bool\nTrue when the list has an object."},
    {"ListLenCalc", CountCalc, METH_NOARGS, "ListLenCalc() -> int\nThe number of objects."},
    {"ListCountCalc", CountCalc, METH_NOARGS, "ListCountCalc() -> int\nThe number of objects."},
    {"CountCalc", CountCalc, METH_NOARGS, "CountCalc() -> int\nThe number of objects."},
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
    {"ListRenderPlain", FastFunc(ObjListRenderPlainPy), kFast, kObjListRenderPlainDoc},
    {"PntTransDump", FastFunc(PntTransDump), kFast,
     "PntTransDump(x, y) -> list\nThe objects whose current frame has a solid mask pixel at (x, y), in list order.\n"
     "Arguments:\n"
     "  x, y (int): the point tested, pixels."},
    {"PntTransGet", FastFunc(PntTransGet), kFast,
     "PntTransGet(x, y) -> obj\nThe first object whose current frame has a solid mask pixel at (x, y), or None.\n"
     "Arguments:\n"
     "  x, y (int): the point tested, pixels."},
    {nullptr, nullptr, 0, nullptr},
};

// Naming `__weaklistoffset__` here gives the heap type its weak reference field.
PyMemberDef kListMembers[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(ObjListObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

// tp_iter returns the list's own iterator type.
PyType_Slot kListSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(ListNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ListDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(ListTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(ListClear)},
    {Py_tp_iter, reinterpret_cast<void*>(ListIter)},
    {Py_tp_methods, kListMethods},
    {Py_tp_members, kListMembers},
    {Py_tp_doc, const_cast<char*>("ObjListType()\nA list of free objects (ObjBaseType), advanced once per frame "
                                  "with ListCycle.")},
    {0, nullptr},
};

// Garbage collection support is needed because the list holds references to its members, which can
// lead back to it.
PyType_Spec kListSpec = {"GameBase.ObjListType", sizeof(ObjListObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
                         kListSlots};

// The iterator returns itself from iter().
PyType_Slot kIterSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(IterDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(IterTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(IterClear)},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(IterNext)},
    {Py_tp_doc, const_cast<char*>("iter(ObjListType) -> ObjListIterType\nIterator over a list's objects, front to "
                                  "back, killed ones included.")},
    {0, nullptr},
};

// Script code cannot create iterators; only ListIter does.
PyType_Spec kIterSpec = {"GameBase.ObjListIterType", sizeof(ObjListIterObject), 0,
                         Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION, kIterSlots};

// Script names for the event slot numbers; a null name ends the table.
const IntConstant kObjEventConstants[] = {
    {"OEvOnAnimEnd", gb::kEvOnAnimEnd},
    {"OEvOnKill", gb::kEvOnKill},
    {"OEvOnOutLeft", gb::kEvOnOutLeft},
    {"OEvOnOutTop", gb::kEvOnOutTop},
    {"OEvOnOutRight", gb::kEvOnOutRight},
    {"OEvOnOutBottom", gb::kEvOnOutBottom},
    {"OEvOnTimeEnd", gb::kEvOnTimeEnd},
    {"OEvOnTimeEnd2", gb::kEvOnTimeEnd2},
    {"OEvOnRender", gb::kEvOnRender},
    {nullptr, 0},
};

}  // namespace

// Lets other parts reach the nodes of a script list. The argument must be an ObjListType.
gb::NodeList& ObjListNodes(PyObject* list) { return L(list); }

// Holds only the closing entry.
const PyMethodDef kGameBaseObjectMethods[] = {{nullptr, nullptr, 0, nullptr}};

// ObjBaseType is added first, since ObjAdd and ObjDel check their arguments against it.
bool AddGameBaseObjectTypes(PyObject* module) {
    if (!AddObjBaseType(module)) return false;
    g_listType = reinterpret_cast<PyTypeObject*>(AddType(module, &kListSpec));
    g_iterType = reinterpret_cast<PyTypeObject*>(AddType(module, &kIterSpec));
    // Fails if either type could not be added or the constants fail. Either global may already be
    // set when it does.
    return g_listType && g_iterType && AddIntConstants(module, kObjEventConstants);
}

}  // namespace script
