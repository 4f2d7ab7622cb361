// Free objects and object lists without the interpreter: the intrusive list
// with walk cursors that survive removals, the object record that the script
// type embeds, the spring and animation steps, and the per-frame cycle of a
// list. The cycle reports events through a sink, so the script glue decides
// how a handler is called and tests can watch the events directly.
//
// Worlds reuse the list and its walks for their own object records: a record
// starts with its ListNode, so a node pointer is the record pointer.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/page.h"

struct _object;  // the interpreter's object, opaque here

namespace gb {

using ScriptRef = _object*;

// ---- intrusive list

struct NodeList;

struct ListNode {
    ListNode* next = nullptr;
    ListNode* prev = nullptr;
    NodeList* owner = nullptr;  // the list the node is in, or null
};

// A doubly linked list of nodes that live in their records. Walks register a
// cursor, and unlinking a node moves every cursor that stands on it to its
// successor, so a walk never follows a node that left the list.
struct NodeList {
    struct Cursor {
        ListNode* next;
        Cursor* outer;
    };

    ListNode* first = nullptr;
    ListNode* last = nullptr;
    Cursor* cursors = nullptr;

    bool Empty() const { return first == nullptr; }
    // Links a detached node (owner null) at the back or the front.
    void PushBack(ListNode* n);
    void PushFront(ListNode* n);
    // Unlinks a node of this list and detaches it.
    void Unlink(ListNode* n);
    size_t Count() const;
    // The n-th node from the front (from 0), or null.
    ListNode* At(size_t n) const;
};

// Visits the nodes front to back; the next node is taken before the current
// one is handed out, and removals during the walk are followed. The walk
// registers its cursor with the list for its own lifetime only (the
// destructor takes it back), which GCC's dangling-pointer check cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
class ListWalk {
public:
    explicit ListWalk(NodeList& list) : list_(list), cursor_{list.first, list.cursors} { list.cursors = &cursor_; }
    ~ListWalk() { list_.cursors = cursor_.outer; }
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;
    ListNode* Next() {
        ListNode* n = cursor_.next;
        if (n) cursor_.next = n->next;
        return n;
    }
    // For hot loops that keep the next node in a local: park it in the
    // cursor before running code that may unlink nodes, and take it back
    // (possibly moved on) afterwards. A walk used this way starts at the
    // node Resume returns first.
    void Park(ListNode* next) { cursor_.next = next; }
    ListNode* Resume() const { return cursor_.next; }

private:
    NodeList& list_;
    NodeList::Cursor cursor_;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// ---- springs and animations

// The drawn image's displacement from the object's position, its velocity,
// the angular frequency w and the damping exponent d (negative for decay),
// both per time unit.
struct Spring {
    float px = 0, py = 0, vx = 0, vy = 0;
    float w = 0, d = 0;
};

constexpr float kSpringLimit = 30.0f;
constexpr float kSpringRestPos = 0.5f;
constexpr float kSpringRestVel = 0.005f;

// One damped-spring step of both axes over time t. An axis whose offset and
// velocity are both within the rest thresholds is set exactly to rest.
// Returns false when both axes are at rest (the spring stops).
[[gnu::cold]] bool SpringAdvance(Spring& s, float t, float limit = kSpringLimit, float restPos = kSpringRestPos,
                float restVel = kSpringRestVel);

// What an animation reference (AInds) names, cached when it is set.
enum class AnimKind : uint8_t { kNone = 0, kSeq = 1, kInt = 2, kOther = 3 };

struct AnimRef {
    const std::vector<int32_t>* frames = nullptr;  // kSeq: the animation's frame numbers
    int64_t value = 0;                             // kInt: the frame number
    AnimKind kind = AnimKind::kNone;
};

// Rounds to the nearest integer, ties to even, without a library call: below
// 2^22 adding and removing 1.5 × 2^23 leaves the rounded value (the default
// rounding mode rounds the sum); larger floats are whole or half numbers.
[[gnu::cold]] float RoundNear(float x);
inline float RoundNearFast(float x) {
    constexpr float kMagic = 12582912.0f;  // 1.5 * 2^23
    if (x < 4194304.0f && x > -4194304.0f) {
        return (x + kMagic) - kMagic;
    }
    return RoundNear(x);
}

// Wraps an animation position that left the frames 0 .. len-1; true when
// it did. Split from AnimStep so the common case stays inline.
[[gnu::cold]] bool AnimWrap(float& ind, float speed, uint32_t len);

// Advances the animation position by speed × t. Returns true when it wrapped
// past either end of `len` frames (len > 0).
inline bool AnimStep(float& ind, float speed, float t, uint32_t len) {
    ind += speed * t;
    const float n = RoundNearFast(ind);
    if (n >= 0 && n < static_cast<float>(len)) return false;
    return AnimWrap(ind, speed, len);
}

// The frame number an animation reference names at position `ind` (rounded
// to nearest, taken modulo the length); false for no reference or an empty
// animation.
bool AnimFrameGet(const AnimRef& a, float ind, int64_t* frame);

// ---- free objects

enum ObjEvent : int {
    kEvOnAnimEnd = 0,
    kEvOnKill = 1,
    kEvOnOutLeft = 2,
    kEvOnOutTop = 3,
    kEvOnOutRight = 4,
    kEvOnOutBottom = 5,
    kEvOnTimeEnd = 6,
    kEvOnTimeEnd2 = 7,
    kEvOnRender = 8,
    kObjEvCount = 9,
};

// Axis of each slot's datum for EvFixGeom: 0 none, 1 X, 2 Y.
extern const uint8_t kObjEvAxis[kObjEvCount];

constexpr uint32_t kObjKilled = 0x1;
constexpr uint32_t kObjHidden = 0x2;
constexpr uint32_t kObjFrozen = 0x4;
constexpr uint32_t kObjSCycle = 0x8;
constexpr uint32_t kObjFlag = 0x10;
constexpr uint32_t kObjSpring = 0x20;

// Slots the list cycle may fire.
constexpr uint16_t kObjCycleEvents = 1u << kEvOnAnimEnd | 1u << kEvOnOutLeft | 1u << kEvOnOutTop |
                                     1u << kEvOnOutRight | 1u << kEvOnOutBottom | 1u << kEvOnTimeEnd |
                                     1u << kEvOnTimeEnd2;

struct EvSlot {
    ScriptRef handler = nullptr;  // owned by the record; null when empty
    float data = 0;
};

// A free object. The script type embeds this record right after the
// interpreter's object header; its fields are the script attributes.
// The fields the cycle reads for every object come first, so that an
// object without handlers costs about one cache line.
struct ObjCore {
    ListNode link;  // first
    uint32_t flags = 0;
    uint16_t evMask = 0;  // bit n set while slot n holds a handler
    uint8_t aMode = 1, dMode = 1;
    float fX = 0, fY = 0, fSX = 0, fSY = 0;
    float fAInd = 0, fASpeed = 0;
    uint32_t animLen = 0;             // frames the animation step runs over (0: no step)
    gfx::Page* page = nullptr;        // the page behind aPage when it is one
    AnimRef anim;                     // what aInds names
    Spring spring;
    int16_t rPass = 0;
    EvSlot ev[kObjEvCount];
    ScriptRef aPage = nullptr, aInds = nullptr, dInds = nullptr;  // owned; null is None
    AnimRef dAnim;  // what dInds names
};

inline ObjCore* ObjOf(ListNode* n) { return reinterpret_cast<ObjCore*>(n); }

// The time the fastest object needs for `distance`, 10000 when none moves.
float ObjListPhisTime(const NodeList& list, float distance);

// True when the point hits the object's current frame on a solid pixel of
// its page's transparency mask (the object stands at its anchor, without
// the spring offset).
bool ObjPointHit(const ObjCore& o, int32_t x, int32_t y);

// Recomputes animLen after the page or the animation changed: the step
// applies only to animations on image pages. A page's kind and an
// animation's frames are fixed once they exist, so the cycle reads the
// cached count instead of both.
inline void ObjAnimLenUpdate(ObjCore& o) {
    const bool runs = o.anim.kind == AnimKind::kSeq && o.page && o.page->resourceKind == gfx::ResourceKind::kSeq;
    o.animLen = runs ? static_cast<uint32_t>(o.anim.frames->size()) : 0;
}

// One frame of a list. The sink receives:
//   Hold(ObjCore&) / Drop(ObjCore&) around an object that may fire events,
//     so it outlives handlers that remove it;
//   Fire(ObjCore&, int slot): a handler call with the object (the sink
//     applies the removal-on-True rule);
//   FireOnce(ObjCore&, int slot): a countdown's one-shot call.
// The part of an object's frame that may call handlers: animation end,
// bounds and countdowns. Kept out of line so the loop over objects without
// handlers stays small.
template <class Sink>
[[gnu::noinline]] void ObjCycleEvents(ObjCore& o, float t, bool moved, uint32_t len, Sink& sink) {
    sink.Hold(o);
    if (len && AnimStep(o.fAInd, o.fASpeed, t, len) && o.ev[kEvOnAnimEnd].handler) sink.Fire(o, kEvOnAnimEnd);
    if (moved && !(o.flags & kObjKilled)) {
        if (o.ev[kEvOnOutLeft].handler && o.fX < o.ev[kEvOnOutLeft].data && o.fSX <= 0) sink.Fire(o, kEvOnOutLeft);
        if (o.ev[kEvOnOutTop].handler && o.fY < o.ev[kEvOnOutTop].data && o.fSY <= 0) sink.Fire(o, kEvOnOutTop);
        if (o.ev[kEvOnOutRight].handler && o.fX > o.ev[kEvOnOutRight].data && o.fSX >= 0) sink.Fire(o, kEvOnOutRight);
        if (o.ev[kEvOnOutBottom].handler && o.fY > o.ev[kEvOnOutBottom].data && o.fSY >= 0) {
            sink.Fire(o, kEvOnOutBottom);
        }
    }
    for (int slot : {int(kEvOnTimeEnd), int(kEvOnTimeEnd2)}) {
        EvSlot& e = o.ev[slot];
        if (!e.handler) continue;
        e.data -= t;
        if (e.data <= 0) sink.FireOnce(o, slot);
    }
    sink.Drop(o);  // may free the object and run script code
}

template <class Sink>
void ObjListCycle(NodeList& list, float dt, float dt2, Sink& sink) {
    ListWalk walk(list);
    ListNode* n = walk.Resume();
    while (n) {
        ObjCore& o = *ObjOf(n);
        ListNode* next = n->next;
        const uint32_t flags = o.flags;
        if (flags & kObjFrozen) {
            n = next;
            continue;
        }
        const float t = (flags & kObjSCycle) ? dt2 : dt;
        if ((flags & kObjSpring) && !SpringAdvance(o.spring, t)) o.flags &= ~kObjSpring;
        bool moved = false;
        if (o.fSX != 0) {
            o.fX += o.fSX * t;
            moved = true;
        }
        if (o.fSY != 0) {
            o.fY += o.fSY * t;
            moved = true;
        }
        const uint32_t len = o.fASpeed != 0 ? o.animLen : 0;
        if (!(o.evMask & kObjCycleEvents)) {
            // No handler can run, so no script code: the list cannot change.
            if (len) AnimStep(o.fAInd, o.fASpeed, t, len);
            n = next;
            continue;
        }
        walk.Park(next);
        ObjCycleEvents(o, t, moved, len, sink);
        n = walk.Resume();
    }
}

}  // namespace gb
