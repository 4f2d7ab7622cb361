// The list links, spring and animation steps and hit test of free objects.
#include "gamebase/objects/obj_core.h"

#include <cmath>

namespace gb {

const uint8_t kObjEvAxis[kObjEvCount] = {0, 0, 1, 2, 1, 2, 0, 0, 0};

// ---- list

void NodeList::PushBack(ListNode* n) {
    n->owner = this;
    n->next = nullptr;
    n->prev = last;
    if (last) last->next = n;
    else first = n;
    last = n;
}

void NodeList::PushFront(ListNode* n) {
    n->owner = this;
    n->prev = nullptr;
    n->next = first;
    if (first) first->prev = n;
    else last = n;
    first = n;
    // A walk that has run off the end has nothing to meet here; one that has
    // not started yet stands on the old first node and skips the new one,
    // like every node linked in front of a walk.
}

void NodeList::Unlink(ListNode* n) {
    for (Cursor* c = cursors; c; c = c->outer) {
        if (c->next == n) c->next = n->next;
    }
    if (n->prev) n->prev->next = n->next;
    else first = n->next;
    if (n->next) n->next->prev = n->prev;
    else last = n->prev;
    n->next = n->prev = nullptr;
    n->owner = nullptr;
}

size_t NodeList::Count() const {
    size_t c = 0;
    for (const ListNode* n = first; n; n = n->next) ++c;
    return c;
}

ListNode* NodeList::At(size_t i) const {
    ListNode* n = first;
    while (n && i--) n = n->next;
    return n;
}

// ---- spring

namespace {

struct AxisStep {
    float s, c, e, rw, w, d, t;

    // Steps one axis; true when it is at rest afterwards.
    bool Run(float& p, float& v, float limit, float restPos, float restVel) const {
        const double p0 = p, v0 = v;
        float np, nv;
        if (w != 0) {
            np = static_cast<float>(p0 * c + v0 * s * rw);
            nv = static_cast<float>(((v0 * d * rw - p0 * w) * s + (p0 * d + v0) * c) * e);
        } else {
            // Without a restoring force: the limit of the step as w goes to 0,
            // so a spring whose constants were never set drifts instead of
            // turning its offset into NaN.
            np = static_cast<float>(p0 + v0 * t);
            nv = static_cast<float>((v0 * d * t + p0 * d + v0) * e);
        }
        if (np > limit) np = limit;
        if (np < -limit) np = -limit;
        if (std::fabs(np) <= restPos && std::fabs(nv) <= restVel) {
            p = 0;
            v = 0;
            return true;
        }
        p = np;
        v = nv;
        return false;
    }
};

}  // namespace

bool SpringAdvance(Spring& sp, float t, float limit, float restPos, float restVel) {
    AxisStep a;
    a.w = sp.w;
    a.d = sp.d;
    a.t = t;
    a.e = static_cast<float>(std::exp(double(sp.d) * t));
    if (sp.w != 0) {
        a.rw = static_cast<float>(1.0 / sp.w);
        a.s = static_cast<float>(std::sin(double(sp.w) * t));
        a.c = static_cast<float>(std::cos(double(sp.w) * t));
    } else {
        a.rw = a.s = 0;
        a.c = 1;
    }
    const bool restX = a.Run(sp.px, sp.vx, limit, restPos, restVel);
    const bool restY = a.Run(sp.py, sp.vy, limit, restPos, restVel);
    return !(restX && restY);
}

// ---- animation

float RoundNear(float x) { return std::nearbyint(x); }

bool AnimWrap(float& ind, float speed, uint32_t len) {
    const float flen = static_cast<float>(len);
    const float n = RoundNearFast(ind);
    if (speed >= 0) {
        // Negative positions count as past the end, as an unsigned frame
        // number would.
        if (!(n < 0 || n >= flen)) return false;
        ind = std::fmod(ind, flen);
        // A position in the last half frame still rounds to the end: move it
        // in front of the first frame, so one pass through the animation
        // wraps (and reports) once.
        if (RoundNearFast(ind) >= flen) ind -= flen;
        return true;
    }
    if (!(n < 0)) return false;
    ind = flen - std::fmod(-ind, flen);
    return true;
}

bool AnimFrameGet(const AnimRef& a, float ind, int64_t* frame) {
    switch (a.kind) {
    case AnimKind::kSeq: {
        const size_t len = a.frames->size();
        if (len == 0) return false;
        // The rounded position taken as an unsigned 32-bit number.
        const float r = RoundNearFast(ind);
        uint32_t u = 0;
        if (std::isfinite(r) && std::fabs(r) < 4294967296.0f) {
            u = static_cast<uint32_t>(static_cast<int64_t>(r));
        }
        *frame = (*a.frames)[u % len];
        return true;
    }
    case AnimKind::kInt:
        *frame = a.value;
        return true;
    case AnimKind::kOther:
        *frame = 0;
        return true;
    case AnimKind::kNone:
        break;
    }
    return false;
}

// ---- queries

float ObjListPhisTime(const NodeList& list, float distance) {
    float best = 0;
    for (ListNode* n = list.first; n; n = n->next) {
        const ObjCore& o = *ObjOf(n);
        const float v = std::sqrt(o.fSX * o.fSX + o.fSY * o.fSY);
        if (v > best) best = v;
    }
    return best > 0.0001f ? distance / best : 10000.0f;
}

bool ObjPointHit(const ObjCore& o, int32_t x, int32_t y) {
    if (!o.page || !o.aInds || !o.page->img.mask) return false;
    int64_t frame = 0;
    gfx::Frame f;
    if (!AnimFrameGet(o.anim, o.fAInd, &frame) || !o.page->FrameGet(frame, &f)) return false;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float l = o.fX + f.left, t = o.fY + f.top, r = o.fX + f.right, b = o.fY + f.bottom;
    if (!(l <= fx && fx < r && t <= fy && fy < b)) return false;
    const float col = std::trunc(f.srcX + fx - l), row = std::trunc(f.srcY + fy - t);
    if (!(col >= 0 && row >= 0 && col < 4294967296.0f && row < 4294967296.0f)) return false;
    return o.page->img.MaskBit(static_cast<uint32_t>(col), static_cast<uint32_t>(row));
}

}  // namespace gb
