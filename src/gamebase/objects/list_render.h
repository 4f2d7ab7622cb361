// Drawing object lists without the interpreter: the frame an animation
// reference shows, one layer (a frame of an image page or a character of a
// font page) and the plain pass over a free-object list in list order. The
// pass reports OEvOnRender through a sink, so the script glue decides how a
// handler is called and tests can watch the events directly.
#pragma once

#include <cstdint>

#include "gamebase/objects/obj_core.h"

namespace gb {

// A float screen position as a pixel coordinate: rounded down, clamped to
// the 32-bit range (NaN gives 0).
int32_t ScreenCoord(float v);

// The frame number an animation reference shows at position f: for an
// animation the element at floor(f) modulo its length, for an integer that
// integer, for anything else 0; false for no reference or an empty
// animation. A position that is not finite counts as 0.
bool AnimFrameAt(const AnimRef& a, double f, int64_t* frame);

// The position of the DInds layer, which runs in step with AInds: fAInd
// scaled by length(DInds) / length(AInds). When either is not an animation
// with frames, fAInd itself.
double ShadowPosition(const ObjCore& o);

// Draws one layer anchored at (x, y) with output mode `mode` and no colour
// override: on an image page the frame the reference shows at f (nothing
// when the page has no such frame), on a font page the one character whose
// code is the low 8 bits of that frame number; nothing on any other page.
void LayerDraw(gfx::Page* page, const AnimRef& a, double f, uint32_t mode, float x, float y);

// Offsets of a plain list pass.
struct PlainRender {
    bool shadow = false;  // draw the DInds layers instead of the AInds layers
    int32_t dx = 0, dy = 0;
};

// Where a free object is drawn: its position plus the spring offset,
// rounded down, plus (dx, dy) (wrapping at the 32-bit range).
inline int32_t PlainX(const ObjCore& o, int32_t dx) {
    return static_cast<int32_t>(static_cast<uint32_t>(ScreenCoord(o.fX + o.spring.px)) + static_cast<uint32_t>(dx));
}
inline int32_t PlainY(const ObjCore& o, int32_t dy) {
    return static_cast<int32_t>(static_cast<uint32_t>(ScreenCoord(o.fY + o.spring.py)) + static_cast<uint32_t>(dy));
}

// Draws every object that is neither killed nor hidden, in list order. Without
// the shadow flag each such object's AInds layer is drawn (when AInds is set)
// and then sink.Render(object, x, y) runs for objects holding an OEvOnRender
// handler, whether or not anything was drawn; handlers may change the list
// and the walk follows. With the flag only the DInds layers are drawn and no
// event runs.
template <class Sink>
void ObjListRenderPlain(NodeList& list, const PlainRender& r, Sink& sink) {
    ListWalk walk(list);
    ListNode* n = walk.Resume();
    while (n) {
        ObjCore& o = *ObjOf(n);
        ListNode* next = n->next;
        if (o.flags & (kObjKilled | kObjHidden)) {
            n = next;
            continue;
        }
        const int32_t x = PlainX(o, r.dx), y = PlainY(o, r.dy);
        if (r.shadow) {
            if (o.dAnim.kind != AnimKind::kNone) {
                LayerDraw(o.page, o.dAnim, ShadowPosition(o), o.dMode, float(x), float(y));
            }
            n = next;
            continue;
        }
        if (o.anim.kind != AnimKind::kNone) LayerDraw(o.page, o.anim, o.fAInd, o.aMode, float(x), float(y));
        if (!(o.evMask & (1u << kEvOnRender))) {
            n = next;
            continue;
        }
        walk.Park(next);
        sink.Render(o, x, y);
        n = walk.Resume();
    }
}

}  // namespace gb
