// GameBase.ObjBaseType: free objects with event slots, state flags, a
// spring and an animation, and the handler-call rules shared by every
// framework object that carries event slots.
#include "gamebase/objects/obj_glue.h"
#include "gamebase/objects/obj_py.h"
#include "script/fast_args.h"

#include <structmember.h>

#include "gfx/page_py.h"
#include "script/interpreter.h"
#include "script/module_builder.h"

namespace script {

// ---- handler calls

HandlerCalls::~HandlerCalls() {
    // Releases an exit request that was stashed by Report but never handed back through Finish.
    Py_XDECREF(exitType_);
    Py_XDECREF(exitValue_);
    Py_XDECREF(exitTrace_);
}

bool HandlerCalls::Report() {
    // An exit request is stashed, and the call returns false. From then on Call, CallOnce and
    // CallKeep all return without running anything, so no handler runs after the exit is asked
    // for. Any other error is reported and the batch goes on.
    if (ExitRequestPending()) {
        // A script asking to exit is obeyed once the batch is consistent.
        PyErr_Fetch(&exitType_, &exitValue_, &exitTrace_);
        return false;
    }
    ReportScriptError();
    return true;
}

// Runs the handler in a slot and leaves it there. PY_VECTORCALL_ARGUMENTS_OFFSET lets the callee
// write args[-1], so callers must reserve one slot before args, as RenderSink does with argv + 1.
void HandlerCalls::Call(gb::EvSlot* slots, uint16_t& mask, int slot, PyObject* const* args, size_t nargs) {
    PyObject* h = slots[slot].handler;
    if (!h || exitType_) return;
    // Clears any leftover error so that it cannot disturb this call or be reported as this
    // handler's failure.
    PyErr_Clear();
    Py_INCREF(h);  // the handler may replace itself while it runs
    PyObject* r = PyObject_Vectorcall(h, args, nargs | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
    if (!r) {
        Report();
    } else {
        // Returning True removes the handler, unless it has already put
        // another one into its slot.
        if (r == Py_True && slots[slot].handler == h) Py_XDECREF(EvSlotSwap(slots, mask, slot, nullptr));
        Py_DECREF(r);
    }
    Py_DECREF(h);
}

// Empties the slot before the call, so the handler runs at most once for each setting and may put
// itself back. The swapped-out reference in h keeps it alive across the call, and its result is
// ignored.
void HandlerCalls::CallOnce(gb::EvSlot* slots, uint16_t& mask, int slot, PyObject* const* args, size_t nargs) {
    if (!slots[slot].handler || exitType_) return;
    PyErr_Clear();
    PyRef h(EvSlotSwap(slots, mask, slot, nullptr));
    PyRef r(PyObject_Vectorcall(h.get(), args, nargs | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr));
    if (!r) Report();
}

// For handlers kept outside event slots. The extra reference covers the call even if the handler
// drops the caller's copy.
void HandlerCalls::CallKeep(PyObject* handler, PyObject* const* args, size_t nargs) {
    if (!handler || exitType_) return;
    PyErr_Clear();
    PyRef h(Py_NewRef(handler));
    PyRef r(PyObject_Vectorcall(h.get(), args, nargs | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr));
    if (!r) Report();
}

// Hands the stashed exit exception back to the interpreter and drops ownership of it. The false
// result tells the caller to return nullptr, as ListRenderPlainPy does.
bool HandlerCalls::Finish() {
    if (!exitType_) return true;
    PyErr_Restore(exitType_, exitValue_, exitTrace_);
    exitType_ = exitValue_ = exitTrace_ = nullptr;
    return false;
}

// Stores a new reference, with None treated as empty. Returns the old handler as a reference the
// caller must release. Keeps the slot's mask bit equal to whether the slot holds a handler; for
// example, setting slot 3 sets bit 8 and emptying it clears that bit.
PyObject* EvSlotSwap(gb::EvSlot* slots, uint16_t& mask, int slot, PyObject* handler) {
    if (handler == Py_None) handler = nullptr;
    PyObject* old = slots[slot].handler;
    slots[slot].handler = handler;
    Py_XINCREF(handler);
    if (handler) mask = static_cast<uint16_t>(mask | 1u << slot);
    else mask = static_cast<uint16_t>(mask & ~(1u << slot));
    return old;
}

gfx::Page* PageView(PyObject* value) {
    PyTypeObject* pt = PageTypeGet();
    // Anything that is not a page, or any value before the page type is registered, gives nullptr.
    // With a nullptr page, LayerDraw draws nothing and ObjPointHit reports no hit.
    return value && pt && PyObject_TypeCheck(value, pt) ? reinterpret_cast<PageObject*>(value)->page : nullptr;
}

// Builds the cached view that the drawing code reads. The view borrows the animation's indices,
// and RefSet keeps the owning reference in the matching field beside it.
gb::AnimRef AnimView(PyObject* value) {
    gb::AnimRef a;
    PyTypeObject* at = AnimTypeGet();
    if (!value) {
        a.kind = gb::AnimKind::kNone;
    } else if (at && PyObject_TypeCheck(value, at)) {
        a.kind = gb::AnimKind::kSeq;
        a.frames = reinterpret_cast<AnimObject*>(value)->indices;
    } else if (PyLong_Check(value)) {
        // Integers outside the long long range become kOther, which AnimFrameAt shows as frame 0.
        // PyLong_Check also accepts True and False, giving frames 1 and 0.
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(value, &overflow);
        a.kind = overflow ? gb::AnimKind::kOther : gb::AnimKind::kInt;
        a.value = overflow ? 0 : v;
    } else {
        a.kind = gb::AnimKind::kOther;
    }
    return a;
}

namespace {

PyTypeObject* g_objType = nullptr;

gb::ObjCore& O(PyObject* self) { return ObjCoreOf(self); }

// ---- references with cached views

enum RefWhich { kRefAPage, kRefAInds, kRefDInds };

// Returns the field by reference so RefSet can replace it in place.
PyObject*& RefField(gb::ObjCore& o, RefWhich w) {
    return w == kRefAPage ? o.aPage : w == kRefAInds ? o.aInds : o.dInds;
}

// Sets a reference attribute (null or None stores None) and refreshes the
// views the cycle reads: the page record and the animation's frames.
void RefSet(gb::ObjCore& o, RefWhich w, PyObject* value) {
    if (value == Py_None) value = nullptr;
    PyObject*& field = RefField(o, w);
    PyObject* old = field;
    // The new value gains its reference before it is stored, so the field never holds an unowned
    // pointer.
    Py_XINCREF(value);
    field = value;
    if (w == kRefAPage) {
        o.page = PageView(value);
    } else if (w == kRefAInds) {
        o.anim = AnimView(value);
    } else {
        o.dAnim = AnimView(value);
    }
    // Runs after the views are refreshed, so it sees the new page and animations.
    gb::ObjAnimLenUpdate(o);
    Py_XDECREF(old);  // last: it may run script code
}

PyObject* RefGet(gb::ObjCore& o, RefWhich w) {
    PyObject* v = RefField(o, w);
    // Returns a new reference, with None for an empty field.
    return Py_NewRef(v ? v : Py_None);
}

}  // namespace

void ObjRefsClear(gb::ObjCore& o) {
    // Empties all event slots and releases each handler, clearing the event mask with them. The
    // three references then go through RefSet, so the page view becomes nullptr and the animation
    // views become kNone.
    for (int i = 0; i < gb::kObjEvCount; ++i) Py_XDECREF(EvSlotSwap(o.ev, o.evMask, i, nullptr));
    RefSet(o, kRefAPage, nullptr);
    RefSet(o, kRefAInds, nullptr);
    RefSet(o, kRefDInds, nullptr);
}

PyTypeObject* ObjBaseTypeGet() { return g_objType; }

namespace {

// ---- life cycle, events, flags and spring (shared with world objects)

struct ObjKind {
    using Record = ObjBaseObject;
    using Core = gb::ObjCore;
    // The descriptor that ObjGlue<ObjKind> is instantiated with: the record and core types, the
    // slot count, the spring flag, the message for rejected constructor arguments, the reference
    // fields and the creation and clearing hooks. Creation needs no extra setup here.
    static constexpr int kEvCount = gb::kObjEvCount;
    static constexpr uint32_t kSpring = gb::kObjSpring;
    static constexpr const char* kNoArgs = "ObjBaseType() takes no arguments";
    static constexpr gb::ScriptRef Core::*kRefs[] = {&Core::aPage, &Core::aInds, &Core::dInds};
    static PyTypeObject* TypeGet() { return g_objType; }
    static void Created(Core&) {}
    static void RefsClear(Core& o) { ObjRefsClear(o); }
};
using G = ObjGlue<ObjKind>;

// Life-cycle and event-slot entry points shared through ObjGlue.
constexpr auto ObjNew = &G::New;
constexpr auto ObjTraverse = &G::Traverse;
constexpr auto ObjClear = &G::Clear;
constexpr auto ObjDealloc = &G::Dealloc;
constexpr auto EvSet = &G::EvSet;
constexpr auto EvGet = &G::EvGet;
constexpr auto EvDataGet = &G::EvDataGet;
constexpr auto EvDataSet = &G::EvDataSet;

// Shifts only slots holding a handler. With kObjEvAxis = {0,0,1,2,1,2,0,0,0}, slots 2 and 4 gain
// dx, slots 3 and 5 gain dy, and the rest keep their data.
PyObject* EvFixGeom(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float dx = 0, dy = 0;
    if (!ParseArgs(args, nargs, "ff:EvFixGeom", &dx, &dy)) return nullptr;
    gb::ObjCore& o = O(self);
    for (int i = 0; i < gb::kObjEvCount; ++i) {
        if (!o.ev[i].handler) continue;
        if (gb::kObjEvAxis[i] == 1) o.ev[i].data += dx;
        else if (gb::kObjEvAxis[i] == 2) o.ev[i].data += dy;
    }
    Py_RETURN_NONE;
}

// ---- state flags

constexpr auto StateKill = &G::FlagOn<gb::kObjKilled>;
// Each flag method sets, clears or tests one bit of the object's flags.
constexpr auto StateIsKilled = &G::FlagIs<gb::kObjKilled>;
constexpr auto StateHide = &G::FlagOn<gb::kObjHidden>;
constexpr auto StateShow = &G::FlagOff<gb::kObjHidden>;
constexpr auto StateIsShow = &G::FlagIsNot<gb::kObjHidden>;
constexpr auto StateSCycle = &G::FlagOn<gb::kObjSCycle>;
constexpr auto StateMoveFreeze = &G::FlagOn<gb::kObjFrozen>;
constexpr auto StateMoveUnFreeze = &G::FlagOff<gb::kObjFrozen>;
constexpr auto StateFlagGet = &G::FlagIs<gb::kObjFlag>;

PyObject* StateFlagSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    // The value is optional ("|b"), so a call with no arguments uses the parser's default.
    return G::FlagStore(self, args, nargs, "|b:StateFlagSet", gb::kObjFlag);
}

// ---- spring

constexpr auto StiffSetK = &G::StiffSetK;

// Adds to the current spring offset instead of replacing it, then sets kObjSpring so the spring is
// stepped.
PyObject* StiffSetPos(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float dx = 0, dy = 0;
    if (!ParseArgs(args, nargs, "ff:StiffSetPos", &dx, &dy)) return nullptr;
    gb::ObjCore& o = O(self);
    o.spring.px += dx;
    o.spring.py += dy;
    o.flags |= gb::kObjSpring;
    Py_RETURN_NONE;
}

constexpr auto StiffSetSp = &G::StiffSetSp;

// ---- attributes

template <RefWhich W>
PyObject* RefAttrGet(PyObject* self, void*) {
    return RefGet(O(self), W);
}

template <RefWhich W>
int RefAttrSet(PyObject* self, PyObject* value, void*) {
    // Deletion is refused; assigning None is the way to empty a reference.
    if (!value) {
        PyErr_SetString(PyExc_TypeError, "can't delete attribute");
        return -1;
    }
    RefSet(O(self), W, value);
    return 0;
}

constexpr int kFast = METH_FASTCALL;

// FlagGet and FlagSet are second names for the StateFlag functions.
PyMethodDef kObjMethods[] = {
    {"EvSet", FastFunc(EvSet), kFast,
     "EvSet(slot, handler, data=0.0) -> previous handler\n"
     "Puts a handler (None empties) and its float datum into event slot 0..8.\n"
     "Arguments:\n"
     "  slot (int): the event slot, 0..8 (OEv*).\n"
     "  handler (Callable[..., Any] | None): the handler; None empties the slot.\n"
     "  data (float): the slot's datum (a bound for the out-of-bounds slots, a time for the countdown)."},
    {"EvGet", FastFunc(EvGet), kFast, "EvGet(slot) -> handler\nThe handler in event slot 0..8, or None.\n"
     "Arguments:\n"
     "  slot (int): the event slot, 0..8 (OEv*)."},
    {"EvDataGet", FastFunc(EvDataGet), kFast, "EvDataGet(slot) -> float\nThe datum of event slot 0..8.\n"
     "Arguments:\n"
     "  slot (int): the event slot, 0..8 (OEv*)."},
    {"EvDataSet", FastFunc(EvDataSet), kFast, "EvDataSet(slot, data)\nSets the datum of event slot 0..8.\n"
     "Arguments:\n"
     "  slot (int): the event slot, 0..8 (OEv*).\n"
     "  data (float): the slot's new datum."},
    {"EvFixGeom", FastFunc(EvFixGeom), kFast,
     "EvFixGeom(dx, dy)\nShifts the bounds of the out-left/right slots by dx and out-top/bottom by dy (pixels).\n"
     "Arguments:\n"
     "  dx, dy (float): the shift, pixels."},
    {"StateKill", StateKill, METH_NOARGS,
     "StateKill()\nMarks the object killed; ListFlushKilled removes it from its list."},
    {"StateIsKilled", StateIsKilled, METH_NOARGS, "StateIsKilled() -> bool\nTrue when the object is killed."},
    {"StateHide", StateHide, METH_NOARGS, "StateHide()\nHides the object from list rendering."},
    {"StateShow", StateShow, METH_NOARGS, "StateShow()\nShows a hidden object again."},
    {"StateIsShow", StateIsShow, METH_NOARGS, "StateIsShow() -> bool\nTrue when the object is not hidden."},
    {"StateSCycle", StateSCycle, METH_NOARGS,
     "StateSCycle()\nMakes ListCycle advance the object by its second time step from now on."},
    {"StateMoveFreeze", StateMoveFreeze, METH_NOARGS,
     "StateMoveFreeze()\nFreezes the object: ListCycle skips it (no motion, animation, spring or events)."},
    {"StateMoveUnFreeze", StateMoveUnFreeze, METH_NOARGS, "StateMoveUnFreeze()\nLets ListCycle run the object again."},
    {"StateFlagGet", StateFlagGet, METH_NOARGS, "StateFlagGet() -> bool\nThe script flag, free for the game's use."},
    {"FlagGet", StateFlagGet, METH_NOARGS, "FlagGet() -> bool\nThe script flag, free for the game's use."},
    {"StateFlagSet", FastFunc(StateFlagSet), kFast,
     "StateFlagSet(value=1) -> bool\nSets or clears the script flag; returns its previous state.\n"
     "Arguments:\n"
     "  value (int): non-zero sets the flag, 0 clears it."},
    {"FlagSet", FastFunc(StateFlagSet), kFast,
     "FlagSet(value=1) -> bool\nSets or clears the script flag; returns its previous state.\n"
     "Arguments:\n"
     "  value (int): non-zero sets the flag, 0 clears it."},
    {"StiffSetK", FastFunc(StiffSetK), kFast,
     "StiffSetK(w, d)\nSpring constants: angular frequency w and damping exponent d (negative decays), per time unit.\n"
     "Arguments:\n"
     "  w (float): the angular frequency, radians per time unit.\n"
     "  d (float): the damping exponent per time unit (negative decays)."},
    {"StiffSetPos", FastFunc(StiffSetPos), kFast,
     "StiffSetPos(dx, dy)\nAdds to the drawn image's spring offset (pixels) and starts the spring.\n"
     "Arguments:\n"
     "  dx, dy (float): added to the spring's offset, pixels."},
    {"StiffSetSp", FastFunc(StiffSetSp), kFast,
     "StiffSetSp(vx, vy)\nReplaces the spring's velocity (pixels per time unit) and starts the spring.\n"
     "Arguments:\n"
     "  vx, vy (float): the spring's new velocity, pixels per time unit."},
    {nullptr, nullptr, 0, nullptr},
};

// The offset of a core field within the whole Python record, so the member descriptors read and
// write ObjCore directly.
#define OBJ_FIELD(f) static_cast<Py_ssize_t>(offsetof(ObjBaseObject, core) + offsetof(gb::ObjCore, f))

// These fields are plain values with no cached view, so direct member access is enough. The
// __weaklistoffset__ entry tells the heap type where its weak reference list lives.
PyMemberDef kObjMembers[] = {
    {"fX", T_FLOAT, OBJ_FIELD(fX), 0, "fX: float\nX position in list coordinates (pixels)."},
    {"fY", T_FLOAT, OBJ_FIELD(fY), 0, "fY: float\nY position in list coordinates (pixels)."},
    {"fSX", T_FLOAT, OBJ_FIELD(fSX), 0, "fSX: float\nX velocity (pixels per ListCycle time unit)."},
    {"fSY", T_FLOAT, OBJ_FIELD(fSY), 0, "fSY: float\nY velocity (pixels per ListCycle time unit)."},
    {"fAInd", T_FLOAT, OBJ_FIELD(fAInd), 0, "fAInd: float\nCurrent position in the animation (frames)."},
    {"fASpeed", T_FLOAT, OBJ_FIELD(fASpeed), 0,
     "fASpeed: float\nAnimation speed (frames per time unit); 0 stops the animation."},
    {"RPass", T_SHORT, OBJ_FIELD(rPass), 0, "RPass: int\nRender pass number (signed 16-bit)."},
    {"AMode", T_UBYTE, OBJ_FIELD(aMode), 0, "AMode: int\nOutput mode of the AInds frames (0..255)."},
    {"DMode", T_UBYTE, OBJ_FIELD(dMode), 0, "DMode: int\nOutput mode of the DInds frames (0..255)."},
    {"__weaklistoffset__", T_PYSSIZET, offsetof(ObjBaseObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

#undef OBJ_FIELD

// The references go through getters and setters rather than members, so every assignment also
// refreshes the page and animation views.
PyGetSetDef kObjGetSet[] = {
    {"APage", RefAttrGet<kRefAPage>, RefAttrSet<kRefAPage>,
     "APage: DDraw.PageType or None\nThe page that holds the animation frames.", nullptr},
    {"AInds", RefAttrGet<kRefAInds>, RefAttrSet<kRefAInds>,
     "AInds: DDraw.AnimType, int or None\nThe animation (a frame sequence) or one frame number.", nullptr},
    {"DInds", RefAttrGet<kRefDInds>, RefAttrSet<kRefDInds>,
     "DInds: DDraw.AnimType, int or None\nA second frame sequence drawn in step with AInds.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot kObjSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(ObjNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ObjDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(ObjTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(ObjClear)},
    {Py_tp_methods, kObjMethods},
    {Py_tp_members, kObjMembers},
    {Py_tp_getset, kObjGetSet},
    {Py_tp_doc, const_cast<char*>("ObjBaseType()\nA free game object: position, velocity, spring, animation and "
                                  "event slots, cycled by an ObjListType.")},
    {0, nullptr},
};

// Py_TPFLAGS_HAVE_GC goes with the traverse and clear slots above.
PyType_Spec kObjSpec = {"GameBase.ObjBaseType", sizeof(ObjBaseObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
                        kObjSlots};

}  // namespace

// ObjBaseTypeGet returns nullptr until this has succeeded.
bool AddObjBaseType(PyObject* module) {
    g_objType = reinterpret_cast<PyTypeObject*>(AddType(module, &kObjSpec));
    return g_objType != nullptr;
}

}  // namespace script
