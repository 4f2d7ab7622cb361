// GameBase.AmbSndListType and AmbSndGroupType: ambient sound lists whose
// groups call a script handler for the nearest member object of a world
// when one of their random timers falls due.
#include <new>

#include "gamebase/world/amb_snd.h"
#include "gamebase/engine_clock.h"
#include "gamebase/gamebase_parts.h"
#include "gamebase/world/world_py.h"
#include "script/module_builder.h"

namespace script {

namespace {

// The Python object of a group: the AmbGroup sits inline after the object header, is built by
// placement new in ListAdd and is destroyed by an explicit destructor call in GroupDealloc,
// because the object memory itself is managed by the allocator.
struct AmbGroupObject {
    PyObject_HEAD
    gb::AmbGroup group;
};

// The Python object of a list: its AmbList is built in place by ListNew and destroyed by hand in
// ListDealloc.
struct AmbListObject {
    PyObject_HEAD
    gb::AmbList list;
};

// Set once by AddGameBaseAmbTypes; ListAdd allocates every group with this type, so the group type
// must be added before any list can make groups.
PyTypeObject* g_groupType = nullptr;

// Raw casts with no type check: each is only valid on an object of the matching type, which the
// slot tables below guarantee for self.
gb::AmbGroup& Group(PyObject* self) { return reinterpret_cast<AmbGroupObject*>(self)->group; }
gb::AmbList& List(PyObject* self) { return reinterpret_cast<AmbListObject*>(self)->list; }
// The group's own Python object; ListAdd sets it, and the list holds one reference to it for as
// long as the group stays linked.
PyObject* GroupSelf(gb::AmbGroup& g) { return g.self; }

// ---- AmbSndGroupType

int GroupTraverse(PyObject* self, visitproc visit, void* arg) {
    // Instances of a heap type hold a reference to their type, so it is visited too; handler and
    // data are the two references the group owns.
    Py_VISIT(Py_TYPE(self));
    Py_VISIT(Group(self).handler);
    Py_VISIT(Group(self).data);
    return 0;
}

// Py_CLEAR nulls each field before dropping it, so code run by the drop sees null; PlaySink::Play
// relies on a null handler to skip a group that has been let go.
int GroupClear(PyObject* self) {
    Py_CLEAR(Group(self).handler);
    Py_CLEAR(Group(self).data);
    return 0;
}

// The type is read first because self is gone after tp_free, and the type's reference is dropped
// last. Untracking comes before clearing so the collector never meets a half-torn object.
void GroupDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    GroupClear(self);
    // Frees the timers vector's storage; tp_free only returns the object's memory and runs no C++
    // destructors.
    Group(self).~AmbGroup();
    type->tp_free(self);
    Py_DECREF(type);
}

// No tp_new slot and the flag below forbid calling the type from script; ListAdd is the only way a
// group is made.
PyType_Slot kGroupSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(GroupDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(GroupTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(GroupClear)},
    {Py_tp_doc, const_cast<char*>("AmbSndGroupType\nA group of an ambient sound list, made by AmbSndListType.Add; "
                                  "world objects join it by naming it in their AmbSnd attribute.")},
    {0, nullptr},
};

PyType_Spec kGroupSpec = {"AmbSndGroupType", sizeof(AmbGroupObject), 0,
                          Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION, kGroupSlots};

// ---- AmbSndListType

PyObject* ListNew(PyTypeObject* type, PyObject*, PyObject*) {
    // Placement new builds the AmbList inside the fresh object; when allocation fails, null is
    // returned with the allocator's error set.
    PyObject* self = type->tp_alloc(type, 0);
    if (self) new (&List(self)) gb::AmbList();
    return self;
}

// Takes the groups out one at a time: releasing one may run script code
// that changes the list. The group also lets go of its timers.
void Flush(gb::AmbList& l) {
    // The head is re-read on every turn because dropping a group may run script code that adds or
    // removes groups; unlinking first means a group is never reachable from the list while it is
    // being released.
    while (gb::ListNode* n = l.groups.first) {
        l.groups.Unlink(n);
        gb::AmbGroup& g = *gb::AmbGroupOf(n);
        // Swapping with an empty vector frees the storage, which clear() would keep.
        std::vector<uint32_t>().swap(g.timers);
        // The group lives inside this object, so self is copied now and dropped last: the final
        // Py_DECREF may free the memory g is in.
        PyObject* self = g.self;
        // A null handler also tells a Cycle still running on this group (see PlaySink::Play) not
        // to call it.
        Py_CLEAR(g.handler);
        Py_CLEAR(g.data);
        Py_DECREF(self);
    }
}

// Reports each group object the list holds; each group in turn reports its handler and data, so
// cycles running through a handler back to the list can be found by the collector.
int ListTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    for (gb::ListNode* n = List(self).groups.first; n; n = n->next) Py_VISIT(GroupSelf(*gb::AmbGroupOf(n)));
    return 0;
}

int ListClear(PyObject* self) {
    Flush(List(self));
    return 0;
}

void ListDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    Flush(List(self));
    List(self).~AmbList();
    type->tp_free(self);
    Py_DECREF(type);
}

PyObject* ListAdd(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject *handler = nullptr, *data = nullptr;
    unsigned long minDelay = 0, maxDelay = 0, count = 0;
    float radius = 0;
    if (!ParseArgs(args, nargs, "OOkkkf:Add", &handler, &data, &minDelay, &maxDelay, &count, &radius)) {
        return nullptr;
    }
    // One timer is one 4-byte engine time; refuse counts that could not be
    // allocated instead of failing inside.
    if (count > (1ul << 20)) {
        PyErr_SetString(PyExc_ValueError, "timer count not valid");
        return nullptr;
    }
    // PyObject_GC_New leaves the body uninitialised, so the AmbGroup is built in place before any
    // field is read, and tracking waits until every field is set.
    auto* obj = PyObject_GC_New(AmbGroupObject, g_groupType);
    if (!obj) return nullptr;
    PyObject* group = reinterpret_cast<PyObject*>(obj);
    gb::AmbGroup& g = *new (&obj->group) gb::AmbGroup();
    g.self = group;
    g.handler = Py_NewRef(handler);
    g.data = Py_NewRef(data);
    // Casting keeps the low 32 bits of each delay, matching the 32-bit engine times.
    g.minDelay = uint32_t(minDelay);
    g.maxDelay = uint32_t(maxDelay);
    g.radius = radius;
    // The first timers get min 0 and span minDelay; with minDelay 1000 and a draw of 16384, a
    // timer falls due at now + 1000 * 16384 / 32768 = now + 500.
    gb::AmbGroupTimersStart(g, uint32_t(count), gb::EngineClockNow(), gb::EngineRand());
    PyObject_GC_Track(group);
    // Newest groups go to the front; the list takes over the reference PyObject_GC_New returned.
    List(self).groups.PushFront(&g.link);
    return Py_NewRef(group);  // the list keeps the reference made above
}

// AmbCycle's sink: it holds candidates and groups with references so a handler that drops them
// cannot free them in mid-pass, and it gathers the handler calls in calls, whose Finish decides
// whether Cycle raises.
struct PlaySink {
    HandlerCalls calls;

    void Hold(gb::WorldObj& o) { Py_INCREF(WSelf(o)); }
    void Release(gb::WorldObj& o) { Py_DECREF(WSelf(o)); }
    void HoldGroup(gb::AmbGroup& g) { Py_INCREF(g.self); }
    void DropGroup(gb::AmbGroup& g) { Py_DECREF(g.self); }
    void Play(gb::WorldObj& o, gb::AmbGroup& g) {
        if (!g.handler) return;  // the list let go of it meanwhile
        // The first slot stays empty and only argv + 1 is passed, as (object, data); None is
        // passed when the group has no data.
        PyObject* argv[3] = {nullptr, WSelf(o), g.data ? g.data : Py_None};
        calls.CallKeep(g.handler, argv + 1, 2);
    }
};

PyObject* ListCycle(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* world = nullptr;
    float lx = 0, ly = 0;
    if (!ParseArgs(args, nargs, "O!ff:Cycle", WorldListTypeGet(), &world, &lx, &ly)) return nullptr;
    // Keeps the world alive while handlers run, since a handler may drop the last other reference
    // to it.
    PyRef holdWorld(Py_NewRef(world));
    PlaySink sink;
    gb::AmbCycle(List(self), WorldOf(world), lx, ly, gb::EngineClockNow(), gb::EngineRand(), sink);
    // A failure reported by Finish makes Cycle return null, so the error the handler calls left is
    // raised.
    if (!sink.calls.Finish()) return nullptr;
    Py_RETURN_NONE;
}

PyObject* ListFlushAll(PyObject* self, PyObject*) {
    Flush(List(self));
    Py_RETURN_NONE;
}

constexpr int kFast = METH_FASTCALL;

PyMethodDef kListMethods[] = {
    {"Add", FastFunc(ListAdd), kFast,
     "Add(handler, data, ulMinDelay, ulMaxDelay, ulTimers, fRadius) -> AmbSndGroupType\nAdds a group with ulTimers "
     "random timers (delays in engine milliseconds). Each time a timer falls due, the nearest world object within "
     "fRadius cells whose AmbSnd is this group and that has not sounded for ulMinDelay gets handler(obj, data).\n"
     "Arguments:\n"
     "  handler (Callable[..., Any]): called as handler(obj, data) for the object chosen when a timer "
     "falls due.\n"
     "  data (object): passed to handler.\n"
     "  ulMinDelay, ulMaxDelay (int): the range of a timer's random delay, engine milliseconds; an object "
     "sounds again only after ulMinDelay.\n"
     "  ulTimers (int): how many timers the group runs at once.\n"
     "  fRadius (float): how far from the listener an object may be, cells."},
    {"Cycle", FastFunc(ListCycle), kFast,
     "Cycle(world, fX, fY)\nRuns the due timers of every group for the objects of world, with the listener at "
     "cell (fX, fY).\n"
     "Arguments:\n"
     "  world (WorldListType): the world whose objects make the sounds.\n"
     "  fX, fY (float): the listener's position, cells."},
    {"FlushAll", ListFlushAll, METH_NOARGS,
     "FlushAll()\nRemoves every group (objects keep their AmbSnd attributes)."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kListSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(ListNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ListDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(ListTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(ListClear)},
    {Py_tp_methods, kListMethods},
    {Py_tp_doc, const_cast<char*>("AmbSndListType()\nAn ambient sound list: groups of random timers that call a "
                                  "handler for nearby world objects; the handler plays the sound.")},
    {0, nullptr},
};

PyType_Spec kListSpec = {"AmbSndListType", sizeof(AmbListObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
                         kListSlots};

}  // namespace

// Holds only the end marker: the ambient types add no module-level functions.
const PyMethodDef kGameBaseAmbMethods[] = {{nullptr, nullptr, 0, nullptr}};

// The group type is added first because ListAdd needs g_groupType; if it fails, the list type is
// not added and false is returned.
bool AddGameBaseAmbTypes(PyObject* module) {
    g_groupType = reinterpret_cast<PyTypeObject*>(AddType(module, &kGroupSpec));
    return g_groupType && AddType(module, &kListSpec);
}

}  // namespace script
