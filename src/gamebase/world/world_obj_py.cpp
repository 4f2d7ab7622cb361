// GameBase.WorldBaseType: objects of the tile world with ten event slots,
// state flags, masks, two move channels, a spring and layered animations.
#include <cmath>
#include <iterator>

#include "gamebase/engine_clock.h"
#include "gamebase/objects/obj_glue.h"
#include "gamebase/world/world_py.h"

#include <structmember.h>
#include "gfx/page_py.h"
#include "script/module_builder.h"

namespace script {

namespace {

// Set only by AddWorldBaseType and null until then; the "O!" argument checks in this module read
// it through WorldBaseTypeGet, so the type must be registered before those methods run.
PyTypeObject* g_worldObjType = nullptr;

// Shorthand for the engine core embedded in a world object wrapper.
gb::WorldObj& O(PyObject* self) { return WCoreOf(self); }

using RefField = gb::ScriptRef gb::WorldObj::*;

}  // namespace

namespace {

// Sets a reference field (null or None stores None). Pages and animations
// refresh the views that the cycle and the drawing read.
void RefSet(gb::WorldObj& o, RefField f, PyObject* value) {
    // None and null are stored alike as a null field; RefAttrGet turns a null field back into
    // None.
    if (value == Py_None) value = nullptr;
    PyObject* old = o.*f;
    // The new value gains its reference before the old one is released, so assigning the value a
    // field already holds never frees it in between.
    Py_XINCREF(value);
    o.*f = value;
    using W = gb::WorldObj;
    // The member pointer selects which cached view to rebuild; collHandler and ambSnd match no
    // branch and have no view.
    if (f == &W::aPage) o.page = PageView(value);
    else if (f == &W::aPage2) o.page2 = PageView(value);
    else if (f == &W::dPage) o.pageD = PageView(value);
    else if (f == &W::aPageBk) o.pageBk = PageView(value);
    else if (f == &W::aPageOvr) o.pageOvr = PageView(value);
    else if (f == &W::aInds) o.anim = AnimView(value);
    else if (f == &W::aInds2) o.anim2 = AnimView(value);
    else if (f == &W::aInds20) o.anim20 = AnimView(value);
    else if (f == &W::dInds) o.animD = AnimView(value);
    else if (f == &W::aIndsBk) o.animBk = AnimView(value);
    else if (f == &W::aIndsOvr) o.animOvr = AnimView(value);
    // Runs after every reference change, whichever field changed, so the animation length always
    // reflects the views just set.
    gb::WorldObjAnimLenUpdate(o);
    Py_XDECREF(old);  // last: it may run script code
}

// Thirteen reference fields, used by WorldObjRefsClear and shared with the glue through kRefs, so
// clearing and the glue work from the same list.
constexpr RefField kRefFields[] = {
    &gb::WorldObj::collHandler, &gb::WorldObj::ambSnd,  &gb::WorldObj::aPage,   &gb::WorldObj::aInds,
    &gb::WorldObj::aPage2,      &gb::WorldObj::aInds2,  &gb::WorldObj::aInds20, &gb::WorldObj::dPage,
    &gb::WorldObj::dInds,       &gb::WorldObj::aPageBk, &gb::WorldObj::aIndsBk, &gb::WorldObj::aPageOvr,
    &gb::WorldObj::aIndsOvr,
};

}  // namespace

// Empties all kWorldEvCount event slots, dropping each previous handler, then clears every
// reference field through RefSet, so the page and animation views are reset as well.
void WorldObjRefsClear(gb::WorldObj& o) {
    // EvSlotSwap hands back the slot's previous occupant, which is released here; an empty slot
    // yields null and Py_XDECREF ignores it.
    for (int i = 0; i < gb::kWorldEvCount; ++i) Py_XDECREF(EvSlotSwap(o.ev, o.evMask, i, nullptr));
    for (RefField f : kRefFields) RefSet(o, f, nullptr);
}

PyTypeObject* WorldBaseTypeGet() { return g_worldObjType; }

namespace {

// ---- life cycle, events, flags and spring (shared with free objects)

struct WorldObjKind {
    using Record = WorldBaseObject;
    using Core = gb::WorldObj;
    // Traits read by the shared ObjGlue template: event count, spring flag, constructor error
    // text, the type, creation and clearing hooks.
    static constexpr int kEvCount = gb::kWorldEvCount;
    static constexpr uint32_t kSpring = gb::kWSpring;
    static constexpr const char* kNoArgs = "WorldBaseType() takes no arguments";
    // A reference to kRefFields with its exact size, so the glue sees the same thirteen fields as
    // WorldObjRefsClear.
    static constexpr const RefField (&kRefs)[std::size(kRefFields)] = kRefFields;
    static PyTypeObject* TypeGet() { return g_worldObjType; }
    // Each new object starts its ambient time at the engine clock's current value.
    static void Created(Core& o) { o.ambTime = gb::EngineClockNow(); }
    static void RefsClear(Core& o) { WorldObjRefsClear(o); }
};
using G = ObjGlue<WorldObjKind>;

// These aliases bind the glue's generic life cycle and event slot functions to this type for the
// slot and method tables below.
constexpr auto WObjNew = &G::New;
constexpr auto WObjTraverse = &G::Traverse;
constexpr auto WObjClear = &G::Clear;
constexpr auto WObjDealloc = &G::Dealloc;
constexpr auto EvSet = &G::EvSet;
constexpr auto EvGet = &G::EvGet;
constexpr auto EvDataGet = &G::EvDataGet;
constexpr auto EvDataSet = &G::EvDataSet;

// The handler is taken with "O", so any non-None object is stored as the collision handler; the
// mask is read as an unsigned long and narrowed to 32 bits.
PyObject* EvCollSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    PyObject* handler = nullptr;
    unsigned long mask = 0;
    if (!ParseArgs(args, nargs, "Ok:EvCollSet", &handler, &mask)) return nullptr;
    gb::WorldObj& o = O(self);
    if (handler == Py_None) {
        // Passing None clears only the handler; a later non-None call must supply the mask again.
        RefSet(o, &gb::WorldObj::collHandler, nullptr);  // the mask stays
    } else {
        // The mask is written before the handler so the handler never sits beside an old mask.
        o.collMask = static_cast<uint32_t>(mask);
        RefSet(o, &gb::WorldObj::collHandler, handler);
    }
    Py_RETURN_NONE;
}

// ---- state flags

template <uint32_t Bit>
constexpr auto FlagOn = &G::FlagOn<Bit>;
template <uint32_t Bit>
constexpr auto FlagOff = &G::FlagOff<Bit>;
template <uint32_t Bit>
constexpr auto FlagIs = &G::FlagIs<Bit>;
template <uint32_t Bit>
constexpr auto FlagIsNot = &G::FlagIsNot<Bit>;

PyObject* StateFlagSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    // StateFlagSet and FlagSet both store kWFlag and differ only in the name shown in argument
    // errors.
    return G::FlagStore(self, args, nargs, "|b:StateFlagSet", gb::kWFlag);
}
PyObject* FlagSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    return G::FlagStore(self, args, nargs, "|b:FlagSet", gb::kWFlag);
}
PyObject* StateFallSlide2MaskSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    // Same flag store as the two above, applied to kWFallSlide2.
    return G::FlagStore(self, args, nargs, "|b:StateFallSlide2MaskSet", gb::kWFallSlide2);
}

PyObject* LockDirSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned long dir = 0;
    unsigned char value = 1;
    if (!ParseArgs(args, nargs, "k|b:LockDirSet", &dir, &value)) return nullptr;
    // Directions above kDirBottom are clamped to it, so the shift never leaves the four lock bits:
    // dir 7 locks the same bit as kDirBottom.
    const uint32_t bit = gb::kWLockDir0 << (dir > gb::kDirBottom ? gb::kDirBottom : dir);
    // value defaults to 1, so LockDirSet(dir) locks.
    if (value) O(self).flags |= bit;
    else O(self).flags &= ~bit;
    Py_RETURN_NONE;
}

// ---- spring

constexpr auto StiffSetK = &G::StiffSetK;

PyObject* StiffSetPos(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    float x = 0, y = 0;
    if (!ParseArgs(args, nargs, "ff:StiffSetPos", &x, &y)) return nullptr;
    gb::WorldObj& o = O(self);
    // Only the spring's position is replaced; velocity and constants stay, and setting kWSpring
    // makes the world run the spring from here on.
    o.spring.px = x;
    o.spring.py = y;
    o.flags |= gb::kWSpring;
    Py_RETURN_NONE;
}

constexpr auto StiffSetSp = &G::StiffSetSp;

// ---- animation

PyObject* AnimIndGet(PyObject* self, PyObject*) {
    // The frame comes from the main animation view at fAInd.
    const gb::WorldObj& o = O(self);
    int64_t frame = 0;
    // A failed lookup, for example with no animation, yields frame 0 instead of an error.
    if (!gb::AnimFrameGet(o.anim, o.fAInd, &frame)) frame = 0;
    return PyLong_FromLongLong(frame);
}

// Only a sequence counts its frames; every other kind counts as one, so a kSeq view must carry a
// non-null frame list.
size_t AnimLen(const gb::WorldObj& o) { return o.anim.kind == gb::AnimKind::kSeq ? o.anim.frames->size() : 1; }

PyObject* AnimLenGet(PyObject* self, PyObject*) { return PyLong_FromSize_t(AnimLen(O(self))); }

PyObject* AnimTimeGet(PyObject* self, PyObject*) {
    const gb::WorldObj& o = O(self);
    // A stopped animation never ends: its time counts as 0.
    const float t = static_cast<float>(AnimLen(o)) / o.fASpeed;
    // Worked example: 8 frames at fASpeed 3 give 2.67, truncated to 2; fASpeed 0 gives infinity,
    // and 0 frames over 0 give NaN, so both non-finite results report 0.
    return PyLong_FromDouble(std::isfinite(t) ? std::trunc(double(t)) : 0.0);
}

// ---- coordinates and moves

PyObject* CoordXGet(PyObject* self, PyObject*) { return PyFloat_FromDouble(float(O(self).cellX) + O(self).shX); }
// The sum is formed in float, like CoordXGet, before widening to a Python float.
PyObject* CoordYGet(PyObject* self, PyObject*) { return PyFloat_FromDouble(float(O(self).cellY) + O(self).shY); }

// Both components are built in one tuple call, with the same float arithmetic as the single-axis
// getters.
PyObject* CoordGet(PyObject* self, PyObject*) {
    const gb::WorldObj& o = O(self);
    return Py_BuildValue("(dd)", double(float(o.cellX) + o.shX), double(float(o.cellY) + o.shY));
}

// std::nearbyint uses the current rounding mode, round to nearest even by default, so 2.5 becomes
// 2 and 3.5 becomes 4.
PyObject* CoordNearGet(PyObject* self, PyObject*) {
    const gb::WorldObj& o = O(self);
    PyRef x(PyLong_FromDouble(std::nearbyint(double(float(o.cellX) + o.shX))));
    // The y value is only built when x succeeded; PyRef releases whichever part was made if the
    // tuple is not reached.
    PyRef y(x ? PyLong_FromDouble(std::nearbyint(double(float(o.cellY) + o.shY))) : nullptr);
    if (!y) return nullptr;
    return PyTuple_Pack(2, x.get(), y.get());
}

// Reads the optional secondary byte and maps any non-zero value to channel 1, so the index into
// the two-entry channel arrays stays at 0 or 1.
bool ChannelArg(PyObject* const* args, Py_ssize_t nargs, ArgFormat format, int* channel) {
    unsigned char secondary = 0;
    if (!ParseArgs(args, nargs, format, &secondary)) return false;
    *channel = secondary ? 1 : 0;
    return true;
}

PyObject* MoveDirGet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    int ch = 0;
    if (!ChannelArg(args, nargs, "|b:MoveDirGet", &ch)) return nullptr;
    return PyLong_FromLong(O(self).moveDir[ch]);
}

PyObject* MoveSpeedGet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    int ch = 0;
    if (!ChannelArg(args, nargs, "|b:MoveSpeedGet", &ch)) return nullptr;
    return PyFloat_FromDouble(O(self).moveSpeed[ch]);
}

PyObject* MoveDirSet(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    unsigned long dir = 0;
    unsigned char secondary = 0;
    if (!ParseArgs(args, nargs, "k|b:MoveDirSet", &dir, &secondary)) return nullptr;
    // The direction is stored without a range check, narrowed to 16 bits: 65540 is stored as 4.
    O(self).moveDir[secondary ? 1 : 0] = static_cast<uint16_t>(dir);
    Py_RETURN_NONE;
}

PyObject* MoveIsDo(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    int ch = 0;
    if (!ChannelArg(args, nargs, "|b:MoveIsDo", &ch)) return nullptr;
    // MoveIsDo and MoveIsNo test the same move bit of the chosen channel with opposite results.
    return PyBool_FromLong(O(self).flags & (ch ? gb::kWMove2 : gb::kWMove1));
}

PyObject* MoveIsNo(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    int ch = 0;
    if (!ChannelArg(args, nargs, "|b:MoveIsNo", &ch)) return nullptr;
    return PyBool_FromLong(!(O(self).flags & (ch ? gb::kWMove2 : gb::kWMove1)));
}

PyObject* MoveVecGet(PyObject* self, PyObject*) {
    // gb::MoveVec picks the channel and computes the velocity; this getter only packs it.
    const gb::FPair v = gb::MoveVec(O(self));
    return Py_BuildValue("(dd)", double(v.x), double(v.y));
}

// ---- attributes

template <RefField F>
PyObject* RefAttrGet(PyObject* self, void*) {
    // Returns a new reference, with a null field shown as None.
    PyObject* v = O(self).*F;
    return Py_NewRef(v ? v : Py_None);
}

template <RefField F>
int RefAttrSet(PyObject* self, PyObject* value, void*) {
    // A null value means attribute deletion, which is refused; None is the way to empty the field.
    if (!value) {
        PyErr_SetString(PyExc_TypeError, "can't delete attribute");
        return -1;
    }
    RefSet(O(self), F, value);
    return 0;
}

// ulCellX and ulCellY: an object linked into a cell moves to the new cell at
// once, so the cell lists always match the coordinates.
template <bool Y>
PyObject* CellAttrGet(PyObject* self, void*) {
    // Y selects the row, otherwise the column.
    return PyLong_FromUnsignedLong(Y ? O(self).cellY : O(self).cellX);
}

template <bool Y>
int CellAttrSet(PyObject* self, PyObject* value, void*) {
    if (!value) {
        PyErr_SetString(PyExc_TypeError, "can't delete attribute");
        return -1;
    }
    // Only ints (and int subclasses) pass; floats are refused instead of truncated.
    if (!PyLong_Check(value)) {
        PyErr_SetString(PyExc_TypeError, "an integer is required");
        return -1;
    }
    // The mask variant never raises on overflow: -1 becomes 2^64 - 1 and is then narrowed to 32
    // bits as 0xFFFFFFFF.
    const unsigned long long v = PyLong_AsUnsignedLongLongMask(value);
    // A real Python -1 also masks to this value, so only a pending error marks a failure.
    if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return -1;
    gb::WorldObj& o = O(self);
    // Only the written axis changes; the other coordinate is taken from the object as it stands.
    const uint32_t x = Y ? o.cellX : static_cast<uint32_t>(v);
    const uint32_t y = Y ? static_cast<uint32_t>(v) : o.cellY;
    if (o.world) {
        // A linked object goes through World::MoveTo so its cell lists follow the new cell; an
        // unlinked one just has its coordinates written.
        o.world->MoveTo(o, x, y, gb::EngineClockNow());
    } else {
        o.cellX = x;
        o.cellY = y;
    }
    return 0;
}

// The two calling conventions used by the method table below.
constexpr int kFast = METH_FASTCALL;
constexpr int kNo = METH_NOARGS;

// Several entries map different names onto the same flag bit, so a name pair can share one state.
PyMethodDef kWObjMethods[] = {
    {"ObjRender", FastFunc(WorldObjRenderPy), kFast, kWorldObjRenderDoc},
    {"EvSet", FastFunc(EvSet), kFast,
     "EvSet(slot, handler, data=0.0) -> previous handler\n"
     "Puts a handler (None empties) and its float datum into event slot 0..9 (WEv...).\n"
     "Arguments:\n"
     "  slot (int): the event slot, 0..9 (WEv*).\n"
     "  handler (Callable[..., Any] | None): the handler; None empties the slot.\n"
     "  data (float): the slot's datum."},
    {"EvGet", FastFunc(EvGet), kFast, "EvGet(slot) -> handler\nThe handler in event slot 0..9, or None.\n"
     "Arguments:\n"
     "  slot (int): the event slot, 0..9 (WEv*)."},
    {"EvDataGet", FastFunc(EvDataGet), kFast, "EvDataGet(slot) -> float\nThe datum of event slot 0..9.\n"
     "Arguments:\n"
     "  slot (int): the event slot, 0..9 (WEv*)."},
    {"EvDataSet", FastFunc(EvDataSet), kFast, "EvDataSet(slot, data)\nSets the datum of event slot 0..9.\n"
     "Arguments:\n"
     "  slot (int): the event slot, 0..9 (WEv*).\n"
     "  data (float): the slot's new datum."},
    {"EvCollSet", FastFunc(EvCollSet), kFast,
     "EvCollSet(handler, mask)\nThe ListCollide handler, called with (obj, other) for objects in the same cell "
     "whose ulCMask meets mask; None removes the handler and keeps the mask.\n"
     "Arguments:\n"
     "  handler (Callable[..., Any] | None): called as handler(obj, other) by ListCollide; None removes "
     "it and keeps the mask.\n"
     "  mask (int): the ulCMask bits an object in the same cell must meet."},
    {"StateKill", FlagOn<gb::kWKilled>, kNo,
     "StateKill()\nMarks the object killed; ListFlushKilled removes it from its world."},
    {"StateIsKilled", FlagIs<gb::kWKilled>, kNo, "StateIsKilled() -> bool\nTrue when the object is killed."},
    {"StateHide", FlagOn<gb::kWHidden>, kNo,
     "StateHide()\nHides the object: not drawn, and out of the cell lists from the next cycle or pump."},
    {"StateShow", FlagOff<gb::kWHidden>, kNo, "StateShow()\nShows a hidden object again."},
    {"StateIsShow", FlagIsNot<gb::kWHidden>, kNo, "StateIsShow() -> bool\nTrue when the object is not hidden."},
    {"State2Hide", FlagOn<gb::kWHidden2>, kNo, "State2Hide()\nHides the object from sorted rendering only."},
    {"State2Show", FlagOff<gb::kWHidden2>, kNo, "State2Show()\nReturns the object to sorted rendering."},
    {"State2IsShow", FlagIsNot<gb::kWHidden2>, kNo,
     "State2IsShow() -> bool\nTrue when the object is not hidden from sorted rendering."},
    {"StateSCycle", FlagOn<gb::kWSCycle>, kNo,
     "StateSCycle()\nMakes the world cycle advance the object by its second time step from now on."},
    {"StateMoveFreeze", FlagOn<gb::kWFrozen>, kNo, "StateMoveFreeze()\nFreezes the object in the world cycle."},
    {"StateMoveUnFreeze", FlagOff<gb::kWFrozen>, kNo, "StateMoveUnFreeze()\nLets the world cycle run it again."},
    {"StateFlagGet", FlagIs<gb::kWFlag>, kNo, "StateFlagGet() -> bool\nThe script flag, free for the game's use."},
    {"FlagGet", FlagIs<gb::kWFlag>, kNo, "FlagGet() -> bool\nThe script flag, free for the game's use."},
    {"StateFlagSet", FastFunc(StateFlagSet), kFast,
     "StateFlagSet(value=1) -> bool\nSets or clears the script flag; returns its previous state.\n"
     "Arguments:\n"
     "  value (int): non-zero sets the flag, 0 clears it."},
    {"FlagSet", FastFunc(FlagSet), kFast,
     "FlagSet(value=1) -> bool\nSets or clears the script flag; returns its previous state.\n"
     "Arguments:\n"
     "  value (int): non-zero sets the flag, 0 clears it."},
    {"StateFallSlide2MaskSet", FastFunc(StateFallSlide2MaskSet), kFast,
     "StateFallSlide2MaskSet(value=1) -> bool\nMakes the fall and slide check use the world's second blocking "
     "mask; returns the previous state.\n"
     "Arguments:\n"
     "  value (int): non-zero uses the second mask, 0 the first."},
    {"StateFallSlide2MaskGet", FlagIs<gb::kWFallSlide2>, kNo,
     "StateFallSlide2MaskGet() -> bool\nTrue when the fall and slide check uses the second blocking mask."},
    {"LockDirSet", FastFunc(LockDirSet), kFast,
     "LockDirSet(dir, value=1)\nSets or clears the lock against direction dir (0..3; larger counts as 3).\n"
     "Arguments:\n"
     "  dir (int): the direction, DirLeft, DirTop, DirRight or DirBottom (0..3; larger counts as 3).\n"
     "  value (int): non-zero locks, 0 unlocks."},
    {"StiffSetK", FastFunc(StiffSetK), kFast,
     "StiffSetK(w, d)\nSpring constants: angular frequency w and damping exponent d (negative decays), per time unit.\n"
     "Arguments:\n"
     "  w (float): the angular frequency, radians per time unit.\n"
     "  d (float): the damping exponent per time unit (negative decays)."},
    {"StiffSetPos", FastFunc(StiffSetPos), kFast,
     "StiffSetPos(dx, dy)\nReplaces the drawn spring offset (pixels) and starts the spring.\n"
     "Arguments:\n"
     "  dx, dy (float): the spring's new offset, pixels."},
    {"StiffSetSp", FastFunc(StiffSetSp), kFast,
     "StiffSetSp(vx, vy)\nReplaces the spring's velocity (pixels per time unit) and starts the spring.\n"
     "Arguments:\n"
     "  vx, vy (float): the spring's new velocity, pixels per time unit."},
    {"AnimIndGet", AnimIndGet, kNo,
     "AnimIndGet() -> int\nThe current frame number: AInds at fAInd (rounded, modulo its length), or AInds when "
     "it is an integer, else 0."},
    {"AnimLenGet", AnimLenGet, kNo, "AnimLenGet() -> int\nThe number of frames of AInds (1 unless an animation)."},
    {"AnimTimeGet", AnimTimeGet, kNo,
     "AnimTimeGet() -> int\nThe frame count divided by fASpeed, truncated: the animation's time (0 when stopped)."},
    {"CoordXGet", CoordXGet, kNo, "CoordXGet() -> float\nulCellX + fShX, in cells."},
    {"CoordYGet", CoordYGet, kNo, "CoordYGet() -> float\nulCellY + fShY, in cells."},
    {"CoordGet", CoordGet, kNo, "CoordGet() -> (x, y)\nThe position in cells, cell plus shift, as floats."},
    {"CoordNearGet", CoordNearGet, kNo,
     "CoordNearGet() -> (x, y)\nThe position in cells rounded to the nearest integers (ties to even)."},
    {"MoveDirGet", FastFunc(MoveDirGet), kFast,
     "MoveDirGet(secondary=0) -> int\nThe direction of the channel (0..3, 4 for none).\n"
     "Arguments:\n"
     "  secondary (int): 0 for the primary motion channel, 1 for the secondary one."},
    {"MoveSpeedGet", FastFunc(MoveSpeedGet), kFast,
     "MoveSpeedGet(secondary=0) -> float\nThe speed of the channel, in cells per time unit.\n"
     "Arguments:\n"
     "  secondary (int): 0 for the primary motion channel, 1 for the secondary one."},
    {"MoveDirSet", FastFunc(MoveDirSet), kFast,
     "MoveDirSet(dir, secondary=0)\nStores the channel's direction without starting a move.\n"
     "Arguments:\n"
     "  dir (int): the direction, 0..3 (DirLeft .. DirBottom), 4 for none.\n"
     "  secondary (int): 0 for the primary motion channel, 1 for the secondary one."},
    {"MoveIsDo", FastFunc(MoveIsDo), kFast, "MoveIsDo(secondary=0) -> bool\nTrue while the channel moves.\n"
     "Arguments:\n"
     "  secondary (int): 0 for the primary motion channel, 1 for the secondary one."},
    {"MoveIsNo", FastFunc(MoveIsNo), kFast, "MoveIsNo(secondary=0) -> bool\nTrue while the channel is still.\n"
     "Arguments:\n"
     "  secondary (int): 0 for the primary motion channel, 1 for the secondary one."},
    {"MoveVecGet", MoveVecGet, kNo,
     "MoveVecGet() -> (vx, vy)\nThe velocity of the moving channel (secondary first), in cells per time unit."},
    {nullptr, nullptr, 0, nullptr},
};

// The offset of a core field inside the Python object: the core's place in the record plus the
// field's place in the core, so member descriptors read and write the engine fields directly.
#define WOBJ_FIELD(f) static_cast<Py_ssize_t>(offsetof(WorldBaseObject, core) + offsetof(gb::WorldObj, f))

// The T_* codes fix each field's C width: unsigned 32-bit masks, floats, a signed 16-bit pass and
// unsigned bytes for the modes.
PyMemberDef kWObjMembers[] = {
    {"ulCMask", T_UINT, WOBJ_FIELD(cMask), 0,
     "ulCMask: int\nCollision and class mask; 0 keeps the object out of the cell lists."},
    {"ulCMask2", T_UINT, WOBJ_FIELD(cMask2), 0, "ulCMask2: int\nSecond mask, read by the CMask2 queries."},
    {"fAInd", T_FLOAT, WOBJ_FIELD(fAInd), 0, "fAInd: float\nCurrent position in the animation (frames)."},
    {"fASpeed", T_FLOAT, WOBJ_FIELD(fASpeed), 0, "fASpeed: float\nAnimation speed (frames per time unit)."},
    {"fASpeedBk", T_FLOAT, WOBJ_FIELD(fASpeedBk), 0, "fASpeedBk: float\nSpeed of the background animation."},
    {"fASpeedOvr", T_FLOAT, WOBJ_FIELD(fASpeedOvr), 0, "fASpeedOvr: float\nSpeed of the overlay animation."},
    {"fShX", T_FLOAT, WOBJ_FIELD(shX), 0, "fShX: float\nShift from the cell along x, in cells (-1..1 gliding)."},
    {"fShY", T_FLOAT, WOBJ_FIELD(shY), 0, "fShY: float\nShift from the cell along y, in cells (-1..1 gliding)."},
    {"fShZ", T_FLOAT, WOBJ_FIELD(shZ), 0, "fShZ: float\nHeight, drawn along the world's Z offset per unit."},
    {"RPass", T_SHORT, WOBJ_FIELD(rPass), 0, "RPass: int\nRender pass for sorted rendering (signed 16-bit)."},
    {"AMode", T_UBYTE, WOBJ_FIELD(aMode), 0, "AMode: int\nOutput mode of the main layer."},
    {"AMode2", T_UBYTE, WOBJ_FIELD(aMode2), 0, "AMode2: int\nOutput mode of the second page's layers."},
    {"AModeBk", T_UBYTE, WOBJ_FIELD(aModeBk), 0, "AModeBk: int\nOutput mode of the background layer."},
    {"AModeOvr", T_UBYTE, WOBJ_FIELD(aModeOvr), 0, "AModeOvr: int\nOutput mode of the overlay layer."},
    {"__weaklistoffset__", T_PYSSIZET, offsetof(WorldBaseObject, weakrefs), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

#undef WOBJ_FIELD

// Builds a getset entry whose getter and setter go through RefSet, so writes keep references
// counted and views refreshed.
#define REF_ATTR(name, field, doc)                                                                        \
    {                                                                                                    \
        name, RefAttrGet<&gb::WorldObj::field>, RefAttrSet<&gb::WorldObj::field>, doc, nullptr \
    }

// The cell coordinates are getset entries rather than plain members so a write can relink the
// object instead of changing the number alone.
PyGetSetDef kWObjGetSet[] = {
    {"ulCellX", CellAttrGet<false>, CellAttrSet<false>,
     "ulCellX: int\nThe cell column; writing it moves a linked object into the new cell at once.", nullptr},
    {"ulCellY", CellAttrGet<true>, CellAttrSet<true>,
     "ulCellY: int\nThe cell row; writing it moves a linked object into the new cell at once.", nullptr},
    REF_ATTR("AmbSnd", ambSnd, "AmbSnd: object\nAmbient sound entry, or None."),
    REF_ATTR("APage", aPage, "APage: DDraw.PageType or None\nThe main page."),
    REF_ATTR("AInds", aInds, "AInds: DDraw.AnimType, int or None\nThe main animation or one frame number."),
    REF_ATTR("APage2", aPage2, "APage2: DDraw.PageType or None\nThe second page."),
    REF_ATTR("AInds2", aInds2, "AInds2: DDraw.AnimType, int or None\nSecond-page animation drawn behind."),
    REF_ATTR("AInds20", aInds20, "AInds20: DDraw.AnimType, int or None\nSecond-page animation drawn in front."),
    REF_ATTR("DPage", dPage, "DPage: DDraw.PageType or None\nThe shadow page."),
    REF_ATTR("DInds", dInds, "DInds: DDraw.AnimType, int or None\nThe shadow animation."),
    REF_ATTR("APageBk", aPageBk, "APageBk: DDraw.PageType or None\nThe background layer's page."),
    REF_ATTR("AIndsBk", aIndsBk, "AIndsBk: DDraw.AnimType, int or None\nThe background layer's animation."),
    REF_ATTR("APageOvr", aPageOvr, "APageOvr: DDraw.PageType or None\nThe overlay layer's page."),
    REF_ATTR("AIndsOvr", aIndsOvr, "AIndsOvr: DDraw.AnimType, int or None\nThe overlay layer's animation."),
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef REF_ATTR

// Traverse and clear come from the glue and go with Py_TPFLAGS_HAVE_GC in the spec below.
PyType_Slot kWObjSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(WObjNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(WObjDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(WObjTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(WObjClear)},
    {Py_tp_methods, kWObjMethods},
    {Py_tp_members, kWObjMembers},
    {Py_tp_getset, kWObjGetSet},
    {Py_tp_doc, const_cast<char*>("WorldBaseType()\nAn object of a tile world: it stands on a cell (ulCellX, "
                                  "ulCellY) with a shift in cells, glides between cells and carries ten event "
                                  "slots.")},
    {0, nullptr},
};

// Py_TPFLAGS_BASETYPE lets scripts subclass the type; the instance size is the whole record
// including its embedded core.
PyType_Spec kWObjSpec = {"GameBase.WorldBaseType", sizeof(WorldBaseObject), 0,
                         Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC, kWObjSlots};

}  // namespace

// Creates the type on the module and stores it for WorldBaseTypeGet; false means AddType failed
// and the pointer stays null.
bool AddWorldBaseType(PyObject* module) {
    g_worldObjType = reinterpret_cast<PyTypeObject*>(AddType(module, &kWObjSpec));
    return g_worldObjType != nullptr;
}

}  // namespace script
