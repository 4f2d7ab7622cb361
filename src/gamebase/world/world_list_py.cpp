// GameBase.WorldListType and its iterator: the world's life cycle, its
// constructor with the sixteen grid values, attributes and iteration, and
// the module part that registers the world types and constants. The
// world's methods come from world_objs_py.cpp and world_cells_py.cpp.
#include <vector>

#include "gamebase/engine_clock.h"
#include "gamebase/gamebase_parts.h"
#include "gamebase/particles/world_parts.h"
#include "gamebase/world/world_py.h"

#include <structmember.h>
#include "script/module_builder.h"

namespace script {

namespace {

// Iterates by holding a strong reference to the next object instead of a list node, so that object
// cannot be freed between steps; each step then reads its link anew.
struct WorldIterObject {
    PyObject_HEAD
    PyObject* world;  // the world iterated
    PyObject* next;   // the object the next step returns, held; null at the end
};

// Both stay null until AddGameBaseWorldTypes creates the types.
PyTypeObject* g_worldType = nullptr;
PyTypeObject* g_worldIterType = nullptr;

// Valid only for instances of the world type, whose layout is WorldListObject.
WorldListObject* W(PyObject* self) { return reinterpret_cast<WorldListObject*>(self); }

// Takes every object out of the world from the front and releases it.
// Releasing may run script code that changes the world, so the front is
// read anew each time.
void ReleaseObjects(gb::World& w) {
    while (gb::ListNode* n = w.objs.first) {
        gb::WorldObj& o = *gb::WObjOf(n);
        // Detach runs before the release, so the object is out of the list before its reference
        // count can reach zero and run its own teardown.
        w.Detach(o, gb::EngineClockNow());
        Py_DECREF(WSelf(o));
    }
}

// ---- life cycle

PyObject* WorldNew(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    // tp_alloc runs no C++ constructor, so the World is built in place here; WorldDealloc runs its
    // destructor by hand to match.
    new (&W(self)->world) gb::World();
    return self;
}

int WorldInit(PyObject* self, PyObject* args, PyObject* kwargs) {
    // The names follow the order of the format string: "k" fills an unsigned long, "f" a float.
    static const char* kNames[] = {"ulSizeX",          "ulSizeY",           "fShX",
                                   "fShY",             "fShZX",             "fShZY",
                                   "ulFallSlideLockTime", "ulCMaskNotEmpty", "ulCMaskNotEmpty2",
                                   "ulCMaskRoundCap",  "ulCMaskShadowObj",  "ulCMaskPartCollide",
                                   "ulCMaskReciveShadow", "ulPartsListMax", "fPartsAirMult",
                                   "fPartsResp",       nullptr};
    // Integers land in unsigned longs because "k" writes that type and does no overflow check; the
    // uint32_t casts below keep only the low 32 bits.
    unsigned long sx = 0, sy = 0, lock = 0, ne = 0, ne2 = 0, round = 0, shadow = 0, part = 0, recv = 0, pmax = 0;
    gb::WorldParams p;
    // The float values go straight into the parameter block; only the integers need the
    // temporaries.
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "kkffffkkkkkkkkff:__init__", const_cast<char**>(kNames), &sx,
                                     &sy, &p.shX, &p.shY, &p.shZX, &p.shZY, &lock, &ne, &ne2, &round, &shadow, &part,
                                     &recv, &pmax, &p.partsAirMult, &p.partsResp)) {
        return -1;
    }
    // Refuse grids whose cell array (rows at the power-of-two stride) would
    // pass the cell cap, instead of failing to allocate.
    if (!gb::GridSizeCheck(sx, sy)) {
        PyErr_SetString(PyExc_ValueError, "world size not valid");
        return -1;
    }
    p.sizeX = uint32_t(sx);
    p.sizeY = uint32_t(sy);
    p.fallSlideLockTime = uint32_t(lock);
    p.cMaskNotEmpty = uint32_t(ne);
    p.cMaskNotEmpty2 = uint32_t(ne2);
    p.cMaskRoundCap = uint32_t(round);
    p.cMaskShadowObj = uint32_t(shadow);
    p.cMaskPartCollide = uint32_t(part);
    p.cMaskReciveShadow = uint32_t(recv);
    p.partsListMax = uint32_t(pmax);
    // Create receives the whole parameter block and the engine clock's current time.
    W(self)->world.Create(p, gb::EngineClockNow());
    PartsDropsRelease(W(self)->world);
    return 0;
}

// Visits every reference the world owns: its heap type, each object in the object list, the
// rotation callback, and each particle's page and data references, newest to oldest. These are the
// references WorldClear drops, so the collector can break cycles through them.
int WorldTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    for (gb::ListNode* n = W(self)->world.objs.first; n; n = n->next) Py_VISIT(WSelf(*gb::WObjOf(n)));
    Py_VISIT(W(self)->rotCallback);
    for (gb::WorldPart* p = W(self)->world.parts.newest; p; p = p->older) {
        Py_VISIT(p->pageRef);
        Py_VISIT(p->dataRef);
    }
    return 0;
}

// Called by the collector and by WorldDealloc, so it may run twice. A second run finds the lists
// empty and rotCallback already null, because Py_CLEAR leaves the field null. Particles go first,
// then drops, then objects, and the callback last.
int WorldClear(PyObject* self) {
    gb::PartsFlushAll(W(self)->world);
    PartsDropsRelease(W(self)->world);
    ReleaseObjects(W(self)->world);
    Py_CLEAR(W(self)->rotCallback);
    return 0;
}

// Untracks the object so the collector never visits it half torn down, and clears weak references
// before the world is emptied. The type reference is released last, because an instance of a heap
// type holds a reference to its type.
void WorldDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    if (W(self)->weakrefs) PyObject_ClearWeakRefs(self);
    WorldClear(self);
    W(self)->world.~World();
    type->tp_free(self);
    Py_DECREF(type);
}

// ---- iteration

PyObject* WorldIter(PyObject* self) {
    // Holds the world and, when the list is not empty, the first object, so the iterator keeps
    // both alive.
    auto* it = PyObject_GC_New(WorldIterObject, g_worldIterType);
    if (!it) return nullptr;
    it->world = Py_NewRef(self);
    gb::ListNode* first = W(self)->world.objs.first;
    it->next = first ? Py_NewRef(WSelf(*gb::WObjOf(first))) : nullptr;
    // Tracking starts only once both fields are set, so IterTraverse never reads uninitialised
    // pointers.
    PyObject_GC_Track(it);
    return reinterpret_cast<PyObject*>(it);
}

PyObject* IterNext(PyObject* o) {
    auto* it = reinterpret_cast<WorldIterObject*>(o);
    PyObject* cur = it->next;
    // A null return without a set exception is how tp_iternext signals the end of iteration.
    if (!cur) return nullptr;
    // The object held was the next one when the last step ran; if it has
    // since left this world the iteration ends after it.
    gb::WorldObj& w = WCoreOf(cur);
    // Example: if a handler detached the held object or moved it to another world, its world
    // pointer no longer matches, after is null, and this step is the last one. Killed objects that
    // are still in the list keep the walk going.
    gb::ListNode* after = w.world == &W(it->world)->world ? w.link.next : nullptr;
    it->next = after ? Py_NewRef(WSelf(*gb::WObjOf(after))) : nullptr;
    return cur;  // the iterator's reference passes to the caller
}

int IterTraverse(PyObject* o, visitproc visit, void* arg) {
    auto* it = reinterpret_cast<WorldIterObject*>(o);
    Py_VISIT(Py_TYPE(o));
    Py_VISIT(it->world);
    Py_VISIT(it->next);
    return 0;
}

// The next object is released before the world; either field may already be null, which Py_CLEAR
// allows.
int IterClear(PyObject* o) {
    auto* it = reinterpret_cast<WorldIterObject*>(o);
    Py_CLEAR(it->next);
    Py_CLEAR(it->world);
    return 0;
}

void IterDealloc(PyObject* o) {
    PyTypeObject* type = Py_TYPE(o);
    PyObject_GC_UnTrack(o);
    IterClear(o);
    type->tp_free(o);
    Py_DECREF(type);
}

// ---- attributes

PyObject* SizeXGet(PyObject* self, void*) { return PyLong_FromUnsignedLong(W(self)->world.p.sizeX); }
PyObject* SizeYGet(PyObject* self, void*) { return PyLong_FromUnsignedLong(W(self)->world.p.sizeY); }

// The closure picks the axis: null for lScrX, non-null (1 in the table) for lScrY.
PyObject* ScrGet(PyObject* self, void* which) {
    const gb::World& w = W(self)->world;
    return PyLong_FromLong(which ? w.scrY : w.scrX);
}

// Python passes a null value when the attribute is deleted, and that is refused.
int ScrSet(PyObject* self, PyObject* value, void* which) {
    if (!value) {
        PyErr_SetString(PyExc_TypeError, "can't delete attribute");
        return -1;
    }
    long v = 0;
    // "l" yields a long, which is then narrowed to int32_t when stored.
    if (!PyArg_Parse(value, "l", &v)) return -1;
    (which ? W(self)->world.scrY : W(self)->world.scrX) = static_cast<int32_t>(v);
    return 0;
}

PyObject* DirBottomGet(PyObject* self, void*) { return PyLong_FromUnsignedLong(W(self)->world.dirBottom); }

int DirBottomSet(PyObject* self, PyObject* value, void*) {
    if (!value) {
        PyErr_SetString(PyExc_TypeError, "can't delete attribute");
        return -1;
    }
    unsigned long v = 0;
    // Any unsigned value is stored here; FallSlideDecide uses it modulo 4, while ObjMoveDir and
    // WorldGlide treat directions above 3 as having none.
    if (!PyArg_Parse(value, "k", &v)) return -1;
    W(self)->world.dirBottom = static_cast<uint32_t>(v);
    return 0;
}

PyGetSetDef kWorldGetSet[] = {
    {"ulSizeX", SizeXGet, nullptr, "ulSizeX: int\nGrid width in cells (read-only).", nullptr},
    {"ulSizeY", SizeYGet, nullptr, "ulSizeY: int\nGrid height in cells (read-only).", nullptr},
    {"lScrX", ScrGet, ScrSet, "lScrX: int\nScreen x of the grid origin (pixels).", nullptr},
    {"lScrY", ScrGet, ScrSet, "lScrY: int\nScreen y of the grid origin (pixels).", reinterpret_cast<void*>(1)},
    {"ulDirBottom", DirBottomGet, DirBottomSet, "ulDirBottom: int\nThe direction of gravity (0..3), default 3.",
     nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Exposing __weaklistoffset__ as a member is how a type built from a spec gets weak reference
// support at the weakrefs field.
PyMemberDef kWorldMembers[] = {
    {"__weaklistoffset__", T_PYSSIZET, offsetof(WorldListObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

// The world's method table, merged from its parts once per process.
PyMethodDef* WorldMethods() {
    // The table is built once, on the first call, and lives until the process ends, so the pointer
    // that data() returns stays valid as the type's tp_methods.
    static std::vector<PyMethodDef> table = [] {
        std::vector<PyMethodDef> t;
        for (const PyMethodDef* part : {kWorldListMethods, kWorldCellMethods, kWorldMotionMethods, kWorldFallMethods,
                                        kWorldEditMethods, kWorldRenderMethods, kWorldPartsMethods}) {
            // Each part ends with a null-named sentinel, and entries are copied in the order the
            // parts are listed.
            for (const PyMethodDef* m = part; m->ml_name; ++m) t.push_back(*m);
        }
        // The merged table needs its own sentinel, because the parts' sentinels were skipped.
        t.push_back({nullptr, nullptr, 0, nullptr});
        return t;
    }();
    return table.data();
}

// The Py_tp_methods entry is patched by AddGameBaseWorldTypes before the type is created, because
// the merged table is only built at run time.
PyType_Slot kWorldSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(WorldNew)},
    {Py_tp_init, reinterpret_cast<void*>(WorldInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(WorldDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(WorldTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(WorldClear)},
    {Py_tp_iter, reinterpret_cast<void*>(WorldIter)},
    {Py_tp_methods, nullptr},  // filled with WorldMethods()
    {Py_tp_members, kWorldMembers},
    {Py_tp_getset, kWorldGetSet},
    {Py_tp_doc, const_cast<char*>(
                    "WorldListType(ulSizeX, ulSizeY, fShX, fShY, fShZX, fShZY, ulFallSlideLockTime, "
                    "ulCMaskNotEmpty, ulCMaskNotEmpty2, ulCMaskRoundCap, ulCMaskShadowObj, ulCMaskPartCollide, "
                    "ulCMaskReciveShadow, ulPartsListMax, fPartsAirMult, fPartsResp)\n"
                    "A tile world: a grid of cells (fShX x fShY pixels each) and the world objects standing in them.\n"
                    "Arguments:\n"
                    "  ulSizeX, ulSizeY (int): the grid's columns and rows, cells.\n"
                    "  fShX, fShY (float): a cell's width and height, pixels.\n"
                    "  fShZX, fShZY (float): the screen offset in pixels of one unit of an object's height fShZ.\n"
                    "  ulFallSlideLockTime (int): milliseconds a cell stays locked after an object left it.\n"
                    "  ulCMaskNotEmpty (int): objects whose ulCMask meets it fill a cell for falling and sliding.\n"
                    "  ulCMaskNotEmpty2 (int): the same for objects marked with StateFallSlide2MaskSet.\n"
                    "  ulCMaskRoundCap (int): round objects that others roll off (WEvOnSlide).\n"
                    "  ulCMaskShadowObj (int): shadow objects, never announced and never locking cells.\n"
                    "  ulCMaskPartCollide (int): objects that particles with bCollide bounce off.\n"
                    "  ulCMaskReciveShadow (int): objects that get the DInds shadow of the object above.\n"
                    "  ulPartsListMax (int): the most particles at once (the oldest unpinned one is reused).\n"
                    "  fPartsAirMult (float): how strongly a gliding object pushes its cell's particles, times its speed.\n"
                    "  fPartsResp (float): the share of its speed a particle keeps when it bounces, 0.0-1.0.")},
    {0, nullptr},
};

// Py_TPFLAGS_HAVE_GC is required for the traverse and clear slots above to be used.
PyType_Spec kWorldSpec = {"GameBase.WorldListType", sizeof(WorldListObject), 0,
                          Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC, kWorldSlots};

PyType_Slot kIterSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(IterDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(IterTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(IterClear)},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(IterNext)},
    {Py_tp_doc, const_cast<char*>("iter(WorldListType) -> WorldListIterType\nIterator over a world's objects, "
                                  "front to back, killed ones included.")},
    {0, nullptr},
};

// Script code cannot create the iterator directly; only WorldIter makes one.
PyType_Spec kIterSpec = {"GameBase.WorldListIterType", sizeof(WorldIterObject), 0,
                         Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION, kIterSlots};

// Directions carry two bits: DirMaskVert (1) marks the vertical ones, top 1 and bottom 3, and
// DirMaskPos (2) marks the positive ones, right 2 and bottom 3. For example, bottom (3) has both
// bits set.
const IntConstant kWorldConstants[] = {
    {"DirLeft", 0},
    {"DirTop", 1},
    {"DirRight", 2},
    {"DirBottom", 3},
    {"DirLast", 4},
    {"DirMaskPos", 2},
    {"DirMaskVert", 1},
    {"DirMaskAll", 3},
    {"Dir8Left", 0},
    {"Dir8LeftTop", 1},
    {"Dir8Top", 2},
    {"Dir8TopRight", 3},
    {"Dir8right", 4},
    {"Dir8RightBottom", 5},
    {"Dir8Bottom", 6},
    {"Dir8BottomLeft", 7},
    {"Dir8Last", 8},
    {"WEvOnAnimEnd", gb::kWEvOnAnimEnd},
    {"WEvOnKill", gb::kWEvOnKill},
    {"WEvOnCell", gb::kWEvOnCell},
    {"WEvOnCell05", gb::kWEvOnCell05},
    {"WEvObjHere", gb::kWEvObjHere},
    {"WEvOnCycle", gb::kWEvOnCycle},
    {"WEvOnTimeEnd", gb::kWEvOnTimeEnd},
    {"WEvOnDistHOutRaw", gb::kWEvOnDistHOutRaw},
    {"WEvOnFall", gb::kWEvOnFall},
    {"WEvOnSlide", gb::kWEvOnSlide},
    {nullptr, 0},
};

}  // namespace

PyTypeObject* WorldListTypeGet() { return g_worldType; }

// The module-level world method table holds only its sentinel.
const PyMethodDef kGameBaseWorldMethods[] = {{nullptr, nullptr, 0, nullptr}};

// Registers the base object type first, then fills the methods slot and creates both types.
// Filling the slot stores the same static table pointer on each call, so a repeated call is
// harmless. A null from AddType signals failure, and the result reports it.
bool AddGameBaseWorldTypes(PyObject* module) {
    if (!AddWorldBaseType(module)) return false;
    for (PyType_Slot* s = kWorldSlots; s->slot; ++s) {
        if (s->slot == Py_tp_methods) s->pfunc = WorldMethods();
    }
    g_worldType = reinterpret_cast<PyTypeObject*>(AddType(module, &kWorldSpec));
    g_worldIterType = reinterpret_cast<PyTypeObject*>(AddType(module, &kIterSpec));
    return g_worldType && g_worldIterType && AddIntConstants(module, kWorldConstants);
}

}  // namespace script
