// GameBase.ObjBaseType: free objects with event slots, state flags, a
// spring and an animation, and the handler-call rules shared by every
// framework object that carries event slots.
#include "gamebase/obj_py.h"
#include "script/fast_args.h"

#include <structmember.h>

#include "gfx/page_py.h"
#include "script/interpreter.h"
#include "script/module_builder.h"

namespace script {

// ---- handler calls

HandlerCalls::~HandlerCalls() {
    // Releases an exit request that Report parked and Finish never restored; Finish nulls these
    // fields after handing them back, so they are not released twice.
    Py_XDECREF(exitType_);
    Py_XDECREF(exitValue_);
    Py_XDECREF(exitTrace_);
}

// Called after a handler call fails. When ExitRequestPending holds, the error is moved off the
// interpreter into the three fields and false is returned. From then on, Call, CallOnce and
// CallKeep skip every handler until Finish runs. Any other error is reported, and true is
// returned.
bool HandlerCalls::Report() {
    if (ExitRequestPending()) {
        // A script asking to exit is obeyed once the batch is consistent.
        PyErr_Fetch(&exitType_, &exitValue_, &exitTrace_);
        return false;
    }
    ReportScriptError();
    return true;
}

// Calls the handler in the given slot and keeps it there. A True return empties the slot, but only
// if the slot still holds this same handler afterwards. The slots array and mask are the pair that
// EvSlotSwap keeps in step.
void HandlerCalls::Call(gb::EvSlot* slots, uint16_t& mask, int slot, PyObject* const* args, size_t nargs) {
    PyObject* h = slots[slot].handler;
    // An empty slot costs nothing. A parked exit stops the rest of the batch, so no handler runs
    // after a script has asked to exit.
    if (!h || exitType_) return;
    // Clears any leftover error first, so an error seen after the call can only come from this
    // handler.
    PyErr_Clear();
    Py_INCREF(h);  // the handler may replace itself while it runs
    // PY_VECTORCALL_ARGUMENTS_OFFSET lets the callee overwrite args[-1] for a while. Every caller
    // must therefore pass an array with one writable slot before args[0].
    PyObject* r = PyObject_Vectorcall(h, args, nargs | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
    if (!r) {
        Report();
    } else {
        // Returning True removes the handler, unless it has already put
        // another one into its slot.
        if (r == Py_True && slots[slot].handler == h) Py_XDECREF(EvSlotSwap(slots, mask, slot, nullptr));
        Py_DECREF(r);
    }
    // Drops the extra reference taken before the call. If the handler emptied or replaced its
    // slot, this may be the last reference.
    Py_DECREF(h);
}

// Calls a one-shot handler. The slot is emptied before the call, so the handler is gone whatever
// it returns. True has no special meaning here.
void HandlerCalls::CallOnce(gb::EvSlot* slots, uint16_t& mask, int slot, PyObject* const* args, size_t nargs) {
    if (!slots[slot].handler || exitType_) return;
    PyErr_Clear();
    // h takes over the reference the slot held. If the handler puts a new handler into its own
    // slot during the call, that new one stays, and h still releases the old one afterwards.
    PyRef h(EvSlotSwap(slots, mask, slot, nullptr));
    PyRef r(PyObject_Vectorcall(h.get(), args, nargs | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr));
    if (!r) Report();
}

// Calls a handler that lives outside any slot, holding its own reference for the whole call. The
// return value is ignored.
void HandlerCalls::CallKeep(PyObject* handler, PyObject* const* args, size_t nargs) {
    if (!handler || exitType_) return;
    PyErr_Clear();
    PyRef h(Py_NewRef(handler));
    PyRef r(PyObject_Vectorcall(h.get(), args, nargs | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr));
    if (!r) Report();
}

// Ends a batch of handler calls. It returns true when no exit was parked. Otherwise it puts the
// exit request back as the current Python error, empties the fields and returns false, so the
// caller can pass the error up.
bool HandlerCalls::Finish() {
    if (!exitType_) return true;
    PyErr_Restore(exitType_, exitValue_, exitTrace_);
    exitType_ = exitValue_ = exitTrace_ = nullptr;
    return false;
}

// Stores a handler in a slot, with None meaning empty, and takes a reference to it. It sets or
// clears the slot's bit in mask. The old handler is returned with the slot's reference, and the
// caller owns it. For example, slot 3 set gives mask |= 8, and slot 3 emptied gives mask &= ~8.
// The mask has 16 bits, so slot must be below 16.
PyObject* EvSlotSwap(gb::EvSlot* slots, uint16_t& mask, int slot, PyObject* handler) {
    if (handler == Py_None) handler = nullptr;
    PyObject* old = slots[slot].handler;
    slots[slot].handler = handler;
    Py_XINCREF(handler);
    if (handler) mask = static_cast<uint16_t>(mask | 1u << slot);
    else mask = static_cast<uint16_t>(mask & ~(1u << slot));
    return old;
}

namespace {

// Set by AddObjBaseType and null until then. ObjNew compares against it to tell the base type from
// subclasses.
PyTypeObject* g_objType = nullptr;

gb::ObjCore& O(PyObject* self) { return ObjCoreOf(self); }

// ---- references with cached views

enum RefWhich { kRefAPage, kRefAInds, kRefDInds };

// Returns the chosen field by reference, so RefSet can replace it in place. Any value other than
// kRefAPage or kRefAInds selects dInds.
PyObject*& RefField(gb::ObjCore& o, RefWhich w) {
    return w == kRefAPage ? o.aPage : w == kRefAInds ? o.aInds : o.dInds;
}

// What an animation reference names: an animation's frames, an integer,
// anything else, or nothing (null).
gb::AnimRef AnimRefOf(PyObject* value) {
    // Checks are made in order. Null gives kNone. An AnimType instance gives kSeq pointing at its
    // indices, and while AnimTypeGet is null none qualifies. An int that fits in long long gives
    // kInt with that value. An int outside that range, such as 2**70, gives kOther with value 0,
    // as does any other object.
    gb::AnimRef a;
    PyTypeObject* at = AnimTypeGet();
    if (!value) {
        a.kind = gb::AnimKind::kNone;
    } else if (at && PyObject_TypeCheck(value, at)) {
        a.kind = gb::AnimKind::kSeq;
        a.frames = reinterpret_cast<AnimObject*>(value)->indices;
    } else if (PyLong_Check(value)) {
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(value, &overflow);
        a.kind = overflow ? gb::AnimKind::kOther : gb::AnimKind::kInt;
        a.value = overflow ? 0 : v;
    } else {
        a.kind = gb::AnimKind::kOther;
    }
    return a;
}

// Sets a reference attribute (null or None stores None) and refreshes the
// views the cycle reads: the page record and the animation's frames.
void RefSet(gb::ObjCore& o, RefWhich w, PyObject* value) {
    // None and null both store an empty field. The new value's reference is taken before the
    // store, so storing the value already held cannot free it.
    if (value == Py_None) value = nullptr;
    PyObject*& field = RefField(o, w);
    PyObject* old = field;
    Py_XINCREF(value);
    field = value;
    if (w == kRefAPage) {
        PyTypeObject* pt = PageTypeGet();
        // The page view is only non-null for a PageType instance. Any other object is still stored
        // but gives no page.
        o.page = value && pt && PyObject_TypeCheck(value, pt) ? reinterpret_cast<PageObject*>(value)->page : nullptr;
    } else if (w == kRefAInds) {
        o.anim = AnimRefOf(value);
    } else {
        o.dAnim = AnimRefOf(value);
    }
    // Runs after the views are refreshed, because it works from the o.page, o.anim and o.dAnim
    // just set.
    gb::ObjAnimLenUpdate(o);
    Py_XDECREF(old);  // last: it may run script code
}

PyObject* RefGet(gb::ObjCore& o, RefWhich w) {
    PyObject* v = RefField(o, w);
    // Returns a new reference, with an empty field read as None.
    return Py_NewRef(v ? v : Py_None);
}

}  // namespace

// Empties every event slot, releasing each handler, and sets the three references to None. An
// empty slot yields null, which Py_XDECREF ignores, so running this twice does nothing more. It is
// shared by tp_clear and dealloc.
void ObjRefsClear(gb::ObjCore& o) {
    for (int i = 0; i < gb::kObjEvCount; ++i) Py_XDECREF(EvSlotSwap(o.ev, o.evMask, i, nullptr));
    RefSet(o, kRefAPage, nullptr);
    RefSet(o, kRefAInds, nullptr);
    RefSet(o, kRefDInds, nullptr);
}

PyTypeObject* ObjBaseTypeGet() { return g_objType; }

namespace {

// ---- life cycle

PyObject* ObjNew(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    // Only the base type rejects arguments. Subclasses may take arguments for their own __init__.
    if (type == g_objType && (PyTuple_GET_SIZE(args) != 0 || (kwargs && PyDict_GET_SIZE(kwargs) != 0))) {
        PyErr_SetString(PyExc_TypeError, "ObjBaseType() takes no arguments");
        return nullptr;
    }
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    // The C++ core lives inside the Python object's memory, so its constructor is run in place on
    // the block tp_alloc returned.
    new (&O(self)) gb::ObjCore();
    return self;
}

int ObjTraverse(PyObject* self, visitproc visit, void* arg) {
    gb::ObjCore& o = O(self);
    // Instances of a type built from a spec hold a reference to their type, so it is visited too.
    Py_VISIT(Py_TYPE(self));
    // Visits every owned reference, so the collector can find cycles such as a handler closure
    // that refers back to this object.
    for (gb::EvSlot& e : o.ev) Py_VISIT(e.handler);
    Py_VISIT(o.aPage);
    Py_VISIT(o.aInds);
    Py_VISIT(o.dInds);
    return 0;
}

int ObjClear(PyObject* self) {
    // Breaks cycles by dropping every handler and reference the object owns.
    ObjRefsClear(O(self));
    return 0;
}

// Untracks first, so the collector never sees a half-torn object. Weak references are cleared
// before the owned references are dropped. The type is released last, because this instance held a
// reference to it.
void ObjDealloc(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    auto* o = reinterpret_cast<ObjBaseObject*>(self);
    if (o->weakrefs) PyObject_ClearWeakRefs(self);
    ObjRefsClear(o->core);
    type->tp_free(self);
    Py_DECREF(type);
}

// ---- events

bool SlotArg(long slot, const char* message) {
    // Accepts 0..kObjEvCount-1. Each caller supplies its own error message.
    if (slot >= 0 && slot < gb::kObjEvCount) return true;
    PyErr_SetString(PyExc_ValueError, message);
    return false;
}

PyObject* EvSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long slot = 0;
    PyObject* handler = nullptr;
    float data = 0;
    // data defaults to 0 when omitted, and it is written even when the handler is None.
    if (!ParseArgs(args, nargs, "lO|f:EvSet", &slot, &handler, &data)) return nullptr;
    if (!SlotArg(slot, "not valid event id")) return nullptr;
    gb::ObjCore& o = O(self);
    PyObject* old = EvSlotSwap(o.ev, o.evMask, int(slot), handler);
    o.ev[slot].data = data;
    // The reference the slot held becomes the caller's return value, so it is not increfed again.
    return old ? old : Py_NewRef(Py_None);
}

PyObject* EvGet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long slot = 0;
    if (!ParseArgs(args, nargs, "l:EvGet", &slot)) return nullptr;
    if (!SlotArg(slot, "not valid event id")) return nullptr;
    PyObject* h = O(self).ev[slot].handler;
    return Py_NewRef(h ? h : Py_None);
}

PyObject* EvDataGet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long slot = 0;
    if (!ParseArgs(args, nargs, "l:EvDataGet", &slot)) return nullptr;
    if (!SlotArg(slot, "ev number are not valid")) return nullptr;
    return PyFloat_FromDouble(O(self).ev[slot].data);
}

PyObject* EvDataSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    long slot = 0;
    float data = 0;
    if (!ParseArgs(args, nargs, "lf:EvDataSet", &slot, &data)) return nullptr;
    if (!SlotArg(slot, "ev number are not valid")) return nullptr;
    O(self).ev[slot].data = data;
    Py_RETURN_NONE;
}

// Only occupied slots move. kObjEvAxis says which axis each slot's datum measures: 1 adds dx, 2
// adds dy, and any other value is left alone. For example, an axis-1 slot with datum 100 and dx 5
// becomes 105.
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

PyObject* FlagOn(PyObject* self, uint32_t bit) {
    // FlagOn and FlagOff set or clear one bit of the state flags and return None, for the
    // no-argument state methods below.
    O(self).flags |= bit;
    Py_RETURN_NONE;
}
PyObject* FlagOff(PyObject* self, uint32_t bit) {
    O(self).flags &= ~bit;
    Py_RETURN_NONE;
}

PyObject* StateKill(PyObject* self, PyObject*) { return FlagOn(self, gb::kObjKilled); }
// Any non-zero masked bit makes PyBool_FromLong return True.
PyObject* StateIsKilled(PyObject* self, PyObject*) { return PyBool_FromLong(O(self).flags & gb::kObjKilled); }
PyObject* StateHide(PyObject* self, PyObject*) { return FlagOn(self, gb::kObjHidden); }
PyObject* StateShow(PyObject* self, PyObject*) { return FlagOff(self, gb::kObjHidden); }
PyObject* StateIsShow(PyObject* self, PyObject*) { return PyBool_FromLong(!(O(self).flags & gb::kObjHidden)); }
PyObject* StateSCycle(PyObject* self, PyObject*) { return FlagOn(self, gb::kObjSCycle); }
PyObject* StateMoveFreeze(PyObject* self, PyObject*) { return FlagOn(self, gb::kObjFrozen); }
PyObject* StateMoveUnFreeze(PyObject* self, PyObject*) { return FlagOff(self, gb::kObjFrozen); }
PyObject* StateFlagGet(PyObject* self, PyObject*) { return PyBool_FromLong(O(self).flags & gb::kObjFlag); }

PyObject* StateFlagSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned char value = 1;
    // The "b" format fills an unsigned char, and the value defaults to 1. For example, with the
    // flag clear, StateFlagSet() sets it and returns False.
    if (!ParseArgs(args, nargs, "|b:StateFlagSet", &value)) return nullptr;
    gb::ObjCore& o = O(self);
    const bool old = o.flags & gb::kObjFlag;
    if (value) o.flags |= gb::kObjFlag;
    else o.flags &= ~gb::kObjFlag;
    return PyBool_FromLong(old);
}

// ---- spring

PyObject* StiffSetK(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float w = 0, d = 0;
    // Only stores the constants. The spring does not start here; kObjSpring is set by StiffSetPos
    // and StiffSetSp.
    if (!ParseArgs(args, nargs, "ff:StiffSetK", &w, &d)) return nullptr;
    O(self).spring.w = w;
    O(self).spring.d = d;
    Py_RETURN_NONE;
}

PyObject* StiffSetPos(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float dx = 0, dy = 0;
    if (!ParseArgs(args, nargs, "ff:StiffSetPos", &dx, &dy)) return nullptr;
    gb::ObjCore& o = O(self);
    // Adds to the current offset, so repeated calls add up. For example, (3, 0) twice gives px +=
    // 6.
    o.spring.px += dx;
    o.spring.py += dy;
    o.flags |= gb::kObjSpring;
    Py_RETURN_NONE;
}

PyObject* StiffSetSp(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float vx = 0, vy = 0;
    if (!ParseArgs(args, nargs, "ff:StiffSetSp", &vx, &vy)) return nullptr;
    gb::ObjCore& o = O(self);
    // Replaces the velocity rather than adding to it, unlike StiffSetPos with the offset.
    o.spring.vx = vx;
    o.spring.vy = vy;
    o.flags |= gb::kObjSpring;
    Py_RETURN_NONE;
}

// ---- attributes

template <RefWhich W>
PyObject* RefAttrGet(PyObject* self, void*) {
    return RefGet(O(self), W);
}

template <RefWhich W>
int RefAttrSet(PyObject* self, PyObject* value, void*) {
    // A null value means del, which is refused. Assigning None is how a script empties the
    // reference.
    if (!value) {
        PyErr_SetString(PyExc_TypeError, "can't delete attribute");
        return -1;
    }
    RefSet(O(self), W, value);
    return 0;
}

// Fast-call methods take a C array of arguments; FastFunc adapts each handler for this flag.
constexpr int kFast = METH_FASTCALL;

// FlagGet and FlagSet share their functions with StateFlagGet and StateFlagSet.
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

// Gives a core field's byte offset from the start of the Python object. This lets PyMemberDef read
// and write ObjCore fields directly.
#define OBJ_FIELD(f) static_cast<Py_ssize_t>(offsetof(ObjBaseObject, core) + offsetof(gb::ObjCore, f))

// These plain fields are read and written with no hook. The reference attributes go through
// kObjGetSet instead. The __weaklistoffset__ entry is how a type built from a spec declares
// weak-reference support.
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

// The references go through RefSet rather than plain members, so the page and animation views are
// refreshed on every assignment.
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

// HAVE_GC is needed for the traverse and clear slots to be used. Instances are fixed-size, so the
// item size is 0.
PyType_Spec kObjSpec = {"GameBase.ObjBaseType", sizeof(ObjBaseObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
                        kObjSlots};

}  // namespace

// Builds the type from kObjSpec, adds it to the module through AddType, and keeps what AddType
// returns in g_objType. It returns false when that is null.
bool AddObjBaseType(PyObject* module) {
    g_objType = reinterpret_cast<PyTypeObject*>(AddType(module, &kObjSpec));
    return g_objType != nullptr;
}

}  // namespace script
